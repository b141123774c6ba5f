/*
 * Shows the idle text, or the formatted seconds while m_remaining is above zero; start, stop and
 * tick change that count and then call refresh, which picks the text.
 */
#include "app/screens/widgets/countdown_button.h"

CountdownButton::CountdownButton(QString idleText, std::function<QString(int)> format, QWidget *parent)
    : QPushButton(parent), m_idle(std::move(idleText)), m_format(std::move(format))
{
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(true);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &CountdownButton::tick);
    refresh();
}

void CountdownButton::start(int seconds)
{
    m_remaining = seconds;
    m_timer.start();
    refresh();
}

void CountdownButton::stop()
{
    m_remaining = 0;
    m_timer.stop();
    refresh();
}

void CountdownButton::setIdleText(const QString &text)
{
    m_idle = text;
    refresh();
}

void CountdownButton::tick()
{
    if (m_remaining <= 0)
        return;
    // After start(2) the button shows format(2), then format(1), then the idle text with the timer
    // stopped.
    if (--m_remaining <= 0)
        m_timer.stop();
    refresh();
}

void CountdownButton::refresh()
{
    setText(m_remaining > 0 ? m_format(m_remaining) : m_idle);
}
