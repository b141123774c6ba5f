// The Windows bridge worker under Wine: the DCB it sets, a missing port retried until "stop", and
// the pump with an ordinary file standing in for the port (reads give nothing, writes land in the
// file) against a local TCP endpoint, dialled only once the tunnel gate opens.
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <netioapi.h>
// clang-format on

#include "app/vcom/bridge_worker.h"
#include "app/vcom/serial_dcb.h"
#include "tests/win32/check.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Collects what the worker thread posts so the test thread can look at it. The worker writes while
// the test polls, so the mutex guards both the count and the list of reports.
class Recorder final : public bridge::Outbox {
public:
    void postChannel(std::shared_ptr<bridge::Commands>) override
    {
        std::lock_guard lock(mutex);
        ++channels;
    }
    void postReport(bridge::Report report) override
    {
        std::lock_guard lock(mutex);
        reports.push_back(std::move(report));
    }
    // Searches the whole history every 10 ms, not just the newest report, so a state that has
    // already passed still counts. The detail therefore has to tell apart two stays in the same
    // state, such as the two "connecting" waits in pumpsIntoThePort; "*" accepts any detail.
    bool waitFor(const std::string &state, const std::string &detail, std::chrono::milliseconds timeout)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            {
                // The lock ends with this inner block, before the sleep; held across it, the lock
                // would keep the worker from posting the awaited report.
                std::lock_guard lock(mutex);
                for (const auto &r : reports)
                    if (r.state == state && (detail == "*" || r.detail == detail))
                        return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    // Returns a copy, since a reference into the vector could dangle once the worker posts again.
    // With no reports yet it gives a default Report.
    bridge::Report last()
    {
        std::lock_guard lock(mutex);
        return reports.empty() ? bridge::Report{} : reports.back();
    }
    std::mutex mutex;
    int channels = 0;
    std::vector<bridge::Report> reports;
};

void dcb()
{
    // The 0xEE filler makes untouched fields visible: a field that must be zero only passes if it
    // was written, and XonLim must still read 0xEEEE afterwards.
    std::vector<uint8_t> block(28, 0xEE);
    serial_dcb::configureDcb8N1(block.data(), block.size());
    DCB native;
    std::memcpy(&native, block.data(), sizeof native);
    CHECK_EQ(sizeof(DCB), size_t(28));
    CHECK_EQ(native.DCBlength, 28UL);
    CHECK_EQ(native.BaudRate, 115200UL);
    CHECK_EQ(unsigned(native.fBinary), 1u);
    // ORing the flags lets one comparison cover them all: a single set bit in any of them makes
    // the result non-zero.
    CHECK_EQ(unsigned(native.fParity | native.fOutxCtsFlow | native.fOutxDsrFlow | native.fDtrControl |
                      native.fDsrSensitivity | native.fTXContinueOnXoff | native.fOutX | native.fInX |
                      native.fErrorChar | native.fNull | native.fRtsControl | native.fAbortOnError),
             0u);
    CHECK_EQ(unsigned(native.ByteSize), 8u);
    CHECK_EQ(unsigned(native.Parity), unsigned(NOPARITY));
    CHECK_EQ(unsigned(native.StopBits), unsigned(ONESTOPBIT));
    CHECK_EQ(unsigned(native.XonLim), 0xEEEEu);
    bool refused = false;
    try {
        // One byte short of the 28 a DCB takes, so the size check is tested right at its edge.
        serial_dcb::configureDcb8N1(block.data(), 27);
    } catch (const std::invalid_argument &) {
        refused = true;
    }
    CHECK(refused);
    CHECK_EQ(sizeof(COMMTIMEOUTS), sizeof(serial_dcb::Timeouts));
    serial_dcb::Timeouts t;
    COMMTIMEOUTS native2;
    std::memcpy(&native2, &t, sizeof t);
    // Both leading fields at the maximum with a constant of 20 have a special meaning in Win32: a
    // read returns at once with whatever has arrived, or waits up to 20 ms for the first byte.
    CHECK_EQ(native2.ReadIntervalTimeout, 0xFFFFFFFFUL);
    CHECK_EQ(native2.ReadTotalTimeoutMultiplier, 0xFFFFFFFFUL);
    CHECK_EQ(native2.ReadTotalTimeoutConstant, 20UL);
}

// The alias of the adapter Windows sends 127.0.0.1 through: it stands for the tunnel's here.
std::string loopbackAlias()
{
    // Goes from address to interface index to LUID to alias, each call using the previous result.
    // A failure at any step gives an empty string, which the caller checks for.
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    DWORD index = 0;
    NET_LUID luid{};
    wchar_t alias[IF_MAX_STRING_SIZE + 1] = {};
    if (GetBestInterfaceEx(reinterpret_cast<sockaddr *>(&loopback), &index) != NO_ERROR ||
        ConvertInterfaceIndexToLuid(index, &luid) != NO_ERROR ||
        ConvertInterfaceLuidToAlias(&luid, alias, IF_MAX_STRING_SIZE) != NO_ERROR)
        return {};
    // With length -1 the size includes the terminating zero: a two-letter ASCII alias gives 3, so
    // the string gets 2 characters. A failed call gives 0 and an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, alias, -1, nullptr, 0, nullptr, nullptr);
    std::string text(size_t(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, alias, -1, text.data(), size, nullptr, nullptr);
    return text;
}

void missingPort()
{
    auto out = std::make_shared<Recorder>();
    auto commands = std::make_shared<bridge::Commands>();
    // No port of this name may exist on the test machine, because the expected text carries error
    // 2, file not found.
    std::thread worker(bridge::bridgeMain, bridge::Args{out, commands, "\\\\.\\CNCB77", "127.0.0.1", 1, {}});
    CHECK(out->waitFor("connecting", "打开 \\\\.\\CNCB77 失败 (错误 2)", 5s));
    commands->send("stop");
    // After the join nothing else touches the recorder, so channels can be read without the lock.
    worker.join();
    const bridge::Report last = out->last();
    CHECK(last.state == "stopped");
    // A run that never opened its port is expected to end with -1, which differs from 0 bytes
    // received.
    CHECK_EQ(last.rx, int64_t(-1));
    CHECK_EQ(out->channels, 1);
}

void pumpsIntoThePort()
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still zero, so the system picks a free port; getsockname then fetches the number
    // that the worker is told to dial.
    CHECK(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
    int length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    listen(listener, 1);

    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    const std::wstring file = std::wstring(dir) + L"velmora-w32-bridge-port.bin";
    // Creates the file, or empties one left by an earlier run, and closes it at once so the worker
    // can open it. The 256-byte count at the end relies on this empty start.
    CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    std::string narrow(file.begin(), file.end());

    // With the tunnel down nothing is dialled; once it is up (the loopback adapter standing for
    // the tunnel's), the bridge connects.
    const std::string alias = loopbackAlias();
    CHECK(!alias.empty());
    auto gate = std::make_shared<bridge::TunnelGate>(false, alias);
    auto out = std::make_shared<Recorder>();
    auto commands = std::make_shared<bridge::Commands>();
    std::thread worker(bridge::bridgeMain,
                       bridge::Args{out, commands, narrow, "127.0.0.1", int(ntohs(address.sin_port)), gate});
    // Waits until the worker says it is held at the gate; without this, an idle listener could
    // just mean that the worker had not got that far.
    CHECK(out->waitFor("connecting", "等待隧道连接", 5s));
    fd_set pending;
    FD_ZERO(&pending);
    FD_SET(listener, &pending);
    timeval none{0, 0};
    // The zero timeout makes select a poll: a dialled connection would sit in the backlog and make
    // the listener readable, giving 1.
    const int dialled = select(0, &pending, nullptr, nullptr, &none); // CHECK_EQ evaluates twice
    CHECK_EQ(dialled, 0);
    // Must come before accept, which blocks until the worker dials.
    gate->set(true, alias);
    SOCKET peer = accept(listener, nullptr, nullptr);
    CHECK(peer != INVALID_SOCKET);
    CHECK(out->waitFor("running", "转发中", 5s));
    char bytes[256];
    // Covers every byte value, so a zero, a line ending or a flow control character changed on the
    // way would show in the final comparison.
    for (int i = 0; i < 256; ++i)
        bytes[i] = char(i);
    const int sent = send(peer, bytes, 256, 0); // CHECK_EQ evaluates its arguments twice
    CHECK_EQ(sent, 256);
    bool counted = false;
    // Allows about 2 s for the count to reach 256. The peer is closed only after this wait, so the
    // drop does not compete with the transfer.
    for (int i = 0; i < 200 && !counted; ++i) {
        counted = out->last().tx == 256;
        std::this_thread::sleep_for(10ms);
    }
    CHECK(counted);

    // The gateway going away drops the connection; the port stays open and a new one is tried.
    closesocket(peer);
    CHECK(out->waitFor("connecting", "连接断开，重连中", 5s));
    commands->send("stop");
    worker.join();
    CHECK(out->last().state == "stopped");
    CHECK_EQ(out->last().tx, int64_t(256));
    closesocket(listener);
    WSACleanup();

    // Share mode 0 makes this open fail while another handle to the file is open for writing, so
    // it has to follow the join.
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // Larger than the 256 bytes sent, so surplus output would raise the read count instead of
    // going unnoticed.
    char back[300];
    DWORD read = 0;
    ReadFile(h, back, sizeof back, &read, nullptr);
    CloseHandle(h);
    DeleteFileW(file.c_str());
    CHECK_EQ(read, 256UL);
    CHECK(std::memcmp(back, bytes, 256) == 0);
}

} // namespace

int main()
{
    dcb();
    missingPort();
    pumpsIntoThePort();
    return check::finish();
}
