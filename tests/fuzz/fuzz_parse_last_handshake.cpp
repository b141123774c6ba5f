#include "app/tunnel/windows_wg_io.h"

#include <cstdint>
#include <string_view>

// The adapter configuration and the service command line come from outside the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)windows_wg_io::parseLastHandshake(data, size);
    const std::u16string_view commandLine(reinterpret_cast<const char16_t *>(data), size / 2);
    if (auto name = windows_wg_io::adapterNameFromCommandLine(commandLine)) {
        if (name->empty() || name->size() > commandLine.size())
            __builtin_trap();
    }
    return 0;
}
