#pragma once

#include <QPushButton>
#include <QTimer>

#include <functional>

// The "获取验证码" button: after a code was sent it counts down the seconds until the next send
// may be asked for, ticking each second. format turns the remaining seconds into the shown text.
class CountdownButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kResendSeconds = 60;

    CountdownButton(QString idleText, std::function<QString(int)> format, QWidget *parent = nullptr);

    void start(int seconds = kResendSeconds);
    void stop();
    bool running() const { return m_remaining > 0; }
    int remaining() const { return m_remaining; }
    void setIdleText(const QString &text);
    // One tick of the countdown (the timer calls it every second).
    void tick();

private:
    void refresh();

    QString m_idle;
    std::function<QString(int)> m_format;
    QTimer m_timer;
    int m_remaining = 0;
};
