#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Pure readers of what the Windows tunnel service exposes: its command line and the adapter
// configuration that wireguard.dll returns. Portable, so they are tested and fuzzed on every build.
namespace windows_wg_io {

// The value of the first -config-file="…" option with a non-empty, closed value (as the pattern
// -config-file="([^"]+)" finds it); nullopt when there is none.
std::optional<std::u16string> configPathFromCommandLine(std::u16string_view commandLine);

// The adapter name in a tunnel service's command line: the file name of -config-file="…" without
// its directory and without a trailing ".conf" (any case). nullopt when there is no such option
// or it names no file.
std::optional<std::u16string> adapterNameFromCommandLine(std::u16string_view commandLine);

// The most recent handshake of any peer in a WIREGUARD_INTERFACE block with its peers and
// allowed IPs (all little-endian), in microseconds since 1970-01-01 UTC; nullopt when the data
// is too short or no peer has had a handshake.
std::optional<int64_t> parseLastHandshake(const uint8_t *data, size_t size);

// Whether a file name is a leftover temporary tunnel configuration:
// ^wg_[0-9a-f]{1,4}\.tmp(\.conf)?$, case-insensitive.
bool isTempConfigName(std::u16string_view fileName);

// A Windows file time (100 ns ticks since 1601-01-01 UTC) in microseconds since 1970-01-01 UTC.
constexpr int64_t fileTimeToUnixMicros(int64_t fileTime)
{
    return (fileTime - 116444736000000000LL) / 10;
}

// Layout of the adapter configuration.
inline constexpr size_t kInterfaceSize = 80;
inline constexpr size_t kPeerCountOffset = 72;
inline constexpr size_t kPeerSize = 136;
inline constexpr size_t kPeerLastHandshakeOffset = 120;
inline constexpr size_t kPeerAllowedIpCountOffset = 128;
inline constexpr size_t kAllowedIpSize = 24;

} // namespace windows_wg_io
