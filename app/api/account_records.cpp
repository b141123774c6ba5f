/*
 * Reads the account-level JSON replies into plain records, field by field, through the tolerant
 * json helpers. Readers of the organizations reply open a "data" wrapper themselves, while the
 * others look for their keys directly in the object they are given. Nested records are built by
 * their own readers, as AccountDetails does with PlanFigures. Nothing here throws on its own
 * account: values of an unexpected type turn into empty or absent ones.
 */
#include "app/api/account_records.h"

#include "app/base/json_values.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {

// A "data" that is missing, null or an array leaves the reply as it is, so the keys are then
// looked up at the top level.
QJsonObject unwrapped(const QJsonObject &reply)
{
    const QJsonValue data = reply.value(u"data"_s);
    return data.isObject() ? data.toObject() : reply;
}

} // namespace

Identity Identity::fromJson(const QJsonObject &json)
{
    Identity i;
    i.orgName = json::text(json.value(u"org_name"_s));
    i.kind = json::text(json.value(u"kind"_s));
    return i;
}

// Account "li01" with display name "Li" gives "Li（li01）"; equal names give the name once. With
// both empty the label is empty.
QString Membership::memberLabel() const
{
    if (displayName.isEmpty())
        return account;
    if (account.isEmpty() || account == displayName)
        return displayName;
    return displayName + u"（"_s + account + u"）"_s;
}

Membership Membership::fromJson(const QJsonObject &json)
{
    Membership m;
    m.id = json::id(json.value(u"id"_s));
    m.account = json::text(json.value(u"account"_s));
    m.displayName = json::text(json.value(u"display_name"_s));
    m.orgId = json::id(json.value(u"org_id"_s));
    m.orgName = json::text(json.value(u"org_name"_s));
    m.siteName = json::text(json.value(u"site_name"_s));
    m.status = json::text(json.value(u"status"_s));
    m.expiresAt = json::text(json.value(u"expires_at"_s));
    return m;
}

QList<Membership> Membership::listOf(const QJsonObject &reply)
{
    QList<Membership> out;
    // A reply without the list gives an empty result, not a failure.
    for (const QJsonObject &element : json::objects(unwrapped(reply).value(u"memberships"_s)))
        out.append(fromJson(element));
    return out;
}

Organizations Organizations::fromJson(const QJsonObject &reply)
{
    Organizations o;
    const QJsonValue identity = unwrapped(reply).value(u"identity"_s);
    // An identity that is no object becomes an empty one here, so its texts are empty;
    // identityGiven is what tells this case from an identity with blank fields.
    o.identity = Identity::fromJson(identity.toObject());
    o.identityGiven = identity.isObject();
    // listOf unwraps by itself, so it gets the reply as it came. Handing it the unwrapped object
    // would open a second "data" level if there were one.
    o.memberships = Membership::listOf(reply);
    return o;
}

SignInReply SignInReply::fromJson(const QJsonObject &reply)
{
    SignInReply r;
    r.kind = json::optText(reply.value(u"kind"_s));
    r.email = json::optText(reply.value(u"email"_s));
    r.username = json::optText(reply.value(u"username"_s));
    r.role = json::optText(reply.value(u"role"_s));
    r.org = json::optText(reply.value(u"org"_s));
    return r;
}

MembershipSelection MembershipSelection::fromJson(const QJsonObject &reply)
{
    MembershipSelection s;
    s.token = json::text(reply.value(u"token"_s));
    const QJsonObject m = reply.value(u"membership"_s).toObject();
    s.id = json::text(m.value(u"id"_s));
    // Read with toString(), unlike its neighbours, so a status that is not a string becomes "".
    s.status = m.value(u"status"_s).toString();
    s.displayName = json::text(m.value(u"display_name"_s));
    s.orgName = json::optText(m.value(u"org_name"_s));
    s.orgId = json::optText(m.value(u"org_id"_s));
    return s;
}

QList<AccountChoice> AccountChoice::listFrom(const QJsonValue &value)
{
    // A value that is not an array gives no choices, which callers read as nothing to pick.
    QList<AccountChoice> out;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array) {
        AccountChoice c;
        // A bare string fills the account alone; kind stays empty, so isAdmin() is false for it.
        if (element.isString()) {
            c.account = element.toString();
        } else if (element.isObject()) {
            const QJsonObject o = element.toObject();
            c.account = json::text(o.value(u"account"_s));
            c.kind = json::text(o.value(u"kind"_s));
            c.orgName = json::text(o.value(u"org_name"_s));
            if (c.orgName.isEmpty())
                c.orgName = json::text(o.value(u"org"_s));
        } else {
            // Numbers, nulls and nested arrays are skipped without dropping the choices around
            // them.
            continue;
        }
        out.append(c);
    }
    return out;
}

PhoneLoginReply PhoneLoginReply::fromJson(const QJsonObject &reply)
{
    PhoneLoginReply r;
    r.challenge = json::text(reply.value(u"challenge"_s));
    r.kind = json::text(reply.value(u"kind"_s));
    r.choices = AccountChoice::listFrom(reply.value(u"choose"_s));
    return r;
}

PlanFigures PlanFigures::fromJson(const QJsonObject &json)
{
    PlanFigures p;
    p.code = json::optText(json.value(u"plan_code"_s));
    p.name = json::optText(json.value(u"plan_name"_s));
    p.status = json::optText(json.value(u"plan_status"_s));
    p.expiresAt = json::optText(json.value(u"plan_expires_at"_s));
    p.licensedSoft = json::optInt(json.value(u"licensed_soft"_s));
    p.licensedHw = json::optInt(json.value(u"licensed_hw"_s));
    p.licensedDevices = json::optInt(json.value(u"licensed_devices"_s));
    p.deviceCount = json::optInt(json.value(u"device_count"_s));
    return p;
}

AccountDetails AccountDetails::fromJson(const QJsonObject &reply)
{
    AccountDetails d;
    // The plan keys lie beside the account's own keys in the same object, so the whole reply is
    // passed on.
    d.plan = PlanFigures::fromJson(reply);
    d.orgName = json::optText(reply.value(u"org_name"_s));
    d.phoneMasked = json::optText(reply.value(u"phone_masked"_s));
    d.displayName = json::optText(reply.value(u"display_name"_s));
    return d;
}
