#pragma once

#include "app/api/account_records.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

class SecureStore;

// One identity of the session as the store keeps it: the personal one or an organization's
// membership. Texts are read the way json_values.h reads them; the token and the type count only as
// strings (a record without them takes them from the older single keys).
struct IdentitySnapshot {
    std::optional<QString> token;      // "token"
    std::optional<QString> type;       // "type": "admin" or "employee"
    std::optional<QString> account;    // "account"
    std::optional<QString> name;       // "name": the name shown
    std::optional<QString> role;       // "role"
    std::optional<QString> org;        // "org": the organization's name
    std::optional<QString> phone;      // "phone": the masked phone number
    PlanFigures plan;                  // "plan_code" … "device_count"
    std::optional<QString> membership; // "membership": the membership's id, none for the personal identity
    std::optional<QString> orgId;      // "org_id"

    bool isEmployee() const { return type == QLatin1String("employee"); }

    // The 17 keys, in the order they are written.
    static const QStringList &keys();
    static IdentitySnapshot fromJson(const QJsonObject &json);
    // Every key in keys() order, a missing value as null, strings escaped as the record has always
    // been written (session_json::quote).
    QByteArray toJson() const;

    friend bool operator==(const IdentitySnapshot &, const IdentitySnapshot &) = default;
};

// The stored session: {"personal": …, "active": …} under kKey, beside six older single keys (token,
// type, account, name, role, organization) that older versions read and that stand in for what the
// record lacks. This is the only reader and writer of these keys.
struct SessionRecord {
    static constexpr const char *kKey = "velmora_session_v2";
    static constexpr const char *kTokenKey = "velmora_token";
    static constexpr const char *kTypeKey = "velmora_type";
    static constexpr const char *kAccountKey = "velmora_acct";
    static constexpr const char *kNameKey = "velmora_name";
    static constexpr const char *kRoleKey = "velmora_role";
    static constexpr const char *kOrgKey = "velmora_org";

    // The identity the person started from, to come back to after a membership.
    std::optional<IdentitySnapshot> personal;
    // The identity signed in.
    std::optional<IdentitySnapshot> active;

    // Reads a record's text; a part that is not an object is absent. Throws StoreError when the text
    // is not a JSON object.
    static SessionRecord fromText(const QString &text);
    // The record's text, personal first; a missing personal part is written as the active one.
    QByteArray toText() const;

    // The stored record, empty when there is none. Throws StoreError (damaged or unreadable).
    static SessionRecord read(SecureStore &store);
    // The identity the next start resumes: the active one, with the token and the type from the older
    // keys where it has none (all of it from the older keys when there is no active identity); nullopt
    // without a token or a type. Throws StoreError.
    std::optional<IdentitySnapshot> resumable(SecureStore &store) const;
    // The record and the older keys (from the active identity) in one transaction: another process
    // sees all of them or none. Throws StoreError.
    void write(SecureStore &store) const;
    // The record alone (the older keys keep what they hold). Throws StoreError.
    void writeRecordOnly(SecureStore &store) const;
    // Removes the record and the older keys in one transaction. Throws StoreError.
    static void remove(SecureStore &store);

    friend bool operator==(const SessionRecord &, const SessionRecord &) = default;
};
