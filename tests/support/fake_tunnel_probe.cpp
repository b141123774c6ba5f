#include "tests/support/fake_tunnel_probe.h"

QCoro::Task<std::optional<QDateTime>> FakeTunnelProbe::lastHandshake()
{
    ++handshakeReads;
    if (!handshakeQueue.isEmpty())
        co_return handshakeQueue.takeFirst();
    if (handshakeSource)
        co_return handshakeSource();
    co_return handshake;
}

QCoro::Task<> FakeTunnelProbe::describeService(QString name, QString description)
{
    described.append({name, description});
    co_return;
}

QCoro::Task<> FakeTunnelProbe::removeStoppedService(QString name)
{
    removed.append(name);
    co_return;
}

QCoro::Task<> FakeTunnelProbe::sweepTempConfigs()
{
    ++sweeps;
    co_return;
}
