/*
 * Tests the application's root widget, from its stored start-up state to what the user sees,
 * against one local cloud process that the whole class shares. The session tests that open the
 * window build a gui::Session, put the tunnel into a known state, show VelmoraApp and wait for its
 * rootState() to become "home" or "login". Resuming is tested with two sessions one after the
 * other on the same data directory: the first signs in and goes away, the second starts from what
 * it left there. Because the cloud is shared, a test that suspends an account or a membership sets
 * it back to active for the tests after it.
 */
#include "app/screens/home/home_screen.h"
#include "app/screens/login/login_screen.h"
#include "app/screens/root/account_watch_view.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/notice.h"
#include "app/session/identity_steps.h"
#include "tests/support/fake_clock.h"
#include "tests/support/gui_session.h"
#include "tests/support/task_capture.h"

#include <QtTest>

// The root's decisions against the local cloud: a stored session resumes with the running tunnel,
// a signed-out computer keeps no tunnel, and the reasons and notices of revocations are shown.
class VelmoraRootTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this once before the other tests and runs none of them when it fails, so a cloud
    // that does not start is reported once, with its own error text.
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    void windowCaption_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("caption");
        QTest::newRow("chinese") << true << QStringLiteral("沃岚通-异地组网 v1.3.50+63");
        QTest::newRow("other") << false << QStringLiteral("velmora v1.3.50+63");
    }

    // The expected captions spell out the version, so a new version number has to be entered in
    // the data rows as well.
    void windowCaption()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, caption);
        QCOMPARE(VelmoraApp::windowCaption(chinese), caption);
    }

    void storedSessionResumesWithRunningTunnel()
    {
        QTemporaryDir dir;
        {
            // The inner scope ends the first session before the second one opens the same
            // directory, so the two never use the stored files at the same time.
            gui::Session first(m_cloud, QStringLiteral("zh_CN"), dir.path(), true);
            QVERIFY(first.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        }
        // This session never calls signIn(), so the home screen can be reached only through what
        // the first session stored.
        gui::Session second(m_cloud, QStringLiteral("zh_CN"), dir.path());
        *second.initialStage = QStringLiteral("connected");
        // The handshake is always as new as the current time, so the running tunnel does not look
        // stale however long the test takes.
        second.probe->handshakeSource = [] { return std::optional<QDateTime>(QDateTime::currentDateTimeUtc()); };
        VelmoraApp app(*second.services);
        app.show();
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("home"), gui::kWaitMs);
        QVERIFY(gui::waitFor<AccountWatchView>(&app, QStringLiteral("accountWatchView")));
        QVERIFY(gui::waitFor<HomeScreen>(&app, QStringLiteral("homeScreen")));
        QCOMPARE(second.state().account(), QStringLiteral("admin@velmora.demo"));
        TunnelService &tunnel = second.services->tunnelService();
        QTRY_COMPARE_WITH_TIMEOUT(tunnel.status(), TunnelStatus::connected, gui::kWaitMs);
        // The tunnel reads as connected although no start was ever requested: the app took over
        // the running one instead of starting it again.
        QCOMPARE(second.controllers->last()->count(QStringLiteral("startVpn")), 0);
    }

    void watchGoesOnWhileTheWindowIsHidden()
    {
        QTemporaryDir dir;
        {
            gui::Session first(m_cloud, QStringLiteral("zh_CN"), dir.path(), true);
            QVERIFY(first.signIn(m_cloud, QStringLiteral("viewer@velmora.demo")));
        }
        auto clock = std::make_unique<FakeClock>();
        // The plain pointer is taken before the clock moves into the session. The session owns the
        // clock from then on, so the pointer is good only while that session lives.
        FakeClock *time = clock.get();
        gui::Session second(m_cloud, QStringLiteral("zh_CN"), dir.path(), false, std::nullopt, nullptr,
                            std::move(clock));
        *second.initialStage = QStringLiteral("connected");
        // The handshake follows the fake clock, so it stays fresh when the test moves the time on.
        // A fixed time would age by the same 15 seconds.
        second.probe->handshakeSource = [time] { return std::optional<QDateTime>(time->now()); };
        VelmoraApp app(*second.services);
        app.show();
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("home"), gui::kWaitMs);
        TunnelService &tunnel = second.services->tunnelService();
        QTRY_COMPARE_WITH_TIMEOUT(tunnel.status(), TunnelStatus::connected, gui::kWaitMs);

        // The window goes to the tray; the account is suspended meanwhile.
        app.hide();
        // Sets the account's status through the cloud's development endpoint and returns true when
        // the answer holds no "_error" entry.
        const auto setStatus = [this](const QString &status) {
            QJsonObject body;
            body.insert(QStringLiteral("target"), QStringLiteral("account"));
            body.insert(QStringLiteral("account"), QStringLiteral("viewer@velmora.demo"));
            body.insert(QStringLiteral("status"), status);
            return !m_cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/status"), body)
                        .contains(QStringLiteral("_error"));
        };
        QVERIFY(setStatus(QStringLiteral("suspended")));
        // A failed check returns from the function at once, and the guard still runs then. Without
        // it the viewer account would stay suspended in the shared cloud.
        const auto restore = qScopeGuard([&] { setStatus(QStringLiteral("active")); });

        time->advance(std::chrono::seconds(15));
        QTRY_VERIFY_WITH_TIMEOUT(!second.state().isLoggedIn(), gui::kWaitMs);
        // This compares without waiting, so the tunnel has to be down already when the state first
        // reads as logged out.
        QCOMPARE(tunnel.status(), TunnelStatus::disconnected);
        QVERIFY(second.controllers->last()->count(QStringLiteral("stopVpn")) >= 1);
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("login"), gui::kWaitMs);
    }

    // A sign-in the cloud refuses fails the test where it is made, with the cloud's answer, as soon
    // as the answer comes: it neither hangs nor passes for signed in.
    void refusedSignInFailsTheTest()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"));
        // The expected failure is used up by the next check that runs, which is the one inside
        // signIn(). With Continue the test goes on to the checks below.
        QEXPECT_FAIL("", "the cloud refuses a wrong password", Continue);
        const bool signedIn = session.signIn(m_cloud, QStringLiteral("admin@velmora.demo"), QStringLiteral("wrong"));
        QVERIFY(!signedIn);
        QVERIFY(!session.state().isLoggedIn());
    }

    void signedOutComputerKeepsNoTunnel()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        session.probe->handshakeSource = [] { return std::optional<QDateTime>(QDateTime::currentDateTimeUtc()); };
        TunnelService &tunnel = session.services->tunnelService();
        // The tunnel is connected directly through the service before the window exists, so the
        // root starts with a tunnel it did not bring up.
        QVERIFY(AWAIT_TASK(tunnel.connect(QStringLiteral("[Interface]\n"), QStringLiteral("test"))));
        VelmoraApp app(*session.services);
        app.show();
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("home"), gui::kWaitMs);
        QCOMPARE(tunnel.status(), TunnelStatus::connected);
        // A sign-out that did not bring the tunnel down itself (a revocation, another window).
        AWAIT_TASK(session.state().signOutWithReason(QStringLiteral("账号已停用，请联系企业管理员")));
        QTRY_COMPARE(app.rootState(), QStringLiteral("login"));
        QTRY_COMPARE_WITH_TIMEOUT(tunnel.status(), TunnelStatus::disconnected, gui::kWaitMs);
        QVERIFY(session.controllers->last()->count(QStringLiteral("stopVpn")) >= 1);
        QTRY_COMPARE(currentNotice(&app), QStringLiteral("账号已停用，请联系企业管理员"));
        // The reason is told once.
        QVERIFY(!session.state().notices().signedOutReason().has_value());
    }

    void revokedMembershipFallsBackWithBanner()
    {
        QTemporaryDir dir;
        QString membership;
        {
            gui::Session first(m_cloud, QStringLiteral("zh_CN"), dir.path(), true);
            QVERIFY(first.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
            const QJsonObject orgs = AWAIT_TASK(first.state().personalApi().organizations());
            const QJsonArray list = Api::_unwrap(orgs).value(u"memberships").toArray();
            // When several memberships are active, the last one in the list is kept.
            for (const QJsonValue &m : list) {
                if (m.toObject().value(u"status").toString() == u"active")
                    membership = m.toObject().value(u"id").toString();
            }
            QVERIFY(!membership.isEmpty());
            auto &tunnel = first.services->tunnelService();
            // The lambda gives the switch its way to take the tunnel down, so the switch itself
            // needs no knowledge of the tunnel service.
            QCOMPARE(AWAIT_TASK(switchOrganizationOrThrow(first.state(), membership,
                                                          [&tunnel] { return tunnel.disconnectForSwitch(); })),
                     SwitchEnd::switched);
            QCOMPARE(first.state().membershipId().value_or(QString()), membership);
        }
        // The membership is suspended while no session is running, so the second session can learn
        // of it only as it resumes.
        QJsonObject body;
        body.insert(QStringLiteral("target"), QStringLiteral("membership"));
        body.insert(QStringLiteral("id"), membership);
        body.insert(QStringLiteral("status"), QStringLiteral("suspended"));
        QVERIFY(!m_cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/status"), body)
                     .contains(QStringLiteral("_error")));

        gui::Session second(m_cloud, QStringLiteral("zh_CN"), dir.path());
        VelmoraApp app(*second.services);
        app.show();
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("home"), gui::kWaitMs);
        // Only the membership is lost: the user stays signed in and is back in the account's own
        // role.
        QVERIFY(!second.state().membershipId().has_value());
        QCOMPARE(second.state().userType(), UserType::admin);
        QTRY_COMPARE_WITH_TIMEOUT(
            currentNotice(&app),
            QStringLiteral("您在该企业的成员身份已被停用或移除，已失去访问该企业网络资源的权限，连接已断开。"),
            gui::kWaitMs);
        QVERIFY(!second.state().notices().banner().has_value());

        // Inserting an existing key replaces its value, so the body keeps its target and id and
        // now sets the membership active.
        body.insert(QStringLiteral("status"), QStringLiteral("active"));
        m_cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/status"), body);
    }

private:
    // No access-node preparation delay: the access pages of the homes connect at once.
    DevcloudProcess m_cloud{QStringList{QStringLiteral("--prep-seconds"), QStringLiteral("0")}};
};

// Supplies main() for this test program. The moc output is included below because a class with
// Q_OBJECT is defined in this source file itself.
QTEST_MAIN(VelmoraRootTest)
#include "tst_velmora_root.moc"
