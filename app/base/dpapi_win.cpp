#include "app/base/dpapi_win.h"

#include <windows.h>
// The other Win32 headers need windows.h before them.
#include <dpapi.h>
#include <limits>
#include <string>
#include <wincrypt.h>

namespace dpapi {
namespace {

// Every protected payload starts with this byte: it lets empty values be protected (some DPAPI
// implementations refuse empty input) and leaves room for a later layout.
constexpr unsigned char kPayloadVersion = 1;

DATA_BLOB blobOf(const std::vector<unsigned char> &bytes)
{
    if (bytes.size() > std::numeric_limits<DWORD>::max())
        throw DpapiError("数据过大，无法加密保存");
    DATA_BLOB blob{};
    blob.cbData = static_cast<DWORD>(bytes.size());
    // The API takes a non-const pointer but only reads the input.
    blob.pbData = const_cast<BYTE *>(bytes.empty() ? nullptr : bytes.data());
    return blob;
}

// Copies the result out and wipes and frees the system's buffer, on success and on failure.
std::vector<unsigned char> takeOutput(DATA_BLOB &out)
{
    if (!out.pbData)
        return {};
    std::vector<unsigned char> result;
    try {
        result.assign(out.pbData, out.pbData + out.cbData);
    } catch (...) {
        SecureZeroMemory(out.pbData, out.cbData);
        LocalFree(out.pbData);
        out = DATA_BLOB{};
        throw;
    }
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    out = DATA_BLOB{};
    return result;
}

std::string errorText(const char *what, DWORD error)
{
    return std::string(what) + " (" + std::to_string(error) + ")";
}

} // namespace

std::vector<unsigned char> protect(const std::vector<unsigned char> &plain)
{
    std::vector<unsigned char> payload;
    payload.reserve(plain.size() + 1);
    payload.push_back(kPayloadVersion);
    payload.insert(payload.end(), plain.begin(), plain.end());
    DATA_BLOB in = blobOf(payload);
    DATA_BLOB out{};
    const BOOL ok = CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
    const DWORD error = GetLastError();
    secureZero(payload);
    if (!ok) {
        takeOutput(out);
        throw DpapiError(errorText("无法加密保存安全数据", error));
    }
    return takeOutput(out);
}

std::vector<unsigned char> unprotect(const std::vector<unsigned char> &blob)
{
    DATA_BLOB in = blobOf(blob);
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        const DWORD error = GetLastError();
        takeOutput(out);
        throw DpapiError(errorText("无法解密安全数据", error));
    }
    std::vector<unsigned char> payload = takeOutput(out);
    if (payload.empty() || payload.front() != kPayloadVersion) {
        secureZero(payload);
        throw DpapiError("无法解密安全数据（格式未知）");
    }
    std::vector<unsigned char> plain(payload.begin() + 1, payload.end());
    secureZero(payload);
    return plain;
}

void secureZero(std::vector<unsigned char> &bytes)
{
    if (!bytes.empty())
        SecureZeroMemory(bytes.data(), bytes.size());
}

} // namespace dpapi
