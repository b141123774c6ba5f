#include "tests/support/fake_tunnel_probe.h"

QCoro::Task<std::optional<QDateTime>> FakeTunnelProbe::lastHandshake()
{
    ++handshakeReads;
    if (!handshakeQueue.isEmpty())
        co_return handshakeQueue.takeFirst();
    if (handshakeSource)
        co_return handshakeSource();
    // A copy: g++ 12 moves from a member named in co_return, which would empty the script.
    std::optional<QDateTime> current = handshake;
    co_return current;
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
