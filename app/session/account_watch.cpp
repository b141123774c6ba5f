#include "app/session/account_watch.h"

#include "app/api/api.h"
#include "app/session/identity_steps.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_service.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcWatch, "velmora.session.watch")

AccountWatch::AccountWatch(Session &state, TunnelService &tunnel, Clock &clock, QObject *parent)
    : QObject(parent), m_state(state), m_tunnel(tunnel), m_clock(clock)
{
}

AccountWatch::~AccountWatch() = default;

void AccountWatch::start()
{
    if (m_timer)
        return;
    QPointer<AccountWatch> self(this);
    m_timer = m_clock.startTimer(std::chrono::duration_cast<std::chrono::milliseconds>(kCheckInterval), true, [self] {
        if (self)
            self->check(true); // runs on by itself
    });
}

void AccountWatch::stop()
{
    m_timer.reset();
}

void AccountWatch::onForeground()
{
    check(false);
}

void AccountWatch::showPendingBanner()
{
    if (const auto notice = m_state.notices().takeBanner())
        Q_EMIT noticeRequested(*notice);
}

QCoro::Task<> AccountWatch::check(bool periodic)
{
    if (m_checking)
        co_return;
    if (periodic && m_tunnel.status() != TunnelStatus::connected)
        co_return;
    m_checking = true;
    QPointer<AccountWatch> self(this);
    // The state and the tunnel outlive every watch; the watch itself goes away with its home, which a
    // revocation may replace, so it is checked after every wait.
    Session &state = m_state;
    TunnelService &tunnel = m_tunnel;

    // With the tunnel up, the check also asks whether its key is still the employee's current one.
    auto verifying = state.verifyAccountAccess(std::nullopt, std::nullopt, tunnel.status() == TunnelStatus::connected);
    std::optional<AccessRevocation> revocation = co_await std::move(verifying);
    if (!revocation && self && state.isLoggedIn() && state.notices().accessMoved() &&
        tunnel.status() == TunnelStatus::connected) {
        // Another computer holds the access now: this tunnel carries nothing any more, so it is
        // ended (a reconnect takes the access back).
        qCInfo(lcWatch) << "access moved to another computer, disconnecting";
        co_await tunnel.disconnect();
    }
    if (!revocation && self && state.isLoggedIn() && tunnel.status() == TunnelStatus::connected &&
        state.userType() == UserType::employee) {
        const bool due = self->m_counter % kHeartbeatEvery == 0;
        ++self->m_counter;
        if (due) {
            bool failed = false;
            try {
                Api api = state.api();
                co_await api.clientHeartbeat(state.appVersion());
            } catch (const std::exception &e) {
                qCDebug(lcWatch) << "heartbeat failed:" << e.what();
                failed = true;
            }
            if (failed)
                revocation = co_await state.verifyAccountAccess();
        }
    }
    if (revocation) {
        qCInfo(lcWatch) << "access revoked, enforcing";
        co_await enforceRevocation(state, *revocation, tunnel);
    }
    if (self)
        self->m_checking = false;
}
