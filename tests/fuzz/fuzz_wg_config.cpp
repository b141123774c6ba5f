// Configuration objects from the cloud: bytes → JSON → ClientWgConfig, restricted destinations,
// configuration text and the reachable view.
#include "app/tunnel/client_wg_config.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);

    QJsonObject object = doc.object();
    if (doc.isArray())
        object.insert(QStringLiteral("restricted"), doc.array());
    const ClientWgConfig config = ClientWgConfig::fromJson(object);

    const QString text = config.toConf();
    if (!text.startsWith(QLatin1String("[Interface]\n")) || !text.endsWith(u'\n'))
        __builtin_trap();
    if (config.mtu < 576 || config.mtu > 1500 || config.persistentKeepalive < 0 || config.persistentKeepalive > 65535)
        __builtin_trap();
    if (config.allowedIps.isEmpty() || config.dns.isEmpty())
        __builtin_trap();

    // The same destinations arrive as JSON text.
    const QList<RestrictedDst> fromText = RestrictedDst::listFrom(QString::fromUtf8(bytes));
    const QList<RestrictedDst> again = RestrictedDst::listFrom(RestrictedDst::encode(fromText));
    if (again != fromText)
        __builtin_trap();

    for (const RestrictedDst &d : config.restricted)
        (void)d.label();
    const restricted::ReachableView view = restricted::reachableView(config.allowedIps, config.restricted);
    if (view.reachable.size() + view.hiddenCount != config.allowedIps.size())
        __builtin_trap();
    return 0;
}
