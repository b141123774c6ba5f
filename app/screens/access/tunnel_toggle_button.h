#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QTimer>

// The round connect/disconnect button of the tunnel card: a spinner while busy (and then it cannot
// be pressed), a shield when connected, a power symbol otherwise. Named "tunnel-toggle". Space or
// Enter presses it; a ring shows the keyboard focus. The card names it by what a press does.
class TunnelToggleButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Face { power, shield, spinner };

    explicit TunnelToggleButton(QWidget *parent = nullptr);

    void setFace(Face face);
    Face face() const { return m_face; }
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return {72, 72}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Face m_face = Face::power;
    QColor m_color{47, 128, 237};
    QTimer m_spin;
    int m_angle = 0;
};
