#pragma once

#include <QString>

#include <optional>

class ApiException;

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

// The revocation a refusal of the cloud stands for (by its error code, else by its message), or
// nullopt when it is none; hasMembership says whether the refused session was an organization's
// membership.
std::optional<AccessRevocation> classifyRevocation(const ApiException &e, bool hasMembership);
