// Output of `wg show IFACE latest-handshakes`, read by the Linux tunnel probe.
#include "app/tunnel/tunnel_probe_linux.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray output(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto t = LinuxTunnelProbe::parseLatestHandshakes(output);
    if (t && (!t->isValid() || t->toSecsSinceEpoch() <= 0 || t->timeSpec() != Qt::UTC))
        __builtin_trap();
    // A line appended with an older time never changes the answer.
    const auto again = LinuxTunnelProbe::parseLatestHandshakes(output + "\nx\t1\n");
    if (t && (!again || *again != *t))
        __builtin_trap();
    return 0;
}
