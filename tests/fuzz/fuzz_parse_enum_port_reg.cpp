// Output of `reg query ...\Enum\com0com\port /s` as the port-pair listing reads it.
#include "app/vcom/com0com.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromLocal8Bit(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<Com0comPair> pairs = Com0com::parseEnumPortReg(input);
    int last = -1;
    for (const Com0comPair &pair : pairs) {
        // Ascending, distinct, named, and only what the text mentions.
        if (pair.n <= last || pair.com.isEmpty() || pair.com.contains(u' '))
            __builtin_trap();
        if (!input.contains(pair.com, Qt::CaseInsensitive))
            __builtin_trap();
        last = pair.n;
    }
    Com0com::parseSerialComm(input);
    return 0;
}
