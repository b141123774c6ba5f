// Configuration objects from the cloud: bytes → JSON → ClientWgConfig, restricted destinations,
// configuration text and the reachable view.
#include "app/tunnel/client_wg_config.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "shared/wg_config_text.h"
#include <cstddef>
#include <cstdint>

namespace {

// A text made from one configuration object holds one interface and one peer with one line per
// key: a value that brought a line, a section or a key of its own is a fault.
void requireOneOfEach(const QString &text)
{
    static const QStringList keys{QStringLiteral("PrivateKey"), QStringLiteral("Address"),
                                  QStringLiteral("DNS"),        QStringLiteral("MTU"),
                                  QStringLiteral("PublicKey"),  QStringLiteral("Endpoint"),
                                  QStringLiteral("AllowedIPs"), QStringLiteral("PersistentKeepalive")};
    const QStringList lines = text.split(u'\n');
    int sections = 0;
    int keyLines = 0;
    QStringList seen;
    for (const QString &line : lines) {
        if (line.startsWith(u'['))
            ++sections;
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0) {
            const QString key = line.left(eq).trimmed();
            if (!keys.contains(key) || seen.contains(key))
                __builtin_trap();
            seen.append(key);
            ++keyLines;
        }
    }
    if (lines.size() != 12 || sections != 2 || keyLines != keys.size())
        __builtin_trap();
    try {
        WgConfigText::check(text);
    } catch (const WgConfigError &) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);

    QJsonObject object = doc.object();
    if (doc.isArray())
        object.insert(QStringLiteral("restricted"), doc.array());
    const ClientWgConfig config = ClientWgConfig::fromJson(object);

    // Keys from the input, or sound ones, so that the other values decide.
    for (const QString &key : {QString(), QStringLiteral("cHJpdmF0ZS1rZXktb2YtMzItYnl0ZXMtLS0tLS0tLS0=")}) {
        ClientWgConfig variant = config;
        if (!key.isEmpty() && variant.peerPublicKey.isEmpty())
            variant.peerPublicKey = key;
        try {
            const QString text = variant.toConf(key);
            if (!text.startsWith(QLatin1String("[Interface]\n")) || !text.endsWith(u'\n'))
                __builtin_trap();
            requireOneOfEach(text);
        } catch (const WgConfigError &) {
        }
    }
    // Any bytes as a whole text: refused or accepted, never a crash.
    try {
        WgConfigText::check(QString::fromUtf8(bytes));
    } catch (const WgConfigError &) {
    }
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
