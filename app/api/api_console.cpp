// Organizations, memberships and the administrator's console calls.

#include "app/api/api.h"
#include "app/api/api_internal.h"
#include "app/base/off_thread.h"

using namespace Qt::Literals::StringLiterals;
using namespace api_detail;

namespace {

QString under(const QString &collection, const QString &id, const QString &action = {})
{
    QString path = collection + u'/' + pathSegment(id);
    if (!action.isEmpty())
        path += u'/' + action;
    return path;
}

} // namespace

QCoro::Task<QJsonObject> Api::organizations()
{
    co_return co_await _get(_v1(u"/account/organizations"_s));
}

QCoro::Task<MembershipSelection> Api::selectOrganization(QString id)
{
    const ApiBody body{{u"platform"_s, u"windows"_s}};
    const QJsonObject reply = co_await _post(_v1(under(u"/account/organizations"_s, id, u"select"_s)), body);
    co_return MembershipSelection::fromJson(reply);
}

QCoro::Task<QJsonObject> Api::memberships()
{
    co_return co_await _get(_c(u"/memberships"_s));
}

QCoro::Task<> Api::inviteMember(QString account, QString siteId, QString orgId)
{
    ApiBody body{{u"account"_s, account}, {u"site_id"_s, siteId}};
    if (!orgId.isEmpty())
        body.append({u"org_id"_s, orgId});
    co_await _post(_c(u"/memberships"_s), body);
}

QCoro::Task<> Api::membershipStatus(QString id, QString status)
{
    const ApiBody body{{u"status"_s, status}};
    co_await _post(_c(under(u"/memberships"_s, id, u"status"_s)), body);
}

QCoro::Task<> Api::answerInvitation(QString id, bool accept)
{
    const ApiBody body{{u"accept"_s, accept}};
    co_await _post(_v1(under(u"/account/invitations"_s, id, u"answer"_s)), body);
}

QCoro::Task<QJsonObject> Api::dashboard()
{
    co_return co_await _get(_c(u"/dashboard"_s));
}

QCoro::Task<QList<QJsonObject>> Api::sites()
{
    const QJsonObject reply = co_await _get(_c(u"/sites"_s));
    co_return json::objects(reply.value(u"sites"_s));
}

QCoro::Task<QList<QJsonObject>> Api::devices()
{
    const QJsonObject reply = co_await _get(_c(u"/devices"_s));
    co_return json::objects(reply.value(u"devices"_s));
}

QCoro::Task<QList<Device>> Api::deviceList()
{
    auto sending = _sendRaw("GET", _c(u"/devices"_s), {}, kDefaultTimeout);
    const RawReply reply = co_await std::move(sending);
    if (reply.body.size() < kWorkerDecodeBytes)
        co_return decodeDeviceList(reply.status, reply.contentType, reply.body);
    // A long list is read on a thread of its own, so the window keeps drawing meanwhile.
    auto decoding = runOffThread([&reply] { return decodeDeviceList(reply.status, reply.contentType, reply.body); });
    co_return co_await std::move(decoding);
}

QCoro::Task<QJsonObject> Api::claimDevice(QString sn, QString code)
{
    const ApiBody body{{u"sn"_s, sn}, {u"code"_s, code}};
    co_return co_await _post(_c(u"/devices/claim"_s), body);
}

QCoro::Task<> Api::moveDevice(QString id, QString siteId)
{
    const ApiBody body{{u"site_id"_s, siteId}};
    co_await _post(_c(under(u"/devices"_s, id, u"site"_s)), body);
}

QCoro::Task<> Api::unbindDevice(QString id)
{
    co_await _post(_c(under(u"/devices"_s, id, u"unbind"_s)));
}

QCoro::Task<> Api::deviceStatus(QString id, QString status)
{
    const ApiBody body{{u"status"_s, status}};
    co_await _post(_c(under(u"/devices"_s, id, u"status"_s)), body);
}

QCoro::Task<> Api::wol(QString id, QString mac)
{
    const ApiBody body{{u"mac"_s, mac}};
    co_await _post(_c(under(u"/devices"_s, id, u"wol"_s)), body);
}

QCoro::Task<QList<QJsonObject>> Api::routes()
{
    const QJsonObject reply = co_await _get(_c(u"/routes"_s));
    co_return json::objects(reply.value(u"routes"_s));
}

QCoro::Task<QList<QJsonObject>> Api::aclRules()
{
    const QJsonObject reply = co_await _get(_c(u"/acl"_s));
    co_return json::objects(reply.value(u"rules"_s));
}

QCoro::Task<> Api::aclCreate(QString dstCidr, QString name, QString srcDeviceId)
{
    const QString ruleName = name.isEmpty() ? u"禁止访问 "_s + dstCidr : name;
    const ApiBody body{{u"name"_s, ruleName},
                       {u"src_device_id"_s, srcDeviceId},
                       {u"dst_cidr"_s, dstCidr},
                       {u"proto"_s, u"any"_s},
                       {u"note"_s, u""_s}};
    co_await _post(_c(u"/acl"_s), body);
}

QCoro::Task<> Api::aclToggle(QString id)
{
    // Only ever used to re-enable a disabled rule.
    const ApiBody body{{u"enabled"_s, true}};
    co_await _post(_c(under(u"/acl"_s, id, u"toggle"_s)), body);
}

QCoro::Task<> Api::aclDelete(QString id)
{
    co_await _post(_c(under(u"/acl"_s, id, u"delete"_s)));
}

QCoro::Task<QList<QJsonObject>> Api::alerts()
{
    const QJsonObject reply = co_await _get(_c(u"/alerts"_s));
    co_return json::objects(reply.value(u"alerts"_s));
}

QCoro::Task<QList<QJsonObject>> Api::clients()
{
    const QJsonObject reply = co_await _get(_c(u"/clients"_s));
    co_return json::objects(reply.value(u"clients"_s));
}

QCoro::Task<> Api::revokeClient(QString id)
{
    co_await _post(_c(under(u"/clients"_s, id, u"revoke"_s)));
}

QCoro::Task<QList<QJsonObject>> Api::clientUsers()
{
    const QJsonObject reply = co_await _get(_c(u"/clientusers"_s));
    co_return json::objects(reply.value(u"users"_s));
}

QCoro::Task<> Api::createClientUser(QString displayName, QString password, QString phone, QString siteId,
                                    QString username)
{
    ApiBody body{{u"username"_s, username},
                 {u"password"_s, password},
                 {u"display_name"_s, displayName},
                 {u"phone"_s, phone},
                 {u"platform"_s, u"android"_s}};
    if (!siteId.isEmpty())
        body.append({u"site_id"_s, siteId});
    co_await _post(_c(u"/clientusers"_s), body);
}

QCoro::Task<> Api::setClientUserStatus(QString id, QString status)
{
    const ApiBody body{{u"status"_s, status}};
    co_await _post(_c(under(u"/clientusers"_s, id, u"status"_s)), body);
}

QCoro::Task<> Api::setClientUserPhone(QString id, QString phone)
{
    const ApiBody body{{u"phone"_s, phone}};
    co_await _post(_c(under(u"/clientusers"_s, id, u"phone"_s)), body);
}

QCoro::Task<> Api::resetClientUserPassword(QString id, QString password)
{
    const ApiBody body{{u"password"_s, password}};
    co_await _post(_c(under(u"/clientusers"_s, id, u"password"_s)), body);
}

QCoro::Task<> Api::deleteClientUser(QString id)
{
    co_await _post(_c(under(u"/clientusers"_s, id, u"delete"_s)));
}

QCoro::Task<QList<QJsonObject>> Api::serialDevices(bool asEmployee)
{
    const QUrl uri = asEmployee ? _v1(u"/users/me/serial-devices"_s) : _c(u"/serial-devices"_s);
    const QJsonObject reply = co_await _get(uri);
    co_return json::objects(_unwrap(reply).value(u"devices"_s));
}
