#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// A tunnel configuration value or text that must not be handed on. what() is the text to show; key
// names the faulty setting for the debug log (never its value, which may be a secret).
class WgConfigError : public std::runtime_error {
public:
    explicit WgConfigError(QString key);
    QString key;
};

// The checks every WireGuard configuration text of this client passes before a tunnel is brought up
// from it. The text comes from the cloud (whole, or as values that ClientWgConfig joins), so a value
// must never be able to add a line, a section or a key, and no key may make the tunnel service (root
// or SYSTEM) run a command.
struct WgConfigText {
    // Shown when a configuration is refused.
    static constexpr const char *kInvalidText = "隧道配置无效：云端下发的参数格式不正确，请联系管理员";

    // Keys that make wg-quick or the Windows tunnel service run a command.
    static bool isScriptKey(const QString &key);

    // Value forms.
    static bool hasControlCharacter(const QString &value);
    // Standard Base64 (with padding) of exactly 32 bytes.
    static bool isKey(const QString &value);
    // An IPv4 or IPv6 address with an optional prefix length ("10.8.0.2/32", "fd00::2").
    static bool isCidr(const QString &value);
    // "host:port" with a DNS name or IPv4 address, or "[v6]:port"; port 1-65535.
    static bool isEndpoint(const QString &value);
    // An address of a resolver, or a search domain.
    static bool isDnsEntry(const QString &value);
    // value split at ",": every piece, trimmed, is non-empty and passes check.
    static bool isListOf(const QString &value, bool (*check)(const QString &));

    // Structure only: section headers "[Interface]" (once, first) and "[Peer]", "Key = value" lines
    // with the keys this client uses, each at most once per section, empty lines and "#" comments;
    // no script key, no control character other than the line ends ("\n" or "\r\n"). Throws
    // WgConfigError.
    static void checkStructure(const QString &text);

    // Structure and the form of every value the text holds. Throws WgConfigError.
    static void check(const QString &text);
};
