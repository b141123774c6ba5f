// The Windows bridge worker under Wine: the DCB it sets, a missing port retried until "stop", and
// the pump with an ordinary file standing in for the port (reads give nothing, writes land in the
// file) against a local TCP endpoint.
#include "app/vcom/bridge_worker.h"
#include "app/vcom/serial_dcb.h"
#include "tests/win32/check.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>
#include <windows.h>
#include <winsock2.h>

namespace {

using namespace std::chrono_literals;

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
    bool waitFor(const std::string &state, const std::string &detail, std::chrono::milliseconds timeout)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard lock(mutex);
                for (const auto &r : reports)
                    if (r.state == state && (detail == "*" || r.detail == detail))
                        return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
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
    std::vector<uint8_t> block(28, 0xEE);
    serial_dcb::configureDcb8N1(block.data(), block.size());
    DCB native;
    std::memcpy(&native, block.data(), sizeof native);
    CHECK_EQ(sizeof(DCB), size_t(28));
    CHECK_EQ(native.DCBlength, 28UL);
    CHECK_EQ(native.BaudRate, 115200UL);
    CHECK_EQ(unsigned(native.fBinary), 1u);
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
        serial_dcb::configureDcb8N1(block.data(), 27);
    } catch (const std::invalid_argument &) {
        refused = true;
    }
    CHECK(refused);
    CHECK_EQ(sizeof(COMMTIMEOUTS), sizeof(serial_dcb::Timeouts));
    serial_dcb::Timeouts t;
    COMMTIMEOUTS native2;
    std::memcpy(&native2, &t, sizeof t);
    CHECK_EQ(native2.ReadIntervalTimeout, 0xFFFFFFFFUL);
    CHECK_EQ(native2.ReadTotalTimeoutMultiplier, 0xFFFFFFFFUL);
    CHECK_EQ(native2.ReadTotalTimeoutConstant, 20UL);
}

void missingPort()
{
    auto out = std::make_shared<Recorder>();
    auto commands = std::make_shared<bridge::Commands>();
    std::thread worker(bridge::bridgeMain, bridge::Args{out, commands, "\\\\.\\CNCB77", "127.0.0.1", 1});
    CHECK(out->waitFor("connecting", "打开 \\\\.\\CNCB77 失败 (错误 2)", 5s));
    commands->send("stop");
    worker.join();
    const bridge::Report last = out->last();
    CHECK(last.state == "stopped");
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
    CHECK(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
    int length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    listen(listener, 1);

    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    const std::wstring file = std::wstring(dir) + L"velmora-w32-bridge-port.bin";
    CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    std::string narrow(file.begin(), file.end());

    auto out = std::make_shared<Recorder>();
    auto commands = std::make_shared<bridge::Commands>();
    std::thread worker(bridge::bridgeMain,
                       bridge::Args{out, commands, narrow, "127.0.0.1", int(ntohs(address.sin_port))});
    SOCKET peer = accept(listener, nullptr, nullptr);
    CHECK(peer != INVALID_SOCKET);
    CHECK(out->waitFor("running", "转发中", 5s));
    char bytes[256];
    for (int i = 0; i < 256; ++i)
        bytes[i] = char(i);
    const int sent = send(peer, bytes, 256, 0); // CHECK_EQ evaluates its arguments twice
    CHECK_EQ(sent, 256);
    bool counted = false;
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

    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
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
