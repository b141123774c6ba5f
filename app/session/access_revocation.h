#pragma once

#include <QString>

enum class AccessRevocationKind { accountSuspended, membershipRevoked, deviceSuspended };

// Why the server no longer lets this session reach the organization's network, with the text shown
// to the person.
struct AccessRevocation {
    AccessRevocationKind kind = AccessRevocationKind::accountSuspended;
    QString message;

    // The fixed revocations, with their Chinese source texts.
    static AccessRevocation account();
    static AccessRevocation organization();
    static AccessRevocation device();
    static AccessRevocation membership();

    friend bool operator==(const AccessRevocation &, const AccessRevocation &) = default;
};
