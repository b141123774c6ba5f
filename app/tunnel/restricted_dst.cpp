/*
 * Reads destinations narrowed by protocol or port from JSON, writes them back, and works out what
 * they mean for the networks a tunnel allows. The comparisons of reachableView() and blockingTcp()
 * go through cidrWithin(), which parses both texts anew with parseCidr(). A cidr is not checked
 * when the list is read: one that does not parse stays in the list, but lies inside nothing and
 * contains nothing.
 */
#include "app/tunnel/restricted_dst.h"

#include "app/base/json_values.h"
#include "app/tunnel/client_wg_config.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <climits>
#include <cmath>

namespace {

int truncatedPort(double d)
{
    const double t = std::trunc(d);
    // Clamped before the cast, because converting a double outside the range of int is undefined.
    // 502.9 gives 502, 1e12 gives INT_MAX.
    if (t >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (t <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(t);
}

bool parseDecimal(const QString &text, int max, int &out)
{
    // Three digits at most keep value below 1000, so it cannot overflow. Leading zeros pass and
    // stay decimal: "010" is ten.
    if (text.isEmpty() || text.size() > 3)
        return false;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > max)
        return false;
    out = value;
    return true;
}

quint32 maskOf(int prefix)
{
    // Shifting 32 bits by 32 is undefined, so /0 is handled apart. /24 shifts by 8 and gives
    // 0xFFFFFF00.
    return prefix == 0 ? 0u : ~quint32(0) << (32 - prefix);
}

} // namespace

QList<RestrictedDst> RestrictedDst::listFrom(const QJsonValue &value)
{
    QJsonValue v = value;
    if (v.isString()) {
        const QString text = v.toString();
        if (text.isEmpty())
            return {};
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
        if (err.error != QJsonParseError::NoError || !doc.isArray())
            return {};
        v = doc.array();
    }
    if (!v.isArray())
        return {};

    QList<RestrictedDst> out;
    const QJsonArray array = v.toArray();
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            continue;
        const QJsonObject o = element.toObject();
        const QJsonValue cidr = o.value(QLatin1String("cidr"));
        if (!cidr.isString())
            continue;
        RestrictedDst d;
        d.cidr = cidr.toString();
        const QJsonValue proto = o.value(QLatin1String("proto"));
        d.proto = (proto.isUndefined() || proto.isNull()) ? QStringLiteral("any") : json::text(proto);
        const QJsonValue port = o.value(QLatin1String("port"));
        d.port = port.isDouble() ? truncatedPort(port.toDouble()) : 0;
        out.append(d);
    }
    return out;
}

QString RestrictedDst::encode(const QList<RestrictedDst> &list)
{
    QJsonArray array;
    for (const RestrictedDst &d : list)
        array.append(d.toJson());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QJsonObject RestrictedDst::toJson() const
{
    return QJsonObject{
        {QStringLiteral("cidr"), cidr}, {QStringLiteral("proto"), proto}, {QStringLiteral("port"), port}};
}

bool RestrictedDst::isWhole() const
{
    return proto.isEmpty() || proto == QLatin1String("any");
}

QString RestrictedDst::label() const
{
    QString net = cidr;
    if (net.endsWith(QLatin1String("/32")))
        net.chop(3);
    if (isWhole())
        return net;
    const QString upper = proto.toUpper();
    // The brackets are the language's own: full-width in Chinese, "(TCP)" after a space elsewhere.
    if (port < 1)
        return QCoreApplication::translate("RestrictedDst", "%1（%2）").arg(net, upper);
    // The arg() with several strings fills all places in one pass, so a "%1" inside the cidr text
    // would not be replaced in turn.
    return QCoreApplication::translate("RestrictedDst", "%1:%2（%3）").arg(net, QString::number(port), upper);
}

namespace restricted {

std::optional<Cidr> parseCidr(const QString &text)
{
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() > 2)
        return std::nullopt;
    const QStringList octets = parts.first().split(u'.');
    if (octets.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString &octet : octets) {
        int value = 0;
        if (!parseDecimal(octet, 255, value))
            return std::nullopt;
        address = (address << 8) | quint32(value);
    }
    int prefix = 32;
    if (parts.size() == 2 && !parseDecimal(parts.at(1), 32, prefix))
        return std::nullopt;
    return Cidr{address & maskOf(prefix), prefix};
}

bool cidrWithin(const QString &inner, const QString &outer)
{
    const auto in = parseCidr(inner);
    const auto out = parseCidr(outer);
    if (!in || !out || in->prefix < out->prefix)
        return false;
    return (in->network & maskOf(out->prefix)) == out->network;
}

ReachableView reachableView(const QStringList &allowedIps, const QList<RestrictedDst> &restricted)
{
    QList<RestrictedDst> whole;
    for (const RestrictedDst &d : restricted) {
        if (d.isWhole())
            whole.append(d);
    }

    ReachableView view;
    for (const QString &allowed : allowedIps) {
        bool hidden = false;
        for (const RestrictedDst &w : whole) {
            if (cidrWithin(allowed, w.cidr)) {
                hidden = true;
                break;
            }
        }
        if (hidden)
            ++view.hiddenCount;
        else
            view.reachable.append(allowed);
    }

    // Needs the finished reachable list: an entry is labelled only if its network lies inside one
    // of the networks left there.
    for (const RestrictedDst &entry : restricted) {
        bool routed = false;
        for (const QString &x : std::as_const(view.reachable)) {
            if (cidrWithin(entry.cidr, x)) {
                routed = true;
                break;
            }
        }
        if (!routed)
            continue;
        if (!entry.isWhole()) {
            view.labels.append(entry.label());
            continue;
        }
        bool narrower = false;
        for (const QString &x : std::as_const(view.reachable)) {
            if (cidrWithin(x, entry.cidr)) {
                narrower = true;
                break;
            }
        }
        if (!narrower)
            view.labels.append(entry.label());
    }
    return view;
}

std::optional<RestrictedDst> blockingTcp(const QList<RestrictedDst> &list, const QString &ip, quint16 port)
{
    // Anything but a plain IPv4 address fails to parse in this form, and then no entry matches.
    const QString own = ip + QLatin1String("/32");
    for (const RestrictedDst &r : list) {
        if (!cidrWithin(own, r.cidr))
            continue;
        const bool tcp = r.proto.compare(QLatin1String("tcp"), Qt::CaseInsensitive) == 0;
        // The first match in list order is returned. An entry for TCP port 502 does not stop a
        // check of port 443, and a UDP entry is passed over.
        if (r.isWhole() || (tcp && (r.port <= 0 || r.port == port)))
            return r;
    }
    return std::nullopt;
}

} // namespace restricted
