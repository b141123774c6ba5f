#pragma once

// The Win32 DCB block the bridge sets on its port, written byte by byte (no Windows headers, so
// the layout is tested on every platform).

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace serial_dcb {

inline constexpr std::size_t kDcbSize = 28;

// 115200 baud, 8 data bits, no parity, one stop bit, binary mode, no flow control of any kind;
// every other byte keeps what GetCommState returned. Throws std::invalid_argument ("DCB buffer must
// be at least 28 bytes") when the buffer is shorter.
void configureDcb8N1(uint8_t *buffer, std::size_t size);

// The COMMTIMEOUTS block: a read returns at once with what is buffered, or waits at most 20 ms for
// the first byte.
struct Timeouts {
    uint32_t readInterval = 0xFFFFFFFF;
    uint32_t readTotalMultiplier = 0xFFFFFFFF;
    uint32_t readTotalConstant = 20;
    uint32_t writeTotalMultiplier = 0;
    uint32_t writeTotalConstant = 0;
};
static_assert(sizeof(Timeouts) == 20);

} // namespace serial_dcb
