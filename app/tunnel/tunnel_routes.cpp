#include "app/tunnel/tunnel_routes.h"

QStringList TunnelRoutes::allowedIpsOf(const QString &confText)
{
    QStringList networks;
    for (const QString &line : confText.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || line.left(eq).trimmed().compare(QLatin1String("AllowedIPs"), Qt::CaseInsensitive) != 0)
            continue;
        for (const QString &piece : line.mid(eq + 1).split(QLatin1Char(','))) {
            const QString network = piece.trimmed();
            if (!network.isEmpty())
                networks << network;
        }
    }
    return networks;
}
