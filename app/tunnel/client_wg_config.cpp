#include "app/tunnel/client_wg_config.h"

#include "app/base/json_values.h"

#include <QJsonArray>

#include "shared/wg_config_text.h"

QString ClientWgConfig::joinList(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return {};
    if (value.isArray()) {
        QStringList parts;
        const QJsonArray array = value.toArray();
        for (const QJsonValue &element : array) {
            const QString text = json::text(element).trimmed();
            if (!text.isEmpty())
                parts.append(text);
        }
        return parts.join(QLatin1String(", "));
    }
    const QString text = json::text(value).trimmed();
    if (text.size() >= 2 && text.startsWith(u'[') && text.endsWith(u']'))
        return text.mid(1, text.size() - 2).trimmed();
    return text;
}

ClientWgConfig ClientWgConfig::fromJson(const QJsonObject &o)
{
    ClientWgConfig c;
    c.privateKey = json::text(o.value(QLatin1String("private_key")));
    c.address = joinList(o.value(QLatin1String("address")));
    c.dns = joinList(o.value(QLatin1String("dns")));
    if (c.dns.isEmpty())
        c.dns = QString::fromLatin1(kDefaultDns);

    const qint64 mtu = json::integer(o.value(QLatin1String("mtu"))).value_or(0);
    c.mtu = (mtu < 576 || mtu > 1500) ? kDefaultMtu : int(mtu);

    c.peerPublicKey = json::text(o.value(QLatin1String("peer_public_key")));
    c.endpoint = json::text(o.value(QLatin1String("endpoint")));

    c.allowedIps.clear();
    const QJsonValue allowed = o.value(QLatin1String("allowed_ips"));
    if (allowed.isArray()) {
        const QJsonArray array = allowed.toArray();
        for (const QJsonValue &element : array)
            c.allowedIps.append(json::text(element));
    } else if (allowed.isString()) {
        const QStringList pieces = allowed.toString().split(u',');
        for (const QString &piece : pieces) {
            const QString t = piece.trimmed();
            if (!t.isEmpty())
                c.allowedIps.append(t);
        }
    }
    if (c.allowedIps.isEmpty())
        c.allowedIps.append(QStringLiteral("0.0.0.0/0"));

    const qint64 keepalive = json::integer(o.value(QLatin1String("persistent_keepalive"))).value_or(-1);
    c.persistentKeepalive = (keepalive < 0 || keepalive > 65535) ? kDefaultKeepalive : int(keepalive);

    c.restricted = RestrictedDst::listFrom(o.value(QLatin1String("restricted")));
    return c;
}

QString ClientWgConfig::toConf(const QString &privateKeyOverride) const
{
    const QString key = privateKeyOverride.isEmpty() ? privateKey : privateKeyOverride;
    const QString dnsLine = dns.isEmpty() ? QString::fromLatin1(kDefaultDns) : dns;

    // Each value must be exactly what its key expects: one of them with a line break or a list
    // separator where none belongs would add peers, routes or commands the screens never show.
    const auto require = [](bool ok, const char *name) {
        if (!ok)
            throw WgConfigError(QString::fromLatin1(name));
    };
    require(WgConfigText::isKey(key), "PrivateKey");
    require(WgConfigText::isListOf(address, WgConfigText::isCidr), "Address");
    require(WgConfigText::isListOf(dnsLine, WgConfigText::isDnsEntry), "DNS");
    require(mtu >= 576 && mtu <= 1500, "MTU");
    require(WgConfigText::isKey(peerPublicKey), "PublicKey");
    require(WgConfigText::isEndpoint(endpoint), "Endpoint");
    require(!allowedIps.isEmpty(), "AllowedIPs");
    for (const QString &network : allowedIps)
        require(!WgConfigText::hasControlCharacter(network) && WgConfigText::isCidr(network.trimmed()), "AllowedIPs");
    require(persistentKeepalive >= 0 && persistentKeepalive <= 65535, "PersistentKeepalive");

    QString text;
    text += QLatin1String("[Interface]\n");
    text += QLatin1String("PrivateKey = ") + key + u'\n';
    text += QLatin1String("Address = ") + address + u'\n';
    text += QLatin1String("DNS = ") + dnsLine + u'\n';
    text += QLatin1String("MTU = ") + QString::number(mtu) + u'\n';
    text += u'\n';
    text += QLatin1String("[Peer]\n");
    text += QLatin1String("PublicKey = ") + peerPublicKey + u'\n';
    text += QLatin1String("Endpoint = ") + endpoint + u'\n';
    text += QLatin1String("AllowedIPs = ") + allowedIps.join(QLatin1String(", ")) + u'\n';
    text += QLatin1String("PersistentKeepalive = ") + QString::number(persistentKeepalive) + u'\n';
    WgConfigText::check(text);
    return text;
}
