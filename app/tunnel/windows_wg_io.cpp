/*
 * Turns raw text and bytes from the Windows tunnel service into optional results, holding no state
 * and making no system calls. The adapter name is derived from the config path, which is itself
 * cut out of the command line; handshakes come from walking variable-length peer records whose
 * sizes are checked before each read. Matching folds ASCII letters only, independent of locale.
 */
#include "app/tunnel/windows_wg_io.h"

namespace windows_wg_io {
namespace {

uint32_t readU32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int64_t readI64(const uint8_t *p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
    return static_cast<int64_t>(v);
}

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// suffix must already be lower case, since only text is folded; an upper-case letter in it would
// never match.
bool endsWithNoCase(std::u16string_view text, std::u16string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    const std::u16string_view tail = text.substr(text.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i) {
        if (asciiLower(tail[i]) != suffix[i])
            return false;
    }
    return true;
}

bool isHexDigit(char16_t c)
{
    c = asciiLower(c);
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

bool equalsNoCase(std::u16string_view text, std::u16string_view lowerAscii)
{
    return text.size() == lowerAscii.size() && endsWithNoCase(text, lowerAscii);
}

} // namespace

bool isTempConfigName(std::u16string_view name)
{
    if (name.size() < 3 || !equalsNoCase(name.substr(0, 3), u"wg_"))
        return false;
    name.remove_prefix(3);
    size_t digits = 0;
    while (digits < name.size() && isHexDigit(name[digits]))
        ++digits;
    // For wg_1a2b.tmp.conf digits is 4 and .tmp.conf remains; a fifth hex digit fails here.
    if (digits < 1 || digits > 4)
        return false;
    name.remove_prefix(digits);
    return equalsNoCase(name, u".tmp") || equalsNoCase(name, u".tmp.conf");
}

std::optional<std::u16string> configPathFromCommandLine(std::u16string_view commandLine)
{
    static constexpr std::u16string_view option = u"-config-file=\"";
    for (size_t at = commandLine.find(option); at != std::u16string_view::npos; at = commandLine.find(option, at + 1)) {
        const size_t start = at + option.size();
        const size_t end = commandLine.find(u'"', start);
        // No quote remains, so no later option, which itself contains one, could match either.
        if (end == std::u16string_view::npos)
            return std::nullopt;
        if (end > start)
            return std::u16string(commandLine.substr(start, end - start));
    }
    return std::nullopt;
}

std::optional<std::u16string> adapterNameFromCommandLine(std::u16string_view commandLine)
{
    const auto path = configPathFromCommandLine(commandLine);
    if (!path)
        return std::nullopt;
    // A view into path's string, so the result is copied before path goes away.
    std::u16string_view name = *path;
    const size_t slash = name.find_last_of(u"\\/");
    if (slash != std::u16string_view::npos)
        name.remove_prefix(slash + 1);
    if (endsWithNoCase(name, u".conf"))
        name.remove_suffix(5);
    if (name.empty())
        return std::nullopt;
    return std::u16string(name);
}

std::optional<int64_t> parseLastHandshake(const uint8_t *data, size_t size)
{
    if (!data || size < kInterfaceSize)
        return std::nullopt;
    const uint32_t peerCount = readU32(data + kPeerCountOffset);
    int64_t latest = 0;
    size_t offset = kInterfaceSize;
    for (uint32_t peer = 0; peer < peerCount; ++peer) {
        // offset never exceeds size, so the subtraction cannot wrap; a peerCount larger than the
        // data holds ends here.
        if (size - offset < kPeerSize)
            break;
        const uint8_t *p = data + offset;
        const int64_t handshake = readI64(p + kPeerLastHandshakeOffset);
        if (handshake > latest)
            latest = handshake;
        const uint64_t allowedIps = readU32(p + kPeerAllowedIpCountOffset);
        // 64-bit arithmetic keeps a huge count from wrapping; two allowed IPs give 136 + 24 * 2 =
        // 184.
        const uint64_t step = kPeerSize + kAllowedIpSize * allowedIps;
        // A truncated allowed-IP list ends the walk, but this peer's handshake already counts.
        if (step > size - offset)
            break;
        offset += static_cast<size_t>(step);
    }
    // Zero is "never"; a time before 1601 is no handshake either.
    if (latest <= 0)
        return std::nullopt;
    return fileTimeToUnixMicros(latest);
}

} // namespace windows_wg_io
