#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A network the tunnel routes but the organization's rules narrow to one protocol or port.
struct RestrictedDst {
    QString cidr;
    QString proto = QStringLiteral("any"); // "any" (or empty) means every protocol
    int port = 0;                          // 0 means every port

    // Destinations from the "restricted" value of a configuration: a list, or the JSON text of one.
    // Elements that are not objects with a text "cidr" are skipped; anything else gives none.
    static QList<RestrictedDst> listFrom(const QJsonValue &value);
    // JSON text of the list of toJson() objects.
    static QString encode(const QList<RestrictedDst> &list);

    QJsonObject toJson() const;
    // "10.0.0.5:502（TCP）", "10.0.0.0/24（UDP）", or the bare network when whole.
    QString label() const;
    // Every protocol and port of the network.
    bool isWhole() const;

    bool operator==(const RestrictedDst &) const = default;
};

namespace restricted {

// An IPv4 network: address masked by its prefix.
struct Cidr {
    quint32 network = 0;
    int prefix = 32;
};

// "a.b.c.d" or "a.b.c.d/n" (n 0..32), surrounding blanks ignored; nullopt for anything else.
std::optional<Cidr> parseCidr(const QString &text);

// True when both parse and inner lies inside outer.
bool cidrWithin(const QString &inner, const QString &outer);

struct ReachableView {
    QStringList reachable; // allowed networks not hidden behind a whole restricted destination
    int hiddenCount = 0;   // allowed networks inside a whole restricted destination
    QStringList labels;    // restricted destinations reachable through the tunnel
};

ReachableView reachableView(const QStringList &allowedIps, const QList<RestrictedDst> &restricted);

// The destination of list that refuses TCP to ip (an IPv4 address) at port: its whole network, or
// TCP there on every port or on this one. None when no destination does.
std::optional<RestrictedDst> blockingTcp(const QList<RestrictedDst> &list, const QString &ip, quint16 port);

} // namespace restricted
