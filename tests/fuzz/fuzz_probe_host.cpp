// A typed host name or address, as the probes check it before anything runs with it.
#include "app/diagnostics/probes.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (validateHost(input))
        return 0;
    // An accepted host can never become an option of the ping program, nor carry anything but
    // the characters of a name or address.
    const QString host = normalizeHost(input);
    if (host.isEmpty() || host.startsWith(u'-') || host.size() >= 254)
        __builtin_trap();
    for (const QChar c : host) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                             c == u'.' || c == u'_' || c == u':' || c == u'%' || c == u'-';
        if (!allowed)
            __builtin_trap();
    }
    if (pingArgumentsFor(input, PingStyle::linux).last() != host)
        __builtin_trap();
    return 0;
}
