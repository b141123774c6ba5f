#include "app/vcom/byte_trace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace trace {

static_assert(sizeof(Chunk) + 2 * sizeof(std::shared_ptr<const Chunk>) + 4 * sizeof(void *) <= kRecordOverhead,
              "kRecordOverhead no longer covers a record");

ByteTrace::ByteTrace(std::size_t capacity) : _capacity(std::max(capacity, kMinCapacity)) {}

int64_t ByteTrace::nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void ByteTrace::evictLocked(std::size_t needed, std::vector<std::shared_ptr<const Chunk>> &released)
{
    while (!_records.empty() && _usage + needed > _capacity) {
        _usage -= _records.front()->bytes.size() + kRecordOverhead;
        released.push_back(std::move(_records.front()));
        _records.pop_front();
    }
}

void ByteTrace::append(Direction direction, int64_t timeUs, const void *data, std::size_t size)
{
    if (size == 0)
        return;
    const auto *bytes = static_cast<const uint8_t *>(data);
    const std::size_t room = _capacity - kRecordOverhead;
    const std::size_t cut = size > room ? size - room : 0;
    auto chunk = std::make_shared<Chunk>();
    chunk->timeUs = timeUs;
    chunk->direction = direction;
    chunk->bytes.assign(bytes + cut, bytes + size);
    const std::size_t cost = chunk->bytes.size() + kRecordOverhead;

    std::vector<std::shared_ptr<const Chunk>> released;
    {
        std::lock_guard lock(_mutex);
        evictLocked(cost, released);
        chunk->seq = _nextSeq++;
        chunk->offset = _nextOffset + cut;
        _nextOffset += size;
        _usage += cost;
        _records.push_back(std::move(chunk));
    }
    // released goes here, outside the lock.
}

ReadResult ByteTrace::read(Cursor since, std::size_t maxChunks) const
{
    ReadResult result;
    std::lock_guard lock(_mutex);
    if (_records.empty()) {
        result.next = {_nextSeq, _nextOffset};
        if (since.seq < _nextSeq) {
            result.missedChunks = _nextSeq - since.seq;
            result.missedBytes = _nextOffset - std::min(since.offset, _nextOffset);
        }
        return result;
    }
    const uint64_t firstSeq = _records.front()->seq;
    std::size_t index = 0;
    if (since.seq < firstSeq) {
        result.missedChunks = firstSeq - since.seq;
    } else {
        index = std::size_t(std::min<uint64_t>(since.seq - firstSeq, _records.size()));
    }
    std::size_t count = _records.size() - index;
    if (maxChunks > 0)
        count = std::min(count, maxChunks);
    result.chunks.assign(_records.begin() + std::ptrdiff_t(index), _records.begin() + std::ptrdiff_t(index + count));
    // Bytes dropped before the first record returned: evicted records and the cut front of a chunk
    // larger than the ring.
    const uint64_t firstOffset = count > 0 ? result.chunks.front()->offset : _nextOffset;
    if (since.offset < firstOffset)
        result.missedBytes = firstOffset - since.offset;
    if (count > 0 && index + count < _records.size()) {
        const auto &last = result.chunks.back();
        result.next = {last->seq + 1, last->offset + last->bytes.size()};
    } else {
        result.next = {_nextSeq, _nextOffset};
    }
    return result;
}

Cursor ByteTrace::end() const
{
    std::lock_guard lock(_mutex);
    return {_nextSeq, _nextOffset};
}

void ByteTrace::clear()
{
    std::deque<std::shared_ptr<const Chunk>> released;
    std::lock_guard lock(_mutex);
    released.swap(_records);
    _usage = 0;
}

std::size_t ByteTrace::usage() const
{
    std::lock_guard lock(_mutex);
    return _usage;
}

std::size_t ByteTrace::size() const
{
    std::lock_guard lock(_mutex);
    return _records.size();
}

namespace {

// Days since 1970-01-01 to a proleptic Gregorian date and back.
void civilFromDays(int64_t z, int64_t &y, unsigned &m, unsigned &d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2)
        ++y;
}

int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

int64_t floorDiv(int64_t a, int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

const char kHex[] = "0123456789ABCDEF";

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads exactly n digits at text[pos] into value.
bool digits(const std::string &text, std::size_t pos, int n, int64_t &value)
{
    if (pos + std::size_t(n) > text.size())
        return false;
    value = 0;
    for (int i = 0; i < n; ++i) {
        const char c = text[pos + std::size_t(i)];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool parseUtc(const std::string &text, int64_t &timeUs)
{
    // YYYY-MM-DDTHH:MM:SS.uuuuuuZ
    if (text.size() != 27 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != '.' || text[26] != 'Z')
        return false;
    int64_t y, mo, d, h, mi, s, us;
    if (!digits(text, 0, 4, y) || !digits(text, 5, 2, mo) || !digits(text, 8, 2, d) || !digits(text, 11, 2, h) ||
        !digits(text, 14, 2, mi) || !digits(text, 17, 2, s) || !digits(text, 20, 6, us))
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        return false;
    const int64_t days = daysFromCivil(y, unsigned(mo), unsigned(d));
    timeUs = ((days * 24 + h) * 60 + mi) * 60 * 1000000 + s * 1000000 + us;
    return true;
}

} // namespace

std::string formatUtc(int64_t timeUs)
{
    const int64_t days = floorDiv(timeUs, int64_t(86400) * 1000000);
    const int64_t inDay = timeUs - days * int64_t(86400) * 1000000;
    int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    const int64_t secs = inDay / 1000000;
    char out[96];
    std::snprintf(out, sizeof out, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%06lldZ", static_cast<long long>(y), m, d,
                  static_cast<long long>(secs / 3600), static_cast<long long>(secs / 60 % 60),
                  static_cast<long long>(secs % 60), static_cast<long long>(inDay % 1000000));
    return out;
}

std::string formatLine(const Chunk &chunk, int64_t firstUs)
{
    std::string line = formatUtc(chunk.timeUs);
    const int64_t rel = chunk.timeUs - firstUs;
    const int64_t mag = rel < 0 ? -rel : rel;
    char relText[64];
    std::snprintf(relText, sizeof relText, " %c%lld.%06lld ", rel < 0 ? '-' : '+',
                  static_cast<long long>(mag / 1000000), static_cast<long long>(mag % 1000000));
    line += relText;
    line += chunk.direction == Direction::ToGateway ? "->" : "<-";
    line.reserve(line.size() + chunk.bytes.size() * 4 + 4);
    for (const uint8_t b : chunk.bytes) {
        line += ' ';
        line += kHex[b >> 4];
        line += kHex[b & 15];
    }
    line += " |";
    for (const uint8_t b : chunk.bytes)
        line += b >= 0x20 && b < 0x7f ? char(b) : '.';
    line += '|';
    return line;
}

std::string formatText(const std::vector<std::shared_ptr<const Chunk>> &chunks)
{
    std::string text = "# Velmora byte trace 1\n"
                       "# UTC time, seconds since the first chunk, -> to the gateway or <- from the gateway, "
                       "hex, |printable|\n";
    const int64_t firstUs = chunks.empty() ? 0 : chunks.front()->timeUs;
    for (const auto &chunk : chunks) {
        text += formatLine(*chunk, firstUs);
        text += '\n';
    }
    return text;
}

std::string_view directionKey(Direction direction)
{
    return direction == Direction::ToGateway ? "to_gateway" : "from_gateway";
}

std::string chunkJson(const Chunk &chunk)
{
    std::string json = "{\"seq\":" + std::to_string(chunk.seq) + ",\"time_us\":" + std::to_string(chunk.timeUs) +
                       ",\"dir\":\"" + std::string(directionKey(chunk.direction)) + "\",\"bytes\":\"";
    for (const uint8_t b : chunk.bytes) {
        json += kHex[b >> 4];
        json += kHex[b & 15];
    }
    json += "\"}";
    return json;
}

bool parseText(const std::string &text, std::vector<Chunk> &chunks, int &badLine)
{
    chunks.clear();
    badLine = 0;
    std::size_t pos = 0;
    int lineNo = 0;
    uint64_t offset = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        Chunk chunk;
        // time, relative time, direction, then "HH" pairs up to " |".
        const std::size_t bar = line.find(" |");
        if (line.size() < 31 || bar == std::string::npos || line.back() != '|' ||
            !parseUtc(line.substr(0, 27), chunk.timeUs) || line[27] != ' ') {
            badLine = lineNo;
            return false;
        }
        const std::size_t dirPos = line.find(' ', 28);
        if (dirPos == std::string::npos || dirPos + 3 > line.size()) {
            badLine = lineNo;
            return false;
        }
        const std::string dir = line.substr(dirPos + 1, 2);
        if (dir == "->")
            chunk.direction = Direction::ToGateway;
        else if (dir == "<-")
            chunk.direction = Direction::FromGateway;
        else {
            badLine = lineNo;
            return false;
        }
        std::size_t p = dirPos + 3;
        while (p < bar) {
            if (p + 3 > bar || line[p] != ' ') {
                badLine = lineNo;
                return false;
            }
            const int hi = hexValue(line[p + 1]);
            const int lo = hexValue(line[p + 2]);
            if (hi < 0 || lo < 0) {
                badLine = lineNo;
                return false;
            }
            chunk.bytes.push_back(uint8_t(hi << 4 | lo));
            p += 3;
        }
        if (chunk.bytes.empty() || line.size() - bar - 3 != chunk.bytes.size()) {
            badLine = lineNo;
            return false;
        }
        chunk.seq = chunks.size();
        chunk.offset = offset;
        offset += chunk.bytes.size();
        chunks.push_back(std::move(chunk));
    }
    return true;
}

std::filesystem::path rawPath(const std::filesystem::path &textPath, Direction direction)
{
    std::filesystem::path base = textPath;
    base.replace_extension();
    base += direction == Direction::ToGateway ? ".to-gateway.bin" : ".from-gateway.bin";
    return base;
}

namespace {

std::filesystem::path partPath(const std::filesystem::path &path)
{
    std::filesystem::path part = path;
    part += ".part";
    return part;
}

std::error_code writeWhole(const std::filesystem::path &path, const std::string &data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return std::make_error_code(std::errc::permission_denied);
    out.write(data.data(), std::streamsize(data.size()));
    out.flush();
    if (!out)
        return std::make_error_code(std::errc::io_error);
    out.close();
    if (out.fail())
        return std::make_error_code(std::errc::io_error);
    return {};
}

} // namespace

std::error_code save(const std::filesystem::path &textPath, const std::vector<std::shared_ptr<const Chunk>> &chunks,
                     std::filesystem::path &failedPath)
{
    std::string to;
    std::string from;
    for (const auto &chunk : chunks) {
        std::string &raw = chunk->direction == Direction::ToGateway ? to : from;
        raw.append(reinterpret_cast<const char *>(chunk->bytes.data()), chunk->bytes.size());
    }
    const std::filesystem::path targets[] = {textPath, rawPath(textPath, Direction::ToGateway),
                                             rawPath(textPath, Direction::FromGateway)};
    const std::string *contents[] = {nullptr, &to, &from};
    const std::string text = formatText(chunks);
    contents[0] = &text;

    // Every file is written whole beside its target first; only then are they renamed into place.
    std::size_t written = 0;
    std::error_code error;
    for (; written < 3; ++written) {
        error = writeWhole(partPath(targets[written]), *contents[written]);
        if (error) {
            failedPath = targets[written];
            break;
        }
    }
    if (!error) {
        for (const auto &target : targets) {
            std::filesystem::rename(partPath(target), target, error);
            if (error) {
                failedPath = target;
                break;
            }
        }
    }
    if (error) {
        std::error_code ignored;
        for (const auto &target : targets)
            std::filesystem::remove(partPath(target), ignored);
    }
    return error;
}

} // namespace trace
