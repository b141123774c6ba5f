#include "app/api/console_records.h"

#include "app/base/json_reader.h"
#include "app/base/json_values.h"

#include <QHash>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

QString textAt(const QJsonObject &json, const QString &key)
{
    return json::text(json.value(key));
}

// A text field that falls back when the key is absent or its value is no text.
QString textAt(const QJsonObject &json, const QString &key, const QString &fallback)
{
    return json::optText(json.value(key)).value_or(fallback);
}

} // namespace

Site Site::fromJson(const QJsonObject &json)
{
    Site s;
    s.id = json::id(json.value(u"id"_s));
    s.name = textAt(json, u"name"_s);
    s.localSubnet = textAt(json, u"local_subnet"_s);
    return s;
}

Device Device::fromJson(const QJsonObject &json)
{
    Device d;
    d.id = json::id(json.value(u"id"_s));
    d.sn = textAt(json, u"sn"_s);
    d.kind = textAt(json, u"kind"_s, d.kind);
    d.online = json::isTrue(json.value(u"online"_s));
    d.state = textAt(json, u"state"_s);
    d.status = textAt(json, u"status"_s);
    d.siteName = textAt(json, u"site_name"_s);
    d.orgName = textAt(json, u"org_name"_s);
    d.overlayIp = textAt(json, u"overlay_ip"_s);
    d.lanSubnet = textAt(json, u"lan_subnet"_s);
    d.natType = textAt(json, u"nat_type"_s);
    d.lastSeenAt = textAt(json, u"last_seen_at"_s);
    d.prebindAt = textAt(json, u"prebind_at"_s);
    d.prebindSiteName = textAt(json, u"prebind_site_name"_s);
    return d;
}

namespace {

// One value of a device object as the general readers see it: its text (json::text), whether it
// is a text at all (json::optText), its id form (json::id) and its truth (json::isTrue).
struct ReadValue {
    QString text;
    bool isText = false;
    QString id;
    bool isTrue = false;
};

class DeviceListReader {
public:
    explicit DeviceListReader(QByteArrayView text) : m_in(text) {}

    std::optional<QList<Device>> read()
    {
        if (!m_in.beginObject())
            return std::nullopt;
        QList<Device> devices;
        bool sawDevices = false, sawCode = false;
        bool first = true;
        while (const std::optional<QByteArrayView> key = m_in.nextKey(first)) {
            if (*key == "devices") {
                if (sawDevices)
                    return std::nullopt;
                sawDevices = true;
                if (m_in.peek() != json::Reader::Kind::array) {
                    if (!m_in.skipValue())
                        return std::nullopt;
                    continue;
                }
                if (!readList(devices))
                    return std::nullopt;
            } else if (*key == "code") {
                if (sawCode || !codeIsSuccess())
                    return std::nullopt;
                sawCode = true;
            } else if (!m_in.skipValue()) {
                return std::nullopt;
            }
        }
        if (m_in.failed() || !m_in.atEnd())
            return std::nullopt;
        return devices;
    }

private:
    // An envelope code that lets the reply through: null, or the number 200.
    bool codeIsSuccess()
    {
        switch (m_in.peek()) {
        case json::Reader::Kind::null:
            return m_in.readNull();
        case json::Reader::Kind::number: {
            double code = 0;
            return m_in.readNumber(code) && code == 200;
        }
        default:
            return false;
        }
    }

    bool readList(QList<Device> &devices)
    {
        if (!m_in.beginArray())
            return false;
        bool first = true;
        while (m_in.nextElement(first)) {
            if (m_in.peek() != json::Reader::Kind::object) {
                if (!m_in.skipValue())
                    return false;
                continue;
            }
            Device d;
            if (!readDevice(d))
                return false;
            devices.append(std::move(d));
        }
        return !m_in.failed();
    }

    // The fields in the order of Device::fromJson's reads; a bit each for a key seen twice.
    enum Field {
        id,
        sn,
        kind,
        online,
        state,
        status,
        siteName,
        orgName,
        overlayIp,
        lanSubnet,
        natType,
        lastSeenAt,
        prebindAt,
        prebindSiteName,
        fieldCount
    };

    static int fieldOf(QByteArrayView key)
    {
        // By length first: most keys are told apart by it alone.
        switch (key.size()) {
        case 2:
            return key == "id" ? id : key == "sn" ? sn : -1;
        case 4:
            return key == "kind" ? kind : -1;
        case 5:
            return key == "state" ? state : -1;
        case 6:
            return key == "online" ? online : key == "status" ? status : -1;
        case 8:
            return key == "org_name" ? orgName : key == "nat_type" ? natType : -1;
        case 9:
            return key == "site_name" ? siteName : -1;
        case 10:
            return key == "overlay_ip"   ? overlayIp
                   : key == "lan_subnet" ? lanSubnet
                   : key == "prebind_at" ? prebindAt
                                         : -1;
        case 12:
            return key == "last_seen_at" ? lastSeenAt : -1;
        case 17:
            return key == "prebind_site_name" ? prebindSiteName : -1;
        default:
            return -1;
        }
    }

    // Texts that repeat from device to device are kept once.
    static bool shared(int field) { return field != id && field != sn && field != overlayIp; }

    bool readDevice(Device &d)
    {
        if (!m_in.beginObject())
            return false;
        unsigned seen = 0;
        bool first = true;
        while (const std::optional<QByteArrayView> key = m_in.nextKey(first)) {
            const int field = fieldOf(*key);
            if (field < 0) {
                if (!m_in.skipValue())
                    return false;
                continue;
            }
            if (seen & (1u << field))
                return false; // which of the two counts is the general parser's to say
            seen |= 1u << field;
            ReadValue v;
            if (!readValue(v, shared(field) ? field : -1))
                return false;
            switch (Field(field)) {
            case id:
                d.id = std::move(v.id);
                break;
            case sn:
                d.sn = std::move(v.text);
                break;
            case kind:
                if (v.isText)
                    d.kind = std::move(v.text);
                break;
            case online:
                d.online = v.isTrue;
                break;
            case state:
                d.state = std::move(v.text);
                break;
            case status:
                d.status = std::move(v.text);
                break;
            case siteName:
                d.siteName = std::move(v.text);
                break;
            case orgName:
                d.orgName = std::move(v.text);
                break;
            case overlayIp:
                d.overlayIp = std::move(v.text);
                break;
            case lanSubnet:
                d.lanSubnet = std::move(v.text);
                break;
            case natType:
                d.natType = std::move(v.text);
                break;
            case lastSeenAt:
                d.lastSeenAt = std::move(v.text);
                break;
            case prebindAt:
                d.prebindAt = std::move(v.text);
                break;
            case prebindSiteName:
                d.prebindSiteName = std::move(v.text);
                break;
            case fieldCount:
                break;
            }
        }
        return !m_in.failed();
    }

    // The text of raw, kept once per reply: the field's last few texts are looked at first (a
    // field's values repeat in runs or cycles), then every text seen.
    QString sharedText(int field, QByteArrayView raw)
    {
        Recent &recent = m_recent[field];
        for (const auto &[bytes, text] : recent.entries) {
            if (bytes.size() == raw.size() && bytes == raw)
                return text;
        }
        auto it = m_shared.constFind(raw);
        if (it == m_shared.constEnd())
            it = m_shared.insert(raw, json::Reader::text(raw, true));
        recent.entries[recent.next] = {raw, *it};
        recent.next = (recent.next + 1) % Recent::kSize;
        return *it;
    }

    // share: the field whose texts are kept once, or -1.
    bool readValue(ReadValue &v, int share)
    {
        switch (m_in.peek()) {
        case json::Reader::Kind::string: {
            QByteArrayView raw;
            bool plain = false;
            if (!m_in.readString(raw, plain))
                return false;
            if (share >= 0 && plain) {
                v.text = sharedText(share, raw);
            } else {
                v.text = json::Reader::text(raw, plain);
            }
            v.isText = true;
            v.id = v.text;
            return true;
        }
        case json::Reader::Kind::number: {
            double n = 0;
            if (!m_in.readNumber(n))
                return false;
            // The same forms as json::optText and json::id give a QJsonValue holding n.
            v.text = json::numberText(n);
            v.isText = true;
            if (json::isExactInteger(n))
                v.id = v.text;
            return true;
        }
        case json::Reader::Kind::boolean: {
            bool b = false;
            if (!m_in.readBoolean(b))
                return false;
            v.text = b ? u"true"_s : u"false"_s;
            v.isText = true;
            v.isTrue = b;
            return true;
        }
        case json::Reader::Kind::null:
            return m_in.readNull();
        case json::Reader::Kind::object:
        case json::Reader::Kind::array:
            return m_in.skipValue();
        case json::Reader::Kind::invalid:
            return false;
        }
        return false;
    }

    struct Recent {
        static constexpr int kSize = 4;
        std::pair<QByteArrayView, QString> entries[kSize];
        int next = 0;
    };

    json::Reader m_in;
    QHash<QByteArrayView, QString> m_shared;
    Recent m_recent[fieldCount];
};

} // namespace

std::optional<QList<Device>> Device::listFromJsonText(QByteArrayView text)
{
    return DeviceListReader(text).read();
}

Route Route::fromJson(const QJsonObject &json)
{
    Route r;
    r.status = textAt(json, u"status"_s);
    r.cidr = textAt(json, u"cidr"_s);
    r.siteName = textAt(json, u"site_name"_s);
    r.deviceSn = textAt(json, u"device_sn"_s);
    return r;
}

AclRule AclRule::fromJson(const QJsonObject &json)
{
    AclRule a;
    a.id = json::id(json.value(u"id"_s));
    a.name = textAt(json, u"name"_s);
    a.srcDeviceId = json::id(json.value(u"src_device_id"_s));
    a.dstCidr = textAt(json, u"dst_cidr"_s);
    a.proto = textAt(json, u"proto"_s, a.proto);
    a.enabled = json::isTrue(json.value(u"enabled"_s));
    a.note = textAt(json, u"note"_s);
    return a;
}

Alert Alert::fromJson(const QJsonObject &json)
{
    Alert a;
    a.severity = textAt(json, u"severity"_s);
    a.message = textAt(json, u"message"_s);
    a.kind = textAt(json, u"kind"_s);
    a.deviceSn = textAt(json, u"device_sn"_s);
    a.orgName = textAt(json, u"org_name"_s);
    a.openedAt = textAt(json, u"opened_at"_s);
    return a;
}

AccessClient AccessClient::fromJson(const QJsonObject &json)
{
    AccessClient c;
    c.id = json::id(json.value(u"id"_s));
    c.name = textAt(json, u"name"_s);
    c.platform = textAt(json, u"platform"_s);
    c.owner = textAt(json, u"owner"_s);
    c.serverKey = textAt(json, u"wg_public_key"_s);
    c.overlayIp = textAt(json, u"overlay_ip"_s);
    c.siteName = textAt(json, u"site_name"_s);
    c.online = json::isTrue(json.value(u"online"_s));
    return c;
}

ClientUser ClientUser::fromJson(const QJsonObject &json)
{
    ClientUser u;
    u.id = json::id(json.value(u"id"_s));
    u.username = textAt(json, u"username"_s);
    u.displayName = textAt(json, u"display_name"_s);
    u.phone = textAt(json, u"phone"_s);
    u.siteName = textAt(json, u"site_name"_s);
    u.status = textAt(json, u"status"_s, u.status);
    u.online = json::isTrue(json.value(u"online"_s));
    u.deviceId = json::id(json.value(u"device_id"_s));
    return u;
}

Dashboard Dashboard::fromJson(const QJsonObject &json)
{
    Dashboard d;
    d.devices = json::optInt(json.value(u"devices"_s)).value_or(0);
    d.devicesOnline = json::optInt(json.value(u"devices_online"_s)).value_or(0);
    d.openAlerts = json::optInt(json.value(u"open_alerts"_s)).value_or(0);
    return d;
}

ClaimResult ClaimResult::fromJson(const QJsonObject &json)
{
    ClaimResult c;
    c.awaitingFirstOnline = json::isTrue(json.value(u"awaiting_first_online"_s));
    c.site = textAt(json, u"site"_s);
    return c;
}
