#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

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
    bool identityGiven = false; // "identity" is an object: the reply names the person's own organization
    QList<Membership> memberships;

    // Reads the reply as it comes, inside "data" or not.
    static Organizations fromJson(const QJsonObject &reply);
};

// The reply of selecting a membership: its token and the membership as the session keeps it.
struct MembershipSelection {
    QString token;                  // "token"
    QString id;                     // "membership"."id"
    QString status;                 // "membership"."status" (a string, else "")
    QString displayName;            // "membership"."display_name"
    std::optional<QString> orgName; // "membership"."org_name"
    std::optional<QString> orgId;   // "membership"."org_id"

    static MembershipSelection fromJson(const QJsonObject &reply);
};

// What a finished sign-in answers of the person (the password sign-ins, the SMS and phone steps, the
// phone sign-in's verify and pick).
struct SignInReply {
    std::optional<QString> kind;     // "kind": "admin" or an employee kind
    std::optional<QString> email;    // "email": an administrator's account
    std::optional<QString> username; // "username": an employee's account
    std::optional<QString> role;     // "role"
    std::optional<QString> org;      // "org": the organization's name

    static SignInReply fromJson(const QJsonObject &reply);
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

// The plan of an identity and its licence figures. The account replies and the stored session use
// the same keys: "plan_code", "plan_name", "plan_status", "plan_expires_at" (texts), "licensed_soft",
// "licensed_hw", "licensed_devices", "device_count" (integers, also as strings holding one). A missing
// or unreadable value is nullopt.
struct PlanFigures {
    std::optional<QString> code;
    std::optional<QString> name;
    std::optional<QString> status;
    std::optional<QString> expiresAt;
    std::optional<int> licensedSoft;
    std::optional<int> licensedHw;
    std::optional<int> licensedDevices;
    std::optional<int> deviceCount;

    static PlanFigures fromJson(const QJsonObject &json);
    friend bool operator==(const PlanFigures &, const PlanFigures &) = default;
};

// What the account replies (an administrator's /me, the employee check) say of the signed-in
// identity. A missing text is nullopt, so that a caller can tell "not said" from "".
struct AccountDetails {
    PlanFigures plan;
    std::optional<QString> orgName;     // "org_name"
    std::optional<QString> phoneMasked; // "phone_masked"
    std::optional<QString> displayName; // "display_name"

    static AccountDetails fromJson(const QJsonObject &reply);
};
