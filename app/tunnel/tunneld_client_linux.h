#pragma once

#include "app/tunnel/tunnel_controller.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <chrono>

// Asks the Linux tunnel service over its socket: one connection per request, the hello and the
// request sent at once, the request's reply returned. Throws TunnelUserError when no service
// answers, std::runtime_error (with "denied" for a refused peer) for the rest.
namespace LinuxTunneldClient {

// No service listens on the socket; what() is serviceMissingText().
struct Unreachable : TunnelUserError {
    using TunnelUserError::TunnelUserError;
};

// The service (or the socket's mode) refuses this user; what() contains "denied".
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// $VELMORA_TUNNELD_SOCKET, else /run/velmora/tunneld.sock.
QString defaultSocketPath();

// The one sentence shown when no service listens: it names the command that starts it (from the
// demo script, $VELMORA_DEMO set: the script's sudo run).
QString serviceMissingText();

// How many requests are on their way now. A process lets them end before it does: one left
// waiting on its socket at exit is never finished.
int requestsInFlight();

// The reply to request, whose "ok" is true, with "peer_uid" added: this process's uid as the
// service saw it. A reply with "ok" false throws, its code and message in the text (a refusal as
// "Permission denied").
QCoro::Task<QJsonObject> request(QString socketPath, QJsonObject request,
                                 std::chrono::milliseconds timeout = std::chrono::milliseconds(15000));

} // namespace LinuxTunneldClient
