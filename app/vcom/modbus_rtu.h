#pragma once

// Modbus RTU decoding of a byte trace (no Qt): frames are split on the line's 3.5-character silence
// and on the lengths the functions give, decoded, checked (CRC-16/MODBUS) and requests paired with
// their replies. The output is structured (codes, numbers); the names people read belong to the
// view, the stable keys here are for machine output such as JSON lines.
//
// The local program is the master: chunks to the gateway carry requests, chunks from it replies.

#include "app/vcom/byte_trace.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modbus {

// CRC-16/MODBUS (reflected 0x8005, start 0xFFFF); a frame carries it low byte first.
uint16_t crc16(const uint8_t *data, std::size_t size);

// The serial line's character format, as a mapping's frame label gives it ("9600 8N1").
struct LineFormat {
    int baud = 0;
    int dataBits = 8;
    char parity = 'N';   // 'N', 'E', 'O', 'M' or 'S'
    int stopTenths = 10; // 10, 15 or 20: one, one and a half or two stop bits

    // "BAUD DPS": baud 50..4000000, data bits 5-8, parity N/E/O/M/S (or NONE/EVEN/ODD/MARK/SPACE, any
    // case), stop bits 1, 1.5 or 2. Nothing for anything else.
    static std::optional<LineFormat> parse(std::string_view label);
    // Start bit, data bits, parity bit and stop bits, in tenths of a bit.
    int characterTenths() const;
    int64_t characterUs() const;
    // The silence that ends a frame: 3.5 characters, or the standard's fixed 1750 us above 19200 baud.
    int64_t silenceUs() const;
};

enum class FunctionCode : uint8_t {
    ReadCoils = 0x01,
    ReadDiscreteInputs = 0x02,
    ReadHoldingRegisters = 0x03,
    ReadInputRegisters = 0x04,
    WriteSingleCoil = 0x05,
    WriteSingleRegister = 0x06,
    ReadExceptionStatus = 0x07,
    Diagnostics = 0x08,
    GetCommEventCounter = 0x0B,
    GetCommEventLog = 0x0C,
    WriteMultipleCoils = 0x0F,
    WriteMultipleRegisters = 0x10,
    ReportServerId = 0x11,
    MaskWriteRegister = 0x16,
    ReadWriteMultipleRegisters = 0x17,
    ReadFifoQueue = 0x18,
    EncapsulatedInterface = 0x2B,
};

enum class ExceptionCode : uint8_t {
    IllegalFunction = 0x01,
    IllegalDataAddress = 0x02,
    IllegalDataValue = 0x03,
    ServerDeviceFailure = 0x04,
    Acknowledge = 0x05,
    ServerDeviceBusy = 0x06,
    NegativeAcknowledge = 0x07,
    MemoryParityError = 0x08,
    GatewayPathUnavailable = 0x0A,
    GatewayTargetFailedToRespond = 0x0B,
};

// Why a frame does not parse.
enum class Problem : uint8_t {
    None,
    TooShort,       // fewer bytes than an address, a function and a CRC
    CrcWrong,       // the last two bytes are not the CRC of the others
    LengthMismatch, // the length does not match what the function and its byte count say
    BadQuantity,    // a count outside what the function allows, or a byte count that disagrees with it
    BadCoilValue,   // write single coil with a value other than FF00 or 0000
    ReplyMismatch,  // a reply whose count does not match its request
};

enum class Kind : uint8_t { Request, Reply, Exception };
enum class Values : uint8_t { None, Registers, Coils };

struct Frame {
    uint64_t id = 0; // 0 for the first frame a decoder gave, then +1
    trace::Direction direction = trace::Direction::ToGateway;
    int64_t firstUs = 0; // the time of the chunk holding its first byte
    int64_t lastUs = 0;  // the time of the chunk holding its last byte
    std::vector<uint8_t> bytes;

    Problem problem = Problem::None;
    Kind kind = Kind::Request;
    // Known from 2 bytes on, even when the frame does not parse; function without the 0x80 bit on replies.
    bool hasHeader = false;
    uint8_t address = 0;
    uint8_t function = 0;
    uint8_t exception = 0; // ExceptionCode, for Kind::Exception
    uint16_t crcGiven = 0;
    uint16_t crcComputed = 0;
    bool hasCrc = false;

    // The register or coil range: from the request, and on a reply from the request it answers.
    bool hasRange = false;
    uint16_t start = 0;
    uint16_t quantity = 0;
    Values valueKind = Values::None;
    std::vector<uint16_t> values; // registers, or coils as 0/1

    // A reply: the request it answers and the time from that request's last chunk to the reply's
    // first chunk.
    std::optional<uint64_t> requestId;
    int64_t replyAfterUs = 0;

    bool ok() const { return problem == Problem::None; }
};

// Stable keys for machine output: "read_holding_registers", ... or "function_N" for the others;
// "illegal_data_address", ... or "exception_N"; "too_short", "crc_wrong", ...
std::string functionKey(uint8_t function);
std::string exceptionKey(uint8_t code);
std::string_view problemKey(Problem problem);

// One frame as a JSON object on one line (no newline), for machine output: id, dir, first_us,
// last_us, bytes (hex), ok, problem (when not ok), kind, and as far as known address, function,
// function_name, exception, exception_name, crc_right, start, quantity, values_kind, values,
// request_id, reply_after_us.
std::string frameJson(const Frame &frame);

// Decodes the frame in bytes as sent in direction (requests to the gateway, replies from it).
Frame decode(trace::Direction direction, const std::vector<uint8_t> &bytes);

// Splits the chunks of a trace, in the order they were taken, into frames and pairs them.
class Decoder {
public:
    explicit Decoder(LineFormat format);

    // Takes the next chunk; returns the frames it completed (in either direction).
    std::vector<Frame> feed(const trace::Chunk &chunk);
    // The frames whose silence has passed by nowUs.
    std::vector<Frame> flush(int64_t nowUs);
    // Every frame still open, as it stands (the end of a trace).
    std::vector<Frame> finish();

    const LineFormat &format() const { return _format; }

private:
    struct Pending {
        std::vector<uint8_t> bytes;
        std::vector<int64_t> times; // the time of each byte's chunk
        int64_t lastUs = 0;
    };
    void split(trace::Direction direction, bool final, std::vector<Frame> &out);
    void takeFrame(trace::Direction direction, std::size_t length, std::vector<Frame> &out);

    LineFormat _format;
    Pending _pending[2];
    uint64_t _nextId = 0;
    std::optional<Frame> _openRequest; // the last request not yet answered
};

} // namespace modbus
