/*
 * Moves a session between the personal identity and an organization's membership, and carries out
 * what a revocation of access leaves of it. A switch first gets its answers from the cloud, then
 * has the old tunnel brought down, and enters the new identity last, so a failure before that
 * leaves the session on the identity it had. Enforcing a revocation ends the tunnel first and may
 * run a switch back to the personal identity itself. A sign-out can happen during any wait, so
 * both compare the session's generation with the one they started from before they act on it
 * further.
 */
#include "app/session/identity_steps.h"

#include "app/api/api.h"
#include "app/api/api_outcome.h"
#include "app/base/signal_wait.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_service.h"

#include <QLoggingCategory>
#include <QPointer>

// Defined in session.cpp, so these steps log under the session's own category.
Q_DECLARE_LOGGING_CATEGORY(lcSession)

namespace {

// A tunnel that is still connecting counts as up, so it is ended too instead of completing after
// the switch or the revocation.
bool tunnelUp(const TunnelService &tunnel)
{
    return tunnel.status() == TunnelStatus::connected || tunnel.status() == TunnelStatus::connecting;
}

// Fits switchOrganization()'s disconnectOld: true once disconnect() has returned, or at once for a
// tunnel that is not up. A failure reaches the switch only as an exception.
QCoro::Task<bool> disconnectIfUp(TunnelService &tunnel)
{
    if (tunnelUp(tunnel))
        co_await tunnel.disconnect();
    co_return true;
}

// Ends a switch whose session was signed out while it waited.
struct SessionEnded {};

// The identity a membership's selection makes of the personal one.
IdentitySnapshot membershipIdentity(const IdentitySnapshot &personal, const MembershipSelection &selected)
{
    IdentitySnapshot next;
    next.token = selected.token;
    next.type = QStringLiteral("employee");
    next.account = personal.account;
    // An empty display name falls back to the personal name. The plan is not copied, so the
    // personal plan never shows as the membership's.
    next.name = selected.displayName.isEmpty() ? personal.name : std::optional<QString>(selected.displayName);
    next.role = QStringLiteral("employee");
    next.org = selected.orgName;
    next.orgId = selected.orgId;
    next.membership = selected.id;
    next.phone = personal.phone;
    return next;
}

// Does the switch proper and throws for every way it can stop. signedOut is asked again after each
// wait, before the reply or the failed disconnect is judged, so a sign-out ends the switch as
// SessionEnded and not as an error.
QCoro::Task<> switchSteps(Session &session, const std::optional<QString> &target,
                          const std::function<QCoro::Task<bool>()> &disconnectOld, const auto &signedOut)
{
    const IdentitySnapshot personal = session.personalIdentity();
    Api personalClient = session.personalApi();
    const QJsonObject reply = co_await personalClient.organizations();
    if (signedOut())
        throw SessionEnded();
    // Only this flag of the reply is used: without a personal identity in the answer the switch
    // stops, even when the target is the personal identity.
    if (!Organizations::fromJson(reply).identityGiven)
        throw ApiException(502, QStringLiteral("个人身份响应异常"));

    IdentitySnapshot next = personal;
    if (target) {
        const MembershipSelection selected = co_await personalClient.selectOrganization(*target);
        if (signedOut())
            throw SessionEnded();
        // The answer must be for the membership asked for, active and with a token; one for
        // another id would put the session in the wrong organization.
        if (selected.id != *target || selected.status != QLatin1String("active") || selected.token.isEmpty())
            throw ApiException(502, QStringLiteral("企业身份响应异常，请重试"));
        next = membershipIdentity(personal, selected);
    }

    // Starts as false, so a caller that passes no disconnectOld gets the 409 below and never
    // switches with the old tunnel's state unknown.
    bool down = false;
    if (disconnectOld)
        down = co_await disconnectOld();
    if (signedOut())
        throw SessionEnded();
    if (!down)
        throw ApiException(409, QStringLiteral("旧企业 VPN 尚未确认断开，请断开后重试"));
    // Nothing waits between the last signedOut() check and this call, so no sign-out on this event
    // loop can slip in and be overwritten.
    session.enterIdentity(personal, next);
}

} // namespace

QCoro::Task<SwitchEnd> switchOrganizationOrThrow(Session &session, std::optional<QString> target,
                                                 std::function<QCoro::Task<bool>()> disconnectOld)
{
    // The target is compared first, so asking for the current identity does not mark a switch as
    // begun. nullopt equals nullopt: going to personal while already personal is unchanged.
    if (target == session.membershipId() || !session.beginSwitch())
        co_return SwitchEnd::unchanged;

    // A sign-out while this waits (here, by a revocation, or by another front end on the same
    // store) ends the session for good: the switch then stops and writes nothing.
    const quint64 generation = session.sessionGeneration();
    // An unreadable store counts here as having no record.
    const bool recordStored = session.hasStoredSession().value_or(false);
    const auto signedOut = [&session, generation, recordStored] {
        return session.endedSince(generation, recordStored);
    };
    SwitchEnd end = SwitchEnd::switched;
    std::exception_ptr failure;
    try {
        auto stepping = switchSteps(session, target, disconnectOld, signedOut);
        co_await std::move(stepping);
    } catch (const SessionEnded &) {
        // Not a failure of the switch: there is no session left to switch.
        end = SwitchEnd::sessionEnded;
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached on success, sign-out and failure alike, which is why the exception is held until
    // after it. Enforcing a revocation waits for switching() to become false and would hang if a
    // failed switch left it set.
    session.endSwitch();
    if (failure)
        std::rethrow_exception(failure);
    co_return end;
}

QCoro::Task<Outcome<SwitchEnd>> switchOrganization(Session &session, std::optional<QString> target,
                                                   std::function<QCoro::Task<bool>()> disconnectOld)
{
    auto steps = attempt(switchOrganizationOrThrow(session, std::move(target), std::move(disconnectOld)));
    Outcome<SwitchEnd> outcome = co_await std::move(steps);
    co_return outcome;
}

namespace {

// Holds session and tunnel by reference across its waits, and takes r by value so that its message
// lives in the coroutine's own frame.
QCoro::Task<RevocationEnd> enforceSteps(Session &session, AccessRevocation r, TunnelService &tunnel)
{
    const quint64 generation = session.sessionGeneration();
    const auto ended = [&session, generation] {
        return generation != session.sessionGeneration() || !session.isLoggedIn();
    };
    // Read before the first wait, so that a later difference shows that the person switched while
    // the tunnel was going down.
    const std::optional<QString> revokedMembership = session.membershipId();
    if (tunnelUp(tunnel))
        co_await tunnel.disconnect();
    if (ended())
        co_return RevocationEnd::sessionEnded;

    if (r.kind == AccessRevocationKind::deviceSuspended) {
        session.showAccessRevoked(r.message);
        co_return RevocationEnd::noticeKept;
    }
    // Without a personal snapshot there is nothing to fall back to, and the revoked membership
    // signs out at the end like a suspended account.
    if (r.kind == AccessRevocationKind::membershipRevoked && session.personalSnapshot()) {
        // A switch the person started runs to its end first; what it leaves decides what is left
        // to do.
        QPointer<Session> alive(&session);
        // changed() is emitted for other reasons too, such as a refreshed account, so the
        // condition is tested again after each signal. The session may also be destroyed during
        // the wait, hence alive is checked before it is touched.
        while (session.switching()) {
            SignalAwaiter switched(&session, &Session::changed);
            co_await switched;
            if (!alive)
                co_return RevocationEnd::sessionEnded;
        }
        if (ended())
            co_return RevocationEnd::sessionEnded;
        // For example, membership A was revoked and the session is now on B: A's revocation must
        // not throw the person out of B.
        if (session.membershipId() != revokedMembership) {
            if (!session.membershipId()) {
                // Already back in the personal identity.
                session.showBanner(r.message);
                co_return RevocationEnd::backToPersonal;
            }
            // Now in another membership: that one is checked on its own.
            auto checking = session.verifyAccountAccess();
            const std::optional<AccessRevocation> again = co_await std::move(checking);
            if (!again)
                co_return RevocationEnd::otherMembership;
            if (generation != session.sessionGeneration())
                co_return RevocationEnd::sessionEnded;
            // Starts over for the membership now held, with its own revocation: that ends a tunnel
            // brought up since and reads the membership id afresh.
            auto enforcing = enforceSteps(session, *again, tunnel);
            const RevocationEnd end = co_await std::move(enforcing);
            co_return end;
        }
        // Made apart from its co_await: g++ 12 destroys the lambda temporaries of a full
        // expression holding a co_await twice.
        auto switchingBack = switchOrganization(session, std::nullopt, [&tunnel] { return disconnectIfUp(tunnel); });
        const Outcome<SwitchEnd> back = co_await std::move(switchingBack);
        if (!back)
            qCWarning(lcSession) << "fallback to the personal identity failed:" << back.errorText();
        // An Outcome without a failure may also hold unchanged or sessionEnded, so the state
        // itself is checked before the banner claims a return to the personal identity.
        if (back && !session.membershipId() && generation == session.sessionGeneration()) {
            session.showBanner(r.message);
            co_return RevocationEnd::backToPersonal;
        }
        if (generation != session.sessionGeneration())
            co_return RevocationEnd::sessionEnded;
    }
    // Reached by a suspended account, a revoked membership with no personal snapshot, and a
    // fallback that did not arrive at the personal identity.
    auto signingOut = session.signOutWithReason(r.message);
    co_await std::move(signingOut);
    co_return RevocationEnd::signedOut;
}

} // namespace

QCoro::Task<Outcome<RevocationEnd>> enforceRevocation(Session &session, AccessRevocation r, TunnelService &tunnel)
{
    auto steps = attempt(enforceSteps(session, std::move(r), tunnel));
    Outcome<RevocationEnd> outcome = co_await std::move(steps);
    co_return outcome;
}
