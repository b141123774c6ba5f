// The tunnel service's request decoder: whatever a local peer sends as one line gives a request
// or an error with a message, never a crash; a decoded request holds only what its op allows.

#include <QByteArray>

#include "shared/tunneld_protocol.h"
#include <cstddef>
#include <cstdint>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace TunneldProtocol;
    const QByteArray line(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto decoded = decodeRequest(line);
    if (const auto *e = std::get_if<DecodeError>(&decoded)) {
        if (e->message.isEmpty() || errorCode(e->error).isEmpty() || errorFromCode(errorCode(e->error)) != e->error)
            __builtin_trap();
        return 0;
    }
    const Request &r = std::get<Request>(decoded);
    if (line.size() >= kMaxRequest)
        __builtin_trap();
    switch (r.op) {
    case Op::hello:
        if (r.version < 1 || !r.tunnel.isEmpty() || !r.config.isEmpty())
            __builtin_trap();
        break;
    case Op::up:
        if (r.tunnel.isEmpty() || r.config.isEmpty() || r.waitHandshakeMs != 0)
            __builtin_trap();
        break;
    case Op::down:
        if (r.tunnel.isEmpty() || !r.config.isEmpty() || r.waitHandshakeMs != 0)
            __builtin_trap();
        break;
    case Op::status:
        if (r.tunnel.isEmpty() || !r.config.isEmpty() || r.waitHandshakeMs < 0 ||
            r.waitHandshakeMs > kMaxHandshakeWaitMs)
            __builtin_trap();
        break;
    }
    // What the service answers with is valid JSON on one line.
    const QByteArray reply = encode(errorReply(Error::malformed, QString::fromUtf8(line)));
    if (reply.count('\n') != 1 || !reply.endsWith('\n'))
        __builtin_trap();
    return 0;
}
