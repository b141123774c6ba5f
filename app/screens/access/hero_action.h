#pragma once

#include <QAbstractButton>
#include <QIcon>

#include <functional>

// A white icon over a white label, the label shrunk to fit; tapping (or Space, Enter) runs onTap.
// A button named by its label, with a white ring while it has the keyboard focus. Sits in the
// action bar of a HeroCard.
class HeroAction : public QAbstractButton {
    Q_OBJECT
public:
    HeroAction(const QIcon &icon, const QString &label, std::function<void()> onTap, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QIcon m_icon;
    QString m_label;
    std::function<void()> m_onTap;
};
