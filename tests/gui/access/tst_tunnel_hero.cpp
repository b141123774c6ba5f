// The tunnel card: what it shows in each tunnel state, the uptime, the reachable ranges and
// restrictions, the round button's faces and toggle, and the preparing card's texts.
#include "app/screens/access/tunnel_hero.h"
#include "app/screens/access/tunnel_preparing_card.h"
#include "app/screens/access/tunnel_toggle_button.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/prebind_checklist.h"
#include "app/screens/widgets/theme_style.h"
#include "tests/gui/access/access_gui_fixture.h"

#include <QCoro/QCoroTimer>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cmath>

using namespace access_gui;
using Language = VelmoraLocalizations::Language;

namespace {

// Builds a configuration whose peer section ends with allowedLine. That text may itself hold a
// line break, which lets a case add several lines. Both arguments are filled in one pass, so a
// percent sign inside the first is not taken for a placeholder.
QString confWithAllowed(const QString &allowedLine)
{
    return QStringLiteral("[Interface]\nPrivateKey = %1\nAddress = 10.66.0.9/32\n\n[Peer]\nPublicKey = x\n%2\n")
        .arg(kPrivate, allowedLine);
}

// A card on a tunnel driven by the test's own clock, probe and controller. Members are destroyed
// in reverse order, so hero goes before gui, which supplies the tunnel and the disclosure the card
// was built with. Call start() first: until then hero is null and toggle() must not be used.
struct HeroRig {
    Gui gui;
    std::unique_ptr<TunnelHero> hero;
    int prepared = 0;
    std::optional<QString> prepareAnswer = storedConf();

    bool start()
    {
        if (!gui.start())
            return false;
        hero = std::make_unique<TunnelHero>(gui.tunnel(), gui.services->tunnelDisclosure(), Language::Chinese);
        hero->setConf(storedConf());
        hero->setName(QStringLiteral("财务室电脑"));
        // Counts the calls and answers with whatever prepareAnswer holds when the press runs, so a
        // test may change the answer after start(). The lambda keeps a pointer to this rig, which
        // therefore has to stay where it is while the card lives.
        hero->setPrepare([this]() -> QCoro::Task<std::optional<QString>> {
            ++prepared;
            co_return prepareAnswer;
        });
        hero->resize(VelmoraApp::kWindowWidth, hero->sizeHint().height());
        hero->show();
        return true;
    }

    // Looks the button up by object name at each call and gives null when the card has none.
    TunnelToggleButton *toggle() { return hero->findChild<TunnelToggleButton *>(QStringLiteral("tunnel-toggle")); }

    // Reports a missing or disabled button as false at once. Clicking it anyway would do nothing,
    // and the test would fail only later, in a wait that runs out.
    bool press()
    {
        auto *button = toggle();
        if (!button || !button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    // Waits in two steps, because the tunnel can report connected while the card is still
    // finishing the press. Returning after the first step would let a following press() meet a
    // button that is still disabled.
    bool connected()
    {
        return press() && gui.runUntil([this] { return gui.tunnel().status() == TunnelStatus::connected; }) &&
               gui.runUntil([this] { return !hero->isBusy(); });
    }
};

} // namespace

// Tests that need a tunnel each start from a fresh HeroRig, so a changed clock, probe or start
// result is set up in the test that uses it. The others call static functions or build their
// widget directly.
class TunnelHeroTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { VelmoraApp::applyThemeStyle(ThemeStyle::forCode(QStringLiteral("glass_light"))); }
    void uptimeFormat_data();
    void uptimeFormat();
    void reachableRanges_data();
    void reachableRanges();
    void connectedShowsTheUptime();
    void connectedSubtitleByLanguage_data();
    void connectedSubtitleByLanguage();
    void staleTunnel();
    void failedConnect();
    void disconnectFromConnected();
    void failedDisconnectIsRetriedByTheButton();
    void forgetWaitsForTheTunnel();
    void refusedDisclosureOrPreparationDoesNotConnect_data();
    void refusedDisclosureOrPreparationDoesNotConnect();
    void spinnerWhileTheOwnerGenerates();
    void preparingConnectSaysConnecting_data();
    void preparingConnectSaysConnecting();
    void preparingCardTexts_data();
    void preparingCardTexts();
    void preparingCardPng();
    void prebindChecklist();
};

void TunnelHeroTest::uptimeFormat_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("start") << 0 << "0:00";
    // 59 * 60 + 59 is 3599 seconds, the last value shown without an hour part; one second more
    // gives 1:00:00.
    QTest::newRow("59:59") << 59 * 60 + 59 << "59:59";
    QTest::newRow("one hour") << 3600 << "1:00:00";
    QTest::newRow("1:02:03") << 3723 << "1:02:03";
    // Hours keep counting past a day instead of turning into days: 26 * 3600 + 5 is 93605 seconds,
    // shown as 26:00:05. Minutes and seconds stay padded to two digits after the hours.
    QTest::newRow("over a day") << 26 * 3600 + 5 << "26:00:05";
}

void TunnelHeroTest::uptimeFormat()
{
    QFETCH(int, seconds);
    QFETCH(QString, expected);
    QCOMPARE(TunnelHero::formatUptime(std::chrono::seconds(seconds)), expected);
}

// Chips are the ranges still reachable, note is the sentence shown when no chip is left, and
// partial lists the restrictions that take away only a part of a range. An empty expected text
// means that this line has nothing to say.
void TunnelHeroTest::reachableRanges_data()
{
    QTest::addColumn<QString>("allowed");
    QTest::addColumn<QString>("restricted");
    QTest::addColumn<QStringList>("chips");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("partial");
    // Default routes name no particular network, so they give no chip and the card falls back to
    // the same note as a configuration without ranges.
    QTest::newRow("only default routes") << "AllowedIPs = 0.0.0.0/0, ::/0"
                                         << "[]" << QStringList{} << "按站点授权自动下发（连接后生效）" << QString();
    QTest::newRow("no AllowedIPs line") << "PersistentKeepalive = 25"
                                        << "[]" << QStringList{} << "按站点授权自动下发（连接后生效）" << QString();
    QTest::newRow("only range fully covered") << "AllowedIPs = 10.66.0.0/16"
                                              << R"([{"cidr":"10.0.0.0/8","proto":"any","port":0}])" << QStringList{}
                                              << "管理员已限制本账号访问企业内网网段" << QString();
    QTest::newRow("one of two covered") << "AllowedIPs = 10.66.0.0/16, 192.168.10.0/24"
                                        << R"([{"cidr":"192.168.0.0/16","proto":"","port":0}])"
                                        << QStringList{QStringLiteral("10.66.0.0/16")} << QString() << QString();
    // The key is matched without regard to case, and the empty entry between the two commas is
    // skipped, as is the default route. Each restriction covers a smaller range and a single
    // protocol, so the chip stays and both are listed. Port 502 is written after its address,
    // while port 0 stands for no particular port and is left out.
    QTest::newRow("partial restriction")
        << "allowedips=10.66.0.0/16,, 0.0.0.0/0"
        << R"([{"cidr":"10.66.1.5/32","proto":"tcp","port":502},{"cidr":"10.66.2.0/24","proto":"udp","port":0}])"
        << QStringList{QStringLiteral("10.66.0.0/16")} << QString()
        << "其中以下地址禁止访问：10.66.1.5:502（TCP）、10.66.2.0/24（UDP）";
    // Neither line sets the key. The first has no equals sign and a longer word, and the second
    // has nothing before its equals sign, so both ranges are ignored.
    QTest::newRow("not a ranges line") << "AllowedIPsX 10.1.0.0/16\n=AllowedIPs 10.2.0.0/16"
                                       << "[]" << QStringList{} << "按站点授权自动下发（连接后生效）" << QString();
}

void TunnelHeroTest::reachableRanges()
{
    QFETCH(QString, allowed);
    QFETCH(QString, restricted);
    QFETCH(QStringList, chips);
    QFETCH(QString, note);
    QFETCH(QString, partial);
    HeroRig rig;
    QVERIFY(rig.start());
    rig.hero->setConf(confWithAllowed(allowed));
    // The restrictions go in as one JSON string that holds the array's text, not as a JSON array,
    // so this also covers the parsing of that string.
    rig.hero->setRestricted(RestrictedDst::listFrom(QJsonValue(restricted)));
    QStringList shown;
    const auto labels = rig.hero->findChildren<QLabel *>(QStringLiteral("range-chip"));
    for (QLabel *l : labels)
        shown << l->text();
    // Compares the order as well: chips follow the order of the ranges in the configuration.
    QCOMPARE(shown, chips);
    QCOMPARE(labelText(rig.hero.get(), QStringLiteral("tunnel-ranges-note")), note);
    QCOMPARE(labelText(rig.hero.get(), QStringLiteral("restricted-partial")), partial);
}

// Follows one connection from the press to the uptime line. The clock moves only by known steps
// here, so the uptime can be compared as exact text.
void TunnelHeroTest::connectedShowsTheUptime()
{
    HeroRig rig;
    QVERIFY(rig.start());
    QCOMPARE(rig.hero->title(), QStringLiteral("连接断开"));
    QCOMPARE(rig.toggle()->face(), TunnelToggleButton::Face::power);
    QVERIFY(rig.connected());
    QCOMPARE(rig.prepared, 1);
    // One press asks for the configuration once and starts the tunnel once, with exactly the text
    // that the prepare step returned.
    QCOMPARE(rig.gui.ctl->starts.size(), 1);
    QCOMPARE(rig.gui.ctl->starts[0].config, storedConf());
    QCOMPARE(rig.gui.tunnel().connectionName(), QStringLiteral("财务室电脑"));
    QCOMPARE(rig.hero->title(), QStringLiteral("连接正常"));
    QCOMPARE(rig.toggle()->face(), TunnelToggleButton::Face::shield);

    rig.gui.clock->advance(std::chrono::seconds(59 * 60 + 59));
    // Redraws at once instead of waiting for the timer, which is checked separately below.
    rig.hero->refresh();
    QCOMPARE(rig.hero->subtitle(), QStringLiteral("已连接 59:59 · 点左侧断开"));
    savePng(rig.hero.get(), QStringLiteral("tunnel_card_connected"));
    // Adds 3723 - 3599 = 124 seconds, which brings the total since connecting to 3723, or 1:02:03.
    rig.gui.clock->advance(std::chrono::seconds(3723 - (59 * 60 + 59)));
    // The one-second timer redraws on its own while connected.
    QVERIFY(QTest::qWaitFor([&] { return rig.hero->subtitle() == QStringLiteral("已连接 1:02:03 · 点左侧断开"); },
                            kWaitMs));
    QCOMPARE(rig.hero->title(), QStringLiteral("连接正常"));
}

void TunnelHeroTest::connectedSubtitleByLanguage_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Chinese") << Language::Chinese << "已连接 0:05 · 点左侧断开";
    QTest::newRow("English") << Language::English << "Connected 0:05 · Tap to disconnect";
    // Korean expects the English sentence: this line has no Korean text of its own.
    QTest::newRow("Korean") << Language::Korean << "Connected 0:05 · Tap to disconnect";
}

void TunnelHeroTest::connectedSubtitleByLanguage()
{
    QFETCH(Language, language);
    QFETCH(QString, expected);
    HeroRig rig;
    QVERIFY(rig.start());
    QVERIFY(rig.connected());
    // A second card on the same tunnel, built after it connected. It never saw the connect happen,
    // so it has to take the start time from the tunnel, and 5 seconds later it must show 0:05.
    TunnelHero other(rig.gui.tunnel(), rig.gui.services->tunnelDisclosure(), language);
    rig.gui.clock->advance(std::chrono::seconds(5));
    other.refresh();
    QCOMPARE(other.subtitle(), expected);
}

void TunnelHeroTest::staleTunnel()
{
    HeroRig rig;
    QVERIFY(rig.start());
    QVERIFY(rig.connected());
    const QDateTime last = rig.gui.clock->now();
    // The time is captured by value, so the probe keeps reporting the same handshake while the
    // clock moves on. The handshake grows older until the tunnel calls it stale.
    rig.gui.probe->handshakeSource = [last]() -> std::optional<QDateTime> { return last; };
    QVERIFY(rig.gui.runUntil([&] { return rig.gui.tunnel().handshakeStale(); }, 400));
    QCOMPARE(rig.hero->title(), QStringLiteral("连接中断"));
    QCOMPARE(rig.hero->subtitle(), QStringLiteral("网关没有响应，正在自动重试。请检查网络或安全软件。"));
    // The tunnel is still up, so the button keeps the face it has when connected; only its colour
    // and the texts give the warning.
    QCOMPARE(rig.toggle()->face(), TunnelToggleButton::Face::shield);
    QCOMPARE(rig.toggle()->color(), QColor(245, 158, 11));
    savePng(rig.hero.get(), QStringLiteral("tunnel_card_stale"));
}

void TunnelHeroTest::failedConnect()
{
    HeroRig rig;
    QVERIFY(rig.start());
    // Has to be set before the press, which is what leads to the starts that use these results.
    rig.gui.ctl->startResults = {QStringLiteral("denied"), QStringLiteral("denied"), QStringLiteral("denied")};
    QVERIFY(rig.press());
    QVERIFY(rig.gui.runUntil([&] { return rig.gui.tunnel().status() == TunnelStatus::error && !rig.hero->isBusy(); }));
    QCOMPARE(rig.hero->title(), QStringLiteral("连接失败"));
    // lastError is optional. This check leaves the test when it is empty, so the lines below may
    // dereference it.
    QVERIFY(rig.gui.tunnel().lastError());
    QCOMPARE(rig.hero->subtitle(), *rig.gui.tunnel().lastError());
    // The same error is shown twice, in the card's subtitle and as a notice.
    QCOMPARE(currentNotice(rig.hero.get()), *rig.gui.tunnel().lastError());
    // Nothing is running after a failed connect, so the button offers to connect again.
    QCOMPARE(rig.toggle()->face(), TunnelToggleButton::Face::power);
    QCOMPARE(rig.toggle()->color(), QColor(239, 68, 68));
    savePng(rig.hero.get(), QStringLiteral("tunnel_card_error"));
}

void TunnelHeroTest::disconnectFromConnected()
{
    HeroRig rig;
    QVERIFY(rig.start());
    QVERIFY(rig.connected());
    // The same button disconnects when the tunnel is up, so this second press takes the other
    // path.
    QVERIFY(rig.press());
    QVERIFY(rig.gui.runUntil(
        [&] { return rig.gui.tunnel().status() == TunnelStatus::disconnected && !rig.hero->isBusy(); }));
    // Asks for at least one stop, since how often the tunnel repeats the call is no concern of the
    // card.
    QCOMPARE(rig.gui.ctl->count(QStringLiteral("stopVpn")) >= 1, true);
    QCOMPARE(rig.prepared, 1); // disconnecting prepares nothing
    QCOMPARE(rig.hero->title(), QStringLiteral("连接断开"));
}

// An error after a disconnect looks different from one after a connect. The status is error in
// both cases, but here the tunnel may still be running, so the button keeps the shield and its
// next press must disconnect. Choosing the action from the status alone would start a second
// connection.
void TunnelHeroTest::failedDisconnectIsRetriedByTheButton()
{
    HeroRig rig;
    QVERIFY(rig.start());
    QVERIFY(rig.connected());
    // With this off, a stop request does not bring the tunnel down and the press ends in the error
    // state.
    rig.gui.ctl->stopStops = false;
    QVERIFY(rig.press());
    QVERIFY(rig.gui.runUntil([&] { return rig.gui.tunnel().status() == TunnelStatus::error && !rig.hero->isBusy(); }));
    QVERIFY(rig.hero->subtitle().contains(QStringLiteral("请再点一次断开")));
    // The card says to press disconnect again, and the button does exactly that.
    QCOMPARE(rig.toggle()->face(), TunnelToggleButton::Face::shield);
    rig.gui.ctl->stopStops = true;
    QVERIFY(rig.press());
    QVERIFY(rig.gui.runUntil(
        [&] { return rig.gui.tunnel().status() == TunnelStatus::disconnected && !rig.hero->isBusy(); }));
    // Still one preparation and one start, both from the first connect, which proves that the
    // retry did not go through connecting.
    QCOMPARE(rig.prepared, 1);
    QCOMPARE(rig.gui.ctl->starts.size(), 1);
    QCOMPARE(rig.toggle()->face(), TunnelToggleButton::Face::power);
}

void TunnelHeroTest::forgetWaitsForTheTunnel()
{
    HeroRig rig;
    QVERIFY(rig.start());
    int forgets = 0;
    rig.hero->setOnForget([&forgets] { ++forgets; });
    auto *forget = rig.hero->findChild<QPushButton *>(QStringLiteral("tunnel-forget"));
    QVERIFY(forget);
    QVERIFY(forget->isEnabled());
    // While a connect runs the configuration cannot be deleted under it.
    rig.gui.ctl->stageOnStart.reset();
    // With no stage reported on start, the tunnel stays in connecting until the test emits the
    // connected stage itself. That holds the state long enough to check the forget button.
    QVERIFY(rig.press());
    QVERIFY(rig.gui.runUntil([&] { return rig.gui.tunnel().status() == TunnelStatus::connecting; }));
    QVERIFY(!forget->isEnabled());
    // The disabled button must swallow the click, so the callback count stays at 0.
    QTest::mouseClick(forget, Qt::LeftButton);
    QCOMPARE(forgets, 0);
    rig.gui.ctl->emitStage(QStringLiteral("connected"));
    QVERIFY(
        rig.gui.runUntil([&] { return rig.gui.tunnel().status() == TunnelStatus::connected && !rig.hero->isBusy(); }));
    // The button comes back once the connect has ended, even though the tunnel is now up.
    QVERIFY(forget->isEnabled());
}

// The hasAnswer column tells no answer from an empty one, which a QString column alone would not
// show clearly. The first two rows must both stop the connect.
void TunnelHeroTest::refusedDisclosureOrPreparationDoesNotConnect_data()
{
    QTest::addColumn<bool>("disclosureAccepted");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("hasAnswer");
    QTest::newRow("prepare gives none") << true << QString() << false;
    QTest::newRow("prepare gives empty text") << true << QString() << true;
    // The configuration is good here, so only the declined disclosure can stop the connect.
    QTest::newRow("disclosure declined") << false << storedConf() << true;
}

void TunnelHeroTest::refusedDisclosureOrPreparationDoesNotConnect()
{
    QFETCH(bool, disclosureAccepted);
    QFETCH(QString, answer);
    QFETCH(bool, hasAnswer);
    HeroRig rig;
    QVERIFY(rig.start());
    if (!hasAnswer)
        rig.prepareAnswer.reset();
    else
        rig.prepareAnswer = answer;
    // Takes back the stored acceptance, so that the press has to ask again.
    if (!disclosureAccepted)
        rig.gui.prefs->values.remove(QString::fromLatin1(TunnelPrivacyDisclosure::kAcceptedKey));
    QVERIFY(rig.press());
    if (!disclosureAccepted) {
        QDialog *dialog = nullptr;
        // The dialog opens from the running press, so the test waits for it. It is looked for
        // among the visible top-level windows first and then among the card's children, where it
        // may be found before it is shown; hence the last visibility check.
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                        dialog = d;
                if (!dialog)
                    dialog = rig.hero->findChild<QDialog *>();
                return dialog && dialog->isVisible();
            },
            kWaitMs));
        // Declining lets the waiting press go on to its end, after which the card is no longer
        // busy.
        dialog->reject();
    }
    QVERIFY(rig.gui.runUntil([&] { return !rig.hero->isBusy(); }));
    // The disclosure comes before the preparation: when it is declined, no configuration is asked
    // for at all.
    QCOMPARE(rig.prepared, disclosureAccepted ? 1 : 0);
    QCOMPARE(rig.gui.ctl->starts.size(), 0);
    // A refusal is not an error. The tunnel stays disconnected and the button can be pressed
    // again.
    QCOMPARE(rig.gui.tunnel().status(), TunnelStatus::disconnected);
    QVERIFY(rig.toggle()->isEnabled());
}

void TunnelHeroTest::preparingConnectSaysConnecting_data()
{
    QTest::addColumn<bool>("failedBefore");
    QTest::newRow("from disconnected") << false;
    QTest::newRow("after a failed connect") << true;
}

// While a pressed connect waits for its configuration, the card is in the connecting state and the
// button is a busy spinner; once it arrives the tunnel starts.
void TunnelHeroTest::preparingConnectSaysConnecting()
{
    QFETCH(bool, failedBefore);
    HeroRig rig;
    QVERIFY(rig.start());
    if (failedBefore) {
        rig.gui.ctl->startResults = {QStringLiteral("denied"), QStringLiteral("denied"), QStringLiteral("denied")};
        QVERIFY(rig.press());
        QVERIFY(
            rig.gui.runUntil([&] { return rig.gui.tunnel().status() == TunnelStatus::error && !rig.hero->isBusy(); }));
        QCOMPARE(rig.hero->title(), QStringLiteral("连接失败"));
        // Drops any refusals still queued, so that the next connect can succeed.
        rig.gui.ctl->startResults.clear();
    }
    bool released = false;
    bool asked = false;
    rig.hero->setPrepare([&]() -> QCoro::Task<std::optional<QString>> {
        asked = true;
        // Holds the press open until the test sets released. Each round waits 10 ms on a timer and
        // gives control back to the event loop, so the card keeps painting and the test keeps
        // running meanwhile.
        while (!released) {
            QTimer wait;
            wait.setSingleShot(true);
            wait.start(10);
            co_await wait;
        }
        co_return storedConf();
    });
    QVERIFY(rig.press());
    // The texts are read only after prepare was entered, when the press is surely waiting for its
    // configuration. In the second row the earlier failure title must have given way by now.
    QVERIFY(rig.gui.runUntil([&] { return asked; }));
    QCOMPARE(rig.hero->title(), QStringLiteral("连接中…"));
    QCOMPARE(rig.hero->subtitle(), QStringLiteral("请稍候"));
    QCOMPARE(rig.toggle()->face(), TunnelToggleButton::Face::spinner);
    QVERIFY(!rig.toggle()->isEnabled());
    released = true;
    QVERIFY(rig.gui.runUntil([&] { return rig.gui.tunnel().status() == TunnelStatus::connected; }));
    QVERIFY(rig.gui.runUntil([&] { return !rig.hero->isBusy(); }));
    QCOMPARE(rig.hero->title(), QStringLiteral("连接正常"));
}

// setBusy() lets the owner of the card block the button for work of its own. The tunnel stays
// disconnected throughout, so the spinner comes from this flag alone, and clearing it restores the
// invitation to connect.
void TunnelHeroTest::spinnerWhileTheOwnerGenerates()
{
    HeroRig rig;
    QVERIFY(rig.start());
    rig.hero->setBusy(true);
    QCOMPARE(rig.gui.tunnel().status(), TunnelStatus::disconnected);
    QCOMPARE(rig.toggle()->face(), TunnelToggleButton::Face::spinner);
    QVERIFY(!rig.toggle()->isEnabled());
    // No invitation to press a button that is a spinner.
    QCOMPARE(rig.hero->subtitle(), QStringLiteral("请稍候"));
    rig.hero->setBusy(false);
    QCOMPARE(rig.hero->subtitle(), QStringLiteral("点左侧按钮连接企业内网"));
    QCOMPARE(rig.toggle()->face(), TunnelToggleButton::Face::power);
    QVERIFY(rig.toggle()->isEnabled());
}

void TunnelHeroTest::preparingCardTexts_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<int>("expectedS");
    QTest::addColumn<QString>("estimate");
    QTest::addColumn<QString>("ready");
    QTest::addColumn<QString>("waited");
    // 90 seconds is a minute and a half and is rounded up to 2 minutes, so that the estimate does
    // not promise too little.
    QTest::newRow("zh minutes") << Language::Chinese << 90 << "通常 2 分钟内完成"
                                << "接入节点已就绪 1 / 3"
                                << "已等待 7 秒";
    // Below one minute the estimate is given in seconds and is not rounded.
    QTest::newRow("zh seconds") << Language::Chinese << 59 << "通常 59 秒内完成"
                                << "接入节点已就绪 1 / 3"
                                << "已等待 7 秒";
    QTest::newRow("en minutes") << Language::English << 90 << "usually done within 2 min"
                                << "Access nodes ready 1 / 3"
                                << "Waited 7s";
    QTest::newRow("ko seconds") << Language::Korean << 30 << "보통 30초 이내 완료"
                                << "접속 노드 준비 1 / 3"
                                << "7초 대기";
}

void TunnelHeroTest::preparingCardTexts()
{
    QFETCH(Language, language);
    QFETCH(int, expectedS);
    QFETCH(QString, estimate);
    QFETCH(QString, ready);
    QFETCH(QString, waited);
    PrepProgress p;
    p.ready = 1;
    p.total = 3;
    p.expectedS = expectedS;
    // 7900 ms is shown as 7 seconds: only whole seconds that have passed count, so the value is
    // cut and not rounded to 8.
    p.elapsed = std::chrono::milliseconds(7900);
    int cancels = 0;
    TunnelPreparingCard card(
        p, [&] { ++cancels; }, language);
    card.show();
    QCOMPARE(card.objectName(), QStringLiteral("tunnel-preparing-card"));
    // The estimate is one part of a longer sentence, so it is searched for and not compared as a
    // whole.
    QVERIFY(labelText(&card, QStringLiteral("preparing-explanation")).contains(estimate));
    QCOMPARE(labelText(&card, QStringLiteral("preparing-ready")), ready);
    QCOMPARE(labelText(&card, QStringLiteral("preparing-waited")), waited);
    QTest::mouseClick(find<QPushButton>(&card, QStringLiteral("preparing-cancel")), Qt::LeftButton);
    QCOMPARE(cancels, 1);
}

void TunnelHeroTest::preparingCardPng()
{
    PrepProgress p;
    p.ready = 2;
    p.total = 5;
    p.expectedS = 90;
    p.elapsed = std::chrono::seconds(12);
    TunnelPreparingCard card(
        p, [] {}, Language::Chinese);
    card.resize(VelmoraApp::kWindowWidth - 28, 170);
    card.show();
    auto *bar = card.findChild<QProgressBar *>(QStringLiteral("preparing-bar"));
    QVERIFY(bar);
    // Derives the expected value from the bar's own maximum, so the check holds for any resolution
    // of the bar. The card has to round to the nearest step in the same way.
    QCOMPARE(bar->value(), int(std::lround(p.fraction() * bar->maximum())));
    savePng(&card, QStringLiteral("tunnel_preparing_card"));
}

void TunnelHeroTest::prebindChecklist()
{
    PrebindChecklist list(QStringLiteral("VL-GW-0042"), QStringLiteral("400-820-0000"));
    // The static function gives the texts without a widget, so the wording is checked here and the
    // widget only for its number of lines.
    const QStringList steps = PrebindChecklist::steps(QStringLiteral("VL-GW-0042"), QStringLiteral("400-820-0000"));
    QCOMPARE(steps.size(), 4);
    QVERIFY(steps[0].startsWith(QStringLiteral("1. 网线接在设备的 WAN 口")));
    QVERIFY(steps[2].startsWith(QStringLiteral("3. 公司防火墙允许设备访问外网")));
    QVERIFY(steps[3].startsWith(QStringLiteral("4. ")));
    QVERIFY(steps[3].contains(QStringLiteral("400-820-0000")));
    // The last step carries both values: the hotline takes the place of its marker, and the serial
    // number closes the sentence.
    QVERIFY(steps[3].endsWith(QStringLiteral("VL-GW-0042")));
    QVERIFY(!steps[3].contains(QStringLiteral("{hotline}")));
    QCOMPARE(list.findChildren<QLabel *>(QStringLiteral("prebind-step")).size(), 4);
}

QTEST_MAIN(TunnelHeroTest)
#include "tst_tunnel_hero.moc"
