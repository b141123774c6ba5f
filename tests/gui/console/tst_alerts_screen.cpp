/*
 * Signs in as an administrator once for each language, shows the alerts screen on a page stack and
 * compares what it displays with texts the cloud is known to send. One data-driven test does the
 * work: its rows supply the locale and the expected strings, and the screen's loaded signal marks
 * the end of each load. The same screen then goes through a failing reload, a successful one and
 * the back button, so each stage depends on the state the one before it left. The cloud process is
 * shared by the three rows.
 */
#include "app/console/console_list_models.h"
#include "app/screens/console/alerts_screen.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/page_stack.h"
#include "tests/gui/console/console_gui.h"
#include "tests/support/a11y_check.h"
#include "tests/support/layout_fit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// The alerts screen against the local cloud: the organization's open alerts as cards, the count in
// the title, a reload that fails keeping the cards, back leaving the stack.
class AlertsScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A failure here makes Qt Test skip the remaining slots, so a cloud that did not start is
    // reported once with its own error text.
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    // Qt Test pairs this with the slot of the same name and runs that slot once for each row. The
    // row tags also end up in the PNG names.
    void alertsOfTheOrganization_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("critical");
        QTest::addColumn<QStringList>("messages");
        // The cloud writes its alert messages in the language the client asks for.
        QTest::newRow("zh") << u"zh_CN"_s << u"告警 (4)"_s
                            << u"严重, 仓库网关离线超过 30 分钟, VL-GW-1003, 沃岚演示科技"_s
                            << QStringList({u"有网段路由等待审批"_s, u"工厂 Modbus 网关 CPU 占用超过 85%"_s,
                                            u"仓库网关离线超过 30 分钟"_s, u"总部网关有新固件 2.4.1 可升级"_s});
        QTest::newRow("en")
            << u"en_US"_s << u"Alerts (4)"_s
            << u"Critical, The warehouse gateway has been offline for over 30 minutes, VL-GW-1003, 沃岚演示科技"_s
            << QStringList({u"A network route is waiting for approval"_s,
                            u"The factory Modbus gateway's CPU load is above 85%"_s,
                            u"The warehouse gateway has been offline for over 30 minutes"_s,
                            u"Firmware 2.4.1 is available for the headquarters gateway"_s});
        QTest::newRow("ko") << u"ko_KR"_s << u"알림 (4)"_s
                            << u"심각, 창고 게이트웨이가 30분 넘게 오프라인입니다, VL-GW-1003, 沃岚演示科技"_s
                            << QStringList({u"네트워크 경로가 승인을 기다리고 있습니다"_s,
                                            u"공장 Modbus 게이트웨이의 CPU 사용률이 85%를 넘었습니다"_s,
                                            u"창고 게이트웨이가 30분 넘게 오프라인입니다"_s,
                                            u"본사 게이트웨이에 새 펌웨어 2.4.1을 설치할 수 있습니다"_s});
    }
    void alertsOfTheOrganization()
    {
        QFETCH(QString, locale);
        QFETCH(QString, title);
        QFETCH(QString, critical);
        QFETCH(QStringList, messages);
        gui::Session session(m_cloud, locale, {}, true);
        QVERIFY(session.signIn(m_cloud, u"admin@velmora.demo"_s));
        consolegui::applyTheme();
        // The plain widget is the stack's root page, which is why one page is still counted after
        // the alerts screen has gone.
        PageStack stack(new QWidget);
        stack.resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
        auto *screen = new AlertsScreen(*session.services);
        // Attached before the push, so a load that the push starts cannot finish unseen.
        QSignalSpy loaded(screen, &AlertsScreen::loaded);
        stack.push(screen);
        stack.show();
        QVERIFY(loaded.wait(gui::kWaitMs));
        // The signal also ends a failed load, so the error text has to be checked before the
        // contents mean anything.
        QCOMPARE(screen->errorText(), QString());
        QCOMPARE(screen->title(), title);
        // This pointer is used again after the reload below: the screen has to refill one model,
        // not put a new one in its place.
        const QAbstractItemModel *rows = screen->list()->model();
        QCOMPARE(rows->rowCount(), 4);
        // Newest first; an alert without a message shows its kind.
        QStringList titles;
        for (int i = 0; i < rows->rowCount(); ++i)
            titles << rows->index(i, 0).data().toString();
        QCOMPARE(titles, messages);
        // Row 2 is the offline gateway. Its accessible text joins severity, message, serial number
        // and organization; the organization's name is data and stays untranslated.
        QCOMPARE(rows->index(2, 0).data(Qt::AccessibleTextRole).toString(), critical);
        // Every card is at least as tall as its text and fits the window's width.
        for (int i = 0; i < rows->rowCount(); ++i) {
            const QRect r = screen->list()->visualRect(rows->index(i, 0));
            QVERIFY(r.height() > 40);
            QVERIFY(r.right() <= screen->list()->viewport()->width());
        }
        QCOMPARE(consolegui::cutTexts(&stack), QStringList());
        VELMORA_VERIFY_A11Y(&stack);
        QVERIFY_LAYOUT_FITS(&stack, u"alerts "_s + QTest::currentDataTag());
        gui::savePng(&stack, u"alerts-"_s + QTest::currentDataTag());

        // A reload that fails keeps the cards and says why.
        screen->list()->setCurrentIndex(rows->index(1, 0));
        // Row 1 was made current first, so a reload that drops the selection or resets it to row 0
        // is noticed. Nothing withdraws the fault later, so the test counts on it being used up by
        // this one reload.
        m_cloud.dev(u"POST"_s, u"/_dev/fault"_s,
                    {{u"path"_s, u"/api/v1/console/alerts"_s}, {u"kind"_s, u"5xx"_s}, {u"status"_s, 502}});
        gui::click(screen, u"alertsRefresh"_s);
        QVERIFY(loaded.wait(gui::kWaitMs));
        // The prefix is in the interface language, with Korean as the remaining case; what follows
        // it is not compared, only printed on failure.
        QVERIFY2(screen->errorText().startsWith(locale == u"zh_CN"   ? u"加载失败："_s
                                                : locale == u"en_US" ? u"Load failed: "_s
                                                                     : u"불러오기 실패: "_s),
                 qPrintable(screen->errorText()));
        QCOMPARE(rows->rowCount(), 4);
        QCOMPARE(screen->list()->currentIndex().row(), 1);
        QCOMPARE(gui::waitFor<QLabel>(screen, u"alertsStatus"_s)->text(), screen->errorText());

        // The next reload works again and keeps the current card.
        gui::click(screen, u"alertsRefresh"_s);
        QVERIFY(loaded.wait(gui::kWaitMs));
        QCOMPARE(screen->errorText(), QString());
        QCOMPARE(screen->list()->currentIndex().row(), 1);

        QSignalSpy closed(screen, &AlertsScreen::closed);
        gui::click(screen, u"pageBack"_s);
        // Compared without waiting, so the signal has to be emitted during the click. The page's
        // removal from the stack may take longer and is polled.
        QCOMPARE(closed.count(), 1);
        QTRY_COMPARE(stack.count(), 1);
    }

private:
    DevcloudProcess m_cloud;
};

QTEST_MAIN(AlertsScreenTest)
#include "tst_alerts_screen.moc"
