#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

// The line protocol between the client and the Linux tunnel service velmora-tunneld: one JSON
// object per line, a request from the client and one reply to it (docs/tunnel-service.md).
namespace TunneldProtocol {

constexpr int kVersion = 1;
// The largest request line, its newline included.
constexpr qsizetype kMaxRequest = 64 * 1024;
// The longest wait for a first handshake that a status request may ask for.
constexpr int kMaxHandshakeWaitMs = 500;

// What a reply's "code" says went wrong.
enum class Error {
    malformed,     // not a JSON object, an unknown field type, a request out of order
    tooLarge,      // a request line over kMaxRequest
    timeout,       // the request did not arrive in time
    busy,          // too many peers at once, or another bring-up runs
    version,       // the peer speaks another protocol version
    denied,        // the peer is neither root nor a member of the service's group
    notOwner,      // the tunnel belongs to another user
    unknownTunnel, // an interface name the service does not run
    config,        // the configuration text was refused
    failed,        // the bring-up failed
    unknownOp,
};

QString errorCode(Error e);
std::optional<Error> errorFromCode(const QString &code);

// A tunnel's interface name: 1-15 of A-Z a-z 0-9 _ . - and not "." or "..", so that it is also a
// safe file name. The service runs only names it was started with; both sides check the form.
bool validInterfaceName(const QString &name);

enum class Op { hello, up, down, status };

struct Request {
    Op op = Op::hello;
    int version = 0;         // hello
    QString tunnel;          // up, down, status
    QString config;          // up: the configuration text
    int waitHandshakeMs = 0; // status: wait up to this long for a first handshake
};

struct DecodeError {
    Error error;
    QString message;
};

// Decodes one request line (without its newline). Never throws.
std::variant<Request, DecodeError> decodeRequest(const QByteArray &line);

// One line for the wire: the object in compact JSON and a newline.
QByteArray encode(const QJsonObject &o);
QJsonObject errorReply(Error e, const QString &message);
QJsonObject okReply(QJsonObject fields = {});

QJsonObject helloRequest();
QJsonObject upRequest(const QString &tunnel, const QString &config);
QJsonObject downRequest(const QString &tunnel);
QJsonObject statusRequest(const QString &tunnel, int waitHandshakeMs = 0);

} // namespace TunneldProtocol
