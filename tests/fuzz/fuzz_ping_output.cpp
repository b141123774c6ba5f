// ping's printed output (any platform, any language), as the diagnostics read its summary.
#include "app/diagnostics/probes.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto counts = parsePingOutput(input);
    if (counts && (counts->sent < 0 || counts->received < 0))
        __builtin_trap();
    return 0;
}
