// Stand-in for wireguard.dll under Wine, where no WireGuard driver exists: the same three entry
// points, answering by adapter name so the probe's buffer handling can be driven.
//   Quick   - fits the first buffer
//   Small   - needs 6000 bytes, says so with ERROR_MORE_DATA
//   Greedy  - always asks for more than it was given
//   Broken  - fails without saying why
//   anything else - no such adapter
#include "app/tunnel/windows_wg_io.h"

#include <cstring>
#include <string>
#include <windows.h>

namespace {

struct Adapter {
    std::wstring name;
};

int opens = 0;
int closes = 0;
int getCalls = 0;
DWORD lastOfferedSize = 0;

constexpr int64_t kFileTime = 133814000000000000LL; // some time in 2025

void putLe(uint8_t *at, uint64_t v, int width)
{
    for (int i = 0; i < width; ++i)
        at[i] = uint8_t(v >> (8 * i));
}

// Interface, then three peers (handshakes kFileTime - 7, kFileTime, 0) with 2, 0 and 1 allowed IPs,
// padded with noise to the given size.
void fill(uint8_t *buffer, DWORD size)
{
    using namespace windows_wg_io;
    std::memset(buffer, 0x5c, size);
    putLe(buffer + kPeerCountOffset, 3, 4);
    size_t at = kInterfaceSize;
    const struct {
        int64_t handshake;
        uint32_t ips;
    } peers[] = {{kFileTime - 7, 2}, {kFileTime, 0}, {0, 1}};
    for (const auto &peer : peers) {
        putLe(buffer + at + kPeerLastHandshakeOffset, uint64_t(peer.handshake), 8);
        putLe(buffer + at + kPeerAllowedIpCountOffset, peer.ips, 4);
        at += kPeerSize + kAllowedIpSize * peer.ips;
    }
}

} // namespace

extern "C" {

__declspec(dllexport) void *WINAPI WireGuardOpenAdapter(LPCWSTR name)
{
    const std::wstring n(name);
    if (n != L"Quick" && n != L"Small" && n != L"Greedy" && n != L"Broken") {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    ++opens;
    return new Adapter{n};
}

__declspec(dllexport) void WINAPI WireGuardCloseAdapter(void *adapter)
{
    ++closes;
    delete static_cast<Adapter *>(adapter);
}

__declspec(dllexport) BOOL WINAPI WireGuardGetConfiguration(void *handle, void *config, DWORD *bytes)
{
    ++getCalls;
    lastOfferedSize = *bytes;
    const std::wstring &name = static_cast<Adapter *>(handle)->name;
    DWORD needed = 1000;
    if (name == L"Small")
        needed = 6000;
    else if (name == L"Greedy")
        needed = *bytes + 1000;
    else if (name == L"Broken") {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    if (*bytes < needed) {
        *bytes = needed;
        SetLastError(ERROR_MORE_DATA);
        return FALSE;
    }
    fill(static_cast<uint8_t *>(config), needed);
    *bytes = needed;
    return TRUE;
}

__declspec(dllexport) void FakeWireGuardStats(int *openCount, int *closeCount, int *getCount, DWORD *offered)
{
    *openCount = opens;
    *closeCount = closes;
    *getCount = getCalls;
    *offered = lastOfferedSize;
}

} // extern "C"
