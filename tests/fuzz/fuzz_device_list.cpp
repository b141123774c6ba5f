// The device list's own reader against the general one: for any body, the records it gives are
// those the general decoding gives, and it gives none where the general decoding fails.

#include "app/api/api.h"
#include "app/api/console_records.h"
#include "app/base/json_values.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<QList<Device>> fast = Device::listFromJsonText(body);
    if (!fast)
        return 0;
    QList<Device> general;
    try {
        const QJsonObject reply = Api::decode(200, "application/json", body);
        general = recordsFrom<Device>(json::objects(reply.value(QStringLiteral("devices"))));
    } catch (const ApiException &) {
        __builtin_trap(); // the reader took a body the general decoding refuses
    }
    if (*fast != general)
        __builtin_trap();
    return 0;
}
