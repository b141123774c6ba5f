#pragma once

#include "app/tunnel/restricted_dst.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// The tunnel configuration the cloud hands out for this computer, normalised, and the WireGuard
// configuration text made from it.
struct ClientWgConfig {
    static constexpr const char *kDefaultDns = "223.5.5.5";
    static constexpr int kDefaultMtu = 1420;
    static constexpr int kDefaultKeepalive = 25;

    QString privateKey;
    QString address;
    QString dns = QString::fromLatin1(kDefaultDns);
    int mtu = kDefaultMtu;
    QString peerPublicKey;
    QString endpoint;
    QStringList allowedIps{QStringLiteral("0.0.0.0/0")};
    int persistentKeepalive = kDefaultKeepalive;
    QList<RestrictedDst> restricted;

    static ClientWgConfig fromJson(const QJsonObject &object);

    // wg-quick text; an empty override uses privateKey. Every value is checked for its form first (keys
    // Base64 of 32 bytes, addresses and networks CIDR, endpoint host:port, no control character):
    // throws WgConfigError (shared/wg_config_text.h), whose text is the one to show.
    QString toConf(const QString &privateKeyOverride = {}) const;

    // "" when absent; a list as its trimmed non-empty texts joined by ", "; other values as their
    // trimmed text with one pair of enclosing brackets removed.
    static QString joinList(const QJsonValue &value);
};
