// The serial devices screen against the local cloud's gateways, with port pairs in memory and
// bridge workers the test drives: banners, device cards, mappings in each state with counters,
// adding, the delete dialog, and the entry card; PNGs in zh, en and ko at 430 px.
#include "app/screens/root/velmora_app.h"
#include "app/screens/vcom/serial_devices_screen.h"
#include "app/screens/vcom/vcom_entry_card.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "app/vcom/vcom_service.h"
#include "app/vcom/vcom_status_board.h"
#include "tests/support/a11y_check.h"
#include "tests/support/fake_port_pairs.h"
#include "tests/support/fake_vcom_worker.h"
#include "tests/support/gui_session.h"
#include "tests/support/task_capture.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace {

// Plain pointers to the fakes a session works with, filled in by session(). The session's services
// own the fakes, so the pointers must not be used after the session is gone. Declare it before the
// session, as the set-up callback holds a reference to it.
struct Vcom {
    FakePortPairs *pairs = nullptr;
    FakeWorkerLauncher *launcher = nullptr;
};

// Joins the texts of the labels below root, one per line, leaving out those that are hidden.
// Visibility is judged relative to root, so the result does not depend on whether root's own
// window is shown. Without a matching label it is an empty string.
QString labelsText(QWidget *root)
{
    QStringList texts;
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->isVisibleTo(root))
            texts << l->text();
    return texts.join(QLatin1Char('\n'));
}

// Waits until a visible dialog with this object name exists and returns it, or nullptr once the
// time is up. It searches all widgets of the application, so the caller need not know the dialog's
// parent. The result of the wait can be dropped because found says the same.
QDialog *shownDialog(const QString &name)
{
    QDialog *found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget *w : QApplication::allWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->objectName() == name)
                    found = d;
            return found != nullptr;
        },
        gui::kWaitMs);
    return found;
}

} // namespace

class SerialDevicesScreenTest : public QObject {
    Q_OBJECT

    DevcloudProcess m_cloud{{QStringLiteral("--prep-seconds"), QStringLiteral("0")}};

    // Builds a session whose port pairs and bridge launcher are fakes, and leaves pointers to both
    // in vcom. Each test calls it for itself, so mappings and fakes are not carried over; only the
    // cloud is shared.
    std::unique_ptr<gui::Session> session(const QString &locale, Vcom &vcom)
    {
        auto s = std::make_unique<gui::Session>(m_cloud, locale, QString(), true, std::nullopt, nullptr, nullptr,
                                                [&vcom](AppServices::Parts &parts) {
                                                    // FakePortPairs is constructed with the clock, so a
                                                    // clock has to be in place before the pairs are
                                                    // made.
                                                    if (!parts.clock)
                                                        parts.clock = std::make_unique<SystemClock>();
                                                    auto pairs = std::make_unique<FakePortPairs>(*parts.clock);
                                                    // The pointer is read before the move, since the
                                                    // unique_ptr is empty afterwards.
                                                    vcom.pairs = pairs.get();
                                                    parts.portPairs = std::move(pairs);
                                                    auto launcher = std::make_unique<FakeWorkerLauncher>();
                                                    vcom.launcher = launcher.get();
                                                    parts.vcomLauncher = std::move(launcher);
                                                });
        return s;
    }

    // Asks the cloud for the serial devices and returns the id of the one with this serial number.
    // An unknown number gives an empty string, which callers have to check before they build
    // object names from it.
    static QString gatewayId(gui::Session &s, const QString &sn)
    {
        const QList<QJsonObject> devices = AWAIT_TASK(s.state().api().serialDevices(false));
        for (const QJsonObject &d : devices)
            if (SerialDevice::fromJson(d).sn == sn)
                return SerialDevice::fromJson(d).id;
        return {};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    void mappingsInEachState_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh") << "zh_CN";
        QTest::newRow("en") << "en_US";
        QTest::newRow("ko") << "ko_KR";
    }
    // Runs once per language with a new session. Three stored mappings are loaded, each is put
    // into another state by a worker report, the cards are checked, and then COM5 is deleted
    // through the dialog.
    void mappingsInEachState()
    {
        QFETCH(QString, locale);
        Vcom vcom;
        auto s = session(locale, vcom);
        QVERIFY(s->signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        const QString gw1 = gatewayId(*s, QStringLiteral("VL-GW-1001"));
        QVERIFY(!gw1.isEmpty());
        // The storage key depends on the context, so it is read after the sign-in. The mappings
        // have to be stored under it before load() is called.
        const QString key = s->state().contextKey();
        s->services->preferences().setValue(
            VcomService::storageKey(key),
            QStringLiteral(
                R"([{"device_id":"%1","device_name":"总部网关","com":"COM5","pair_n":0,"host":"10.77.0.10","port":4001,"frame":"9600 8N1"},
                             {"device_id":"x2","device_name":"工厂 Modbus 网关","com":"COM6","pair_n":1,"host":"10.77.0.11","port":502,"frame":"19200 8E1"},
                             {"device_id":"x3","device_name":"仓库网关","com":"COM7","pair_n":2,"host":"10.77.0.12","port":4001,"frame":"9600 8N1"}])")
                .arg(gw1));
        // Their pairs are there (a missing one would be made again on loading).
        vcom.pairs->pairs = {{0, QStringLiteral("COM5")}, {1, QStringLiteral("COM6")}, {2, QStringLiteral("COM7")}};
        VcomService &service = s->services->vcomService();
        AWAIT_TASK(service.load(key));
        QCOMPARE(vcom.launcher->workers.size(), 3);
        // All three pairs exist already, so loading issues no install or remove command. The check
        // on the commands after the delete builds on this empty list.
        QVERIFY(vcom.pairs->runs.isEmpty());
        // The last argument picks the worker by its place in the stored list: 0 is COM5, 1 is COM6
        // and 2 is COM7. The two numbers in a report are the bytes sent up and down.
        vcom.launcher->postReport({"running", "", 1024, 1023}, 0);
        vcom.launcher->postReport({"error", "转发桥异常：poll", 1048576, 0}, 1);
        vcom.launcher->postReport({"connecting", "连接断开，重连中", 5, 7}, 2);

        PageStack stack(new QWidget);
        auto *screen = new SerialDevicesScreen(*s->services);
        stack.push(screen);
        stack.setFixedWidth(430);
        stack.resize(430, 1500);
        stack.show();
        // The device cards come from the cloud's answer and appear some time after the screen is
        // shown, so the test waits for one before it looks further.
        QVERIFY(gui::waitFor<QWidget>(screen, QStringLiteral("vcomDevice-") + gw1));
        QTRY_VERIFY(screen->findChild<QWidget *>(QStringLiteral("vcomMapping-COM7")));

        // Looks the card up on each call, so the text is that of the card in the screen at that
        // moment. The card has to exist, as labelsText() uses it without a check.
        auto mappingText = [&](const QString &com) {
            return labelsText(screen->findChild<QWidget *>(QStringLiteral("vcomMapping-") + com));
        };
        const bool zh = locale == QLatin1String("zh_CN");
        // The unit changes at exactly 1024: 1024 bytes up read as 1.0 KB, while 1023 bytes down
        // are still counted in B. In the same way 1048576, which is 1024 times 1024, reads as 1.0
        // MB for COM6.
        QTRY_VERIFY(mappingText("COM5").contains(QStringLiteral("↑ 1.0 KB ↓ 1023 B")));
        QVERIFY(mappingText("COM6").contains(QStringLiteral("↑ 1.0 MB ↓ 0 B")));
        QVERIFY(mappingText("COM7").contains(QStringLiteral("↑ 5 B ↓ 7 B · ")));
        // The state words are compared in Chinese only. The counters above read the same in each
        // language and are checked in all three.
        if (zh) {
            QVERIFY(mappingText("COM5").contains(QStringLiteral("转发中")));
            QVERIFY(mappingText("COM6").contains(QStringLiteral("异常")));
            QVERIFY(mappingText("COM7").contains(QStringLiteral("连接中")));
            QVERIFY(mappingText("COM5").contains(QStringLiteral("已连通 ")));
            QVERIFY(mappingText("COM7").contains(QStringLiteral("未连通 ")));
            // The tunnel is down: the first banner.
            QVERIFY(labelsText(screen).contains(QStringLiteral("未连接企业内网")));
        }
        // Every label fits at 430 px: nothing wider than the screen.
        for (QLabel *l : screen->findChildren<QLabel *>())
            QVERIFY2(!l->isVisible() || l->wordWrap() || l->sizeHint().width() <= 430, qPrintable(l->text()));
        // Mapped gateway: "added"; a device without serial link: "not configured" and no add button.
        auto *mappedCard = screen->findChild<QWidget *>(QStringLiteral("vcomDevice-") + gw1);
        auto *add = mappedCard->findChild<QPushButton *>(QStringLiteral("vcomAdd"));
        QVERIFY(add && !add->isEnabled());
        QVERIFY(mappedCard->findChild<QPushButton *>(QStringLiteral("vcomCopy")));
        // Remembers that the loop met at least one MQTT card. Without it a list with no such
        // device would pass although nothing had been checked.
        bool sawMqttWithoutAddress = false;
        // The object names end in the device's id, so the cards are picked out of all widgets by
        // the start of the name.
        for (QWidget *card : screen->findChildren<QWidget *>()) {
            if (!card->objectName().startsWith(QLatin1String("vcomDevice-")))
                continue;
            const QString text = labelsText(card);
            if (text.contains(QStringLiteral("MQTT"))) {
                QVERIFY(!card->findChild<QPushButton *>(QStringLiteral("vcomCopy")));
                sawMqttWithoutAddress = true;
            }
        }
        QVERIFY(sawMqttWithoutAddress);
        VELMORA_VERIFY_A11Y(&stack);
        // The first two letters of the locale name the picture, so "zh_CN" gives
        // serial_devices_zh.
        gui::savePng(&stack, QStringLiteral("serial_devices_") + locale.left(2));

        // Delete: the dialog with the device's name, then the pair goes.
        vcom.pairs->pairs = {{0, QStringLiteral("COM5")}};
        auto *del = screen->findChild<QWidget *>(QStringLiteral("vcomMapping-COM5"))
                        ->findChild<QPushButton *>(QStringLiteral("vcomDelete"));
        QVERIFY(del);
        del->click();
        // The test goes on after click(), so the dialog has to open without blocking the button's
        // handler.
        auto *dialog = shownDialog(QStringLiteral("vcomDeleteDialog"));
        QVERIFY(dialog);
        if (zh) {
            QVERIFY(labelsText(dialog).contains(QStringLiteral("删除虚拟串口 COM5")));
            QVERIFY(labelsText(dialog).contains(QStringLiteral("将删除本机的 COM5 并停止与 总部网关 的转发。")));
        }
        VELMORA_VERIFY_A11Y(dialog);
        gui::savePng(dialog, QStringLiteral("serial_devices_delete_") + locale.left(2));
        gui::click(dialog, QStringLiteral("confirmOk"));
        QTRY_COMPARE(service.mappings().size(), 2);
        // Comparing the whole list shows that one command ran in the entire test: the removal of
        // pair 0, the one that belongs to COM5.
        QCOMPARE(vcom.pairs->runs, QStringList{"remove 0"});
        QTRY_VERIFY(!screen->findChild<QWidget *>(QStringLiteral("vcomMapping-COM5")));
    }

    // The bridges the window hosts are seen by the user's other processes (velmora-cli vcom list,
    // vcom run's refusal to host them twice), and are no longer once the session has ended.
    void windowPublishesTheBridgesItHosts()
    {
        Vcom vcom;
        auto s = session(QStringLiteral("zh_CN"), vcom);
        QVERIFY(s->signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        // Nothing here calls load(): the app loads the mappings itself, so they have to be stored
        // before it is created.
        s->services->preferences().setValue(
            VcomService::storageKey(s->state().contextKey()),
            QStringLiteral(
                R"([{"device_id":"x1","device_name":"总部网关","com":"COM5","pair_n":0,"host":"10.77.0.10","port":4001,"frame":"9600 8N1"}])"));
        vcom.pairs->pairs = {{0, QStringLiteral("COM5")}};
        VelmoraApp app(*s->services);
        app.show();
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("home"), gui::kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(vcom.launcher->workers.size(), 1, gui::kWaitMs);
        vcom.launcher->postReport({"running", "", 10, 20}, 0);
        // The entry has to exist before the next check, which dereferences the result of read() on
        // every try.
        QTRY_VERIFY_WITH_TIMEOUT(VcomStatusBoard::read(s->dataDir(), QStringLiteral("COM5")).has_value(), gui::kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(VcomStatusBoard::read(s->dataDir(), QStringLiteral("COM5"))->status.state,
                                  QStringLiteral("running"), gui::kWaitMs);
        AWAIT_TASK(s->state().logout());
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("login"), gui::kWaitMs);
        // No waiting here: the entry must be gone by the time the login screen is reached, or
        // other processes would still see a bridge that has ended.
        QVERIFY(!VcomStatusBoard::read(s->dataDir(), QStringLiteral("COM5")).has_value());
    }

    void addsAComPortAndTheEntryCounts()
    {
        Vcom vcom;
        auto s = session(QStringLiteral("zh_CN"), vcom);
        QVERIFY(s->signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        VcomService &service = s->services->vcomService();
        // Nothing is stored for this new session, so the service starts without mappings and the
        // count on the entry card stays hidden.
        AWAIT_TASK(service.load(s->state().contextKey()));
        PageStack stack(new VcomEntryCard(*s->services));
        stack.setFixedWidth(430);
        stack.resize(430, 1400);
        stack.show();
        QVERIFY(!stack.findChild<QLabel *>(QStringLiteral("vcomEntryCount"))->isVisible());
        gui::click(&stack, QStringLiteral("vcomEntry"));
        auto *screen = gui::waitFor<SerialDevicesScreen>(&stack, QStringLiteral("serialDevicesScreen"));
        QVERIFY(screen);
        const QString gw1 = gatewayId(*s, QStringLiteral("VL-GW-1001"));
        auto *card = gui::waitFor<QWidget>(screen, QStringLiteral("vcomDevice-") + gw1);
        QVERIFY(card);
        auto *add = card->findChild<QPushButton *>(QStringLiteral("vcomAdd"));
        QVERIFY(add && add->isEnabled());
        add->click();
        QTRY_COMPARE(service.mappings().size(), 1);
        // With no pair present, the new one gets number 0 and the port name COM3. The notice and
        // the mapping's card have to name the same port.
        QCOMPARE(vcom.pairs->runs, QStringList{"install 0 PortName=COM3 -"});
        QTRY_COMPARE(currentNotice(screen), QStringLiteral("已创建 COM3 ↔ 总部网关，上位机软件里选 COM3 即可"));
        QTRY_VERIFY(screen->findChild<QWidget *>(QStringLiteral("vcomMapping-COM3")));
        // The bridge is started with the gateway's own address. The user entered nothing but the
        // click on the card's button.
        QCOMPARE(vcom.launcher->at(-1)->args.host, std::string("10.77.0.10"));
        // Going back shows the entry card again, whose count has followed the new mapping without
        // the card being made anew.
        stack.pop();
        QTRY_VERIFY(stack.findChild<QLabel *>(QStringLiteral("vcomEntryCount"))->isVisible());
        QCOMPARE(stack.findChild<QLabel *>(QStringLiteral("vcomEntryCount"))->text(),
                 QStringLiteral("1个 COM 口在转发"));
    }
};

QTEST_MAIN(SerialDevicesScreenTest)
#include "tst_serial_devices_screen.moc"
