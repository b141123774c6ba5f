#pragma once

#include <QWidget>

// The brand panel above the sign-in form: the product mark and name "沃岚通" with the three points
// "异地组网", "零信任", "云管理" on the theme's hero gradient.
class BrandPanel : public QWidget {
    Q_OBJECT
public:
    explicit BrandPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};
