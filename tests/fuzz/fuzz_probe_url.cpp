// A typed web address, as the HTTP probe checks it before requesting it.
#include "app/diagnostics/probes.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto url = parseProbeHttpUrl(input);
    if (!url)
        return 0;
    const QString scheme = url->scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        __builtin_trap();
    if (url->host().isEmpty() || !url->userInfo().isEmpty() || url->authority().contains(u'@'))
        __builtin_trap();
    return 0;
}
