#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// Records of the account-level replies: the person's identities and memberships, and the accounts
// a phone sign-in may pick from. Every key is optional; a missing text reads as "".

// The person's own organization ("identity" of the organizations reply).
struct Identity {
    QString orgName; // "org_name"
    QString kind;    // "kind": "admin" for the person's own organization

    bool isAdmin() const { return kind == QLatin1String("admin"); }
    static Identity fromJson(const QJsonObject &json);
};

// A membership of an account in an organization ("memberships" elements).
struct Membership {
    QString id;          // "id": path parameter of the membership calls
    QString account;     // "account"
    QString displayName; // "display_name"
    QString orgId;       // "org_id"
    QString orgName;     // "org_name"
    QString siteName;    // "site_name"
    QString status;      // "status": "invited", "active", "suspended", "removed" (others as given)
    QString expiresAt;   // "expires_at": ISO-8601 expiry of an invitation

    // The name shown for a member: the display name with the account in full-width brackets when
    // they differ, or the account alone.
    QString memberLabel() const;

    static Membership fromJson(const QJsonObject &json);
    // The "memberships" list of a reply (inside "data" when the service wraps it there).
    static QList<Membership> listOf(const QJsonObject &reply);
};

// The reply of the organizations call.
struct Organizations {
    Identity identity;
    QList<Membership> memberships;

    // Reads the reply as it comes, inside "data" or not.
    static Organizations fromJson(const QJsonObject &reply);
};

// One account that a phone sign-in may continue with ("choose" elements; a bare string is an
// account name).
struct AccountChoice {
    QString account; // "account"
    QString kind;    // "kind": "admin" or an employee kind
    QString orgName; // "org_name", else "org"

    bool isAdmin() const { return kind == QLatin1String("admin"); }
    static QList<AccountChoice> listFrom(const QJsonValue &value);
};

// The unwrapped reply of the phone sign-in calls (send, verify and pick).
struct PhoneLoginReply {
    QString challenge;            // "challenge" (send)
    QString kind;                 // "kind" of a finished sign-in
    QList<AccountChoice> choices; // "choose": non-empty when the person has to pick an account

    static PhoneLoginReply fromJson(const QJsonObject &reply);
};
