/*
 * Turns a traced serial byte stream into decoded Modbus RTU frames. Decoder::feed holds the bytes
 * of each direction with their times, and split cuts frames off the front: by the length the
 * function code implies once the CRC agrees, or else by silence, a change of direction or the size
 * limit. takeFrame passes each cut to decode, which checks length and CRC before reading fields,
 * and then pairs replies with the one open request. Chunks must come in time order, because gaps
 * and pairing depend on it; flush and finish release what still waits. frameJson renders a frame
 * for machine output.
 */
#include "app/vcom/modbus_rtu.h"

#include <algorithm>
#include <cctype>

namespace modbus {

namespace {

// The longest RTU frame: 256 bytes. Bytes that never end a frame are cut at this length.
constexpr std::size_t kMaxFrame = 256;

// Reads a 16-bit field, high byte first, so 01 2C gives 300. The caller must know that at + 1 lies
// inside b; nothing is checked here.
uint16_t word(const std::vector<uint8_t> &b, std::size_t at)
{
    return uint16_t(b[at] << 8 | b[at + 1]);
}

// The slot of a direction in Decoder::_pending. The values must stay 0 and 1 in this order: feed
// takes 1 - index for the other direction and finish reads slot 0 as the one to the gateway.
std::size_t index(trace::Direction direction)
{
    return direction == trace::Direction::ToGateway ? 0 : 1;
}

// The length of the frame that starts bytes: > 0 the length; 0 more bytes are needed to know;
// -1 the function gives no length (the silence ends the frame).
int expectedLength(trace::Direction direction, const std::vector<uint8_t> &b)
{
    // The function code is the second byte, so one byte alone tells nothing yet.
    if (b.size() < 2)
        return 0;
    const uint8_t fn = b[1];
    if (direction == trace::Direction::ToGateway) {
        switch (fn) {
        case 0x01:
        case 0x02:
        case 0x03:
        case 0x04:
        case 0x05:
        case 0x06:
        case 0x08:
            return 8;
        case 0x07:
        case 0x0B:
        case 0x0C:
        case 0x11:
            return 4;
        case 0x0F:
        case 0x10:
            // Seven bytes up to and including the byte count, the data, then two of CRC: two
            // registers are 4 data bytes and make a frame of 13.
            return b.size() < 7 ? 0 : 9 + b[6];
        case 0x16:
            return 10;
        case 0x17:
            // The write part's byte count sits at offset 10, after two start and quantity pairs,
            // which gives 11 + N + 2.
            return b.size() < 11 ? 0 : 13 + b[10];
        case 0x18:
            return 6;
        default:
            return -1;
        }
    }
    // The high bit marks an exception, whatever the function: address, function, code and CRC. It
    // must be tested before the switch, which knows only plain codes.
    if (fn & 0x80)
        return 5;
    switch (fn) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x0C:
    case 0x11:
    case 0x17:
        // Three bytes up to the byte count, the data and the CRC: ten registers are 20 data bytes
        // and a frame of 25.
        return b.size() < 3 ? 0 : 5 + b[2];
    case 0x05:
    case 0x06:
    case 0x08:
    case 0x0B:
    case 0x0F:
    case 0x10:
        return 8;
    case 0x07:
        return 5;
    case 0x16:
        return 10;
    case 0x18:
        // This reply has a two-byte count, so four bytes must be there before the length is known.
        return b.size() < 4 ? 0 : 6 + word(b, 2);
    default:
        return -1;
    }
}

// Tells whether the first length bytes end in their own CRC. split relies on it to accept a frame
// before any silence, so a length that was worked out from damaged bytes is not trusted by itself.
bool crcRight(const std::vector<uint8_t> &b, std::size_t length)
{
    if (length < 4 || length > b.size())
        return false;
    const uint16_t given = uint16_t(b[length - 2] | b[length - 1] << 8);
    return crc16(b.data(), length - 2) == given;
}

// Unpacks coils, lowest bit of each byte first: the byte 05 with a count of 3 gives 1, 0, 1. The
// caller must make sure that the bytes for count bits exist.
void bits(const std::vector<uint8_t> &b, std::size_t at, std::size_t count, std::vector<uint16_t> &out)
{
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(uint16_t(b[at + i / 8] >> (i % 8) & 1));
}

// Unpacks count registers of two bytes each; the caller must have checked that 2 * count bytes
// follow at.
void registers(const std::vector<uint8_t> &b, std::size_t at, std::size_t count, std::vector<uint16_t> &out)
{
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(word(b, at + 2 * i));
}

// Start at offset 2 and quantity at offset 4 hold for requests and for multiple-write replies
// alike. The frames passed in have at least 8 bytes, which decode has checked.
void range(Frame &f, const std::vector<uint8_t> &b)
{
    f.hasRange = true;
    f.start = word(b, 2);
    f.quantity = word(b, 4);
}

// Reads the fields at fixed offsets without bounds checks, so it may run only after decode has
// confirmed the length for the function. Where a value breaks a rule, problem is set and values
// stays empty, but the range is kept as sent.
void decodeRequest(Frame &f, const std::vector<uint8_t> &b)
{
    switch (f.function) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04: {
        range(f, b);
        // Both limits come to 250 data bytes in the reply (2000 / 8 and 125 * 2), which fits its
        // one-byte count.
        const uint16_t most = f.function <= 0x02 ? 2000 : 125;
        if (f.quantity < 1 || f.quantity > most)
            f.problem = Problem::BadQuantity;
        break;
    }
    case 0x05: {
        f.hasRange = true;
        f.start = word(b, 2);
        f.quantity = 1;
        f.valueKind = Values::Coils;
        const uint16_t v = word(b, 4);
        // Only these two patterns are valid for a coil; they are stored as 1 and 0 so that they
        // compare with other coil values.
        if (v != 0xFF00 && v != 0x0000)
            f.problem = Problem::BadCoilValue;
        else
            f.values.push_back(v == 0xFF00 ? 1 : 0);
        break;
    }
    case 0x06:
        f.hasRange = true;
        f.start = word(b, 2);
        f.quantity = 1;
        f.valueKind = Values::Registers;
        f.values.push_back(word(b, 4));
        break;
    case 0x0F: {
        range(f, b);
        f.valueKind = Values::Coils;
        // The byte count must be the quantity rounded up to whole bytes: 10 coils need 2. As the
        // frame length was derived from b[6], this check also keeps bits inside the frame.
        if (f.quantity < 1 || f.quantity > 1968 || b[6] != (f.quantity + 7) / 8)
            f.problem = Problem::BadQuantity;
        else
            bits(b, 7, f.quantity, f.values);
        break;
    }
    case 0x10:
        range(f, b);
        f.valueKind = Values::Registers;
        // The byte count fixed the frame length, so its agreement with the quantity is what keeps
        // registers from reading past the end.
        if (f.quantity < 1 || f.quantity > 123 || b[6] != 2 * f.quantity)
            f.problem = Problem::BadQuantity;
        else
            registers(b, 7, f.quantity, f.values);
        break;
    // Other functions get no range or values; for them only the header, the CRC and, where known,
    // the length have been checked.
    default:
        break;
    }
}

// Decodes what the reply itself says, with the length already checked by decode. A read reply does
// not name its start or quantity; matchRequest adds them once a request is found.
void decodeReply(Frame &f, const std::vector<uint8_t> &b)
{
    switch (f.function) {
    case 0x01:
    case 0x02:
        f.valueKind = Values::Coils;
        // The reply counts bytes, not coils, so the padding bits of the last byte come along here.
        // matchRequest cuts them off; an unpaired reply keeps a multiple of eight values.
        bits(b, 3, std::size_t(b[2]) * 8, f.values);
        break;
    case 0x03:
    case 0x04:
        f.valueKind = Values::Registers;
        // A register takes two bytes, so an odd count cannot be split into registers.
        if (b[2] % 2 != 0)
            f.problem = Problem::BadQuantity;
        else
            registers(b, 3, b[2] / 2, f.values);
        break;
    case 0x05:
    case 0x06: {
        // Single writes echo the request: address and value.
        Frame echo;
        // decodeRequest switches on the function, so it has to be set before the call.
        echo.function = f.function;
        decodeRequest(echo, b);
        f.hasRange = echo.hasRange;
        f.start = echo.start;
        f.quantity = echo.quantity;
        f.valueKind = echo.valueKind;
        f.values = echo.values;
        f.problem = echo.problem;
        break;
    }
    case 0x0F:
    case 0x10:
        // Multiple writes answer with the address and the count written.
        range(f, b);
        break;
    default:
        break;
    }
}

// Checks a reply against the request it answers and completes it from there.
void matchRequest(Frame &reply, const Frame &request)
{
    // An exception carries only a code, so there is nothing to compare or to complete.
    if (reply.kind != Kind::Reply)
        return;
    switch (reply.function) {
    case 0x01:
    case 0x02: {
        reply.hasRange = true;
        reply.start = request.start;
        reply.quantity = request.quantity;
        // Compared in bytes, because the reply has no finer count: a request for 10 coils expects
        // 2 bytes. When they agree, the 16 unpacked values are cut to the 10 asked for.
        const std::size_t byteCount = reply.bytes[2];
        if (byteCount != (std::size_t(request.quantity) + 7) / 8)
            reply.problem = Problem::ReplyMismatch;
        else
            reply.values.resize(request.quantity);
        break;
    }
    case 0x03:
    case 0x04:
        reply.hasRange = true;
        reply.start = request.start;
        reply.quantity = request.quantity;
        if (reply.values.size() != request.quantity)
            reply.problem = Problem::ReplyMismatch;
        break;
    case 0x05:
    case 0x06:
        // The echo must repeat both address and value; the quantity is 1 on both sides.
        if (reply.start != request.start || reply.values != request.values)
            reply.problem = Problem::ReplyMismatch;
        break;
    case 0x0F:
    case 0x10:
        if (reply.start != request.start || reply.quantity != request.quantity)
            reply.problem = Problem::ReplyMismatch;
        break;
    default:
        break;
    }
}

} // namespace

// Works through each byte from its lowest bit, which is why the polynomial 0x8005 appears
// bit-reversed as 0xA001. With no data the result is the start value 0xFFFF.
uint16_t crc16(const uint8_t *data, std::size_t size)
{
    uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? uint16_t(crc >> 1 ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

// Cuts the label from left to right: digits up to the first space, one data bits digit, a parity
// name, and the remainder as stop bits. Leftover text at any step makes it fail, so "9600  8N1"
// with two spaces gives nothing.
std::optional<LineFormat> LineFormat::parse(std::string_view label)
{
    std::string text;
    // toupper is undefined for negative values, hence the cast for characters above 127.
    for (const char c : label)
        text += char(std::toupper(static_cast<unsigned char>(c)));
    const std::size_t space = text.find(' ');
    if (space == std::string::npos || space == 0)
        return std::nullopt;
    LineFormat f;
    long baud = 0;
    for (std::size_t i = 0; i < space; ++i) {
        // Checking the limit before each multiplication keeps a long run of digits from
        // overflowing: baud never grows past 40000009, which fits a 32-bit long.
        if (!std::isdigit(static_cast<unsigned char>(text[i])) || baud > 4000000)
            return std::nullopt;
        baud = baud * 10 + (text[i] - '0');
    }
    if (baud < 50 || baud > 4000000)
        return std::nullopt;
    f.baud = int(baud);
    std::string rest = text.substr(space + 1);
    if (rest.size() < 3 || rest[0] < '5' || rest[0] > '8')
        return std::nullopt;
    f.dataBits = rest[0] - '0';
    rest.erase(0, 1);
    // The full names must stand before the single letters. Otherwise "NONE1" would match "N" and
    // leave "ONE1", which is no stop bit count.
    static const std::pair<const char *, char> parities[] = {{"NONE", 'N'},  {"EVEN", 'E'}, {"ODD", 'O'}, {"MARK", 'M'},
                                                             {"SPACE", 'S'}, {"N", 'N'},    {"E", 'E'},   {"O", 'O'},
                                                             {"M", 'M'},     {"S", 'S'}};
    bool found = false;
    for (const auto &[name, letter] : parities) {
        const std::string_view n(name);
        if (rest.compare(0, n.size(), n) == 0) {
            f.parity = letter;
            rest.erase(0, n.size());
            found = true;
            break;
        }
    }
    if (!found)
        return std::nullopt;
    // The whole remainder has to match, so trailing characters are refused.
    if (rest == "1")
        f.stopTenths = 10;
    else if (rest == "1.5")
        f.stopTenths = 15;
    else if (rest == "2")
        f.stopTenths = 20;
    else
        return std::nullopt;
    return f;
}

int LineFormat::characterTenths() const
{
    // 8N1 gives 10 + 80 + 0 + 10 = 100, that is 10 bits; 8E1 gives 110.
    return 10 + dataBits * 10 + (parity == 'N' ? 0 : 10) + stopTenths;
}

int64_t LineFormat::characterUs() const
{
    if (baud <= 0)
        return 0;
    // Tenths of a bit times 100000 over baud is microseconds, rounded up by the added baud - 1:
    // 9600 8N1 gives 10000000 / 9600, so 1042. The product needs 64 bits for slow, long formats to
    // be free of any limit.
    return (int64_t(characterTenths()) * 100000 + baud - 1) / baud;
}

// At 9600 8N1 this is 35000000 / 9600, rounded up to 3646 us. Without a baud rate it is 0, so feed
// then treats a later chunk in the same direction as a new frame unless the times run backwards.
int64_t LineFormat::silenceUs() const
{
    if (baud > 19200)
        return 1750;
    if (baud <= 0)
        return 0;
    // 3.5 characters of tenths / 10 bits each, in microseconds, rounded up.
    return (int64_t(characterTenths()) * 350000 + baud - 1) / baud;
}

// The number in the fallback is decimal: 0x41 gives "function_65". On replies the caller passes
// the code without its 0x80 bit.
std::string functionKey(uint8_t function)
{
    switch (function) {
    case 0x01:
        return "read_coils";
    case 0x02:
        return "read_discrete_inputs";
    case 0x03:
        return "read_holding_registers";
    case 0x04:
        return "read_input_registers";
    case 0x05:
        return "write_single_coil";
    case 0x06:
        return "write_single_register";
    case 0x07:
        return "read_exception_status";
    case 0x08:
        return "diagnostics";
    case 0x0B:
        return "get_comm_event_counter";
    case 0x0C:
        return "get_comm_event_log";
    case 0x0F:
        return "write_multiple_coils";
    case 0x10:
        return "write_multiple_registers";
    case 0x11:
        return "report_server_id";
    case 0x16:
        return "mask_write_register";
    case 0x17:
        return "read_write_multiple_registers";
    case 0x18:
        return "read_fifo_queue";
    case 0x2B:
        return "encapsulated_interface";
    default:
        return "function_" + std::to_string(function);
    }
}

// Codes without a name, such as 9, keep their decimal number: "exception_9".
std::string exceptionKey(uint8_t code)
{
    switch (code) {
    case 0x01:
        return "illegal_function";
    case 0x02:
        return "illegal_data_address";
    case 0x03:
        return "illegal_data_value";
    case 0x04:
        return "server_device_failure";
    case 0x05:
        return "acknowledge";
    case 0x06:
        return "server_device_busy";
    case 0x07:
        return "negative_acknowledge";
    case 0x08:
        return "memory_parity_error";
    case 0x0A:
        return "gateway_path_unavailable";
    case 0x0B:
        return "gateway_target_failed_to_respond";
    default:
        return "exception_" + std::to_string(code);
    }
}

// The switch has no default, so a compiler warning can point out a Problem added without a key.
// The last return covers values outside the enum.
std::string_view problemKey(Problem problem)
{
    switch (problem) {
    case Problem::None:
        return "";
    case Problem::TooShort:
        return "too_short";
    case Problem::CrcWrong:
        return "crc_wrong";
    case Problem::LengthMismatch:
        return "length_mismatch";
    case Problem::BadQuantity:
        return "bad_quantity";
    case Problem::BadCoilValue:
        return "bad_coil_value";
    case Problem::ReplyMismatch:
        return "reply_mismatch";
    }
    return "";
}

// Builds the object by appending. The id comes first without a comma, and every later member
// brings its own leading comma, so optional members can be left out freely.
std::string frameJson(const Frame &f)
{
    static const char hex[] = "0123456789ABCDEF";
    auto number = [](const char *key, int64_t value) {
        return std::string(",\"") + key + "\":" + std::to_string(value);
    };
    // The value goes in unescaped, so it must not contain quotes, backslashes or control
    // characters.
    auto text = [](const char *key, std::string_view value) {
        return std::string(",\"") + key + "\":\"" + std::string(value) + "\"";
    };
    std::string json = "{\"id\":" + std::to_string(f.id);
    json += text("dir", trace::directionKey(f.direction));
    json += number("first_us", f.firstUs);
    json += number("last_us", f.lastUs);
    std::string bytes;
    for (const uint8_t b : f.bytes) {
        bytes += hex[b >> 4];
        bytes += hex[b & 15];
    }
    json += text("bytes", bytes);
    json +=
        f.ok() ? std::string(",\"ok\":true") : std::string(",\"ok\":false") + text("problem", problemKey(f.problem));
    json += text("kind", f.kind == Kind::Request ? "request" : f.kind == Kind::Reply ? "reply" : "exception");
    if (f.hasHeader) {
        json += number("address", f.address);
        json += number("function", f.function);
        json += text("function_name", functionKey(f.function));
    }
    // decode stores the exception code only after length and CRC have passed; before that the
    // field is just 0.
    if (f.kind == Kind::Exception && f.ok()) {
        json += number("exception", f.exception);
        json += text("exception_name", exceptionKey(f.exception));
    }
    if (f.hasCrc)
        json += std::string(",\"crc_right\":") + (f.crcGiven == f.crcComputed ? "true" : "false");
    // A frame with a bad quantity still has its range, so the numbers as sent show up beside the
    // problem.
    if (f.hasRange) {
        json += number("start", f.start);
        json += number("quantity", f.quantity);
    }
    if (f.valueKind != Values::None && !f.values.empty()) {
        json += text("values_kind", f.valueKind == Values::Registers ? "registers" : "coils");
        json += ",\"values\":[";
        for (std::size_t i = 0; i < f.values.size(); ++i)
            json += (i ? "," : "") + std::to_string(f.values[i]);
        json += "]";
    }
    // Tests for presence, not for the number, because 0 is the valid id of the first frame.
    if (f.requestId) {
        json += number("request_id", int64_t(*f.requestId));
        json += number("reply_after_us", f.replyAfterUs);
    }
    json += "}";
    return json;
}

// The checks run from coarse to fine: header, length, CRC, then fields. Each failure returns early
// with what is known so far, so the field decoders see only frames whose CRC is right and whose
// known length fits.
Frame decode(trace::Direction direction, const std::vector<uint8_t> &bytes)
{
    Frame f;
    f.direction = direction;
    f.bytes = bytes;
    const std::size_t n = bytes.size();
    if (n >= 2) {
        f.hasHeader = true;
        f.address = bytes[0];
        f.function = bytes[1];
        if (direction == trace::Direction::FromGateway) {
            f.kind = bytes[1] & 0x80 ? Kind::Exception : Kind::Reply;
            // Without the 0x80 bit the function of an exception equals that of its request, which
            // pairing needs.
            f.function = bytes[1] & 0x7F;
        }
    }
    const int expected = expectedLength(direction, bytes);
    // Must come before the CRC is read, as n - 2 needs enough bytes. A reply that announces 25
    // bytes but has 20 ends here, not as a CRC error.
    if (n < 4 || expected == 0 || (expected > 0 && n < std::size_t(expected))) {
        f.problem = Problem::TooShort;
        return f;
    }
    f.hasCrc = true;
    f.crcGiven = uint16_t(bytes[n - 2] | bytes[n - 1] << 8);
    f.crcComputed = crc16(bytes.data(), n - 2);
    if (f.crcGiven != f.crcComputed) {
        f.problem = Problem::CrcWrong;
        return f;
    }
    // Reached only with a right CRC and more bytes than the function calls for. Functions of
    // unknown length (-1) pass.
    if (expected > 0 && std::size_t(expected) != n) {
        f.problem = Problem::LengthMismatch;
        return f;
    }
    if (f.kind == Kind::Exception)
        f.exception = bytes[2];
    else if (f.kind == Kind::Request)
        decodeRequest(f, bytes);
    else
        decodeReply(f, bytes);
    return f;
}

Decoder::Decoder(LineFormat format) : _format(format) {}

// Takes length bytes off the front of one direction and emits them as a frame. Bytes must be
// pending and length at least 1, because the first and last times are read directly.
void Decoder::takeFrame(trace::Direction direction, std::size_t length, std::vector<Frame> &out)
{
    Pending &p = _pending[index(direction)];
    length = std::min(length, p.bytes.size());
    Frame f = decode(direction, std::vector<uint8_t>(p.bytes.begin(), p.bytes.begin() + std::ptrdiff_t(length)));
    // One counter serves both directions, so ids follow the order in which frames are cut.
    f.id = _nextId++;
    f.firstUs = p.times.front();
    f.lastUs = p.times[length - 1];
    // bytes and times are cut alike, as each byte's time is found by the same position.
    p.bytes.erase(p.bytes.begin(), p.bytes.begin() + std::ptrdiff_t(length));
    p.times.erase(p.times.begin(), p.times.begin() + std::ptrdiff_t(length));

    if (f.kind == Kind::Request) {
        // A broadcast (address 0) gets no reply.
        if (f.ok() && f.address != 0)
            _openRequest = f;
        else
            _openRequest.reset();
    } else if (f.ok() && _openRequest && _openRequest->address == f.address && _openRequest->function == f.function) {
        // The pairing is recorded before matchRequest, so a mismatching reply still names its
        // request. Clearing the open request afterwards keeps a second reply from pairing with it;
        // a reply that fails to decode or differs in address or function leaves it open.
        f.requestId = _openRequest->id;
        f.replyAfterUs = f.firstUs - _openRequest->lastUs;
        matchRequest(f, *_openRequest);
        _openRequest.reset();
    }
    out.push_back(std::move(f));
}

// Cuts as many frames as the pending bytes allow. With final set nothing is left over; otherwise
// an incomplete frame, a wrong CRC or an unknown length waits for more bytes or a silence. Each
// pass removes at least one byte, so the loop ends.
void Decoder::split(trace::Direction direction, bool final, std::vector<Frame> &out)
{
    Pending &p = _pending[index(direction)];
    while (!p.bytes.empty()) {
        const int expected = expectedLength(direction, p.bytes);
        if (expected > 0 && p.bytes.size() >= std::size_t(expected) && crcRight(p.bytes, std::size_t(expected))) {
            takeFrame(direction, std::size_t(expected), out);
            continue;
        }
        // No length with a matching CRC was found, so the rest goes out as one frame, up to the
        // maximum, and decode names the problem or accepts a function of unknown length.
        if (final) {
            takeFrame(direction, std::min(p.bytes.size(), kMaxFrame), out);
            continue;
        }
        // Bytes that run on past the longest frame without a silence: cut them there.
        if (p.bytes.size() > kMaxFrame) {
            takeFrame(direction, kMaxFrame, out);
            continue;
        }
        break;
    }
}

// Closes older frames before it adds the new bytes. This order matters: a request still waiting is
// emitted and opened first, so the reply in this chunk can pair with it.
std::vector<Frame> Decoder::feed(const trace::Chunk &chunk)
{
    std::vector<Frame> out;
    if (chunk.bytes.empty())
        return out;
    const std::size_t here = index(chunk.direction);
    const auto other =
        chunk.direction == trace::Direction::ToGateway ? trace::Direction::FromGateway : trace::Direction::ToGateway;
    // The line is half duplex: bytes the other way end whatever frame this way was open.
    if (!_pending[1 - here].bytes.empty())
        split(other, true, out);
    Pending &p = _pending[here];
    // lastUs means something only while bytes are pending, so the gap is not measured otherwise.
    if (!p.bytes.empty()) {
        // The chunk's time is when its last byte came; its first byte began size characters before.
        const int64_t gap = chunk.timeUs - int64_t(chunk.bytes.size()) * _format.characterUs() - p.lastUs;
        // At 9600 8N1, 8 bytes at 22000 us after a chunk at 10000 us leave 22000 - 8336 - 10000 =
        // 3664 us, enough for the 3646 us silence.
        if (gap >= _format.silenceUs())
            split(chunk.direction, true, out);
    }
    p.bytes.insert(p.bytes.end(), chunk.bytes.begin(), chunk.bytes.end());
    p.times.insert(p.times.end(), chunk.bytes.size(), chunk.timeUs);
    p.lastUs = chunk.timeUs;
    split(chunk.direction, false, out);
    return out;
}

// Releases frames that only a silence can end when no further chunk arrives to reveal it. nowUs
// must be on the same clock as the chunk times.
std::vector<Frame> Decoder::flush(int64_t nowUs)
{
    std::vector<Frame> out;
    for (const auto direction : {trace::Direction::ToGateway, trace::Direction::FromGateway}) {
        const Pending &p = _pending[index(direction)];
        if (!p.bytes.empty() && nowUs - p.lastUs >= _format.silenceUs())
            split(direction, true, out);
    }
    return out;
}

std::vector<Frame> Decoder::finish()
{
    std::vector<Frame> out;
    // The direction whose pending bytes began earlier goes first, and a tie goes to the request
    // side. The tests for empty come first because front() needs an element.
    const bool toFirst = _pending[1].bytes.empty() ||
                         (!_pending[0].bytes.empty() && _pending[0].times.front() <= _pending[1].times.front());
    const trace::Direction order[] = {toFirst ? trace::Direction::ToGateway : trace::Direction::FromGateway,
                                      toFirst ? trace::Direction::FromGateway : trace::Direction::ToGateway};
    for (const auto direction : order)
        split(direction, true, out);
    return out;
}

} // namespace modbus
