#pragma once

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Records of the administrator console's replies (sites, gateway devices, routes, access rules,
// alerts, access clients, client users, the dashboard, a claim). Every key is optional: a missing
// text reads as "", a missing truth value as false, a missing count as 0, unless a field says
// otherwise.

// The records of a list reply, in order; build with T::fromJson over Api's list calls.
template <typename T> QList<T> recordsFrom(const QList<QJsonObject> &objects)
{
    QList<T> out;
    out.reserve(objects.size());
    for (const QJsonObject &o : objects)
        out.append(T::fromJson(o));
    return out;
}

struct Site {
    QString id;          // "id"
    QString name;        // "name"
    QString localSubnet; // "local_subnet" (CIDR)

    static Site fromJson(const QJsonObject &json);
};

// A gateway device, or an access client listed among the devices.
struct Device {
    QString id;                            // "id": path parameter of the device calls
    QString sn;                            // "sn": serial number
    QString kind = QStringLiteral("cpe");  // "kind"; "client" marks an access client
    bool online = false;                   // "online": only true counts
    QString state;                         // "state": "awaiting_first_online", "offline" or ""
    QString status;                        // "status": "active", "suspended", "retired", "stock"
    QString siteName, orgName;             // "site_name", "org_name"
    QString overlayIp, lanSubnet, natType; // "overlay_ip", "lan_subnet", "nat_type"
    QString lastSeenAt, prebindAt;         // "last_seen_at", "prebind_at" (ISO-8601)
    QString prebindSiteName;               // "prebind_site_name": the site it is reserved to

    bool isClient() const { return kind == QLatin1String("client"); }
    bool awaitsFirstOnline() const { return state == QLatin1String("awaiting_first_online"); }
    static Device fromJson(const QJsonObject &json);
    // The gateway list of a successful device list reply ({"devices": [...]}, with no envelope
    // code or code 200), read straight from its UTF-8 text: the same records as fromJson over the
    // reply's objects, with the texts that repeat from device to device (site, organization,
    // state...) shared. nullopt when the text is anything else (no JSON object, an error envelope,
    // a key twice, a form the strict reader leaves to the general parser): read it the general way.
    static std::optional<QList<Device>> listFromJsonText(QByteArrayView text);
    bool operator==(const Device &) const = default;
};

struct Route {
    QString status;   // "status": only "approved" routes are used
    QString cidr;     // "cidr"
    QString siteName; // "site_name"
    QString deviceSn; // "device_sn"

    bool isApproved() const { return status == QLatin1String("approved"); }
    static Route fromJson(const QJsonObject &json);
};

// A rule that denies srcDeviceId (or the whole organization) access to dstCidr.
struct AclRule {
    QString id;                            // "id"
    QString name;                          // "name"
    QString srcDeviceId;                   // "src_device_id": "" means organization-wide
    QString dstCidr;                       // "dst_cidr"
    QString proto = QStringLiteral("any"); // "proto", "any" when absent
    bool enabled = false;                  // "enabled"
    QString note;                          // "note"

    bool isOrganizationWide() const { return srcDeviceId.isEmpty(); }
    static AclRule fromJson(const QJsonObject &json);
};

struct Alert {
    QString severity; // "severity": "critical", "warning" or other
    QString message;  // "message"
    QString kind;     // "kind": shown when there is no message
    QString deviceSn; // "device_sn"
    QString orgName;  // "org_name"
    QString openedAt; // "opened_at" (ISO-8601)

    // The message, else the kind.
    QString text() const { return message.isEmpty() ? kind : message; }
    static Alert fromJson(const QJsonObject &json);
    bool operator==(const Alert &) const = default;
};

struct AccessClient {
    QString id, name, platform; // "id", "name", "platform"
    QString owner;              // "owner": whose computer it is
    QString serverKey;          // "wg_public_key": the key the access node knows the client by
    QString overlayIp;          // "overlay_ip"
    QString siteName;           // "site_name"
    bool online = false;        // "online"

    static AccessClient fromJson(const QJsonObject &json);
    bool operator==(const AccessClient &) const = default;
};

struct ClientUser {
    QString id, username;                      // "id", "username"
    QString displayName;                       // "display_name"
    QString phone;                             // "phone"
    QString siteName;                          // "site_name"
    QString status = QStringLiteral("active"); // "status": "active" when absent, or "suspended"
    bool online = false;                       // "online"
    QString deviceId; // "device_id": the access client of the user's sign-in, "" until the first

    bool isSuspended() const { return status == QLatin1String("suspended"); }
    static ClientUser fromJson(const QJsonObject &json);
    bool operator==(const ClientUser &) const = default;
};

struct Dashboard {
    int devices = 0;       // "devices"
    int devicesOnline = 0; // "devices_online"
    int openAlerts = 0;    // "open_alerts"

    static Dashboard fromJson(const QJsonObject &json);
};

// The reply of claiming a device.
struct ClaimResult {
    bool awaitingFirstOnline = false; // "awaiting_first_online"
    QString site;                     // "site": the site name

    static ClaimResult fromJson(const QJsonObject &json);
};
