#pragma once

#include "app/api/business_resource.h"
#include "app/api/console_records.h"
#include "app/api/probe_result.h"
#include "app/tunnel/tunnel_routes.h"
#include "app/tunnel/tunnel_service.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// "Why can't I reach it?": the links between this computer and a service inside the
// organization's network, checked in order. The first broken link stops the run; the links after
// it are left unchecked. Every link says what it saw (with the figure it used) and, when broken,
// one sentence of advice. All texts are translated.

enum class LadderStep { session, tunnel, handshake, route, gateway, tcp, http };
enum class LadderState { passed, failed, skipped, notRun };

// "session", "tunnel", ... and "passed", "failed", "skipped", "notRun": names for --json output.
QString ladderStepName(LadderStep step);
QString ladderStateName(LadderState state);
// The step's title and the state's word, for people.
QString ladderStepTitle(LadderStep step);
QString ladderStateText(LadderState state);

// What the ladder tries to reach: a business resource, or a host and port typed by a person.
struct LadderTarget {
    QString host;
    quint16 port = 0;
    QString webUrl;       // for web resources: the HTTP probe's address; "" for others
    QString resourceId;   // "" for a typed target
    QString resourceName; // "" for a typed target

    static LadderTarget forResource(const BusinessResource &resource);
    // nullopt with *problem set (translated) when the host or port does not pass the probe checks.
    static std::optional<LadderTarget> forHostPort(const QString &host, const QString &port, QString *problem);
    // "name (host:port)" or "host:port".
    QString label() const;
};

struct LadderStepResult {
    LadderStep step = LadderStep::session;
    LadderState state = LadderState::notRun;
    // The figure the step judged by: the handshake's age (seconds) or a probe's time (milliseconds).
    std::optional<qint64> figure;
    QString figureUnit; // "s" or "ms"
    QString detail;     // what was seen
    QString advice;     // one sentence; for a failed step what to do, for a skipped one why
    std::optional<ProbeResult> probe;
};

struct LadderReport {
    LadderTarget target;
    QDateTime startedAt; // UTC
    // Every step in order; those after a failed one are notRun.
    QList<LadderStepResult> steps;

    // No step failed.
    bool passed() const;
    // The first failed step, or none.
    std::optional<LadderStepResult> broken() const;
    // The one sentence for the whole run: the broken step's advice, or what all steps passing means.
    QString verdict() const;
    QJsonObject toJson() const;
};

// Where the steps read what they judge. Each step asks only when its turn comes, so a run that
// stops early sends nothing to the cloud and probes nothing.
class LadderSources {
public:
    virtual ~LadderSources() = default;

    struct Session {
        bool signedIn = false;
        bool administrator = false;
        QString account;
        std::optional<QString> revokedNotice;   // translated
        std::optional<QString> signedOutReason; // translated
    };
    virtual Session session() = 0;

    struct Tunnel {
        TunnelStatus status = TunnelStatus::disconnected;
        std::optional<QString> lastError; // translated
        std::chrono::milliseconds uptime{0};
    };
    virtual Tunnel tunnel() = 0;

    // The tunnel's latest handshake (UTC), or none. Never throws.
    virtual QCoro::Task<std::optional<QDateTime>> lastHandshake() = 0;
    virtual QDateTime now() = 0;

    // The networks the tunnel of this signed-in context carries, from its configuration; none when
    // no configuration is stored.
    virtual std::optional<TunnelRoutes> routes() = 0;

    // The host's addresses: itself when it is an address, else its name looked up. Empty when the
    // name does not resolve. Never throws.
    virtual QCoro::Task<QList<QHostAddress>> resolve(QString host) = 0;

    // The organization's gateways and routes, as the device list shows them to an administrator.
    // Throws what the cloud call throws.
    struct Gateways {
        QList<Device> devices;
        QList<Route> routes;
    };
    virtual QCoro::Task<Gateways> gateways() = 0;

    // The probes of app/diagnostics/probes.h. Never throw.
    virtual QCoro::Task<ProbeResult> probeTcp(QString host, QString port) = 0;
    virtual QCoro::Task<ProbeResult> probeHttp(QString url) = 0;
};

// Runs the ladder for target. Never throws: a source that fails makes its step skipped or failed.
QCoro::Task<LadderReport> runReachLadder(LadderSources &sources, LadderTarget target);

// The gateway that serves address: the one whose overlay address it is, else the one whose LAN
// (or approved route) holds it most narrowly; access clients never count. None when no gateway does.
std::optional<Device> gatewayServing(const QHostAddress &address, const LadderSources::Gateways &gateways);
