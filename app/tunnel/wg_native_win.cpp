/*
 * Looks up, describes and deletes a Windows tunnel service through the service manager, asks
 * wireguard.dll for a tunnel's last handshake, and deletes temporary configuration files by name.
 * The handshake query chains the rest: the service's command line gives the adapter name, the
 * library opens that adapter, and the configuration it returns is parsed for the time. The library
 * is loaded on first need and then stays with the object, while service and adapter handles live
 * for one call. A system call that fails shows up as an empty result, false or a zero count, so
 * the result does not tell which step failed.
 */
#include "app/tunnel/wg_native_win.h"

#include "app/tunnel/sc_handle_win.h"
#include "app/tunnel/windows_wg_io.h"

#include <vector>
#include <windows.h>

namespace {

constexpr DWORD kQueryConfigBufferSize = 8192;
constexpr DWORD kAdapterBufferSize = 4096;
constexpr int kAdapterAttempts = 2;

using AdapterHandle = void *;
using OpenAdapterFn = AdapterHandle(WINAPI *)(LPCWSTR);
using CloseAdapterFn = void(WINAPI *)(AdapterHandle);
using GetConfigurationFn = BOOL(WINAPI *)(AdapterHandle, void *, DWORD *);

// Opens the service manager and the service with access, runs action on the service, closes both.
// A failed open yields nothing.
template <typename Action>
auto withService(const std::wstring &name, DWORD access, Action action) -> std::optional<decltype(action(SC_HANDLE{}))>
{
    ScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager.handle)
        return std::nullopt;
    ScHandle service(OpenServiceW(manager.handle, name.c_str(), access));
    if (!service.handle)
        return std::nullopt;
    return action(service.handle);
}

// A zeroed buffer that is zeroed again before it is freed.
class WipedBuffer {
public:
    explicit WipedBuffer(size_t size) : _bytes(size, 0) {}
    // SecureZeroMemory is not optimized away, as a plain memset just before the free could be. The
    // vector is never resized, so no reallocation leaves an unwiped copy behind.
    ~WipedBuffer() { SecureZeroMemory(_bytes.data(), _bytes.size()); }
    WipedBuffer(const WipedBuffer &) = delete;
    WipedBuffer &operator=(const WipedBuffer &) = delete;
    uint8_t *data() { return _bytes.data(); }
    size_t size() const { return _bytes.size(); }

private:
    // operator new aligns to 16 bytes, more than the adapter structures need.
    std::vector<uint8_t> _bytes;
};

} // namespace

// Owns the loaded module together with the functions bound from it. The pointers are valid only
// while the module stays loaded, so they must not outlive this object.
struct WindowsWgNative::WireGuardLibrary {
    HMODULE module = nullptr;
    OpenAdapterFn openAdapter = nullptr;
    CloseAdapterFn closeAdapter = nullptr;
    GetConfigurationFn getConfiguration = nullptr;

    ~WireGuardLibrary()
    {
        if (module)
            FreeLibrary(module);
    }
};

WindowsWgNative::WindowsWgNative(std::wstring libraryDir) : _libraryDir(std::move(libraryDir)) {}

WindowsWgNative::~WindowsWgNative() = default;

// The returned pointer stays owned by _library, so callers must not free it. Null means the
// directory, the library or one of its three functions was not found.
WindowsWgNative::WireGuardLibrary *WindowsWgNative::_wireGuard()
{
    // Bound once; a missing library is looked for again next time (it may be installed meanwhile).
    if (_library)
        return _library.get();
    const std::wstring dir = _libraryDir.empty() ? executableDirectory() : _libraryDir;
    if (dir.empty())
        return nullptr;
    // A full path and the altered search order: the library and its own dependencies are taken from
    // that directory, never from the current directory or PATH.
    const std::wstring path = dir + L"\\wireguard.dll";
    auto library = std::make_unique<WireGuardLibrary>();
    library->module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library->module)
        return nullptr;
    library->openAdapter = reinterpret_cast<OpenAdapterFn>(
        reinterpret_cast<void *>(GetProcAddress(library->module, "WireGuardOpenAdapter")));
    library->closeAdapter = reinterpret_cast<CloseAdapterFn>(
        reinterpret_cast<void *>(GetProcAddress(library->module, "WireGuardCloseAdapter")));
    library->getConfiguration = reinterpret_cast<GetConfigurationFn>(
        reinterpret_cast<void *>(GetProcAddress(library->module, "WireGuardGetConfiguration")));
    // Only a fully bound library is kept. On this return the local owner unloads the module, and
    // the next call starts over.
    if (!library->openAdapter || !library->closeAdapter || !library->getConfiguration)
        return nullptr;
    _library = std::move(library);
    return _library.get();
}

std::optional<std::wstring> WindowsWgNative::commandLine(const std::wstring &serviceName)
{
    auto result = withService(serviceName, SERVICE_QUERY_CONFIG, [](SC_HANDLE service) -> std::optional<std::wstring> {
        WipedBuffer buffer(kQueryConfigBufferSize);
        DWORD needed = 0;
        auto *config = reinterpret_cast<QUERY_SERVICE_CONFIGW *>(buffer.data());
        // The buffer has one fixed size with no retry, so a configuration that does not fit gives
        // nullopt.
        if (!QueryServiceConfigW(service, config, kQueryConfigBufferSize, &needed) || !config->lpBinaryPathName)
            return std::nullopt;
        // lpBinaryPathName points into the buffer, which is wiped when the lambda ends, so the
        // text has to be copied out here.
        return std::wstring(config->lpBinaryPathName);
    });
    // Two optionals are nested: the outer is empty when the service could not be opened, the inner
    // when its configuration could not be read. Both become nullopt.
    return result ? *result : std::nullopt;
}

std::optional<int64_t> WindowsWgNative::lastHandshakeMicros(const std::wstring &serviceName)
{
    const auto command = commandLine(serviceName);
    if (!command)
        return std::nullopt;
    // wchar_t is 16 bits wide on Windows, so its text can be viewed as char16_t. The view borrows
    // from command, which must stay alive during the call.
    const auto name = windows_wg_io::adapterNameFromCommandLine(
        std::u16string_view(reinterpret_cast<const char16_t *>(command->data()), command->size()));
    if (!name)
        return std::nullopt;
    WireGuardLibrary *wg = _wireGuard();
    if (!wg)
        return std::nullopt;
    const std::wstring adapterName(name->begin(), name->end());
    AdapterHandle adapter = wg->openAdapter(adapterName.c_str());
    if (!adapter)
        return std::nullopt;

    std::optional<int64_t> result;
    DWORD size = kAdapterBufferSize;
    // The first try uses 4096 bytes. If the library then asks for, say, 6000, the second try uses
    // 6000; should that fail too, the loop ends with result still empty.
    for (int attempt = 0; attempt < kAdapterAttempts; ++attempt) {
        WipedBuffer buffer(size);
        DWORD bytes = size;
        if (wg->getConfiguration(adapter, buffer.data(), &bytes)) {
            // The parser is given the smaller of the reported length and the buffer's size, so it
            // cannot be told of more bytes than were allocated.
            result = windows_wg_io::parseLastHandshake(buffer.data(), buffer.size() < bytes ? buffer.size() : bytes);
            break;
        }
        // Retried only when the library said how much it needs.
        if (GetLastError() != ERROR_MORE_DATA || bytes <= size)
            break;
        size = bytes;
    }
    // Success, a failed query and used-up attempts all leave the loop for this line instead of
    // returning inside it, so the adapter is closed in each case.
    wg->closeAdapter(adapter);
    return result;
}

bool WindowsWgNative::describeService(const std::wstring &serviceName, const std::wstring &description)
{
    // lpDescription takes a non-const pointer, hence the modifiable copy. It is declared outside
    // the lambda so that it outlives the call.
    std::wstring text = description;
    return withService(serviceName, SERVICE_CHANGE_CONFIG,
                       [&](SC_HANDLE service) {
                           SERVICE_DESCRIPTIONW record{};
                           record.lpDescription = text.data();
                           return ChangeServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, &record) != FALSE;
                       })
        .value_or(false);
}

// True means the service manager accepted the deletion. The entry itself goes away only once the
// service has stopped and all open handles to it are closed.
bool WindowsWgNative::removeService(const std::wstring &serviceName)
{
    return withService(serviceName, DELETE, [](SC_HANDLE service) { return DeleteService(service) != FALSE; })
        .value_or(false);
}

// An empty dir means the user's temporary directory. The result counts files really deleted: one
// that cannot be deleted is skipped without stopping the sweep, and zero can also mean the
// directory could not be listed.
int WindowsWgNative::sweepTempConfigs(const std::wstring &dir)
{
    std::wstring directory = dir;
    if (directory.empty()) {
        wchar_t temp[MAX_PATH + 2] = {};
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        // On success the length excludes the terminator; a value above the size passed in is the
        // size needed, and temp then holds no usable path.
        if (length == 0 || length > MAX_PATH + 1)
            return 0;
        directory.assign(temp, length);
    }
    // GetTempPathW ends its path with a backslash. Trimming gives both sources one form, so
    // "C:\Temp\" becomes "C:\Temp" and the pattern "C:\Temp\*".
    while (!directory.empty() && (directory.back() == L'\\' || directory.back() == L'/'))
        directory.pop_back();

    WIN32_FIND_DATAW entry{};
    const std::wstring pattern = directory + L"\\*";
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int removed = 0;
    // A continue in this loop jumps to the FindNextFileW condition, so skipped entries still move
    // the search forward.
    do {
        // A directory (or a link to one) is never entered or removed; deleting a file link removes
        // the link itself, not what it points to.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const std::wstring_view name(entry.cFileName);
        if (!windows_wg_io::isTempConfigName(
                std::u16string_view(reinterpret_cast<const char16_t *>(name.data()), name.size())))
            continue;
        const std::wstring path = directory + L"\\" + entry.cFileName;
        if (DeleteFileW(path.c_str()))
            ++removed;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return removed;
}

// Returns the directory without a trailing separator, as in "C:\Apps" for "C:\Apps\tool.exe";
// callers add their own. Empty means it could not be determined.
std::wstring executableDirectory()
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        // A path that does not fit is cut off and the buffer's full size returned, so only a
        // smaller length proves the path complete.
        if (length < path.size()) {
            std::wstring full(path.data(), length);
            const size_t slash = full.find_last_of(L"\\/");
            return slash == std::wstring::npos ? std::wstring() : full.substr(0, slash);
        }
        // Doubling from 260 reaches 33280, past the longest path Windows supports, so a failure at
        // that size ends the search.
        if (path.size() >= 32768)
            return {};
        path.resize(path.size() * 2);
    }
}
