// The administrator's access tab in each of its cards, the first connect, waiting for the access
// nodes, the stale configuration, revocation, and forgetting the configuration.
#include "app/access/admin_access.h"
#include "app/screens/access/access_tab.h"
#include "app/screens/access/tunnel_hero.h"
#include "app/screens/access/tunnel_preparing_card.h"
#include "app/screens/console/access_rules_screen.h"
#include "app/screens/home/home_factory.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "app/screens/widgets/theme_style.h"
#include "app/session/account_watch.h"
#include "tests/gui/access/access_gui_fixture.h"
#include "tests/support/a11y_check.h"
#include "tests/support/task_capture.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

using namespace access_gui;

namespace {

// Drives the administrator's access tab against the scripted cloud, tunnel control, secure store
// and clock held by the Gui fixture. A test starts its own Gui, puts the stored client and the
// cloud's answers in place, and only then builds the tab, so that the first load already meets
// them. It then waits for a card by name, presses buttons found by object name, and checks the
// tunnel status, the configuration handed to the tunnel, the stored values or the notices. Loads
// and connects finish later in the event loop, so a result is waited for before anything is
// compared directly.
std::unique_ptr<AccessTab> showTab(Gui &gui)
{
    auto tab = std::make_unique<AccessTab>(*gui.services);
    tab->resize(VelmoraApp::kWindowWidth, 860);
    tab->show();
    return tab;
}

// Runs the event loop until the tab reports this card, and gives false after kWaitMs. It returns a
// bool because a QVERIFY in here would leave only this helper, not the test, so callers wrap it
// themselves. It is true at once if the card is already shown, so it can't tell a card that stayed
// from one that came back.
bool waitCard(AccessTab &tab, const QString &card)
{
    return QTest::qWaitFor([&] { return tab.shownCard() == card; }, kWaitMs);
}

} // namespace

// QtTest runs the private slots one by one, and cards() once for each row of cards_data(). Only
// the theme is shared between them; the stored values and cloud answers live in the Gui that each
// test creates.
class AccessTabTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so the cards are built, checked and captured under one
    // theme.
    void initTestCase() { VelmoraApp::applyThemeStyle(ThemeStyle::forCode(QStringLiteral("glass_light"))); }
    void cards_data();
    void cards();
    void firstConnectGeneratesAndConnects();
    void waitingForTheAccessNodesCanBeCancelled();
    void staleConfigurationReconfigures();
    void rulesEntryOpensTheClientsAccessRules();
    void staleCardLeavesTheDisconnectWhileUp();
    void accessMovedWhileUpEndsTheTunnel();
    void revokedCardRechecks();
    void forgetAsksAndRemovesTheConfiguration();
};

// A row names the starting situation, the card it must lead to, that card's title, and whether the
// entry to the access rules is offered. The column types have to match the QFETCH types in
// cards(); the plain literals are stored as QString.
void AccessTabTest::cards_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("rulesEntry");
    QTest::newRow("no configuration") << "none"
                                      << "setup"
                                      << "准备接入企业内网" << false;
    QTest::newRow("stale") << "stale"
                           << "stale"
                           << "本机接入配置已失效" << true;
    QTest::newRow("tunnel card") << "stored"
                                 << "tunnel"
                                 << "连接断开" << true;
    QTest::newRow("revoked") << "revoked"
                             << "revoked"
                             << "已失去访问企业网络资源的权限" << false;
}

void AccessTabTest::cards()
{
    QFETCH(QString, setup);
    QFETCH(QString, card);
    QFETCH(QString, title);
    QFETCH(bool, rulesEntry);
    Gui gui;
    QVERIFY(gui.start());
    // Without a stored client the tab has nothing to check with the cloud, which is the only way
    // the "none" row differs from "tunnel".
    if (setup != QLatin1String("none"))
        gui.storeClient();
    // Only the stale row gives the server a key other than kServerPub. The configuration answer
    // below stays good for that row, so the differing key alone must lead to the stale card.
    gui.serverKnowsKey(setup == QLatin1String("stale") ? QStringLiteral("b3RoZXI=") : kServerPub);
    gui.cloud.reply(cloud::path::conf(kClientId), configRecord());
    // Answers the same path again, now with 403, and has to take the place of the ordinary answer
    // set just above. The server still knows the right key here, so the refusal alone decides the
    // card.
    if (setup == QLatin1String("revoked"))
        gui.cloud.reply(cloud::path::conf(kClientId),
                        QJsonObject{{QStringLiteral("error"), QStringLiteral("终端已停用")},
                                    {QStringLiteral("error_code"), QStringLiteral("device_suspended")}},
                        403);

    auto tab = showTab(gui);
    QVERIFY2(waitCard(*tab, card), qPrintable(tab->shownCard()));
    // The load finishes with the refresh; wait for it so the card is the settled one.
    if (setup != QLatin1String("none"))
        QVERIFY(
            QTest::qWaitFor([&] { return !gui.cloud.requestsTo(cloud::path::conf(kClientId)).isEmpty(); }, kWaitMs));
    // The first wait may have been met by a card drawn from the stored configuration before the
    // refresh. Asking again after the request went out checks that the refresh did not lead to
    // another card.
    QVERIFY(waitCard(*tab, card));
    // The comparisons below don't wait, so updates already queued are handled first.
    QCoreApplication::processEvents();

    // Most cards build the name of their title from the card's name, so "stale" gives
    // "access-stale-card-title". The tunnel card has a fixed name of its own.
    const QString titleName = card == QLatin1String("tunnel") ? QStringLiteral("tunnel-title")
                                                              : QStringLiteral("access-%1-card-title").arg(card);
    QCOMPARE(labelText(tab.get(), titleName), title);
    // The access rules of this client, once it has a configuration and while it is not revoked.
    QCOMPARE(find<QPushButton>(tab.get(), QStringLiteral("access-rules-entry")) != nullptr, rulesEntry);
    // isVisibleTo asks about the section around the slot relative to the tab, so the result
    // doesn't depend on whether the window itself is on screen.
    QCOMPARE(tab->resourcesSlot()->parentWidget()->isVisibleTo(tab.get()), card != QLatin1String("revoked"));
    if (card == QLatin1String("tunnel")) {
        QCOMPARE(labelText(tab.get(), QStringLiteral("tunnel-name")), QStringLiteral("财务室电脑"));
        QVERIFY(find<QPushButton>(tab.get(), QStringLiteral("tunnel-forget")));
        QCOMPARE(labelText(tab.get(), QStringLiteral("restricted-partial")),
                 QStringLiteral("其中以下地址禁止访问：10.66.1.5:502（TCP）"));
    }
    if (card == QLatin1String("revoked"))
        QVERIFY(labelText(tab.get(), QStringLiteral("access-revoked-card-text"))
                    .contains(QStringLiteral("当前终端已被管理员停用")));
    VELMORA_VERIFY_A11Y(tab.get());
    // The four rows lead to four different cards, so no picture overwrites another; the stale row
    // is saved as access_tab_stale.
    savePng(tab.get(), QStringLiteral("access_tab_") + card);
}

void AccessTabTest::firstConnectGeneratesAndConnects()
{
    Gui gui;
    QVERIFY(gui.start());
    // One answer carries both the configuration and the client record. The configuration is
    // exactly storedConf(), so the start can be compared as text, and the name differs from the
    // 财务室电脑 used in other tests, which shows that the card takes it from this answer.
    gui.cloud.reply(cloud::path::clients, QJsonObject{{QStringLiteral("conf"), storedConf()},
                                                      {QStringLiteral("client"),
                                                       QJsonObject{{QStringLiteral("id"), kClientId},
                                                                   {QStringLiteral("name"), QStringLiteral("本机-42")},
                                                                   {QStringLiteral("wg_public_key"), kServerPub}}}});
    auto tab = showTab(gui);
    QVERIFY(waitCard(*tab, QStringLiteral("setup")));
    auto *button = find<QPushButton>(tab.get(), QStringLiteral("access-connect"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(gui.runUntil([&] { return gui.tunnel().status() == TunnelStatus::connected; }));
    QVERIFY(waitCard(*tab, QStringLiteral("tunnel")));
    // One press must start the tunnel once. The count is also checked before the first entry is
    // read.
    QCOMPARE(gui.ctl->starts.size(), 1);
    QCOMPARE(gui.ctl->starts[0].config, storedConf());
    // The id from the answer has to be stored, not just used for this connection.
    QCOMPARE(gui.secure->values.value(gui.key(QStringLiteral("velmora_confid_"))), kClientId);
    // The title may follow the status a little later, so it is waited for.
    QVERIFY(QTest::qWaitFor(
        [&] { return labelText(tab.get(), QStringLiteral("tunnel-title")) == QStringLiteral("连接正常"); }, kWaitMs));
    QCOMPARE(labelText(tab.get(), QStringLiteral("tunnel-name")), QStringLiteral("本机-42"));
}

void AccessTabTest::waitingForTheAccessNodesCanBeCancelled()
{
    Gui gui;
    QVERIFY(gui.start());
    // The answer reports 1 of 3 access nodes ready instead of giving a configuration, which turns
    // the connect into a wait.
    gui.cloud.replies(cloud::path::clients, {preparingAnswer(1, 3)});
    auto tab = showTab(gui);
    QVERIFY(waitCard(*tab, QStringLiteral("setup")));
    QTest::mouseClick(find<QPushButton>(tab.get(), QStringLiteral("access-connect")), Qt::LeftButton);
    QVERIFY(waitCard(*tab, QStringLiteral("preparing")));
    auto *card = find<TunnelPreparingCard>(tab.get(), QStringLiteral("tunnel-preparing-card"));
    QVERIFY(card);
    QCOMPARE(labelText(card, QStringLiteral("preparing-title")), QStringLiteral("正在为企业开通专属安全通道"));
    QCOMPARE(labelText(card, QStringLiteral("preparing-ready")), QStringLiteral("接入节点已就绪 1 / 3"));
    QVERIFY(labelText(card, QStringLiteral("preparing-explanation")).contains(QStringLiteral("通常 2 分钟内完成")));
    // The waited time is measured on the fixture's clock, so two seconds pass without sleeping.
    // The label still needs the event loop to show them.
    gui.clock->advance(std::chrono::seconds(2));
    QVERIFY(QTest::qWaitFor(
        [&] { return labelText(card, QStringLiteral("preparing-waited")) == QStringLiteral("已等待 2 秒"); }, kWaitMs));
    VELMORA_VERIFY_A11Y(tab.get());
    savePng(tab.get(), QStringLiteral("access_tab_preparing"));

    QTest::mouseClick(find<QPushButton>(card, QStringLiteral("preparing-cancel")), Qt::LeftButton);
    QVERIFY(waitCard(*tab, QStringLiteral("setup")));
    // The setup card can be back before the cancelled connect has finished. The notice is read
    // only when the model is no longer busy.
    QVERIFY(gui.runUntil([&] { return !tab->model().busy(); }));
    QVERIFY2(currentNotice(tab.get()).startsWith(QStringLiteral("已取消等待。")), qPrintable(currentNotice(tab.get())));
    // Cancelling must leave no tunnel behind.
    QCOMPARE(gui.tunnel().status(), TunnelStatus::disconnected);
}

void AccessTabTest::rulesEntryOpensTheClientsAccessRules()
{
    Gui gui;
    QVERIFY(gui.start());
    gui.storeClient();
    gui.serverKnowsKey(kServerPub);
    gui.cloud.reply(cloud::path::conf(kClientId), configRecord());
    // As the home has it: the tab made by the home's factory, on the home's page stack.
    QWidget *tab = createAccessTab(*gui.services);
    PageStack stack(tab);
    stack.resize(VelmoraApp::kWindowWidth, 860);
    stack.show();
    // The factory returns a plain QWidget, so the cast both checks what it made and gives access
    // to shownCard().
    auto *access = qobject_cast<AccessTab *>(tab);
    QVERIFY(access);
    QVERIFY2(waitCard(*access, QStringLiteral("tunnel")), qPrintable(access->shownCard()));
    auto *entry = find<QPushButton>(tab, QStringLiteral("access-rules-entry"));
    QVERIFY(entry);
    QTest::mouseClick(entry, Qt::LeftButton);
    // Read right after the click without waiting, so the button has to put the screen on the stack
    // while the click is being handled.
    auto *rules = qobject_cast<AccessRulesScreen *>(stack.top());
    QVERIFY(rules);
    // The rules must be limited to this client. Opening them for the whole organization would also
    // show a rules screen, so both properties are checked.
    QCOMPARE(rules->deviceId(), kClientId);
    QVERIFY(!rules->organizationWide());
}

void AccessTabTest::staleConfigurationReconfigures()
{
    Gui gui;
    QVERIFY(gui.start());
    gui.storeClient();
    gui.serverKnowsKey(QStringLiteral("b3RoZXI="));
    gui.cloud.reply(cloud::path::conf(kClientId), configRecord());
    auto tab = showTab(gui);
    QVERIFY(waitCard(*tab, QStringLiteral("stale")));
    // The new configuration has another endpoint and private key, so the comparison after
    // connecting can't be met by the old one.
    const QString fresh = ClientWgConfig::fromJson(configRecord(QStringLiteral("203.0.113.5:51820")))
                              .toConf(QStringLiteral("bmV3LXByaXZhdGUta2V5LW9mLXRoaXMtY29tcHV0ZXI="));
    // The client record carries the key the server already knows. Once it is stored the two agree
    // again, and the tab can leave the stale card.
    gui.cloud.reply(cloud::path::clients,
                    QJsonObject{{QStringLiteral("conf"), fresh},
                                {QStringLiteral("client"),
                                 QJsonObject{{QStringLiteral("id"), kClientId},
                                             {QStringLiteral("wg_public_key"), QStringLiteral("b3RoZXI=")}}}});
    QTest::mouseClick(find<QPushButton>(tab.get(), QStringLiteral("access-reconfigure")), Qt::LeftButton);
    QVERIFY(gui.runUntil([&] { return gui.tunnel().status() == TunnelStatus::connected; }));
    QVERIFY(waitCard(*tab, QStringLiteral("tunnel")));
    // Reads the latest start, which must use the new text and not the configuration that was in
    // the store.
    QCOMPARE(gui.ctl->starts.last().config, fresh);
    QCOMPARE(gui.secure->values.value(gui.key(QStringLiteral("velmora_confpub_"))), QStringLiteral("b3RoZXI="));
}

void AccessTabTest::staleCardLeavesTheDisconnectWhileUp()
{
    Gui gui;
    QVERIFY(gui.start());
    gui.storeClient();
    gui.cloud.reply(cloud::path::conf(kClientId), configRecord());
    // Up from before; meanwhile another computer of this account regenerated the configuration.
    auto up = capture(gui.tunnel().connect(storedConf(), QStringLiteral("财务室电脑")));
    // connect() is a task that finishes later; capture() keeps its outcome, so the tunnel is
    // surely up before the server's key changes.
    QVERIFY(gui.runUntil([&] { return up->finished; }));
    QCOMPARE(gui.tunnel().status(), TunnelStatus::connected);
    gui.serverKnowsKey(QStringLiteral("b3RoZXI="));
    auto tab = showTab(gui);
    // Waits until the tab has asked for the clients. Without this the tunnel card below could
    // simply be the one shown before the changed key was noticed.
    QVERIFY(gui.runUntil([&] { return !gui.cloud.requestsTo(cloud::path::clients).isEmpty(); }));
    QCoreApplication::processEvents();
    // The key no longer matches, yet the card with the toggle has to stay: the stale card would
    // take away the way to disconnect a running tunnel.
    QVERIFY(waitCard(*tab, QStringLiteral("tunnel")));
    auto *toggle = find<QAbstractButton>(tab.get(), QStringLiteral("tunnel-toggle"));
    QVERIFY(toggle);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(gui.runUntil([&] { return gui.tunnel().status() == TunnelStatus::disconnected; }));
    // Down: now the stale card says what to do next.
    QVERIFY(waitCard(*tab, QStringLiteral("stale")));
}

// While the tunnel runs, another computer of this account generates its configuration: the account
// watch's check finds the key replaced, ends the tunnel, and the stale card offers the new key.
void AccessTabTest::accessMovedWhileUpEndsTheTunnel()
{
    Gui gui;
    QVERIFY(gui.start());
    gui.storeClient();
    gui.serverKnowsKey(kServerPub);
    gui.cloud.reply(cloud::path::conf(kClientId), configRecord());
    auto tab = showTab(gui);
    QVERIFY(waitCard(*tab, QStringLiteral("tunnel")));
    // The tunnel is started directly instead of through the card, as this test is about what
    // happens once it is up.
    auto up = capture(gui.tunnel().connect(storedConf(), QStringLiteral("财务室电脑")));
    QVERIFY(gui.runUntil([&] { return up->finished; }));
    QCOMPARE(gui.tunnel().status(), TunnelStatus::connected);

    // From here the same path refuses with key_replaced, until the good answer is put back further
    // down.
    gui.cloud.reply(
        cloud::path::conf(kClientId),
        QJsonObject{{QStringLiteral("error"), QStringLiteral("本机配置已在其他设备重新生成，请重新生成配置")},
                    {QStringLiteral("error_code"), QStringLiteral("key_replaced")}},
        400);
    // Makes the account watch check now. Nothing is pressed in the tab, so the app itself has to
    // end the tunnel in answer to the refusal.
    gui.services->accountWatch().onForeground();
    QVERIFY(gui.runUntil([&] { return gui.tunnel().status() == TunnelStatus::disconnected; }));
    QVERIFY(waitCard(*tab, QStringLiteral("stale")));
    QVERIFY(gui.state().notices().accessMoved());

    const QString fresh =
        ClientWgConfig::fromJson(configRecord()).toConf(QStringLiteral("bmV3LXByaXZhdGUta2V5LW9mLXRoaXMtY29tcHV0ZXI="));
    gui.cloud.reply(cloud::path::clients,
                    QJsonObject{{QStringLiteral("conf"), fresh},
                                {QStringLiteral("client"),
                                 QJsonObject{{QStringLiteral("id"), kClientId},
                                             {QStringLiteral("wg_public_key"), QStringLiteral("b3RoZXI=")}}}});
    // Set before the button is pressed, since a later check would otherwise meet key_replaced
    // again and undo the new connection.
    gui.cloud.reply(cloud::path::conf(kClientId), configRecord());
    QTest::mouseClick(find<QPushButton>(tab.get(), QStringLiteral("access-reconfigure")), Qt::LeftButton);
    QVERIFY(gui.runUntil([&] { return gui.tunnel().status() == TunnelStatus::connected; }));
    QVERIFY(waitCard(*tab, QStringLiteral("tunnel")));
    QCOMPARE(gui.ctl->starts.last().config, fresh);
    // A successful reconfiguration must also clear the notice, or the user would go on being told
    // that access had moved.
    QCOMPARE(gui.state().notices().accessMoved(), std::nullopt);
}

void AccessTabTest::revokedCardRechecks()
{
    Gui gui;
    QVERIFY(gui.start());
    gui.storeClient();
    gui.serverKnowsKey(kServerPub);
    // The answers are used in order: the first load meets the refusal and the recheck gets the
    // configuration. An extra request in between would use up the second one too early.
    gui.cloud.replies(cloud::path::conf(kClientId),
                      {FakeApiServer::error(403, QStringLiteral("终端已停用"), QStringLiteral("device_suspended")),
                       FakeApiServer::json(configRecord())});
    auto tab = showTab(gui);
    QVERIFY(waitCard(*tab, QStringLiteral("revoked")));
    QVERIFY(!find<QWidget>(tab.get(), QStringLiteral("business-resources-slot")));
    // The administrator restored the device: checking again brings the tunnel card back.
    auto *recheck = find<QPushButton>(tab.get(), QStringLiteral("access-recheck"));
    QVERIFY(recheck);
    // A disabled button ignores clicks, so the press has to wait until the button can be used.
    QVERIFY(QTest::qWaitFor([&] { return recheck->isEnabled(); }, kWaitMs));
    QTest::mouseClick(recheck, Qt::LeftButton);
    QVERIFY(waitCard(*tab, QStringLiteral("tunnel")));
    QVERIFY(!gui.state().notices().accessRevoked());
}

void AccessTabTest::forgetAsksAndRemovesTheConfiguration()
{
    Gui gui;
    QVERIFY(gui.start());
    gui.storeClient();
    gui.serverKnowsKey(kServerPub);
    gui.cloud.reply(cloud::path::conf(kClientId), configRecord());
    auto tab = showTab(gui);
    QVERIFY(waitCard(*tab, QStringLiteral("tunnel")));
    QTest::mouseClick(find<QPushButton>(tab.get(), QStringLiteral("tunnel-forget")), Qt::LeftButton);
    QDialog *dialog = nullptr;
    // The dialog is looked up repeatedly because it may appear after the click has returned. The
    // lambda leaves the pointer in dialog for the checks below.
    QVERIFY(QTest::qWaitFor(
        [&] {
            dialog = tab->findChild<QDialog *>(QStringLiteral("forget-dialog"));
            return dialog && dialog->isVisible();
        },
        kWaitMs));
    QVERIFY(dialog->findChild<QLabel *>() != nullptr);
    auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("confirmOk"));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("删除"));
    // Taken before the answer, because the dialog is deleted afterwards and a plain pointer would
    // dangle. QPointer turns null on deletion, which is what the last wait looks for.
    const QPointer<QDialog> answered(dialog);
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(gui.runUntil([&] { return tab->shownCard() == QLatin1String("setup"); }));
    // The answered dialog goes away instead of staying hidden under the tab.
    QVERIFY(gui.runUntil([&] { return answered.isNull(); }));
    // Forgetting has to clear the configuration, its id and the active client in the state; a
    // leftover could make the tab take this computer as configured again.
    QVERIFY(!gui.secure->values.contains(gui.key(QStringLiteral("velmora_conf_"))));
    QVERIFY(!gui.secure->values.contains(gui.key(QStringLiteral("velmora_confid_"))));
    QVERIFY(!gui.state().activeAdminClientId());
}

// Widgets need the QApplication that this macro sets up. The .moc include after it is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(AccessTabTest)
#include "tst_access_tab.moc"
