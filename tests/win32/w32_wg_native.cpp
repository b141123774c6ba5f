// The Windows probe's native side under Wine: the service manager and a stand-in wireguard.dll.
#include "app/tunnel/wg_native_win.h"
#include "app/tunnel/windows_wg_io.h"
#include "tests/win32/check.h"

#include <cstdio>
#include <vector>
#include <windows.h>

namespace {

const std::wstring kFakeLibraryDir = FAKE_LIBRARY_DIR;
constexpr int64_t kFakeHandshakeMicros = windows_wg_io::fileTimeToUnixMicros(133814000000000000LL);

// The fake library's running totals. They grow over the whole process, so a test compares two
// snapshots instead of expecting absolute numbers.
struct Stats {
    int opens = 0, closes = 0, gets = 0;
    DWORD offered = 0;
};

// Asks the copy of the library that the probe has loaded. GetModuleHandleW does not load it, so
// before the first use there is no module and the counts stay 0.
Stats stats()
{
    Stats s;
    HMODULE fake = GetModuleHandleW(L"wireguard.dll");
    using StatsFn = void (*)(int *, int *, int *, DWORD *);
    auto fn = fake ? reinterpret_cast<StatsFn>(reinterpret_cast<void *>(GetProcAddress(fake, "FakeWireGuardStats")))
                   : nullptr;
    if (fn)
        fn(&s.opens, &s.closes, &s.gets, &s.offered);
    return s;
}

// DeleteService only marks the service; it goes away when the last handle to it is closed, so the
// handle is closed at once.
void deleteServiceIfPresent(SC_HANDLE manager, const wchar_t *name)
{
    if (SC_HANDLE s = OpenServiceW(manager, name, DELETE)) {
        DeleteService(s);
        CloseServiceHandle(s);
    }
}

// Clears a leftover of an earlier run first, because CreateServiceW refuses a name that exists.
// The tests do not start the service: they need just its stored command line.
bool createService(SC_HANDLE manager, const wchar_t *name, const std::wstring &commandLine)
{
    deleteServiceIfPresent(manager, name);
    SC_HANDLE s =
        CreateServiceW(manager, name, name, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                       SERVICE_ERROR_NORMAL, commandLine.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    if (s)
        CloseServiceHandle(s);
    return s != nullptr;
}

// The adapter's name reaches the probe as the base name of the configuration file: Small becomes
// ...\Small.conf, from which the probe has to get Small back.
std::wstring serviceCommandLine(const wchar_t *adapter)
{
    return std::wstring(L"\"C:\\Program Files\\Velmora\\velmora.exe\" -config-file=\"C:\\ProgramData\\Velmora\\") +
           adapter + L".conf\"";
}

// The services that handshakesThroughTheLibrary() creates. describeAndRemove() expects each of
// them to exist, and main() clears them from the same list, so a new test service belongs here
// too.
const wchar_t *const kServices[] = {L"VelmoraTestQuick",  L"VelmoraTestSmall",     L"VelmoraTestGreedy",
                                    L"VelmoraTestBroken", L"VelmoraTestNoAdapter", L"VelmoraTestNoOption"};

// Has to run before the other tests: it ends by checking that wireguard.dll is not loaded, and
// later lookups load it into this process.
void missingService()
{
    WindowsWgNative native(kFakeLibraryDir);
    // Counted once native exists, so what its constructor may open is not taken for a leak.
    const DWORD before = [] {
        DWORD count = 0;
        GetProcessHandleCount(GetCurrentProcess(), &count);
        return count;
    }();
    // Fifty rounds of four failing calls: a handle left open on one of these paths shows up as a
    // higher count afterwards.
    for (int i = 0; i < 50; ++i) {
        CHECK(!native.commandLine(L"VelmoraNoSuchService"));
        CHECK(!native.lastHandshakeMicros(L"VelmoraNoSuchService"));
        CHECK(!native.describeService(L"VelmoraNoSuchService", L"x"));
        CHECK(!native.removeService(L"VelmoraNoSuchService"));
    }
    DWORD after = 0;
    GetProcessHandleCount(GetCurrentProcess(), &after);
    CHECK_EQ(after, before);
    // Nothing to look up, so the library was never needed.
    CHECK(GetModuleHandleW(L"wireguard.dll") == nullptr);
}

void handshakesThroughTheLibrary(SC_HANDLE manager)
{
    CHECK(createService(manager, L"VelmoraTestQuick", serviceCommandLine(L"Quick")));
    CHECK(createService(manager, L"VelmoraTestSmall", serviceCommandLine(L"Small")));
    CHECK(createService(manager, L"VelmoraTestGreedy", serviceCommandLine(L"Greedy")));
    CHECK(createService(manager, L"VelmoraTestBroken", serviceCommandLine(L"Broken")));
    CHECK(createService(manager, L"VelmoraTestNoAdapter", serviceCommandLine(L"Absent")));
    CHECK(createService(manager, L"VelmoraTestNoOption", L"\"C:\\velmora.exe\" /tunnelservice"));

    WindowsWgNative native(kFakeLibraryDir);
    const auto command = native.commandLine(L"VelmoraTestSmall");
    CHECK(command && *command == serviceCommandLine(L"Small"));

    // The command line has no -config-file, so there is no adapter name to look up.
    CHECK(!native.lastHandshakeMicros(L"VelmoraTestNoOption"));

    Stats before = stats();
    auto quick = native.lastHandshakeMicros(L"VelmoraTestQuick");
    Stats after = stats();
    CHECK(quick && *quick == kFakeHandshakeMicros);
    CHECK_EQ(after.gets - before.gets, 1);
    CHECK_EQ(after.offered, DWORD(4096));
    CHECK_EQ(after.opens - before.opens, 1);
    CHECK_EQ(after.closes - before.closes, 1);

    // The first buffer is too small here: a second get offers 6000 bytes and succeeds. The adapter
    // is still closed once, not once per get.
    before = stats();
    auto small = native.lastHandshakeMicros(L"VelmoraTestSmall");
    after = stats();
    CHECK(small && *small == kFakeHandshakeMicros);
    CHECK_EQ(after.gets - before.gets, 2);
    CHECK_EQ(after.offered, DWORD(6000));
    CHECK_EQ(after.closes - before.closes, 1);

    // Two gets without a result end the attempt, so an adapter that keeps asking for more cannot
    // hold the probe in a loop. It is closed all the same.
    before = stats();
    CHECK(!native.lastHandshakeMicros(L"VelmoraTestGreedy"));
    after = stats();
    CHECK_EQ(after.gets - before.gets, 2);
    CHECK_EQ(after.closes - before.closes, 1);

    // A failure that a larger buffer would not cure is not retried: one get, then the close.
    before = stats();
    CHECK(!native.lastHandshakeMicros(L"VelmoraTestBroken"));
    after = stats();
    CHECK_EQ(after.gets - before.gets, 1);
    CHECK_EQ(after.closes - before.closes, 1);

    // An adapter that does not open must not be closed either.
    before = stats();
    CHECK(!native.lastHandshakeMicros(L"VelmoraTestNoAdapter"));
    after = stats();
    CHECK_EQ(after.opens - before.opens, 0);
    CHECK_EQ(after.closes - before.closes, 0);

    // Without the library beside it the probe sees no handshake and does not fail.
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    WindowsWgNative withoutLibrary(temp);
    CHECK(!withoutLibrary.lastHandshakeMicros(L"VelmoraTestQuick"));
}

// Works on the services that handshakesThroughTheLibrary() left behind, so it has to run after it.
void describeAndRemove(SC_HANDLE manager)
{
    WindowsWgNative native(kFakeLibraryDir);
    CHECK(native.describeService(L"VelmoraTestQuick", L"沃岚通安全隧道"));
    SC_HANDLE s = OpenServiceW(manager, L"VelmoraTestQuick", SERVICE_QUERY_CONFIG);
    CHECK(s != nullptr);
    std::vector<BYTE> buffer(8192);
    DWORD needed = 0;
    if (s && QueryServiceConfig2W(s, SERVICE_CONFIG_DESCRIPTION, buffer.data(), DWORD(buffer.size()), &needed)) {
        // lpDescription points into buffer, so the text has to be compared while buffer is alive.
        auto *record = reinterpret_cast<SERVICE_DESCRIPTIONW *>(buffer.data());
        CHECK(record->lpDescription && std::wstring(record->lpDescription) == L"沃岚通安全隧道");
    } else {
        // A negated string literal is false, so this check fails and shows the name of the call.
        CHECK(!"QueryServiceConfig2W");
    }
    // An open handle would keep the service in the database after its removal, and the lookup
    // below would still find it.
    if (s)
        CloseServiceHandle(s);

    for (const wchar_t *name : kServices)
        CHECK(native.removeService(name));
    for (const wchar_t *name : kServices) {
        SC_HANDLE gone = OpenServiceW(manager, name, SERVICE_QUERY_CONFIG);
        CHECK(gone == nullptr && GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST);
        if (gone)
            CloseServiceHandle(gone);
    }
    CHECK(!native.removeService(L"VelmoraTestQuick"));
}

bool exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void sweep()
{
    wchar_t tempBuffer[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, tempBuffer);
    const std::wstring temp = tempBuffer;
    const wchar_t *const removed[] = {L"WG_1A.TMP", L"wg_ff.tmp.conf", L"wg_0.tmp"};
    // Near misses, each for its own reason: five digits, another ending, a g that is no hex digit,
    // and a different name altogether.
    const wchar_t *const kept[] = {L"wg_12345.tmp", L"wg_1.txt", L"wg_1g.tmp", L"VelmoraTunnel.conf"};
    for (const wchar_t *name : removed) {
        HANDLE f = CreateFileW((temp + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CHECK(f != INVALID_HANDLE_VALUE);
        CloseHandle(f);
    }
    for (const wchar_t *name : kept) {
        HANDLE f = CreateFileW((temp + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CHECK(f != INVALID_HANDLE_VALUE);
        CloseHandle(f);
    }
    // A directory with a matching name is neither entered nor removed.
    const std::wstring dir = temp + L"wg_2.tmp";
    CreateDirectoryW(dir.c_str(), nullptr);
    // The inner file matches the pattern too, so it survives only if the sweep stays out of the
    // folder.
    HANDLE inner = CreateFileW((dir + L"\\wg_3.tmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(inner);

    WindowsWgNative native(kFakeLibraryDir);
    // At least three, not exactly: the shared temp folder may hold matching files of other
    // programs.
    CHECK(native.sweepTempConfigs() >= 3);
    for (const wchar_t *name : removed)
        CHECK(!exists(temp + name));
    for (const wchar_t *name : kept) {
        CHECK(exists(temp + name));
        DeleteFileW((temp + name).c_str());
    }
    CHECK(exists(dir + L"\\wg_3.tmp"));
    // RemoveDirectoryW takes only an empty folder, so the file goes first.
    DeleteFileW((dir + L"\\wg_3.tmp").c_str());
    RemoveDirectoryW(dir.c_str());

    CHECK_EQ(native.sweepTempConfigs(L"C:\\no\\such\\directory"), 0);
}

} // namespace

int main()
{
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    CHECK(manager != nullptr);
    missingService();
    if (manager) {
        handshakesThroughTheLibrary(manager);
        describeAndRemove(manager);
        // Normally nothing is left by now; this clears what a failed check above may have left in
        // the service database.
        for (const wchar_t *name : kServices)
            deleteServiceIfPresent(manager, name);
        CloseServiceHandle(manager);
    }
    sweep();
    return check::finish();
}
