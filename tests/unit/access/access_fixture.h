#pragma once

// What the access model tests share: a signed-in session against a scripted cloud, a real
// TunnelService over the fake controller and probe, and a FakeClock that the preparation waits
// and the tunnel run on.

#include "app/tunnel/client_wg_config.h"
#include "app/tunnel/tunnel_service.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_tunnel_controller.h"
#include "tests/support/fake_tunnel_probe.h"
#include "tests/support/task_capture.h"
#include "tests/unit/session/session_fixture.h"

#include <QJsonArray>
#include <QTest>

// The configuration record of these tests also sets the MTU and keepalive.
inline QJsonObject configRecord(const QString &endpoint = QStringLiteral("198.51.100.4:51820"),
                                const QString &address = QStringLiteral("10.66.0.9/32"),
                                const QString &peer = cloud::kPeerPublicKey)
{
    return cloud::configRecord(endpoint, address, peer,
                               {{QStringLiteral("mtu"), 1380}, {QStringLiteral("persistent_keepalive"), 25}});
}

inline FakeApiServer::Response preparingAnswer(int ready, int total, int retryAfter = 1)
{
    return cloud::preparingAnswer(ready, total, retryAfter, 60);
}

struct AccessRig {
    SessionFixture f;
    FakeClock clock;
    FakeTunnelProbe probe;
    FakeTunnelControllerSlot slot{&clock};
    FakeTunnelController &ctl = *slot.controller;
    TunnelService tunnel{slot.factory(), probe, clock, nullptr};
    QStringList notices;

    AccessRig()
    {
        ctl.stageOnStart = QStringLiteral("connected");
        probe.handshakeSource = [this]() -> std::optional<QDateTime> { return clock.now(); };
    }

    // Starts the cloud; closedCloud points the client at a port where nothing listens instead.
    bool start(bool closedCloud = false)
    {
        if (!f.start())
            return false;
        if (closedCloud)
            f.settings.cloudBaseUrl = QStringLiteral("https://127.0.0.1:9");
        f.agree();
        f.cloud.reply(cloud::path::me, SessionFixture::meReply());
        f.cloud.reply(cloud::path::check, QJsonObject{});
        return true;
    }

    Session &admin()
    {
        f.storeSession(SessionFixture::adminSnapshot(), SessionFixture::adminSnapshot());
        return f.booted();
    }

    static QJsonObject employeeSnapshot()
    {
        return QJsonObject{{QStringLiteral("token"), QStringLiteral("tok-employee")},
                           {QStringLiteral("type"), QStringLiteral("employee")},
                           {QStringLiteral("account"), QStringLiteral("zhangsan")},
                           {QStringLiteral("name"), QStringLiteral("张三")},
                           {QStringLiteral("role"), QStringLiteral("employee")},
                           {QStringLiteral("org"), QStringLiteral("演示企业")},
                           {QStringLiteral("membership"), QJsonValue::Null},
                           {QStringLiteral("org_id"), QJsonValue::Null}};
    }

    Session &employee()
    {
        f.storeSession(employeeSnapshot(), employeeSnapshot());
        return f.booted();
    }

    // Runs task to its end, moving the fake clock a second at a time whenever something waits on it.
    template <class T>
    std::shared_ptr<TaskOutcome<T>> drive(QCoro::Task<T> task, const std::function<void()> &eachSecond = {})
    {
        auto out = capture(std::move(task));
        for (int round = 0; !out->finished && round < 2000; ++round) {
            QTest::qWait(5);
            if (!out->finished && clock.pending() > 0) {
                if (eachSecond)
                    eachSecond();
                clock.advance(std::chrono::seconds(1));
            }
        }
        return out;
    }

    // Brings the tunnel up with some configuration.
    bool connectTunnel()
    {
        ClientWgConfig c = ClientWgConfig::fromJson(configRecord());
        c.privateKey = QStringLiteral("a2V5LW9mLXRoZS1jbGllbnQtMzItYnl0ZXMtLS0tLTA=");
        auto r = drive(tunnel.connect(c.toConf(), QStringLiteral("本机")));
        return r->finished && r->value == true && tunnel.status() == TunnelStatus::connected;
    }
};
