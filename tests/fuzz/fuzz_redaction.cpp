// Free texts (log lines, error messages) as the support bundle redacts them: what is left holds no
// mobile number, no WireGuard key and no configuration section, and redacting again changes nothing.
#include "app/base/secret_redaction.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString out = redactSecrets(input);
    static const QRegularExpression phone(QStringLiteral("(?<!\\d)1[3-9]\\d{9}(?!\\d)"));
    static const QRegularExpression key(QStringLiteral("[A-Za-z0-9+/]{43}="));
    static const QRegularExpression section(QStringLiteral("\\[(Interface|Peer)\\]"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (out.contains(phone) || out.contains(key) || out.contains(section))
        __builtin_trap();
    if (redactSecrets(out) != out)
        __builtin_trap();
    return 0;
}
