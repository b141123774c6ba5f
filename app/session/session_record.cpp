#include "app/session/session_record.h"

#include "app/base/json_values.h"
#include "app/base/secure_store.h"
#include "app/base/store_error.h"
#include "app/session/session_json.h"

#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

QString key(const char *k)
{
    return QString::fromLatin1(k);
}

std::optional<QString> stringOnly(const QJsonValue &value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<IdentitySnapshot> part(const QJsonObject &record, const QString &name)
{
    const QJsonValue v = record.value(name);
    return v.isObject() ? std::optional<IdentitySnapshot>(IdentitySnapshot::fromJson(v.toObject())) : std::nullopt;
}

} // namespace

const QStringList &IdentitySnapshot::keys()
{
    static const QStringList keys = {
        u"token"_s,
        u"type"_s,
        u"account"_s,
        u"name"_s,
        u"role"_s,
        u"org"_s,
        u"phone"_s,
        u"plan_code"_s,
        u"plan_name"_s,
        u"plan_status"_s,
        u"plan_expires_at"_s,
        u"licensed_soft"_s,
        u"licensed_hw"_s,
        u"licensed_devices"_s,
        u"device_count"_s,
        u"membership"_s,
        u"org_id"_s,
    };
    return keys;
}

IdentitySnapshot IdentitySnapshot::fromJson(const QJsonObject &json)
{
    IdentitySnapshot s;
    s.token = stringOnly(json.value(u"token"_s));
    s.type = stringOnly(json.value(u"type"_s));
    s.account = json::optText(json.value(u"account"_s));
    s.name = json::optText(json.value(u"name"_s));
    s.role = json::optText(json.value(u"role"_s));
    s.org = json::optText(json.value(u"org"_s));
    s.phone = json::optText(json.value(u"phone"_s));
    s.plan = PlanFigures::fromJson(json);
    s.membership = json::optText(json.value(u"membership"_s));
    s.orgId = json::optText(json.value(u"org_id"_s));
    return s;
}

QByteArray IdentitySnapshot::toJson() const
{
    const auto text = [](const std::optional<QString> &v) {
        return v ? session_json::quote(*v) : QByteArrayLiteral("null");
    };
    const auto number = [](const std::optional<int> &v) {
        return v ? QByteArray::number(*v) : QByteArrayLiteral("null");
    };
    const QByteArray values[] = {
        text(token),
        text(type),
        text(account),
        text(name),
        text(role),
        text(org),
        text(phone),
        text(plan.code),
        text(plan.name),
        text(plan.status),
        text(plan.expiresAt),
        number(plan.licensedSoft),
        number(plan.licensedHw),
        number(plan.licensedDevices),
        number(plan.deviceCount),
        text(membership),
        text(orgId),
    };
    static_assert(std::size(values) == 17);
    QByteArray out = "{";
    for (qsizetype i = 0; i < keys().size(); ++i) {
        if (i > 0)
            out += ',';
        out += session_json::quote(keys().at(i)) + ':' + values[i];
    }
    return out + '}';
}

SessionRecord SessionRecord::fromText(const QString &text)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw StoreError("session record is damaged");
    const QJsonObject o = doc.object();
    return SessionRecord{part(o, u"personal"_s), part(o, u"active"_s)};
}

QByteArray SessionRecord::toText() const
{
    const IdentitySnapshot current = active.value_or(IdentitySnapshot{});
    return "{\"personal\":" + personal.value_or(current).toJson() + ",\"active\":" + current.toJson() + '}';
}

SessionRecord SessionRecord::read(SecureStore &store)
{
    const auto text = store.read(key(kKey));
    return text ? fromText(*text) : SessionRecord{};
}

std::optional<IdentitySnapshot> SessionRecord::resumable(SecureStore &store) const
{
    IdentitySnapshot s = active.value_or(IdentitySnapshot{});
    if (!s.token)
        s.token = store.read(key(kTokenKey));
    if (!s.type)
        s.type = store.read(key(kTypeKey));
    if (!s.token || s.token->isEmpty() || !s.type)
        return std::nullopt;
    if (!active) {
        s.account = store.read(key(kAccountKey));
        s.name = store.read(key(kNameKey));
        s.role = store.read(key(kRoleKey));
        s.org = store.read(key(kOrgKey));
    }
    return s;
}

void SessionRecord::write(SecureStore &store) const
{
    const IdentitySnapshot current = active.value_or(IdentitySnapshot{});
    const QString text = QString::fromUtf8(toText());
    store.transact([&](SecureStore::Transaction &t) {
        t.write(key(kKey), text);
        t.write(key(kTokenKey), current.token.value_or(QString()));
        t.write(key(kTypeKey), current.type.value_or(QString()));
        t.write(key(kAccountKey), current.account.value_or(QString()));
        t.write(key(kNameKey), current.name.value_or(QString()));
        t.write(key(kRoleKey), current.role.value_or(QString()));
        t.write(key(kOrgKey), current.org.value_or(QString()));
    });
}

void SessionRecord::writeRecordOnly(SecureStore &store) const
{
    store.write(key(kKey), QString::fromUtf8(toText()));
}

void SessionRecord::remove(SecureStore &store)
{
    store.transact([](SecureStore::Transaction &t) {
        for (const char *k : {kKey, kTokenKey, kTypeKey, kAccountKey, kNameKey, kRoleKey, kOrgKey})
            t.remove(key(k));
    });
}
