#pragma once

#include <QWidget>

class QLabel;

// An 8-point dot and a small label: green when online, muted otherwise (device and member lists).
class StatusDot : public QWidget {
    Q_OBJECT
public:
    StatusDot(bool online, const QString &label, QWidget *parent = nullptr);

    QString label() const;
    QColor dotColor() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_online;
    QLabel *m_label;
};
