// The window over the real tunnel: a GUI closed while the tunnel is up and opened again finds it
// connected, with its real uptime, without starting it anew, and an account suspended while the
// GUI shows the connected tunnel ends in a disconnected tunnel and the login screen with the
// reason; and when the same employee signs in on a second computer (another data folder), the
// first one's window says at its next account check that the access moved there, with its
// tunnel ended, and its reconnect takes the access back. The local cloud manages a real access node; the tunnel runs in
// the real velmora-tunneld, started as root in the client namespace the test process has entered, while the GUI (and
// the velmora-cli runs) use the credentials of an unprivileged member of the service's group.
#include "app/base/velmora_translator.h"
#include "app/screens/access/access_notice_card.h"
#include "app/screens/access/tunnel_hero.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/notice.h"
#include "app/services/app_services.h"
#include "app/session/account_watch.h"
#include "app/session/session.h"
#include "app/tunnel/platform_tunnel.h"
#include "app/tunnel/tunnel_service.h"
#include "tests/support/cli_driver.h"
#include "tests/support/devcloud_process.h"
#include "tests/support/fake_clock.h"
#include "tests/support/gui_session.h"
#include "tests/support/netns_sandbox.h"
#include "tests/support/tunnel_testbed.h"
#include "tests/support/tunneld_process.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "shared/tunneld_protocol.h"
#include "tunneld/tunnel_state_linux.h"
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kTunnel = QString::fromLatin1(TunnelService::kTunnelName);
const QString kAccountRevoked =
    QStringLiteral("您的账号已被企业管理员停用，已失去访问企业网络资源的权限，连接已断开。如有疑问请联系企业管理员。");
constexpr int kConnectMs = 60000;
// The service's group and its unprivileged member whose credentials the GUI uses.
constexpr gid_t kGroup = 61500;
constexpr uid_t kMember = 61501;

// This process (all its threads) acts with the member's credentials while one lives; root again
// afterwards. The saved uid stays 0, which is what lets it return.
class AsMember {
public:
    AsMember()
    {
        const gid_t groups[] = {kGroup};
        m_ok = ::setgroups(1, groups) == 0 && ::setresgid(-1, kMember, -1) == 0 && ::setresuid(-1, kMember, -1) == 0;
    }
    ~AsMember()
    {
        [[maybe_unused]] const int u = ::setresuid(-1, 0, -1);
        [[maybe_unused]] const int g = ::setresgid(-1, 0, -1);
        [[maybe_unused]] const int s = ::setgroups(0, nullptr);
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};
// The account watch checks every 15 s; two checks and the disconnect fit well within this.
constexpr int kRevocationMs = 40000;

// The platform controller, passed through; counts the starts it is asked for.
class StartCountingController final : public TunnelController {
public:
    StartCountingController(std::unique_ptr<TunnelController> inner, std::shared_ptr<int> starts)
        : m_inner(std::move(inner)), m_starts(std::move(starts))
    {
        connect(m_inner.get(), &TunnelController::stageChanged, this, &TunnelController::stageChanged);
        connect(m_inner.get(), &TunnelController::stageError, this, &TunnelController::stageError);
    }

    QCoro::Task<> initialize(QString tunnelName) override { return m_inner->initialize(std::move(tunnelName)); }
    QCoro::Task<> startVpn(QString serverAddress, QString wgQuickConfig, QString providerBundleIdentifier) override
    {
        ++*m_starts;
        return m_inner->startVpn(std::move(serverAddress), std::move(wgQuickConfig),
                                 std::move(providerBundleIdentifier));
    }
    QCoro::Task<> stopVpn() override { return m_inner->stopVpn(); }
    QCoro::Task<QString> stage() override { return m_inner->stage(); }
    QCoro::Task<std::optional<QDateTime>> upSince() override { return m_inner->upSince(); }

private:
    std::unique_ptr<TunnelController> m_inner;
    std::shared_ptr<int> m_starts;
};

QByteArray echo(const QString &host, quint16 port, const QByteArray &data)
{
    QTcpSocket s;
    s.connectToHost(host, port);
    if (!s.waitForConnected(5000))
        return "no connection: " + s.errorString().toUtf8();
    s.write(data);
    QByteArray got;
    while (got.size() < data.size() && s.waitForReadyRead(3000))
        got += s.readAll();
    return got;
}

bool interfaceUp()
{
    return LinuxTunnelState::interfacePresent(kTunnel);
}

} // namespace

class GuiTunnelE2eTest : public QObject {
    Q_OBJECT

private:
    TunnelTestbed m_bed{QStringLiteral("gu"), kGroup};
    std::unique_ptr<AsMember> m_asMember;
    QStringList m_dataDirs;

    // One run of the GUI: the module's services with the platform's tunnel pieces, and the window.
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<VelmoraApp> m_app;
    std::shared_ptr<int> m_starts;

    int cli(const QString &dataDir, const QStringList &args, const QString &password = {}, const QString &phone = {},
            QString *out = nullptr)
    {
        CliDriver driver(*m_bed.cloud, dataDir);
        driver.setEnv(QStringLiteral("VELMORA_CA_FILE"), m_bed.caFile);
        driver.setEnv(QStringLiteral("HOME"), dataDir);
        // As the unprivileged member whose credentials the GUI uses too.
        driver.setWrapper({QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(kMember),
                           QStringLiteral("--regid=%1").arg(kMember), QStringLiteral("--groups=%1").arg(kGroup)});
        QStringList lines;
        if (!password.isEmpty())
            lines << password;
        QList<CliDriver::Answer> answers;
        if (!phone.isEmpty())
            answers.append(
                {QStringLiteral("短信验证码已发送到"), [this, phone] { return m_bed.cloud->lastSmsCode(phone); }});
        const CliResult r = driver.run(args, lines, answers);
        if (out)
            *out = r.out;
        if (r.exitCode != 0)
            qWarning("velmora-cli %s: rc %d: %s", qPrintable(args.join(QLatin1Char(' '))), r.exitCode,
                     qPrintable(r.err));
        return r.exitCode;
    }

    QString newDataDir(const QString &name)
    {
        const QString dir = m_bed.root.filePath(name);
        QDir().mkpath(dir);
        ::chown(dir.toLocal8Bit().constData(), kMember, kMember);
        ::chmod(dir.toLocal8Bit().constData(), 0700);
        m_dataDirs << dir;
        return dir;
    }

    bool signIn(const QString &dataDir, const QString &account, const QString &phone)
    {
        return cli(dataDir,
                   {QStringLiteral("login"), account, QStringLiteral("--password-stdin"),
                    QStringLiteral("--accept-terms")},
                   m_bed.cloud->password(), phone) == 0;
    }

    // When the running tunnel came up, as the service recorded it; 0 when none runs.
    qint64 tunnelUpSince() const
    {
        const QJsonObject s = TunneldPeer::ask(m_bed.service->socketPath(), TunneldProtocol::statusRequest(kTunnel));
        return s.value(QStringLiteral("stage")).toString() == QLatin1String("connected")
                   ? s.value(QStringLiteral("up_since_ms")).toInteger()
                   : 0;
    }

    QStringList stateFilesLeft() const
    {
        AsRoot root;
        return QDir(m_bed.service->stateDir())
            .entryList({QStringLiteral("*.conf"), QStringLiteral("*.state.json")}, QDir::Files);
    }

    // The artifacts folder is root's: the picture is written as root.
    void savePng(QWidget *w, const QString &name)
    {
        AsRoot root;
        gui::savePng(w, name);
    }

    // Root for a moment while the GUI acts as the member (the state folder is root's alone).
    struct AsRoot {
        AsRoot() : wasMember(::geteuid() != 0)
        {
            if (wasMember) [[maybe_unused]]
                const int u = ::setresuid(-1, 0, -1);
        }
        ~AsRoot()
        {
            if (wasMember) [[maybe_unused]]
                const int u = ::setresuid(-1, kMember, -1);
        }
        bool wasMember;
    };

    // clock: the services' clock instead of the real one (kept by the services).
    void openGui(const QString &dataDir, std::unique_ptr<Clock> clock = nullptr)
    {
        m_asMember = std::make_unique<AsMember>();
        QVERIFY2(m_asMember->ok(), "cannot take the member's credentials");
        AppServices::Parts parts;
        parts.settings = m_bed.cloud->clientSettings(dataDir);
        parts.settings.caFile = m_bed.caFile;
        parts.settings.locale = QStringLiteral("zh_CN");
        parts.checkForUpdates = false;
        parts.quit = [](int) {};
        parts.clock = std::move(clock);
        m_starts = std::make_shared<int>(0);
        parts.tunnelControllerFactory = [starts = m_starts]() -> std::unique_ptr<TunnelController> {
            return std::make_unique<StartCountingController>(createPlatformTunnelController(), starts);
        };
        m_services = std::make_unique<AppServices>(std::move(parts));
        m_app = std::make_unique<VelmoraApp>(*m_services);
        m_app->setFixedWidth(VelmoraApp::kWindowWidth);
        m_app->resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
        m_app->show();
    }

    // As the host ends: the window goes, then the services stop their timers; the tunnel stays.
    void closeGui()
    {
        m_app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_services)
            m_services->dispose();
        m_services.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        m_asMember.reset();
    }

    // The signed-in home with the tunnel card, once it shows status.
    TunnelHero *homeHero()
    {
        if (!QTest::qWaitFor([this] { return m_app->rootState() == u"home"; }, gui::kWaitMs)) {
            qWarning("root shows %s instead of the home", qPrintable(m_app->rootState()));
            return nullptr;
        }
        return gui::waitFor<TunnelHero>(m_app.get(), QStringLiteral("tunnel-hero"));
    }

    void expectNothingLeft()
    {
        QTRY_COMPARE_WITH_TIMEOUT(NetnsSandbox::leftovers(kTunnel), QStringList(), 10000);
        QCOMPARE(stateFilesLeft(), QStringList());
        QVERIFY(!interfaceUp());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY_TUNNEL_TESTBED_UP(m_bed);
        // Read by the platform tunnel pieces of both velmora-cli and this process.
        qputenv("VELMORA_TUNNELD_SOCKET", m_bed.service->socketPath().toLocal8Bit());
        Settings zh;
        zh.locale = QStringLiteral("zh_CN");
        VelmoraTranslator::install(*QCoreApplication::instance(), zh);
    }

    void cleanup() { closeGui(); }

    void cleanupTestCase()
    {
        closeGui();
        if (m_bed.cloud) {
            for (const QString &dir : std::as_const(m_dataDirs))
                cli(dir, {QStringLiteral("disconnect")});
        }
        QVERIFY_TUNNEL_TESTBED_DOWN(m_bed);
    }

    void reopenedGuiShowsTheRunningTunnel()
    {
        const QString data = newDataDir(QStringLiteral("resumed"));
        QVERIFY(signIn(data, QStringLiteral("demo-employee"), QStringLiteral("13900000001")));
        QString out;
        QCOMPARE(cli(data, {QStringLiteral("connect"), QStringLiteral("--accept-disclosure")}, {}, {}, &out), 0);
        QCOMPARE(out.trimmed(), QStringLiteral("已连接"));
        const qint64 upSince = tunnelUpSince();
        QVERIFY(upSince > 0);

        for (int run = 1; run <= 2; ++run) {
            openGui(data);
            TunnelHero *hero = homeHero();
            QVERIFY2(hero, "the home shows no tunnel card");
            TunnelService &tunnel = m_services->tunnelService();
            QTRY_COMPARE_WITH_TIMEOUT(tunnel.status(), TunnelStatus::connected, gui::kWaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(hero->title(), QStringLiteral("连接正常"), gui::kWaitMs);
            QVERIFY2(hero->subtitle().startsWith(QStringLiteral("已连接 ")), qPrintable(hero->subtitle()));
            QVERIFY(!tunnel.handshakeStale());
            QCOMPARE(*m_starts, 0);
            // The uptime counts from the tunnel's own start, not from this window's.
            QVERIFY(tunnel.connectedAt());
            QCOMPARE(tunnel.connectedAt()->toMSecsSinceEpoch(), upSince);
            QCOMPARE(tunnelUpSince(), upSince);
            savePng(m_app.get(), QStringLiteral("gui-tunnel-e2e-resumed-%1").arg(run));
            closeGui();

            QVERIFY2(interfaceUp(), "the tunnel went down with the window");
            QCOMPARE(tunnelUpSince(), upSince);
            QCOMPARE(echo(QStringLiteral("10.77.0.10"), 4001, "after the window closed\n"),
                     QByteArray("after the window closed\n"));
        }

        // The card of a third run ends the tunnel the first connect started.
        openGui(data);
        TunnelHero *hero = homeHero();
        QVERIFY(hero);
        QTRY_COMPARE_WITH_TIMEOUT(hero->title(), QStringLiteral("连接正常"), gui::kWaitMs);
        gui::click(m_app.get(), QStringLiteral("tunnel-toggle"));
        if (QTest::currentTestFailed())
            return;
        TunnelService &tunnel = m_services->tunnelService();
        QTRY_COMPARE_WITH_TIMEOUT(tunnel.status(), TunnelStatus::disconnected, gui::kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(hero->title(), QStringLiteral("连接断开"), gui::kWaitMs);
        QCOMPARE(*m_starts, 0);
        QTRY_COMPARE_WITH_TIMEOUT(tunnelUpSince(), qint64(0), 10000);
        expectNothingLeft();
        closeGui();
        expectNothingLeft();
    }

    // Waits for done. Meanwhile the fake clock follows real time, but only while code sleeps on it
    // (a stop's confirmation, a connect's handshake wait): the timers set on it (the account
    // watch's check, the tunnel's periodic check) fall due only as far as those waits take it.
    static bool waitOnClock(FakeClock &clock, const std::function<bool()> &done, int timeoutMs)
    {
        QElapsedTimer real;
        real.start();
        qint64 seen = 0;
        while (!done()) {
            if (real.elapsed() > timeoutMs)
                return false;
            QTest::qWait(10);
            const qint64 now = real.elapsed();
            if (clock.sleeping() > 0)
                clock.advance(std::chrono::milliseconds(now - seen));
            seen = now;
        }
        return true;
    }

    bool resetSms(const QString &phone)
    {
        AsRoot root;
        const QJsonObject r =
            m_bed.cloud->dev(QStringLiteral("POST"), QStringLiteral("/sms/reset"), {{QStringLiteral("phone"), phone}});
        return !r.contains(QStringLiteral("_error"));
    }

    QJsonObject cliStatus(const QString &dataDir, QString *text)
    {
        AsRoot root;
        QString out;
        if (cli(dataDir, {QStringLiteral("status")}, {}, {}, text) != 0 ||
            cli(dataDir, {QStringLiteral("status"), QStringLiteral("--json")}, {}, {}, &out) != 0)
            return {};
        return QJsonDocument::fromJson(out.toUtf8()).object().value(QStringLiteral("tunnel")).toObject();
    }

    void accessMovedToAnotherComputer()
    {
        const QString phone = QStringLiteral("13900000001");
        const QString first = newDataDir(QStringLiteral("moved-first"));
        const QString second = newDataDir(QStringLiteral("moved-second"));
        QVERIFY(resetSms(phone));
        QVERIFY(signIn(first, QStringLiteral("demo-employee"), phone));
        QString out;
        QCOMPARE(cli(first, {QStringLiteral("connect"), QStringLiteral("--accept-disclosure")}, {}, {}, &out), 0);
        QCOMPARE(out.trimmed(), QStringLiteral("已连接"));

        // The first computer's window, on a clock the test moves: it finds the running tunnel.
        auto ownClock = std::make_unique<FakeClock>(QDateTime::currentDateTimeUtc());
        FakeClock &clock = *ownClock;
        openGui(first, std::move(ownClock));
        TunnelHero *hero = homeHero();
        QVERIFY2(hero, "the home shows no tunnel card");
        TunnelService &tunnel = m_services->tunnelService();
        Session &state = m_services->session();
        QTRY_COMPARE_WITH_TIMEOUT(hero->title(), QStringLiteral("连接正常"), gui::kWaitMs);
        QCOMPARE(echo(QStringLiteral("10.77.0.10"), 4001, "first computer\n"), QByteArray("first computer\n"));

        // The same employee signs in on a second computer: the cloud gives the client that one's key.
        QVERIFY(resetSms(phone));
        {
            AsRoot root;
            QVERIFY(signIn(second, QStringLiteral("demo-employee"), phone));
        }
        // The first computer's tunnel is still up but carries nothing.
        QVERIFY(interfaceUp());
        QVERIFY(!echo(QStringLiteral("10.77.0.10"), 4001, "after the move\n").startsWith("after the move"));

        // What the one-shot command line can know: it asks the cloud about the running tunnel's key.
        QString text;
        QJsonObject report = cliStatus(first, &text);
        QCOMPARE(report.value(QStringLiteral("status")).toString(), QStringLiteral("connected"));
        QCOMPARE(report.value(QStringLiteral("access")).toString(), QStringLiteral("moved"));
        QVERIFY2(text.contains(QStringLiteral("隧道：接入已转移到另一台电脑")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("隧道：已连接")), qPrintable(text));

        // One check interval later the window says so, and its tunnel is ended.
        clock.advance(AccountWatch::kCheckInterval);
        const bool told = waitOnClock(
            clock,
            [this] {
                auto *card = m_app->findChild<AccessNoticeCard *>(QStringLiteral("access-moved-card"));
                return card && card->isVisible();
            },
            kRevocationMs);
        QVERIFY2(told, qPrintable(QStringLiteral("the window shows \"%1\" (tunnel %2) a check interval after the move")
                                      .arg(hero->title(), tunnelStatusName(tunnel.status()))));
        auto *card = m_app->findChild<AccessNoticeCard *>(QStringLiteral("access-moved-card"));
        QCOMPARE(card->titleLabel()->text(), QStringLiteral("接入已转移到另一台电脑"));
        QCOMPARE(card->textLabel()->text(),
                 QStringLiteral("您的账号已在另一台电脑上登录，接入已转移到那台电脑，本机的连接已断开。"));
        QVERIFY(!hero->isVisible());
        QCOMPARE(tunnel.status(), TunnelStatus::disconnected);
        QVERIFY(state.isLoggedIn());
        QTRY_COMPARE_WITH_TIMEOUT(tunnelUpSince(), qint64(0), 10000);
        expectNothingLeft();
        savePng(m_app.get(), QStringLiteral("gui-tunnel-e2e-access-moved"));

        // The reconnect asks first; saying no leaves everything as it is.
        gui::click(m_app.get(), QStringLiteral("access-moved-reconnect"));
        if (QTest::currentTestFailed())
            return;
        gui::click(m_app.get(), QStringLiteral("confirmCancel"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(card->button()->isEnabled(), gui::kWaitMs);
        QVERIFY(card->isVisible());
        QCOMPARE(*m_starts, 0);

        // Yes: a configuration for this computer's key, and the tunnel up with it.
        gui::click(m_app.get(), QStringLiteral("access-moved-reconnect"));
        if (QTest::currentTestFailed())
            return;
        gui::click(m_app.get(), QStringLiteral("confirmOk"));
        if (QTest::currentTestFailed())
            return;
        const bool up = waitOnClock(
            clock, [&tunnel] { return tunnel.status() == TunnelStatus::connected; }, kConnectMs);
        QVERIFY2(up, qPrintable(tunnel.lastError().value_or(tunnelStatusName(tunnel.status()))));
        QCOMPARE(*m_starts, 1);
        QTRY_COMPARE_WITH_TIMEOUT(hero->title(), QStringLiteral("连接正常"), gui::kWaitMs);
        QVERIFY(!card->isVisible());
        QCOMPARE(state.notices().accessMoved(), std::nullopt);
        QCOMPARE(echo(QStringLiteral("10.77.0.10"), 4001, "back here\n"), QByteArray("back here\n"));
        report = cliStatus(first, &text);
        QCOMPARE(report.value(QStringLiteral("access")).toString(), QStringLiteral("current"));

        gui::click(m_app.get(), QStringLiteral("tunnel-toggle"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(waitOnClock(
            clock, [&tunnel] { return tunnel.status() == TunnelStatus::disconnected; }, kConnectMs));
        QTRY_COMPARE_WITH_TIMEOUT(tunnelUpSince(), qint64(0), 10000);
        closeGui();
        expectNothingLeft();
    }

    void revocationWhileConnectedSignsOut()
    {
        const QString data = newDataDir(QStringLiteral("revoked"));
        QVERIFY(signIn(data, QStringLiteral("zhang.wei"), QStringLiteral("13800000001")));
        openGui(data);
        TunnelHero *hero = homeHero();
        QVERIFY2(hero, "the home shows no tunnel card");
        QTRY_COMPARE_WITH_TIMEOUT(hero->title(), QStringLiteral("连接断开"), gui::kWaitMs);

        // Connected through the card, after the disclosure shown before a first connect.
        gui::click(m_app.get(), QStringLiteral("tunnel-toggle"));
        if (QTest::currentTestFailed())
            return;
        gui::click(m_app.get(), QStringLiteral("tunnelPrivacyAccept"));
        if (QTest::currentTestFailed())
            return;
        TunnelService &tunnel = m_services->tunnelService();
        const bool up = QTest::qWaitFor([&tunnel] { return tunnel.status() == TunnelStatus::connected; }, kConnectMs);
        QVERIFY2(up, qPrintable(tunnel.lastError().value_or(tunnelStatusName(tunnel.status()))));
        QTRY_COMPARE_WITH_TIMEOUT(hero->title(), QStringLiteral("连接正常"), gui::kWaitMs);
        QCOMPARE(*m_starts, 1);
        QVERIFY(tunnelUpSince() > 0);
        QCOMPARE(echo(QStringLiteral("10.77.0.10"), 4001, "employee bytes\n"), QByteArray("employee bytes\n"));
        savePng(m_app.get(), QStringLiteral("gui-tunnel-e2e-connected-employee"));

        Session &state = m_services->session();
        std::optional<TunnelStatus> statusAtSignOut;
        QObject signOutWatch; // ends the connection below with this scope, also on a failed check
        connect(&state, &Session::changed, &signOutWatch, [&] {
            if (!statusAtSignOut && !state.isLoggedIn())
                statusAtSignOut = tunnel.status();
        });
        // The dev controls are the test's (root's) own, like the cloud's certificate they use.
        std::optional<AsRoot> root;
        root.emplace();
        const QJsonObject suspended = m_bed.cloud->dev(QStringLiteral("POST"), QStringLiteral("/status"),
                                                       {{QStringLiteral("target"), QStringLiteral("account")},
                                                        {QStringLiteral("account"), QStringLiteral("zhang.wei")},
                                                        {QStringLiteral("status"), QStringLiteral("suspended")}});
        root.reset();
        QVERIFY2(!suspended.contains(QStringLiteral("_error")), qPrintable(QJsonDocument(suspended).toJson()));

        // No foreground change and no click: only the periodic check can notice.
        const bool signedOut = QTest::qWaitFor([this] { return m_app->rootState() == u"login"; }, kRevocationMs);
        QVERIFY2(signedOut, qPrintable(QStringLiteral("still %1, tunnel %2 after the account was suspended")
                                           .arg(m_app->rootState(), tunnelStatusName(tunnel.status()))));
        QVERIFY2(statusAtSignOut.has_value(), "signed out without a change of the session");
        QCOMPARE(*statusAtSignOut, TunnelStatus::disconnected);
        QVERIFY(gui::waitFor<QWidget>(m_app.get(), QStringLiteral("loginScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(currentNotice(m_app.get()), kAccountRevoked, gui::kWaitMs);
        savePng(m_app.get(), QStringLiteral("gui-tunnel-e2e-revoked-login"));

        QCOMPARE(tunnel.status(), TunnelStatus::disconnected);
        QVERIFY(!state.isLoggedIn());
        QCOMPARE(*m_starts, 1);
        QTRY_COMPARE_WITH_TIMEOUT(tunnelUpSince(), qint64(0), 10000);
        expectNothingLeft();
        closeGui();
        expectNothingLeft();
    }
};

QTEST_MAIN(GuiTunnelE2eTest)
#include "tst_gui_tunnel_e2e.moc"
