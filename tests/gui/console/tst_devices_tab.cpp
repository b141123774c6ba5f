// The devices tab, the device detail sheet and the add-device dialog against the local cloud:
// the list with its filters and search, every device action checked in the cloud afterwards,
// claiming with both reply forms, what each role may do, and a failed refresh that keeps the
// list. Saves PNGs of the tab, of the sheet for each device state and of the claim's success
// view in Chinese and English.
#include "app/api/api.h"
#include "app/base/velmora_translator.h"
#include "app/screens/console/add_device_dialog.h"
#include "app/screens/console/device_card_delegate.h"
#include "app/screens/console/device_detail_sheet.h"
#include "app/screens/widgets/notice.h"
#include "tests/gui/console/console_gui_fixture.h"
#include "tests/support/a11y_check.h"
#include "tests/support/layout_fit.h"
#include "tests/support/task_capture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrlQuery>
#include <QtTest>

// One cloud process serves all the slots, and some of them change devices in it. Qt Test runs
// slots in the order of their declaration: the tests that need VL-GW-1003 offline and VL-GW-1004
// awaiting stand before deviceActions, which unbinds the one and revokes the other. Later tests
// use serial numbers that are still listed after it. Keep this in mind when moving a slot or
// choosing a device for a new one.
class DevicesTabTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    void listFiltersAndSearch()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        // The expected numbers come from the API and not from constants, so the test follows the
        // demo data when that changes.
        const QList<Device> all = recordsFrom<Device>(AWAIT_TASK(session.state().api().devices()));
        int gateways = 0, online = 0, clients = 0;
        for (const Device &d : all) {
            // The tab lists gateways only; access clients come in the same reply and must be left
            // out of both the total and the online count.
            if (d.isClient()) {
                ++clients;
                continue;
            }
            ++gateways;
            online += d.online ? 1 : 0;
        }
        // Without at least one client in the reply, the row count below would also match a tab
        // that forgot to leave clients out.
        QVERIFY2(clients > 0, "the demo organization lists its access clients among its devices");
        console::Home home(session);
        DevicesTab *tab = home.devices();
        QVERIFY(tab);
        QCOMPARE(tab->devices().rowCount(), gateways);
        QCOMPARE(gui::waitFor<QLabel>(tab, QStringLiteral("devicesSubtitle"))->text(),
                 QStringLiteral("%1 台 · 在线 %2 台").arg(gateways).arg(online));
        QVERIFY(gui::waitFor<QPushButton>(tab, QStringLiteral("devicesAdd")));

        QVERIFY(console::rowOf(*tab, QStringLiteral("VL-GW-1004")) >= 0); // awaiting, shown under "全部"
        // The three serial numbers stand for three states: a gateway awaiting its first contact is
        // not offline to this filter, and neither is an online one.
        gui::click(tab, QStringLiteral("devicesFilterOffline"));
        QVERIFY(console::rowOf(*tab, QStringLiteral("VL-GW-1003")) >= 0);
        QCOMPARE(console::rowOf(*tab, QStringLiteral("VL-GW-1004")), -1);
        QCOMPARE(console::rowOf(*tab, QStringLiteral("VL-GW-1001")), -1);
        gui::click(tab, QStringLiteral("devicesFilterOnline"));
        QVERIFY(console::rowOf(*tab, QStringLiteral("VL-GW-1001")) >= 0);
        QCOMPARE(console::rowOf(*tab, QStringLiteral("VL-GW-1003")), -1);
        gui::click(tab, QStringLiteral("devicesFilterAll"));
        // shown() is the filtered view of devices(); with the filter back on "all" both have the
        // same number of rows.
        QCOMPARE(tab->shown().rowCount(), gateways);

        // Search by overlay address, and by serial number in another case.
        gui::type(tab, QStringLiteral("devicesSearch"), QStringLiteral("10.77.0.1"));
        QVERIFY(console::rowOf(*tab, QStringLiteral("VL-GW-1001")) >= 0);
        QCOMPARE(console::rowOf(*tab, QStringLiteral("VL-GW-1004")), -1);
        gui::type(tab, QStringLiteral("devicesSearch"), QStringLiteral("vl-gw-1002"));
        // The whole list is compared here, so the search must find this gateway and leave nothing
        // else.
        QCOMPARE(console::shownSerials(*tab), QStringList{QStringLiteral("VL-GW-1002")});
        gui::type(tab, QStringLiteral("devicesSearch"), QStringLiteral("no such device"));
        QCOMPARE(gui::waitFor<QLabel>(tab, QStringLiteral("devicesMessage"))->text(), QStringLiteral("暂无设备"));
        // Either form of an empty result is accepted: the list hidden, or still there without
        // rows.
        QVERIFY(!tab->listView()->isVisibleTo(tab) || tab->shown().rowCount() == 0);
        // The search text has to go, or the cards clicked below would stay filtered out.
        gui::waitFor<QLineEdit>(tab, QStringLiteral("devicesSearch"))->clear();

        // A click on a card opens its sheet; from the keyboard Enter does, once.
        QListView *list = tab->listView();
        const QModelIndex first = tab->shown().index(console::rowOf(*tab, QStringLiteral("VL-GW-1001")), 0);
        // visualRect gives a position in the viewport, which for a card scrolled out of sight lies
        // outside it, so the click would miss.
        list->scrollTo(first);
        // Item views receive mouse events through their viewport, and visualRect is in its
        // coordinates; a click sent to the view itself would be off.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
        // The sheet is a top-level window and not a child of the tab, hence the search without a
        // parent.
        auto *sheet = gui::waitFor<DeviceDetailSheet>(nullptr, QStringLiteral("deviceDetailSheet"));
        QVERIFY(sheet);
        QCOMPARE(sheet->device().sn, QStringLiteral("VL-GW-1001"));
        gui::click(sheet, QStringLiteral("deviceClose"));
        QTRY_VERIFY(!visibleSheet());
        list->setFocus();
        list->setCurrentIndex(tab->shown().index(console::rowOf(*tab, QStringLiteral("VL-GW-1002")), 0));
        QTest::keyClick(list, Qt::Key_Return);
        sheet = gui::waitFor<DeviceDetailSheet>(nullptr, QStringLiteral("deviceDetailSheet"));
        QVERIFY(sheet);
        QCOMPARE(sheet->device().sn, QStringLiteral("VL-GW-1002"));
        // A Return key handled in two places would open two sheets on top of each other, and the
        // lookup by name would not show it.
        QCOMPARE(sheetCount(), 1);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!visibleSheet());
    }

    // What each device state offers in its sheet; PNGs of the tab and each sheet.
    void sheetPerState_data()
    {
        // Only the language varies; the devices and their states are the same in each row. The
        // row's tag becomes the last part of the file names.
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh") << QStringLiteral("zh_CN");
        QTest::newRow("en") << QStringLiteral("en_US");
        QTest::newRow("ko") << QStringLiteral("ko_KR");
    }
    void sheetPerState()
    {
        QFETCH(QString, locale);
        gui::Session session(m_cloud, locale, {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        console::Home home(session);
        DevicesTab *tab = home.devices();
        QVERIFY(tab);
        VELMORA_VERIFY_A11Y(home.app.get());
        QVERIFY_LAYOUT_FITS(home.app.get(), QStringLiteral("devices ") + QTest::currentDataTag());
        gui::savePng(home.app.get(), QStringLiteral("devices_tab_") + QTest::currentDataTag());
        // What one gateway's sheet must and must not show. The lists need not be complete: a name
        // in neither is simply not checked, as with deviceMoveSite for the offline gateway. The
        // state is only used to name the picture.
        struct Expect {
            const char *sn, *state;
            QStringList shown, hidden;
        };
        // The states change what is on offer: an awaiting gateway can only have its reservation
        // revoked and is not unbound or retired, suspended swaps suspend for resume, and retired
        // keeps unbind alone of these actions.
        const QList<Expect> expects{
            {"VL-GW-1001",
             "online",
             {"deviceSuspend", "deviceMoveSite", "deviceWake", "deviceUnbind", "deviceRetire", "deviceConsole"},
             {"deviceResume", "deviceRevoke", "deviceWebAdmin", "prebind-checklist"}},
            {"VL-GW-1003",
             "offline",
             {"deviceSuspend", "deviceUnbind", "deviceRetire", "prebind-checklist"},
             {"deviceWake", "deviceResume"}},
            {"VL-GW-1004",
             "awaiting",
             {"deviceRevoke", "prebind-checklist"},
             {"deviceMoveSite", "deviceUnbind", "deviceRetire", "deviceWake"}},
            {"VL-GW-1005", "suspended", {"deviceResume", "deviceUnbind", "deviceRetire"}, {"deviceSuspend"}},
            {"VL-GW-1006", "retired", {"deviceUnbind"}, {"deviceRetire", "deviceSuspend", "deviceResume"}},
        };
        // Each sheet is closed before the next is opened, because the lookup by object name could
        // otherwise return the previous device's sheet.
        for (const Expect &e : expects) {
            const QString sn = QString::fromLatin1(e.sn);
            const int row = console::rowOf(*tab, sn);
            QVERIFY2(row >= 0, e.sn);
            tab->openRow(row);
            auto *sheet = gui::waitFor<DeviceDetailSheet>(nullptr, QStringLiteral("deviceDetailSheet"));
            QVERIFY(sheet);
            // The name goes into the message, as one failing line would otherwise stand for many
            // buttons.
            for (const QString &name : e.shown)
                QVERIFY2(visibleChild(sheet, name), qPrintable(sn + QStringLiteral(" lacks ") + name));
            // visibleChild is also false for a child that does not exist, so the sheet may either
            // hide the widget or not create it.
            for (const QString &name : e.hidden)
                QVERIFY2(!visibleChild(sheet, name), qPrintable(sn + QStringLiteral(" shows ") + name));
            VELMORA_VERIFY_A11Y(sheet);
            // The NAT type in words, not the cloud's identifier.
            if (sn == u"VL-GW-1001")
                QCOMPARE(gui::waitFor<QLabel>(sheet, QStringLiteral("factNatType"))->text(),
                         velmoraTr(QStringLiteral("全锥形")));
            gui::savePng(sheet, QStringLiteral("device_sheet_%1_%2")
                                    .arg(QString::fromLatin1(e.state), QString::fromLatin1(QTest::currentDataTag())));
            // reject() closes the sheet as dismissing it would, without depending on a button.
            sheet->reject();
            QTRY_VERIFY(!visibleSheet());
        }
    }

    // An organization viewer reads the console: the device's changes and "add employee" are
    // offered disabled with the reason, the profile's role tag says viewer.
    void viewerReadsOnly()
    {
        gui::Session session(m_cloud, QStringLiteral("en_US"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("viewer@velmora.demo")));
        console::Home home(session);
        DevicesTab *tab = home.devices();
        QVERIFY(tab);
        // A QVERIFY failing inside openSheet returns from that helper only and this test goes on,
        // so the sheet is fetched and checked again here.
        openSheet(tab, QStringLiteral("VL-GW-1001"));
        DeviceDetailSheet *sheet = visibleSheet();
        QVERIFY(sheet);
        QCOMPARE(gui::waitFor<QLabel>(sheet, QStringLiteral("deviceReadOnly"))->text(),
                 velmoraTr(QStringLiteral("只读账号：不能更改设备")));
        // findChild also finds hidden widgets. The pointer is tested first, so a missing button
        // fails with its name instead of being dereferenced.
        for (const char *name : {"deviceSuspend", "deviceMoveSite", "deviceWake", "deviceUnbind", "deviceRetire"}) {
            auto *b = sheet->findChild<QPushButton *>(QString::fromLatin1(name));
            QVERIFY2(b && !b->isEnabled(), name);
            // The reason is the accessible description, so a screen reader can tell why the button
            // does not respond.
            QCOMPARE(b->accessibleDescription(), velmoraTr(QStringLiteral("只读账号")));
        }
        // Opening the web console changes no device, so it stays enabled for a viewer.
        QVERIFY(sheet->findChild<QPushButton *>(QStringLiteral("deviceConsole"))->isEnabled());
        QVERIFY_LAYOUT_FITS(home.app.get(), QStringLiteral("viewer's device sheet"));
        gui::savePng(sheet, QStringLiteral("device_sheet_viewer_en"));
        sheet->reject();
        QTRY_VERIFY(!visibleSheet());

        // Tabs are selected by position: 2 holds the employees, 4 the account.
        home.home->select(2);
        auto *add = gui::waitFor<QPushButton>(home.home->tab(2), QStringLiteral("membersAdd"));
        QVERIFY(add);
        // The reason is awaited before the enabled state is read. A button that is disabled just
        // for the moment, without the viewer's reason, would otherwise pass.
        QTRY_VERIFY_WITH_TIMEOUT(add->accessibleDescription() == velmoraTr(QStringLiteral("只读账号")), gui::kWaitMs);
        QVERIFY(!add->isEnabled());
        home.home->select(4);
        QCOMPARE(gui::waitFor<QLabel>(home.home->tab(4), QStringLiteral("accountRole"))->text(),
                 velmoraTr(QStringLiteral("只读管理员")));
    }

    // Runs each device action through the sheet and reads its effect back from the cloud, not just
    // from the interface. The order matters: VL-GW-1001 is suspended, resumed, moved and woken,
    // each step needing it active again, while the actions that end a device's service go to three
    // other gateways.
    void deviceActions()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        console::Home home(session);
        DevicesTab *tab = home.devices();
        QVERIFY(tab);
        const QString gw = QStringLiteral("VL-GW-1001");

        // Disabling asks first, naming the device; cancelled, nothing changes.
        openSheet(tab, gw);
        // With a null parent the helpers are not bound to the tab; the sheet and its questions are
        // windows of their own.
        gui::click(nullptr, QStringLiteral("deviceSuspend"));
        auto *question = gui::waitFor<QDialog>(nullptr, QStringLiteral("suspendConfirm"));
        QVERIFY(question);
        QVERIFY(gui::waitFor<QLabel>(question, QStringLiteral("confirmText"))->text().contains(gw));
        // Cancel is the default button, so a stray Enter does not disable a gateway.
        QVERIFY(gui::waitFor<QPushButton>(question, QStringLiteral("confirmCancel"))->isDefault());
        gui::click(question, QStringLiteral("confirmCancel"));
        // The wait of 0 makes this a single look at each turn; QTRY_VERIFY does the repeating
        // until the question has gone.
        QTRY_VERIFY(!gui::waitFor<QDialog>(nullptr, QStringLiteral("suspendConfirm"), 0));
        QCOMPARE(cloudField(gw, "status"), QStringLiteral("active"));
        // Cancelling the question leads back to the sheet, which is still open and has to be
        // closed before act() opens its own.
        visibleSheet()->reject();
        QTRY_VERIFY(!visibleSheet());
        QVERIFY(act(tab, gw, QStringLiteral("deviceSuspend"), QStringLiteral("confirmOk"), QStringLiteral("已停用")));
        QCOMPARE(cloudField(gw, "status"), QStringLiteral("suspended"));
        // Resuming asks no question, so the answer is left empty. It also restores the status that
        // the following steps start from.
        QVERIFY(act(tab, gw, QStringLiteral("deviceResume"), {}, QStringLiteral("已恢复")));
        QCOMPARE(cloudField(gw, "status"), QStringLiteral("active"));

        // Change site: the picker lists the sites; dismissing it changes nothing.
        QString target;
        // The picker's buttons are named after the site's id, which is known only at run time, so
        // it is looked up by the site's name.
        for (const Site &s : tab->sites()) {
            if (s.name == u"杭州仓库")
                target = s.id;
        }
        QVERIFY(!target.isEmpty());
        openSheet(tab, gw);
        gui::click(nullptr, QStringLiteral("deviceMoveSite"));
        gui::click(nullptr, QStringLiteral("sitePickerCancel"));
        // Only the picker closes; the sheet beneath it stays.
        QVERIFY(visibleSheet());
        // This also proves that the gateway does not stand at the target site yet; otherwise the
        // comparison after the move would say nothing.
        QVERIFY(cloudField(gw, "site_name") != u"杭州仓库");
        visibleSheet()->reject();
        QTRY_VERIFY(!visibleSheet());
        QVERIFY(act(tab, gw, QStringLiteral("deviceMoveSite"), QStringLiteral("site_") + target,
                    QStringLiteral("已改站点")));
        QCOMPARE(cloudField(gw, "site_name"), QStringLiteral("杭州仓库"));
        // The row found is one of the filtered view, while at() takes a row of the full list. The
        // two can differ: if the filter left out the first two devices, shown row 0 would be row 2
        // of the source. mapToSource makes the conversion.
        QCOMPARE(
            tab->devices().at(tab->shown().mapToSource(tab->shown().index(console::rowOf(*tab, gw), 0)).row()).siteName,
            QStringLiteral("杭州仓库"));

        // Wake-on-LAN: "发送" waits for an address; the cloud counts the command.
        const qint64 woken = console::cloudDevice(m_cloud, gw).value(QStringLiteral("wol_count")).toInteger();
        // The steps are spelled out instead of using act(), which has no place for typing an
        // address between opening the dialog and sending.
        openSheet(tab, gw);
        gui::click(nullptr, QStringLiteral("deviceWake"));
        auto *send = gui::waitFor<QPushButton>(nullptr, QStringLiteral("wakeSend"));
        QVERIFY(send && !send->isEnabled());
        // The spaces around the address are deliberate: pasted text often carries them and the
        // command must still go through.
        gui::type(nullptr, QStringLiteral("wakeMac"), QStringLiteral("  AA:BB:CC:DD:EE:01 "));
        // Created just before sending, so that the reload waited for is the one that follows the
        // command.
        QSignalSpy loaded(tab, &DevicesTab::loaded);
        gui::click(nullptr, QStringLiteral("wakeSend"));
        QVERIFY(loaded.wait(gui::kWaitMs));
        QCOMPARE(currentNotice(tab), QStringLiteral("唤醒指令已下发"));
        // Compared with the earlier count, so commands sent before do not matter: from 0 it must
        // reach 1, from 3 it must reach 4. A command sent twice fails as well.
        QCOMPARE(console::cloudDevice(m_cloud, gw).value(QStringLiteral("wol_count")).toInteger(), woken + 1);

        // A refused action keeps the sheet open with the cloud's reason.
        openSheet(tab, gw);
        gui::click(nullptr, QStringLiteral("deviceWake"));
        gui::type(nullptr, QStringLiteral("wakeMac"), QStringLiteral("not-a-mac"));
        // The text is not blank, so the button lets it through and the refusal comes from the
        // cloud.
        gui::click(nullptr, QStringLiteral("wakeSend"));
        // The notice is looked for on the sheet and not on the tab, which lies beneath it.
        // visibleSheet() is called again at each poll.
        QTRY_VERIFY_WITH_TIMEOUT(currentNotice(visibleSheet()).startsWith(u"操作失败："), gui::kWaitMs);
        QVERIFY(visibleChild(visibleSheet(), QStringLiteral("deviceWake")));
        visibleSheet()->reject();
        QTRY_VERIFY(!visibleSheet());

        // Destructive actions ask first, naming the device; cancelling sends nothing.
        const QString retiring = QStringLiteral("VL-GW-1002");
        openSheet(tab, retiring);
        gui::click(nullptr, QStringLiteral("deviceRetire"));
        // The label's text must contain the serial number, so that the person sees which gateway
        // the question is about.
        auto *text = gui::waitFor<QLabel>(nullptr, QStringLiteral("confirmText"));
        QVERIFY(text && text->text().contains(retiring));
        gui::click(nullptr, QStringLiteral("confirmCancel"));
        // A gateway still active in the cloud shows that the cancelled question did not retire it.
        QCOMPARE(cloudField(retiring, "status"), QStringLiteral("active"));
        visibleSheet()->reject();
        QTRY_VERIFY(!visibleSheet());
        QVERIFY(
            act(tab, retiring, QStringLiteral("deviceRetire"), QStringLiteral("confirmOk"), QStringLiteral("已退役")));
        QCOMPARE(cloudField(retiring, "status"), QStringLiteral("retired"));

        // Unbinding has three effects to check: the claim is gone, the status is back to stock and
        // the gateway has left the list. act() returns after the reload, so the list can be read
        // without another wait.
        const QString unbinding = QStringLiteral("VL-GW-1003");
        QVERIFY(
            act(tab, unbinding, QStringLiteral("deviceUnbind"), QStringLiteral("confirmOk"), QStringLiteral("已解绑")));
        QCOMPARE(console::cloudDevice(m_cloud, unbinding).value(QStringLiteral("claimed")).toBool(), false);
        QCOMPARE(cloudField(unbinding, "status"), QStringLiteral("stock"));
        QCOMPARE(console::rowOf(*tab, unbinding), -1);

        // This gateway is reserved but has not been online, so it offers revoking where others
        // offer unbinding.
        const QString reserved = QStringLiteral("VL-GW-1004");
        QVERIFY(act(tab, reserved, QStringLiteral("deviceRevoke"), QStringLiteral("confirmOk"),
                    QStringLiteral("已撤销预约")));
        QCOMPARE(console::cloudDevice(m_cloud, reserved).value(QStringLiteral("claimed")).toBool(), false);
        QCOMPARE(console::rowOf(*tab, reserved), -1);
    }

    // Every row has a serial number of its own, because a claim stays in the shared cloud and the
    // same device could not be claimed afresh by the next row. The last column tells which of the
    // two reply forms to expect.
    void claim_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("sn");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("awaiting");
        QTest::newRow("awaiting first online, zh")
            << QStringLiteral("zh_CN") << QStringLiteral("VL-GW-2001") << QStringLiteral("40817263") << true;
        QTest::newRow("online at once") << QStringLiteral("zh_CN") << QStringLiteral("VL-GW-2002")
                                        << QStringLiteral("51928374") << false;
        QTest::newRow("awaiting first online, en")
            << QStringLiteral("en_US") << QStringLiteral("VL-GW-2003") << QStringLiteral("62039485") << true;
    }
    // Walks one dialog from blank input through a wrong code to a successful claim. After the
    // refusals the cloud is asked whether the device is still unclaimed, so a request sent too
    // early would be noticed.
    void claim()
    {
        QFETCH(QString, locale);
        QFETCH(QString, sn);
        QFETCH(QString, code);
        QFETCH(bool, awaiting);
        gui::Session session(m_cloud, locale, {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        console::Home home(session);
        DevicesTab *tab = home.devices();
        QVERIFY(tab);
        gui::click(tab, QStringLiteral("devicesAdd"));
        auto *dialog = gui::waitFor<AddDeviceDialog>(nullptr, QStringLiteral("addDeviceDialog"));
        QVERIFY(dialog);
        // Blank fields are refused before anything is sent.
        gui::type(dialog, QStringLiteral("addDeviceSerial"), QStringLiteral("   "));
        gui::click(dialog, QStringLiteral("addDeviceOk"));
        // Compared right after the click without waiting, so this refusal must come from the
        // dialog itself. Three spaces have to count as no serial number.
        QCOMPARE(dialog->errorText(), velmoraTr(QStringLiteral("请输入设备序列号")));
        gui::type(dialog, QStringLiteral("addDeviceSerial"), sn);
        gui::click(dialog, QStringLiteral("addDeviceOk"));
        QCOMPARE(dialog->errorText(), velmoraTr(QStringLiteral("请输入校验码")));
        // Not busy means that no request is on its way; the cloud's record confirms it.
        QVERIFY(!dialog->busy());
        QCOMPARE(console::cloudDevice(m_cloud, sn).value(QStringLiteral("claimed")).toBool(), false);
        // A wrong code: the cloud's message, nothing claimed.
        gui::type(dialog, QStringLiteral("addDeviceCode"), QStringLiteral("00000000"));
        gui::click(dialog, QStringLiteral("addDeviceOk"));
        // The dialog has to be done with the request and show a message; only then does the
        // cloud's record tell the result of the wrong code.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->busy() && !dialog->errorText().isEmpty(), gui::kWaitMs);
        QCOMPARE(console::cloudDevice(m_cloud, sn).value(QStringLiteral("claimed")).toBool(), false);

        gui::type(dialog, QStringLiteral("addDeviceCode"), code);
        // Created before the submit, since the list may reload as soon as the claim has succeeded.
        QSignalSpy loaded(tab, &DevicesTab::loaded);
        // Enter in the code field submits; a second Enter while the claim runs sends nothing more.
        auto *codeField = gui::waitFor<QLineEdit>(dialog, QStringLiteral("addDeviceCode"));
        QTest::keyClick(codeField, Qt::Key_Return);
        // How far the claim has come by now depends on timing: still running, success view shown,
        // or dialog already closed. Each of them proves that Enter submitted the form.
        QVERIFY(dialog->busy() || dialog->showsSuccess() || !dialog->isVisible());
        QTest::keyClick(codeField, Qt::Key_Return);
        // A device that has not been online yet leaves the dialog open with a checklist until
        // "done" is clicked. For one that is online at once the test goes straight on to the
        // reload.
        if (awaiting) {
            QTRY_VERIFY_WITH_TIMEOUT(dialog->showsSuccess(), gui::kWaitMs);
            QVERIFY(gui::waitFor<QWidget>(dialog, QStringLiteral("prebind-checklist")));
            // Every step in the dialog's language, the last one naming the serial number.
            const auto steps = dialog->findChildren<QLabel *>(QStringLiteral("prebind-step"));
            // The number is fixed on purpose: a step added to or dropped from the checklist has to
            // be changed here too.
            QCOMPARE(steps.size(), 4);
            QVERIFY(steps.last()->text().endsWith(sn));
            if (locale.startsWith(u"en"))
                QVERIFY2(steps.last()->text().startsWith(u"4. Still offline"), qPrintable(steps.last()->text()));
            // The placeholder is filled in after translation. The lookup goes by the source text,
            // with {sn} still in it.
            QCOMPARE(gui::waitFor<QLabel>(dialog, QStringLiteral("addDeviceSuccessSerial"))->text(),
                     velmoraTr(QStringLiteral("序列号 {sn}")).replace(QStringLiteral("{sn}"), sn));
            VELMORA_VERIFY_A11Y(dialog);
            // The first two letters of the locale name the picture: zh_CN gives zh. The two rows
            // that get here differ in language, so neither overwrites the other's file.
            gui::savePng(dialog, QStringLiteral("add_device_success_") + locale.left(2));
            gui::click(dialog, QStringLiteral("addDeviceDone"));
        }
        // wait() takes only a signal that arrives from here on, so the reload has to follow the
        // closing of the success view and not its appearance.
        QVERIFY(loaded.wait(gui::kWaitMs));
        const QJsonObject record = console::cloudDevice(m_cloud, sn);
        QCOMPARE(record.value(QStringLiteral("claimed")).toBool(), true);
        // A device that came online at once has no such state in its record; a missing JSON value
        // reads as an empty string, which equals QString().
        QCOMPARE(record.value(QStringLiteral("state")).toString(),
                 awaiting ? QStringLiteral("awaiting_first_online") : QString());
        // Until the first contact the site is only planned and is kept in a field of its own.
        const QString site = awaiting ? record.value(QStringLiteral("prebind_site_name")).toString()
                                      : record.value(QStringLiteral("site_name")).toString();
        QVERIFY(!site.isEmpty());
        QCOMPARE(currentNotice(tab),
                 velmoraTr(QStringLiteral("设备已添加到站点「{site}」")).replace(QStringLiteral("{site}"), site));
        QVERIFY(console::rowOf(*tab, sn) >= 0);
    }

    // The two rights do not go together: an organization's admin may add devices but gets no web
    // admin button, the superadmin has it the other way round, and the viewer has neither.
    void roles_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("mayAdd");
        QTest::addColumn<bool>("webAdmin");
        QTest::newRow("admin") << QStringLiteral("admin@velmora.demo") << true << false;
        QTest::newRow("superadmin") << QStringLiteral("super@velmora.demo") << false << true;
        QTest::newRow("org_viewer") << QStringLiteral("viewer@velmora.demo") << false << false;
    }
    void roles()
    {
        QFETCH(QString, account);
        QFETCH(bool, mayAdd);
        QFETCH(bool, webAdmin);
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, account));
        console::Home home(session);
        DevicesTab *tab = home.devices();
        QVERIFY(tab);
        // The right is checked twice, as the tab's own answer and as the button a person sees,
        // since either could be changed without the other.
        QCOMPARE(tab->mayAdd(), mayAdd);
        QCOMPARE(visibleChild(tab, QStringLiteral("devicesAdd")), mayAdd);
        // The empty state's button follows the same rule.
        auto *emptyAdd = tab->findChild<QPushButton *>(QStringLiteral("devicesEmptyAdd"));
        QVERIFY(emptyAdd);
        // While devices are listed the empty state is not on display, so isVisible() would be
        // false for every account. isHidden() reads the button's own setting and tells the roles
        // apart.
        QCOMPARE(!emptyAdd->isHidden(), mayAdd);
        // The suspended gateway VL-GW-1005 is not touched by deviceActions, so it is still listed
        // here.
        tab->openRow(console::rowOf(*tab, QStringLiteral("VL-GW-1005")));
        auto *sheet = gui::waitFor<DeviceDetailSheet>(nullptr, QStringLiteral("deviceDetailSheet"));
        QVERIFY(sheet);
        QCOMPARE(visibleChild(sheet, QStringLiteral("deviceWebAdmin")), webAdmin);
        QVERIFY(visibleChild(sheet, QStringLiteral("deviceConsole")));
        // The web console: busy while its link is fetched; when it cannot be opened the sheet,
        // where the person is, says so.
        session.opener().fails = true;
        auto *console = sheet->findChild<QPushButton *>(QStringLiteral("deviceConsole"));
        gui::click(sheet, QStringLiteral("deviceConsole"));
        // Looked at directly after the click, before anything waits for the reply, as this is the
        // only moment at which the button is sure to be busy.
        QVERIFY(!console->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(currentNotice(sheet), velmoraTr(QStringLiteral("无法打开管理后台，请使用浏览器访问")),
                                  gui::kWaitMs);
        // The button must be usable again after a failure, so that the person can retry.
        QVERIFY(console->isEnabled());
        QVERIFY(currentNotice(tab).isEmpty());
        // Set back before the next click, which is expected to succeed and to be recorded by the
        // opener.
        session.opener().fails = false;
        if (webAdmin) {
            gui::click(sheet, QStringLiteral("deviceWebAdmin"));
            // The link is fetched first, so the wait is for an entry in the list; last() may not
            // be called on an empty one.
            QTRY_VERIFY_WITH_TIMEOUT(!session.opener().opened.isEmpty(), gui::kWaitMs);
            QVERIFY(session.opener().opened.last().toString().contains(QStringLiteral("view=devices")));
        }
        sheet->reject();
        QTRY_VERIFY(!visibleSheet());
    }

    // An organization without devices: its tab says so with a button to add one; the heading keeps
    // its lines together and every text fits, in each language.
    void emptyOrganization_data()
    {
        // Three languages, because the layout checks depend on the length of the texts.
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh") << QStringLiteral("zh_CN");
        QTest::newRow("en") << QStringLiteral("en_US");
        QTest::newRow("ko") << QStringLiteral("ko_KR");
    }
    void emptyOrganization()
    {
        QFETCH(QString, locale);
        gui::Session session(m_cloud, locale, {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("fleet@velmora.demo")));
        console::Home home(session);
        // Tab 1 is the devices tab; the cast fails if another page has taken that position.
        home.home->select(1);
        auto *tab = qobject_cast<DevicesTab *>(home.home->tab(1));
        QVERIFY(tab);
        // Before the load has ended the list is empty in any organization, so the row count proves
        // nothing until loading() is false.
        QTRY_VERIFY_WITH_TIMEOUT(!tab->loading(), gui::kWaitMs);
        QCOMPARE(tab->devices().rowCount(), 0);
        QVERIFY(gui::waitFor<QWidget>(tab, QStringLiteral("devicesEmpty")));
        QVERIFY(gui::waitFor<QPushButton>(tab, QStringLiteral("devicesEmptyAdd")));
        QVERIFY(!tab->listView()->isVisible());
        QVERIFY_LAYOUT_FITS(home.app.get(), QStringLiteral("empty devices tab ") + locale);
        // The title, its count line and the search field sit one under the other, not spread
        // over the room the missing list leaves.
        auto *subtitle = gui::waitFor<QLabel>(tab, QStringLiteral("devicesSubtitle"));
        auto *search = gui::waitFor<QLineEdit>(tab, QStringLiteral("devicesSearch"));
        // A label stretched by the layout is taller than its size hint; two pixels are allowed for
        // rounding.
        QVERIFY(subtitle->height() <= subtitle->sizeHint().height() + 2);
        // The gap between the two widgets, which holds only while both have the same parent, as
        // their positions are relative to it. For a subtitle at y 50 with height 20, bottom() is
        // 69, so a search field at y 80 gives 11 and passes, while one at y 140 gives 71 and
        // fails.
        QVERIFY2(search->y() - subtitle->geometry().bottom() <= 16,
                 qPrintable(QString::number(search->y() - subtitle->geometry().bottom())));
        gui::savePng(home.app.get(), QStringLiteral("devices-empty-") + locale.left(2));
    }

    // "云管理后台" that cannot be opened says so on the sheet the person is on, in each language;
    // the button waits while the link is fetched.
    void consoleFailureOnTheSheet_data()
    {
        // The failure text differs in length between the languages, and the layout is checked with
        // the notice showing.
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh") << QStringLiteral("zh_CN");
        QTest::newRow("en") << QStringLiteral("en_US");
        QTest::newRow("ko") << QStringLiteral("ko_KR");
    }
    void consoleFailureOnTheSheet()
    {
        QFETCH(QString, locale);
        gui::Session session(m_cloud, locale, {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        console::Home home(session);
        DevicesTab *tab = home.devices();
        QVERIFY(tab);
        QListView *list = tab->listView();
        const QModelIndex first = tab->shown().index(console::rowOf(*tab, QStringLiteral("VL-GW-1001")), 0);
        list->scrollTo(first);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
        // No wait here: the sheet is expected to be open when the click returns.
        DeviceDetailSheet *sheet = visibleSheet();
        QVERIFY(sheet);
        session.opener().fails = true;
        auto *console = sheet->findChild<QPushButton *>(QStringLiteral("deviceConsole"));
        QVERIFY(console);
        gui::click(sheet, QStringLiteral("deviceConsole"));
        QVERIFY(!console->isEnabled());
        // Translated once, then compared with the sheet's notice; the session's locale decides the
        // language.
        const QString notice = velmoraTr(QStringLiteral("无法打开管理后台，请使用浏览器访问"));
        QTRY_COMPARE_WITH_TIMEOUT(currentNotice(sheet), notice, gui::kWaitMs);
        QVERIFY(console->isEnabled());
        // A notice on the tab would lie under the sheet and could be missed, so it must not appear
        // there.
        QVERIFY(currentNotice(tab).isEmpty());
        // Measured while the notice is still up, as its text takes room that the sheet has to
        // find.
        QVERIFY_LAYOUT_FITS(home.app.get(), QStringLiteral("sheet with the console's failure ") + locale);
        gui::savePng(sheet, QStringLiteral("device-sheet-console-failed-") + locale.left(2));
        // Back to normal before the sheet closes, so that nothing later in this session meets the
        // failure.
        session.opener().fails = false;
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!visibleSheet());
    }

    // Double clicks delivered as the window system does, to the window under the pointer at each
    // click: on the sheet's Close the second click lands on the list beneath and opens nothing;
    // on "添加设备" the dialog opens active, typing and Esc reach it even after the window beneath
    // was activated by the second click.
    void doubleClicks()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        console::Home home(session);
        DevicesTab *tab = home.devices();
        QVERIFY(tab);
        // The native window is needed, because windowClick delivers events to windows and leaves
        // it to Qt to find the widget.
        QWindow *window = home.app->windowHandle();
        QListView *list = tab->listView();
        const QModelIndex first = tab->shown().index(console::rowOf(*tab, QStringLiteral("VL-GW-1001")), 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
        // Closed sheets are deleted: held by a guard.
        QPointer<DeviceDetailSheet> sheet = visibleSheet();
        QVERIFY(sheet);
        // The positions below are worth taking only once the window system has shown and activated
        // the sheet.
        QTRY_VERIFY(sheet->isActiveWindow());
        // The sheet's Close right over another device's card.
        auto *close = sheet->findChild<QPushButton *>(QStringLiteral("deviceClose"));
        QVERIFY(close);
        // Close may be scrolled out of the sheet's visible part, and a click at its computed
        // position would then hit something else. It has to be scrolled into view before its
        // position is read.
        sheet->findChild<QScrollArea *>()->ensureWidgetVisible(close);
        const QModelIndex beneath = tab->shown().index(console::rowOf(*tab, QStringLiteral("VL-GW-1002")), 0);
        list->scrollTo(beneath);
        const QPoint card = list->viewport()->mapToGlobal(list->visualRect(beneath).center());
        // Shifts the sheet by the distance between the two centres. With the sheet at (100, 100),
        // Close at (300, 500) and the card at (340, 420), the sheet goes to (140, 20) and Close
        // lands on (340, 420).
        sheet->move(sheet->pos() + card - close->mapToGlobal(close->rect().center()));
        // The move may take effect late and a few pixels off, so it is polled with a tolerance.
        QTRY_VERIFY((close->mapToGlobal(close->rect().center()) - card).manhattanLength() < 8);
        // Read again after the move, so the click hits Close where it really is; the next check
        // makes sure that the point is still over the intended card.
        const QPoint target = close->mapToGlobal(close->rect().center());
        QCOMPARE(list->indexAt(list->viewport()->mapFromGlobal(target)), beneath);

        // Ten seconds past the last timestamp used by Qt Test, so that the first click below does
        // not pair with an earlier one.
        int t = QTest::lastMouseTimestamp + 10000;
        windowClick(sheet->windowHandle(), target, t);
        // By now the sheet may be hidden or already deleted; the guard is null in the second case,
        // so it is tested first.
        QVERIFY(!sheet || !sheet->isVisible());
        // The same point, but now delivered to the main window, which is under the pointer once
        // the sheet has gone. t has moved on by only 60 ms since the first press, so Qt can take
        // the two as a double click.
        windowClick(window, target, t);
        QCoreApplication::processEvents();
        QCOMPARE(sheetCount(), 0);
        // A click of its own there, later, does open that card.
        t += 10000;
        // Shows that the quiet second click was ignored for its timing and not because the card
        // cannot be clicked at this point.
        windowClick(window, target, t);
        QTRY_VERIFY(visibleSheet());
        QCOMPARE(visibleSheet()->device().sn, QStringLiteral("VL-GW-1002"));
        QTest::keyClick(visibleSheet(), Qt::Key_Escape);
        QTRY_VERIFY(!visibleSheet());

        // "停用", double-clicked: the first click asks; the second, landing on the question's
        // confirming button, is no answer: the question stays, the gateway stays active.
        list->scrollTo(first);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
        sheet = visibleSheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isActiveWindow());
        auto *suspend = sheet->findChild<QPushButton *>(QStringLiteral("deviceSuspend"));
        QVERIFY(suspend);
        sheet->findChild<QScrollArea *>()->ensureWidgetVisible(suspend);
        // Both clicks use this one point, as a hand that double-clicks does not move.
        const QPoint onSuspend = suspend->mapToGlobal(suspend->rect().center());
        t += 10000;
        windowClick(sheet->windowHandle(), onSuspend, t);
        // Guarded like the sheet, since the question may be deleted once it has closed.
        QPointer<QDialog> question = gui::waitFor<QDialog>(nullptr, QStringLiteral("suspendConfirm"));
        QVERIFY(question);
        auto *ok = question->findChild<QPushButton *>(QStringLiteral("confirmOk"));
        // Moves the question so that its confirming button lies under the pointer, the worst place
        // for the second click. The shift is worked out as for the sheet above.
        question->move(question->pos() + onSuspend - ok->mapToGlobal(ok->rect().center()));
        QTRY_VERIFY(ok->rect().contains(ok->mapFromGlobal(onSuspend)));
        // No time is added to t: by its timestamps the press comes 30 ms after the first release,
        // however long the question really took to open and move.
        windowClick(question->windowHandle(), onSuspend, t);
        QVERIFY(question && question->isVisible());
        QVERIFY(sheet && sheet->isVisible());
        // The cloud is asked as well, because an accepted click would have suspended the gateway
        // even if the windows looked unchanged.
        QCOMPARE(deviceStatus(QStringLiteral("VL-GW-1001")), QStringLiteral("active"));
        // Esc goes to the widget that has the focus, as a real key would, and to the question if
        // none has; keyClick needs a widget.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : question.data(), Qt::Key_Escape);
        QTRY_VERIFY(!question || !question->isVisible());
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!visibleSheet());
        QCOMPARE(deviceStatus(QStringLiteral("VL-GW-1001")), QStringLiteral("active"));

        // "添加设备", double-clicked; the window system then activates the window clicked twice.
        auto *add = tab->findChild<QPushButton *>(QStringLiteral("devicesAdd"));
        QVERIFY(add && add->isVisible());
        const QPoint onAdd = add->mapToGlobal(add->rect().center());
        t += 10000;
        windowClick(window, onAdd, t);
        QPointer<QDialog> dialog = gui::waitFor<QDialog>(nullptr, QStringLiteral("addDeviceDialog"));
        QVERIFY(dialog);
        // Sent to the main window although the dialog is already open, as can happen when the
        // second click was on its way.
        windowClick(window, onAdd, t);
        home.app->activateWindow();
        QCoreApplication::processEvents();
        // Activation has to come back to the dialog by itself, or typing would go to the window
        // that it blocks.
        QTRY_VERIFY(dialog->isActiveWindow());
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        QTRY_COMPARE(QApplication::focusWidget(), dialog->findChild<QLineEdit *>(QStringLiteral("addDeviceSerial")));
        // Typed into whatever has the focus and then read from the serial field, so the test fails
        // if the keys end up elsewhere.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("VL-GW-9"));
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("addDeviceSerial"))->text(), QStringLiteral("VL-GW-9"));
        // Counts the dialogs by name, since a second one opened by the second click would hide
        // behind a lookup that returns just one.
        int dialogs = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            dialogs += w->objectName() == QStringLiteral("addDeviceDialog") && w->isVisible() ? 1 : 0;
        QCOMPARE(dialogs, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        // The clicks above ran on a clock of their own. Moving Qt Test's clock past it keeps later
        // clicks from going back in time or pairing with these.
        QTest::lastMouseTimestamp = t + 10000;
    }

    // Compares the list before and after a refresh that fails and a retry that succeeds. Serial
    // numbers and selection are checked after the failure, selection and scroll position after the
    // retry.
    void failedRefreshKeepsTheList()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        console::Home home(session);
        DevicesTab *tab = home.devices();
        QVERIFY(tab);
        const QStringList before = console::shownSerials(*tab);
        // Row 1 and not row 0, so that a selection reset to the start is noticed. It is set before
        // the scrolling, because making a card current can scroll the list.
        tab->listView()->setCurrentIndex(tab->shown().index(1, 0));
        QScrollBar *scroll = tab->listView()->verticalScrollBar();
        // If all cards fitted into the view, the scroll position would be 0 throughout and the
        // last check could not fail.
        QVERIFY(scroll->maximum() > 0);
        scroll->setValue(scroll->maximum() / 2);
        // Read back from the scroll bar, so the later comparison uses the value it really took.
        const int scrolled = scroll->value();
        // With a count of 1 only the refresh meets the error; the retry after it gets a normal
        // reply.
        m_cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/fault"),
                    QJsonObject{{QStringLiteral("path"), QStringLiteral("/api/v1/console/devices")},
                                {QStringLiteral("count"), 1},
                                {QStringLiteral("kind"), QStringLiteral("5xx")},
                                {QStringLiteral("status"), 503}});
        QSignalSpy loaded(tab, &DevicesTab::loaded);
        gui::click(tab, QStringLiteral("devicesRefresh"));
        QVERIFY(loaded.wait(gui::kWaitMs));
        QVERIFY2(tab->errorText().startsWith(u"加载失败："), qPrintable(tab->errorText()));
        // The tab shows the same text that errorText() returns, in the label used for the empty
        // search result too.
        QCOMPARE(gui::waitFor<QLabel>(tab, QStringLiteral("devicesMessage"))->text(), tab->errorText());
        QCOMPARE(console::shownSerials(*tab), before);
        QCOMPARE(tab->listView()->currentIndex().row(), 1);
        // The retry uses the spy created above: wait() looks for a new signal each time, so the
        // failed load's one does not count.
        gui::click(tab, QStringLiteral("devicesRetry"));
        QVERIFY(loaded.wait(gui::kWaitMs));
        QCOMPARE(tab->errorText(), QString());
        // A refresh keeps where the list was scrolled to and the selected card.
        QCOMPARE(tab->listView()->currentIndex().row(), 1);
        QCOMPARE(scroll->value(), scrolled);
    }

private:
    // One click at global (press, release), to window as the window system delivers it, t
    // milliseconds on: two such clicks within the double-click time make a double click.
    static void windowClick(QWindow *window, const QPoint &global, int &t)
    {
        // The event carries both positions: the local one leads Qt to the widget in this window,
        // the global one is where the pointer stands on the screen.
        const QPointF local = window->mapFromGlobal(global);
        // t is a reference and grows by 60 for each click, 30 before the press and 30 before the
        // release. Two calls in a row are therefore close enough for a double click, and a caller
        // adds 10000 to keep clicks apart.
        t += 30;
        qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, t);
        t += 30;
        // The buttons still held are none at a release, while the button that caused it is the
        // left one.
        qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, t);
        QCoreApplication::processEvents();
    }

    // The device's state as the cloud keeps it.
    QString deviceStatus(const QString &sn) const
    {
        // The query is encoded in full, so a serial number with reserved characters would still
        // arrive whole.
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("sn"), sn);
        return m_cloud.dev(QStringLiteral("GET"), QStringLiteral("/_dev/device?") + q.toString(QUrl::FullyEncoded))
            .value(QStringLiteral("status"))
            .toString();
    }

    // Closed sheets can remain among the top-level widgets until they are deleted, so hidden ones
    // are passed over. Returns null if none is open, which the callers use to wait for the
    // closing.
    static DeviceDetailSheet *visibleSheet()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *s = qobject_cast<DeviceDetailSheet *>(w); s && s->isVisible())
                return s;
        }
        return nullptr;
    }
    // Counts the visible sheets, since visibleSheet() stops at the first and cannot show that
    // there are two.
    static int sheetCount()
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<DeviceDetailSheet *>(w) && w->isVisible() ? 1 : 0;
        return n;
    }
    // Several children may share a name; one that is visible is enough. isVisibleTo asks whether
    // the child would show if root did, so the answer does not depend on root itself being on the
    // screen. False as well if no child has the name.
    static bool visibleChild(QWidget *root, const QString &name)
    {
        const auto children = root->findChildren<QWidget *>(name);
        for (QWidget *c : children) {
            if (c->isVisibleTo(root))
                return true;
        }
        return false;
    }
    // A missing key or a value that is not a string gives an empty string, so this suits text
    // fields only; counters and flags are read from the record directly.
    QString cloudField(const QString &sn, const char *key) const
    {
        return console::cloudDevice(m_cloud, sn).value(QString::fromLatin1(key)).toString();
    }
    // Fails the running test if the device is not listed or no sheet appears, but cannot end it:
    // QVERIFY returns from this helper, and the caller carries on.
    void openSheet(DevicesTab *tab, const QString &sn)
    {
        const int row = console::rowOf(*tab, sn);
        QVERIFY2(row >= 0, qPrintable(sn));
        tab->openRow(row);
        QVERIFY(gui::waitFor<DeviceDetailSheet>(nullptr, QStringLiteral("deviceDetailSheet")));
    }
    // Opens sn's sheet, presses action (then answer in the dialog it opens, when given) and waits
    // for the notice and the reloaded list.
    bool act(DevicesTab *tab, const QString &sn, const QString &action, const QString &answer, const QString &notice)
    {
        openSheet(tab, sn);
        // The spy stands before the click, so a quick reply cannot reload the list unnoticed.
        QSignalSpy loaded(tab, &DevicesTab::loaded);
        gui::click(nullptr, action);
        if (!answer.isEmpty())
            gui::click(nullptr, answer);
        if (!loaded.wait(gui::kWaitMs))
            return false;
        // Success means three things together: the list has reloaded, the sheet has closed and the
        // tab shows the expected notice. The warning prints the notice found, as the caller's
        // QVERIFY only reports false.
        if (visibleSheet() || currentNotice(tab) != notice) {
            qWarning("after %s: notice %s", qPrintable(action), qPrintable(currentNotice(tab)));
            return false;
        }
        return true;
    }

    DevcloudProcess m_cloud{QStringList{QStringLiteral("--prep-seconds"), QStringLiteral("0")}};
};

QTEST_MAIN(DevicesTabTest)
#include "tst_devices_tab.moc"
