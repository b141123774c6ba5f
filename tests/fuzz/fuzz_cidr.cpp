// IPv4 networks as the cloud writes them ("10.0.0.0/8", "10.0.0.5"), in the containment test.
#include "app/tunnel/restricted_dst.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Without a bar both sides are the whole text, so a network is tested against itself;
    // otherwise the first bar splits them and later bars stay in the outer text.
    const qsizetype cut = input.indexOf(u'|');
    const QString inner = cut < 0 ? input : input.left(cut);
    const QString outer = cut < 0 ? input : input.mid(cut + 1);

    const auto a = restricted::parseCidr(inner);
    const auto b = restricted::parseCidr(outer);
    if (a) {
        if (a->prefix < 0 || a->prefix > 32)
            __builtin_trap();
        if (!restricted::cidrWithin(inner, inner))
            __builtin_trap();
        if (!restricted::cidrWithin(inner, QStringLiteral("0.0.0.0/0")))
            __builtin_trap();
    }
    const bool within = restricted::cidrWithin(inner, outer);
    if (within && (!a || !b || a->prefix < b->prefix))
        __builtin_trap();
    // Containment both ways leaves room for equal networks alone.
    if (within && restricted::cidrWithin(outer, inner) && (a->network != b->network || a->prefix != b->prefix))
        __builtin_trap();
    return 0;
}
