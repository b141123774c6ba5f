// The pure readers, built by mingw and run under Wine: the same code the Windows probe runs.
#include "app/tunnel/windows_wg_io.h"
#include "tests/win32/check.h"

#include <vector>

using namespace windows_wg_io;

namespace {

// A peer as the test wants it laid out: handshake is a raw FILETIME value, allowedIps is just how
// many entries follow the record.
struct Peer {
    int64_t handshake;
    uint32_t allowedIps;
};

void putLe(std::vector<uint8_t> &bytes, size_t at, uint64_t v, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = uint8_t(v >> (8 * i));
}

// Puts the interface header first, then each peer directly followed by its allowed IP entries. The
// filler is not zero, so a read at a wrong offset gives junk instead of a believable 0.
std::vector<uint8_t> configuration(const std::vector<Peer> &peers)
{
    std::vector<uint8_t> bytes(kInterfaceSize, 0x5c);
    putLe(bytes, kPeerCountOffset, peers.size(), 4);
    for (const Peer &peer : peers) {
        const size_t at = bytes.size();
        bytes.resize(at + kPeerSize + kAllowedIpSize * peer.allowedIps, 0x7f);
        putLe(bytes, at + kPeerLastHandshakeOffset, uint64_t(peer.handshake), 8);
        putLe(bytes, at + kPeerAllowedIpCountOffset, peer.allowedIps, 4);
    }
    return bytes;
}

constexpr int64_t kUnix = 1767323045678901LL;
// The same instant as a FILETIME: ten ticks per microsecond, shifted from 1601 to the Unix epoch.
constexpr int64_t kFile = kUnix * 10 + 116444736000000000LL;

void handshakes()
{
    auto short79 = configuration({});
    short79.resize(79);
    CHECK(!parseLastHandshake(short79.data(), short79.size()));
    // A handshake of 0 means none has happened yet, so two such peers give no value.
    const auto zeros = configuration({{0, 2}, {0, 0}});
    CHECK(!parseLastHandshake(zeros.data(), zeros.size()));
    // The newest peer sits in the middle, so taking the first or the last would fail, and reaching
    // it means stepping over five entries.
    const auto several = configuration({{kFile - 100, 5}, {kFile, 1}, {42, 0}});
    const auto latest = parseLastHandshake(several.data(), several.size());
    CHECK(latest && *latest == kUnix);
    // Without its last byte the second peer is incomplete and is left out. The first is 10 ticks
    // older, which is one microsecond.
    auto truncated = configuration({{kFile - 10, 0}, {kFile, 0}});
    truncated.pop_back();
    const auto first = parseLastHandshake(truncated.data(), truncated.size());
    CHECK(first && *first == kUnix - 1);
    CHECK_EQ(fileTimeToUnixMicros(116444736000000000LL), 0LL);
}

void adapterNames()
{
    const auto name = adapterNameFromCommandLine(
        u"\"C:\\Program Files\\Velmora\\velmora.exe\" -config-file=\"C:\\ProgramData\\Velmora\\VelmoraTunnel.conf\"");
    CHECK(name && *name == u"VelmoraTunnel");
    CHECK(!adapterNameFromCommandLine(u"\"C:\\velmora.exe\" /service"));
}

} // namespace

int main()
{
    handshakes();
    adapterNames();
    return check::finish();
}
