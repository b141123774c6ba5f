#pragma once

#include "app/tunnel/restricted_dst.h"

#include <QList>
#include <QString>
#include <QStringList>

// The networks a tunnel configuration sends through the tunnel, with the organization's
// restrictions on them.
struct TunnelRoutes {
    QStringList allowedIps;
    QList<RestrictedDst> restricted;

    // The networks of every "AllowedIPs = ..." line of a configuration text, trimmed, in order.
    static QStringList allowedIpsOf(const QString &confText);
};
