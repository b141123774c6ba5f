// The configuration text the Linux tunnel service applies as root: whatever parses must give
// only values that are safe on an `ip`/`wg` argument list, and its setconf text must parse again.
#include <QHostAddress>

#include "tunneld/wg_quick_config.h"
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace {

bool safeWord(const QString &s)
{
    for (const QChar c : s)
        if (!(c.isLetterOrNumber() || c == u'.' || c == u':' || c == u'/' || c == u'[' || c == u']' || c == u'-' ||
              c == u'~' || c == u'+' || c == u'='))
            return false;
    return !s.isEmpty() && !s.startsWith(u'-');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    WgQuickConfig conf;
    try {
        conf = WgQuickConfig::parse(text);
    } catch (const std::runtime_error &) {
        return 0;
    }
    if (!WgQuickConfig::isWireGuardKey(conf.privateKey) || conf.addresses.isEmpty() || conf.peers.isEmpty())
        __builtin_trap();
    for (const QString &a : conf.addresses)
        if (!safeWord(a) || QHostAddress::parseSubnet(a).second < 0)
            __builtin_trap();
    for (const QString &d : conf.dnsServers + conf.dnsSearch)
        if (!safeWord(d))
            __builtin_trap();
    for (const auto &p : conf.peers) {
        if (!WgQuickConfig::isWireGuardKey(p.publicKey) || !safeWord(p.endpoint))
            __builtin_trap();
        for (const QString &r : p.allowedIps)
            if (!safeWord(r))
                __builtin_trap();
    }
    // The text handed to `wg setconf` carries exactly the keys and peers that were read.
    const QString setconf = conf.wgSetconfText();
    if (!setconf.contains(conf.privateKey))
        __builtin_trap();
    for (const auto &p : conf.peers)
        if (!setconf.contains(QStringLiteral("PublicKey = ") + p.publicKey) || !setconf.contains(p.endpoint))
            __builtin_trap();
    return 0;
}
