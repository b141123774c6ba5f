#pragma once

#include "app/base/clock.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <chrono>
#include <memory>

class Session;
class TunnelService;

// Re-checks the signed-in account with the server while a home is shown: every 15 seconds while
// the tunnel is connected, and whenever the window returns to the foreground. A revocation the
// server reports is enforced through Session. Employees with the tunnel up also send a heartbeat
// on the 1st, 5th, 9th ... such check. With the tunnel up, an employee's check also sends the
// tunnel's public key: when the cloud answers that another computer's key replaced it (the same
// employee signed in there), Session keeps the moved notice and the tunnel, which the access
// node no longer lets through, is disconnected.
class AccountWatch : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kCheckInterval{15};
    static constexpr int kHeartbeatEvery = 4;

    AccountWatch(Session &state, TunnelService &tunnel, Clock &clock, QObject *parent = nullptr);
    ~AccountWatch() override;

    // Starts the periodic check. Called when the home is shown.
    void start();
    void stop();

    // The window came back to the foreground: check now whatever the tunnel state.
    void onForeground();

    // Emits noticeRequested with Session's banner notice, if any, and clears it. Called after the
    // home's first frame.
    void showPendingBanner();

    // One check; does nothing while another check runs. periodic checks count towards the heartbeat
    // and run only while the tunnel is connected.
    QCoro::Task<> check(bool periodic);

    bool checking() const { return m_checking; }
    int heartbeatCounter() const { return m_counter; }

Q_SIGNALS:
    // A one-time notice for the person (Chinese source text; the screen translates it).
    void noticeRequested(const QString &text);

private:
    Session &m_state;
    TunnelService &m_tunnel;
    Clock &m_clock;
    std::unique_ptr<ClockTimer> m_timer;
    bool m_checking = false;
    int m_counter = 0;
};
