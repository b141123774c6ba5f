// The access screens against the real local cloud: an administrator's first connect creates the
// access client, its key matches what the cloud lists, and the refresh before a later connect
// keeps the configuration; an employee's page fetches the configuration for the account's key.
#include "app/access/admin_access.h"
#include "app/access/employee_access.h"
#include "app/screens/access/access_tab.h"
#include "app/screens/access/employee_access_page.h"
#include "app/screens/access/employee_home.h"
#include "app/screens/access/tunnel_toggle_button.h"
#include "app/tunnel/tunnel_keys.h"
#include "tests/support/gui_session.h"
#include "tests/support/task_capture.h"

#include <QPushButton>

class AccessDevcloudTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    void administratorFirstConnect()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        session.probe->handshakeSource = []() -> std::optional<QDateTime> { return QDateTime::currentDateTimeUtc(); };
        session.services->tunnelDisclosure().setAccepted();

        AccessTab tab(*session.services);
        tab.resize(430, 860);
        tab.show();
        QVERIFY(QTest::qWaitFor([&] { return tab.shownCard() == QLatin1String("setup"); }, gui::kWaitMs));
        gui::click(&tab, QStringLiteral("access-connect"));
        TunnelService &tunnel = session.services->tunnelService();
        QVERIFY(QTest::qWaitFor([&] { return tunnel.status() == TunnelStatus::connected; }, gui::kWaitMs));
        QVERIFY(QTest::qWaitFor([&] { return tab.shownCard() == QLatin1String("tunnel"); }, gui::kWaitMs));

        AdminAccess &model = tab.model();
        QVERIFY(model.clientId());
        QVERIFY(model.serverPub());
        QVERIFY(AdminAccess::confValue(*model.conf()));
        QCOMPARE(session.controllers->last()->starts.last().config, *model.conf());
        QCOMPARE(session.state().activeAdminClientId(), model.clientId());

        // The cloud lists this user's windows client with the stored key.
        QVERIFY(gui::waitFor<QWidget>(&tab, QStringLiteral("tunnel-hero")));
        AWAIT_TASK(model.checkStale());
        QVERIFY(!model.stale());

        // A later connect refreshes against the cloud and keeps the stored private key.
        const auto text = AWAIT_TASK(model.prepareConnect());
        QVERIFY(text);
        QCOMPARE(AdminAccess::confValue(*text), AdminAccess::confValue(*model.conf()));
        QVERIFY(text->contains(QStringLiteral("Endpoint = ")));
        gui::savePng(&tab, QStringLiteral("access_tab_devcloud_connected"));
    }

    void employeeFetches()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("demo-employee")));
        QCOMPARE(session.state().userType(), UserType::employee);
        EmployeeHome home(*session.services);
        home.resize(430, 720);
        home.show();
        EmployeeAccessPage *page = home.accessPage();
        QVERIFY(QTest::qWaitFor([&] { return page->shownCard() == QLatin1String("tunnel"); }, gui::kWaitMs));
        const QString conf = *page->model().conf();
        const TunnelKeyPair pair = AWAIT_TASK(session.services->tunnelKeys().forAccount(session.state().contextKey()));
        QVERIFY(conf.contains(QStringLiteral("PrivateKey = ") + pair.priv));
        QCOMPARE(page->model().cachedConf(), conf);
    }

private:
    DevcloudProcess m_cloud{{QStringLiteral("--prep-seconds"), QStringLiteral("0")}};
};

QTEST_MAIN(AccessDevcloudTest)
#include "tst_access_devcloud.moc"
