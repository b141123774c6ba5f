#pragma once

#include <QString>
#include <QStringList>

// A wg-quick configuration text as a tunnel service applies it: the [Interface] keys that
// wg-quick handles itself (Address, DNS, MTU) are split from what `wg setconf` understands.
// Only the keys a client's configuration holds are taken: script hooks (PreUp, PostUp, ...),
// ListenPort (a member would pick a port of the machine's, 22 say), SaveConfig, Table, FwMark and
// the rest are refused, since the service runs as root and the text comes from outside.
struct WgQuickConfig {
    struct Peer {
        QString publicKey;
        QString presharedKey;
        QString endpoint;       // "host:port" or "[v6]:port"
        QStringList allowedIps; // normalised CIDR texts
        int persistentKeepalive = 0;
    };

    QString privateKey;
    QStringList addresses; // CIDR texts; an address without a prefix gets /32 or /128
    QStringList dnsServers;
    QStringList dnsSearch;
    int mtu = 0; // 0: leave the interface's default
    QList<Peer> peers;

    // Parses and checks the text. Throws std::runtime_error with a message that names the faulty
    // key but never repeats a key's value.
    static WgQuickConfig parse(const QString &text);

    // The text for `wg setconf`: the key and the peers only (the port is the kernel's choice).
    QString wgSetconfText() const;

    // True when the text is a WireGuard key: standard Base64 of exactly 32 bytes.
    static bool isWireGuardKey(const QString &text);
};
