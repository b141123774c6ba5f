// Reply decoding of the cloud client: any status, content type and body must give an object or
// an ApiException, never a crash.

#include "app/api/api.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // Two bytes of status (0-999), a content type up to the first newline, then the body.
    const int status = ((data[0] << 8) | data[1]) % 1000;
    const QByteArray rest(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2));
    const qsizetype newline = rest.indexOf('\n');
    const QByteArray contentType = newline < 0 ? QByteArray() : rest.left(newline);
    const QByteArray body = newline < 0 ? rest : rest.mid(newline + 1);
    try {
        const QJsonObject object = Api::decode(status, contentType, body);
        // Success is only possible for a 2xx status.
        if (status < 200 || status >= 300)
            __builtin_trap();
    } catch (const ApiException &e) {
        if (e.message.isEmpty())
            __builtin_trap();
    }
    return 0;
}
