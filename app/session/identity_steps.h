#pragma once

#include "app/base/outcome.h"
#include "app/session/access_revocation.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class Session;
class TunnelService;

// The steps that move the session between its identities, each ending as an Outcome (the form
// sign_in_steps.h gives its steps): the organization switch, and what a revocation of access
// leaves of the session. session outlives every screen that starts them.

// How an organization switch ended.
enum class SwitchEnd {
    switched,     // the session is on the identity asked for, and stored so
    unchanged,    // it was on it already, or another switch was running: nothing was done
    sessionEnded, // signed out meanwhile (here, by a revocation, or by another front end on the same
                  // store): nothing was written
};

// Moves the session to the membership target, or to the personal identity for nullopt.
// disconnectOld must bring the old tunnel down and say whether that was confirmed. Fails with the
// service's failure, 502 for a malformed answer, 409 when the old tunnel is not confirmed down, a
// store failure when the new identity cannot be stored; the session stays on its identity then.
QCoro::Task<Outcome<SwitchEnd>> switchOrganization(Session &session, std::optional<QString> target,
                                                   std::function<QCoro::Task<bool>()> disconnectOld);
// The same steps throwing what the Outcome holds as a failure, for a caller that reports exceptions
// itself (the command line).
QCoro::Task<SwitchEnd> switchOrganizationOrThrow(Session &session, std::optional<QString> target,
                                                 std::function<QCoro::Task<bool>()> disconnectOld);

// What enforcing a revocation left.
enum class RevocationEnd {
    noticeKept,      // a suspended device: the session stays, showing the revocation
    backToPersonal,  // a revoked membership: the personal identity, with the revocation as banner
    otherMembership, // meanwhile in another membership, which its own check let through
    signedOut,       // signed out, the revocation kept as the reason
    sessionEnded,    // signed out meanwhile: nothing was left to do
};

// Ends the tunnel, then what r leaves: a suspended device keeps the session with a notice; a
// revoked membership waits for a switch the person started, then falls back to the personal
// identity (a membership switched to meanwhile is checked on its own); every other revocation
// signs out with its text, as does a fallback that fails.
QCoro::Task<Outcome<RevocationEnd>> enforceRevocation(Session &session, AccessRevocation r, TunnelService &tunnel);
