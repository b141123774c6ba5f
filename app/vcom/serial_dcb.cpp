/*
 * Writes the port settings into a raw DCB at fixed offsets and leaves the other bytes alone.
 */
#include "app/vcom/serial_dcb.h"

namespace serial_dcb {
namespace {

// Stores the lowest byte first: 115200 is 0x0001C200, so the bytes are 00 C2 01 00.
void put32(uint8_t *at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

} // namespace

void configureDcb8N1(uint8_t *buffer, std::size_t size)
{
    if (!buffer || size < kDcbSize)
        throw std::invalid_argument("DCB buffer must be at least 28 bytes");
    put32(buffer + 0, 28);     // DCBlength
    put32(buffer + 4, 115200); // BaudRate
    put32(buffer + 8, 1);      // fBinary only
    buffer[18] = 8;            // ByteSize
    buffer[19] = 0;            // NOPARITY
    buffer[20] = 0;            // ONESTOPBIT
}

} // namespace serial_dcb
