#pragma once

#include "app/base/clock.h"
#include "app/tunnel/tunnel_controller.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// A scriptable tunnel controller. Every call is recorded in calls ("initialize", "startVpn",
// "stopVpn", "stage"); the stage it reports is stageText unless stageQueue holds texts, which
// stage() hands out first, one per call.
class FakeTunnelController final : public TunnelController {
public:
    // clock is needed only when startDelay or stageDelay is set.
    explicit FakeTunnelController(Clock *clock = nullptr) : m_clock(clock) {}

    QCoro::Task<> initialize(QString tunnelName) override;
    QCoro::Task<> startVpn(QString serverAddress, QString wgQuickConfig, QString providerBundleIdentifier) override;
    QCoro::Task<> stopVpn() override;
    QCoro::Task<QString> stage() override;
    QCoro::Task<std::optional<QDateTime>> upSince() override;
    std::optional<QString> endReason() const override { return endReasonText; }

    // Sets the stage and reports it on stageChanged.
    void emitStage(const QString &stage);
    // Reports that the stage can no longer be followed.
    void emitStageError(const QString &error = QStringLiteral("stage stream closed"));

    struct StartCall {
        QString serverAddress;
        QString config;
        QString bundle;
    };

    // --- script ---
    QString stageText = QStringLiteral("disconnected");
    QStringList stageQueue;
    int failStageReads = 0;                  // the next n stage() calls throw
    std::optional<QString> stageFailureText; // ... with this text (else "stage unreadable"),
    bool stageFailureIsUserError = true;     // ... as a TunnelUserError (else runtime_error)
    std::optional<QString> endReasonText;    // what endReason() answers
    std::chrono::milliseconds stageDelay{0}; // stage() answers this long later on the clock
    bool initializeFails = false;
    // One entry per start attempt: nullopt accepts, a text throws std::runtime_error with it.
    // Attempts past the end of the list are accepted.
    QList<std::optional<QString>> startResults;
    // Reported on stageChanged from inside an accepted startVpn (nullopt: none).
    std::optional<QString> stageOnStart;
    std::chrono::milliseconds startDelay{0}; // an accepted start waits this long on the clock
    int failStops = 0;                       // the next n stopVpn() calls throw
    bool stopStops = true;                   // stopVpn() moves the stage to "disconnected"
    bool emitOnStop = true;                  // ... and reports it on stageChanged
    std::optional<QDateTime> upSinceTime;    // what upSince() answers
    bool failUpSince = false;                // upSince() throws

    // --- record ---
    QStringList calls;
    QStringList initializedNames;
    QList<StartCall> starts;
    int stageReads = 0;
    int count(const QString &call) const { return int(calls.count(call)); }

private:
    Clock *m_clock;
};

// Hands one pre-made controller to the service's factory, so a test scripts it before the service
// creates it on first use. controller stays valid while the service lives.
class FakeTunnelControllerSlot {
public:
    explicit FakeTunnelControllerSlot(Clock *clock = nullptr);

    std::function<std::unique_ptr<TunnelController>()> factory();

    FakeTunnelController *controller;
    int created = 0;

private:
    std::shared_ptr<std::unique_ptr<FakeTunnelController>> m_pending;
};
