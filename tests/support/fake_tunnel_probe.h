#pragma once

#include "app/tunnel/tunnel_probe.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>

// A scriptable tunnel probe: lastHandshake() answers handshakeQueue first (one entry per call),
// then handshakeSource when set, else handshake. Records every call.
class FakeTunnelProbe final : public TunnelProbe {
public:
    QCoro::Task<std::optional<QDateTime>> lastHandshake() override;
    QCoro::Task<> describeService(QString name, QString description) override;
    QCoro::Task<> removeStoppedService(QString name) override;
    QCoro::Task<> sweepTempConfigs() override;

    // --- script ---
    std::optional<QDateTime> handshake;
    QList<std::optional<QDateTime>> handshakeQueue;
    std::function<std::optional<QDateTime>()> handshakeSource;

    // --- record ---
    int handshakeReads = 0;
    QList<QPair<QString, QString>> described; // (name, description)
    QStringList removed;
    int sweeps = 0;
};
