#pragma once

#include "app/api/probe_result.h"
#include "app/tunnel/tunnel_routes.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;

// One look at the line to the serving gateway: the round trip of a TCP connect through the tunnel
// to the gateway's serial port and the tunnel's handshake age, or why neither was measured.
struct LineSample {
    QDateTime at; // UTC
    std::optional<qint64> rttMs;
    std::optional<qint64> handshakeAgeS;
    // "" when measured; else "tunnel_down", "not_routed", "no_target" or the probe's failure
    // ("timeout", "refused", ...).
    QString note;

    QJsonObject toJson() const;
    static std::optional<LineSample> fromJson(const QJsonObject &json);
};

// The line's quality over the last hour, sampled while the program runs: every kInterval (three
// samples a minute), at most kMaxSamples kept and none older than kWindow. A TCP connect is made
// only while the tunnel is connected and the tunnel's configuration carries the gateway's address
// to its port (the reachability ladder's route check); otherwise the sample says why not.
// Each sample is also written to a small file that `velmora-cli doctor` reads.
class LineQuality : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kInterval{20};
    static constexpr std::chrono::minutes kWindow{60};
    static constexpr int kMaxSamples = 200;

    struct Target {
        QString host;
        quint16 port = 0;
        QString label; // the gateway's name, for people
    };
    struct Sources {
        std::function<bool()> tunnelUp;
        std::function<std::optional<TunnelRoutes>()> routes;
        std::function<std::optional<Target>()> target;
        std::function<QCoro::Task<std::optional<QDateTime>>()> lastHandshake;
        std::function<QCoro::Task<ProbeResult>(QString host, QString port)> probeTcp;
        // True while a bridge of this computer holds a connection to host:port. A serial server
        // often takes one client at a time: a second connection could be refused, or drop the
        // bridge's own, so none is opened then.
        std::function<bool(const QString &host, quint16 port)> bridgeHolds;
    };

    LineQuality(Clock &clock, Sources sources, QString storePath, QObject *parent = nullptr);
    ~LineQuality() override;

    void start();
    void stop();
    bool running() const { return bool(m_timer); }
    // Takes one sample now.
    QCoro::Task<> sampleNow();

    QList<LineSample> samples() const { return m_samples; }
    QDateTime now() const;
    std::optional<Target> target() const { return m_target; }

    // What the store file at path holds: the target's label and the samples, oldest first.
    struct Stored {
        QString target;
        QList<LineSample> samples;
    };
    static std::optional<Stored> read(const QString &path);
    static QString storePath(const QString &dataDir);
    // The last figures of samples, as people read them (translated), and a sample's note.
    static QString lastFiguresText(const QList<LineSample> &samples);
    static QString noteText(const QString &note);

Q_SIGNALS:
    void changed();

private:
    void keep(LineSample sample);
    void write() const;

    Clock &m_clock;
    Sources m_sources;
    QString m_path;
    std::unique_ptr<ClockTimer> m_timer;
    QList<LineSample> m_samples;
    std::optional<Target> m_target;
    bool m_sampling = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
