#pragma once

// A trace of the bytes a bridge carries (no Qt, like the bridge worker that writes it): a bounded
// ring of chunks, each with its direction, its time and its bytes, and the files it is saved to.
//
// Threads: one writer (the bridge worker) appends, any number of readers (the screen, the command
// line) take what is new since their cursor. The bytes are copied once, into the record the writer
// builds before it takes the lock; the ring holds records by shared pointer and a reader takes
// pointers, never bytes. The one mutex is held only to push/pop pointers (writer) or to copy the
// pointers a read returns (reader), so a writer never waits on a reader's work. Evicted records
// are released after the lock is dropped.
//
// Bound: the ring keeps the sum over its records of (bytes + kRecordOverhead) within its capacity
// (4 MiB by default), dropping the oldest records first. A record a reader still holds lives on
// with the reader, outside the bound.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace trace {

enum class Direction : uint8_t {
    ToGateway,   // written by the local program, sent to the gateway's serial port
    FromGateway, // received from the gateway's serial port, written to the local program
};

struct Chunk {
    uint64_t seq = 0;    // 0 for the first record a ring took, then +1 for each
    uint64_t offset = 0; // bytes (both directions) the ring took before this record
    int64_t timeUs = 0;  // microseconds since 1970-01-01 00:00 UTC, when the bytes were read
    Direction direction = Direction::ToGateway;
    std::vector<uint8_t> bytes;
};

// What a record costs the ring beside its bytes: the record, the shared pointer's control block,
// the allocator's headers and rounding (glibc: 129 heap bytes for a 1-byte chunk, 4209 for 4096),
// and the ring's slot. A stated figure, checked against the types' sizes.
inline constexpr std::size_t kRecordOverhead = 160;
inline constexpr std::size_t kDefaultCapacity = std::size_t(4) << 20;
// The smallest capacity a ring accepts.
inline constexpr std::size_t kMinCapacity = std::size_t(64) << 10;

// Where a reader is: the next record it wants and the byte offset that record starts at.
struct Cursor {
    uint64_t seq = 0;
    uint64_t offset = 0;
};

struct ReadResult {
    std::vector<std::shared_ptr<const Chunk>> chunks; // oldest first
    uint64_t missedChunks = 0;                        // records dropped from the ring before this reader took them
    uint64_t missedBytes = 0;                         // their bytes
    Cursor next;                                      // pass to the next read
};

class ByteTrace {
public:
    explicit ByteTrace(std::size_t capacity = kDefaultCapacity);
    ByteTrace(const ByteTrace &) = delete;
    ByteTrace &operator=(const ByteTrace &) = delete;

    // Off by default; a writer appends only while on (a relaxed flag: cheap to test per chunk).
    bool enabled() const { return _enabled.load(std::memory_order_relaxed); }
    void setEnabled(bool on) { _enabled.store(on, std::memory_order_relaxed); }

    // Appends one chunk (nothing for size 0). A chunk larger than the ring holds keeps its last
    // bytes; the bytes cut from its front count as missed for every reader.
    void append(Direction direction, int64_t timeUs, const void *data, std::size_t size);
    // What is new since cursor (at most maxChunks records; 0: all).
    ReadResult read(Cursor since, std::size_t maxChunks = 0) const;
    // The cursor just after the newest record: a reader starting there sees only what comes next.
    Cursor end() const;
    // Drops every record; the sequence goes on.
    void clear();

    std::size_t capacity() const { return _capacity; }
    // The ring's cost now: bytes + kRecordOverhead per record; never above capacity().
    std::size_t usage() const;
    std::size_t size() const;

    // Now on the system clock, in microseconds since 1970-01-01 00:00 UTC.
    static int64_t nowUs();

private:
    void evictLocked(std::size_t needed, std::vector<std::shared_ptr<const Chunk>> &released);

    const std::size_t _capacity;
    std::atomic<bool> _enabled{false};
    mutable std::mutex _mutex;
    std::deque<std::shared_ptr<const Chunk>> _records;
    std::size_t _usage = 0;
    uint64_t _nextSeq = 0;
    uint64_t _nextOffset = 0;
};

// The saved text: a header of '#' lines, then one line per chunk:
//   2027-01-04T19:40:54.123456Z +12.345678 -> 01 03 00 00 00 0A C5 CD |........|
// absolute time (UTC, microseconds), seconds since the first chunk, "->" to the gateway or "<-"
// from it, the bytes in hex, and between bars the printable ASCII bytes with '.' for the others.
// Lines end in "\n"; the file is UTF-8 (ASCII in fact).
std::string formatUtc(int64_t timeUs);
std::string formatLine(const Chunk &chunk, int64_t firstUs);
std::string formatText(const std::vector<std::shared_ptr<const Chunk>> &chunks);

// One chunk as a JSON object on one line, for machine output:
//   {"seq":0,"time_us":1798400454123456,"dir":"to_gateway","bytes":"01030000000AC5CD"}
// ("from_gateway" the other way; no newline).
std::string chunkJson(const Chunk &chunk);
std::string_view directionKey(Direction direction);

// Reads a saved text back (direction, time and bytes of each line; seq and offset count from 0).
// False with the 1-based number of the first line that does not parse.
bool parseText(const std::string &text, std::vector<Chunk> &chunks, int &badLine);

// The bytes as they came: BASE.to-gateway.bin and BASE.from-gateway.bin hold each direction's
// bytes in order, nothing else (BASE is path without its extension).
std::filesystem::path rawPath(const std::filesystem::path &textPath, Direction direction);

// Saves the text to path and the two raw dumps beside it, each written whole to a temporary file
// and renamed over the target once all three are written. On failure returns the error and sets
// failedPath to the file it could not write or rename; no target is ever left half written (a
// failed rename can leave the files before it new and the ones after it as they were).
std::error_code save(const std::filesystem::path &textPath, const std::vector<std::shared_ptr<const Chunk>> &chunks,
                     std::filesystem::path &failedPath);

} // namespace trace
