// IpAddress reads exactly what inet_pton(3) reads and writes what inet_ntop(3) writes.
#include <QByteArray>
#include <QString>

#include "shared/ip_text.h"
#include <arpa/inet.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64)
        return 0;
    const QByteArray latin(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // inet_pton stops at the first zero byte while the parser is given the full length, so the two
    // would judge different texts.
    if (latin.contains('\0'))
        return 0;
    const QString text = QString::fromLatin1(latin);
    const std::optional<IpAddress> a = IpAddress::parse(text);
    unsigned char bytes[16];
    // The colon picks the family for libc, as no IPv4 text holds one.
    const bool v6 = latin.contains(':');
    const bool libc = inet_pton(v6 ? AF_INET6 : AF_INET, latin.constData(), bytes) == 1;
    if (libc != a.has_value())
        std::abort();
    if (!a)
        return 0;
    // For IPv4, inet_pton fills four bytes and leaves the other twelve unset, so no more than four
    // are compared.
    if (std::memcmp(bytes, a->bytes.data(), v6 ? 16 : 4) != 0)
        std::abort();
    char written[INET6_ADDRSTRLEN];
    if (!inet_ntop(v6 ? AF_INET6 : AF_INET, bytes, written, sizeof written) ||
        a->toString() != QString::fromLatin1(written))
        std::abort();
    return 0;
}
