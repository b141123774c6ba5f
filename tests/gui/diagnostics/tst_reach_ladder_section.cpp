// The diagnostics screen's "why can't I reach it?" card and its support bundle against the local
// cloud: opened from a resource's "打不开？" it runs the ladder at once and stops at the broken link
// (the tunnel down; then, with a tunnel up, a refused port), with each link's state, figure and
// advice; a typed target is checked first; "导出诊断信息" writes the bundle to the chosen file.
// Every text fits at 430 px in zh, en and ko; PNGs of the stopped ladder in zh and en.
#include "app/access/admin_access.h"
#include "app/base/secure_store.h"
#include "app/base/velmora_translator.h"
#include "app/diagnostics/probes.h"
#include "app/diagnostics/support_bundle.h"
#include "app/screens/diagnostics/diagnostics_screen.h"
#include "app/screens/diagnostics/reach_ladder_section.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/page_stack.h"
#include "app/screens/widgets/theme_style.h"
#include "tests/support/a11y_check.h"
#include "tests/support/gui_session.h"
#include "tests/support/layout_fit.h"
#include "tests/support/task_capture.h"

#include <QFileDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Drives the diagnostics screen against a local cloud and checks the ladder card, the single TCP
// test and the support bundle export. A test signs in a session, opens the screen on a 430 px wide
// page stack, acts on widgets found by object name, then waits on a report or a signal spy before
// reading labels. What the labels say is compared with the report or result behind them, so a
// wrong finding and a wrong display fail at different lines. The set-up order matters: the
// tunnel's stage is chosen before sign-in, and resources are added after it.
constexpr int kWidth = 430;

// Gives an empty string both for a missing label and for one hidden inside `root`. An "is empty"
// check therefore means the person sees no such text, and a "not empty" check proves that the
// label exists and is shown.
QString textOf(QWidget *root, const QString &name)
{
    auto *label = root->findChild<QLabel *>(name);
    return label && label->isVisibleTo(root) ? label->text() : QString();
}

// A loopback port nothing listens on.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

// The cloud is started once and shared by the tests, so what one test adds to it can still be
// there for the next. Sessions, pages and spies belong to a single test run.
class ReachLadderSectionTest : public QObject {
    Q_OBJECT

    DevcloudProcess m_cloud{{u"--prep-seconds"_s, u"0"_s}};

    // Posts the resource through the cloud's development endpoint, then reads the list back
    // through the session's own API, so the caller gets the record as the app would see it. The
    // session must be signed in. If the read fails or the id is not listed, the result is a
    // default resource, which callers detect by its empty id.
    BusinessResource addResource(gui::Session &s, quint16 port)
    {
        const QJsonObject reply = m_cloud.dev(u"POST"_s, u"/_dev/resource"_s,
                                              {{u"org_id"_s, u"org-1"_s},
                                               {u"name"_s, u"本机测试业务"_s},
                                               {u"protocol"_s, u"tcp"_s},
                                               {u"host"_s, u"127.0.0.1"_s},
                                               {u"port"_s, port},
                                               {u"path"_s, u"/"_s}});
        const QString id = reply.value(u"id"_s).toString();
        const auto read = runTask(s.state().api().businessResources());
        // Matched by id because each call posts the same name. A failed read has no value and
        // counts as an empty list.
        for (const BusinessResource &r : read.value.value_or(QList<BusinessResource>{}))
            if (r.id == id)
                return r;
        return {};
    }

    // Builds the page that the tests open the screen from: widget(0) is the plain QWidget given
    // here. The width is fixed at the narrow size under test, while the height is generous and may
    // still change.
    static std::unique_ptr<PageStack> page()
    {
        auto stack = std::make_unique<PageStack>(new QWidget);
        stack->setFixedWidth(kWidth);
        stack->resize(kWidth, 1500);
        stack->show();
        return stack;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText()));
        // Applied before the tests create their widgets, so text is measured for fit with the
        // app's style and not with Qt's default one.
        VelmoraApp::applyThemeStyle(ThemeStyle::forCode(u"glass_light"_s));
    }

    void stopsAtTheBrokenLink_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("tunnelUp");
        // The link's name as ladderStepName() gives it. It is also the ending of the object names
        // of that link's labels.
        QTest::addColumn<QString>("broken");
        // One letter for each of the seven links, in report order. PFNNNNN stops at the second
        // link, the tunnel, and runs nothing after it. PPPSSFN passes three, skips two without
        // stopping there, fails at the sixth, tcp, and leaves the last one not run.
        QTest::addColumn<QString>("states"); // P passed, F failed, S skipped, N not run
        QTest::newRow("zh, tunnel down") << u"zh_CN"_s << false << u"tunnel"_s << u"PFNNNNN"_s;
        QTest::newRow("en, tunnel down") << u"en_US"_s << false << u"tunnel"_s << u"PFNNNNN"_s;
        QTest::newRow("ko, tunnel down") << u"ko_KR"_s << false << u"tunnel"_s << u"PFNNNNN"_s;
        QTest::newRow("zh, port refused") << u"zh_CN"_s << true << u"tcp"_s << u"PPPSSFN"_s;
        QTest::newRow("en, port refused") << u"en_US"_s << true << u"tcp"_s << u"PPPSSFN"_s;
        QTest::newRow("ko, port refused") << u"ko_KR"_s << true << u"tcp"_s << u"PPPSSFN"_s;
    }

    void stopsAtTheBrokenLink()
    {
        QFETCH(QString, locale);
        QFETCH(bool, tunnelUp);
        QFETCH(QString, broken);
        QFETCH(QString, states);

        gui::Session s(m_cloud, locale, {}, true);
        // The stage and the handshake source have to be in place before the tunnel service is
        // synced below, whose status is then checked.
        if (tunnelUp) {
            *s.initialStage = u"connected"_s;
            // Answers with the present time at each call, so the handshake stays fresh however
            // long the sign-in and the set-up take.
            s.probe->handshakeSource = [] { return std::optional<QDateTime>(QDateTime::currentDateTimeUtc()); };
        }
        QVERIFY(s.signIn(m_cloud, u"admin@velmora.demo"_s));
        const auto synced = runTask(s.services->syncedTunnelService());
        QVERIFY(synced.finished);
        // Checks the set-up before the ladder runs, so a tunnel in the wrong state is not mistaken
        // for a wrong ladder.
        QCOMPARE(s.services->tunnelService().status(), tunnelUp ? TunnelStatus::connected : TunnelStatus::disconnected);
        const BusinessResource resource = addResource(s, closedPort());
        QVERIFY(!resource.id.isEmpty());

        auto stack = page();
        // As the resource's "打不开？" opens it.
        DiagnosticsScreen *screen = DiagnosticsScreen::open(stack->widget(0), *s.services, resource);
        QVERIFY(screen);
        auto *section = screen->findChild<ReachLadderSection *>();
        QVERIFY(section);
        // Nothing is clicked: opening the screen with a resource has to start the ladder by
        // itself.
        QTRY_VERIFY_WITH_TIMEOUT(section->report().has_value(), gui::kWaitMs);
        const LadderReport report = *section->report();
        QString shownStates;
        // The letter is picked by the state's number, so "PFSN" must keep the order of the
        // enumerators: 0 gives P, 1 gives F, 2 gives S and 3 gives N. A state added or moved in
        // the enum needs the same change here.
        for (const LadderStepResult &step : report.steps)
            shownStates += u"PFSN"_s.at(int(step.state));
        QCOMPARE(shownStates, states);
        // broken() is dereferenced from here on. The states compared above contain an F, so there
        // is a failed link to return.
        QCOMPARE(ladderStepName(report.broken()->step), broken);

        // Each link shows its state; the broken one its advice, which is also the verdict.
        for (const LadderStepResult &step : report.steps)
            QCOMPARE(textOf(screen, u"ladder-state-"_s + ladderStepName(step.step)), ladderStateText(step.state));
        const QString advice = textOf(screen, u"ladder-advice-"_s + broken);
        QVERIFY(!advice.isEmpty());
        QCOMPARE(advice, report.broken()->advice);
        QCOMPARE(textOf(screen, u"diagnostics-ladder-verdict"_s), advice);
        if (locale == u"zh_CN"_s && !tunnelUp)
            QCOMPARE(advice, u"请先在接入页连接公司网络，连上后再检查。"_s);
        if (tunnelUp) {
            // The handshake's age and the probe's time are shown with their link.
            // Seconds say what they are: how long ago the handshake was (not how long a check took).
            const QString age = textOf(screen, u"ladder-figure-handshake"_s);
            // Indexing by the enumerator relies on report.steps holding the links in the order of
            // LadderStep. With a figure of 3 the label must contain "3".
            QVERIFY2(age.contains(QString::number(*report.steps.at(int(LadderStep::handshake)).figure)),
                     qPrintable(age));
            if (locale == u"zh_CN"_s)
                QVERIFY2(age.endsWith(u" 秒前握手"_s), qPrintable(age));
            if (locale == u"en_US"_s)
                QVERIFY2(age.startsWith(u"handshake "_s) && age.endsWith(u" s ago"_s), qPrintable(age));
            QVERIFY(!textOf(screen, u"ladder-figure-tcp"_s).isEmpty());
            // A timeout would also fail this link, so the status is checked to show that the
            // closed port was the cause.
            QCOMPARE(report.steps.at(int(LadderStep::tcp)).probe->status, ProbeStatus::refused);
        }
        // The range covers the common Chinese characters and finds a text left untranslated.
        // Hangul syllables start at U+AC00, above the range, so Korean passes.
        if (locale != u"zh_CN"_s)
            QVERIFY2(!advice.contains(QRegularExpression(u"[\\x{4e00}-\\x{9fff}]"_s)), qPrintable(advice));

        auto *run = screen->findChild<QPushButton *>(u"diagnostics-ladder-run"_s);
        // The button must be usable again after the run, be reachable with Tab and have a name for
        // a screen reader.
        QVERIFY(run && run->isEnabled() && (run->focusPolicy() & Qt::TabFocus) && !run->accessibleName().isEmpty());
        QVERIFY_LAYOUT_FITS(stack.get(), u"stopped ladder "_s + locale);
        if (locale != u"ko_KR"_s) {
            // The section itself: the screen scrolls it below the single test.
            VELMORA_VERIFY_A11Y(section);
            // The broken link and the language are both in the name, as in
            // diagnostics_ladder_port_refused_zh, so the four images do not overwrite each other.
            gui::savePng(section, u"diagnostics_ladder_%1_%2"_s.arg(
                                      broken == u"tcp"_s ? u"port_refused"_s : u"tunnel_down"_s, locale.left(2)));
        }
    }

    void typedTargetIsCheckedFirst()
    {
        gui::Session s(m_cloud, u"zh_CN"_s, {}, true);
        QVERIFY(s.signIn(m_cloud, u"admin@velmora.demo"_s));
        auto stack = page();
        DiagnosticsScreen *screen = DiagnosticsScreen::open(stack->widget(0), *s.services);
        auto *section = screen->findChild<ReachLadderSection *>();
        QVERIFY(section);
        QSignalSpy shown(section, &ReachLadderSection::reportShown);
        // "-n" has the form of a command-line option and not of a host, so it has to be turned
        // down although the port is valid.
        gui::type(screen, u"diagnostics-host"_s, u"-n"_s);
        gui::type(screen, u"diagnostics-port"_s, u"80"_s);
        gui::click(screen, u"diagnostics-ladder-run"_s);
        QVERIFY(!textOf(screen, u"diagnostics-ladder-problem"_s).isEmpty());
        // A rejected target must not start a run: the problem is shown, nothing is running and no
        // report has been sent.
        QVERIFY(!section->running());
        QCOMPARE(shown.size(), 0);

        gui::type(screen, u"diagnostics-host"_s, u"127.0.0.1"_s);
        gui::type(screen, u"diagnostics-port"_s, QString::number(closedPort()));
        gui::click(screen, u"diagnostics-ladder-run"_s);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, gui::kWaitMs);
        // The message about the earlier input has to disappear once a valid target is checked.
        QVERIFY(textOf(screen, u"diagnostics-ladder-problem"_s).isEmpty());
        QCOMPARE(section->report()->target.host, u"127.0.0.1"_s);
        // No connected stage was set for this session, so the ladder already stops at the tunnel
        // and never gets as far as the closed port.
        QCOMPARE(section->report()->broken()->step, LadderStep::tunnel);

        // A web address gives its host, port and address.
        DiagnosticsForm web;
        web.type = DiagnosticsTestType::web;
        web.url = u"https://10.77.0.10/x"_s;
        const auto target = ReachLadderSection::targetFor(std::nullopt, web, nullptr);
        QVERIFY(target);
        // The address names no port, so 443 comes from the https scheme.
        QCOMPARE(target->port, quint16(443));
        QCOMPARE(target->webUrl, u"https://10.77.0.10/x"_s);
    }

    // Opened from a resource, the ladder checks the resource while the form shows it, and what
    // the form shows once the person typed another host and port.
    void resourceLadderFollowsTheForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh") << u"zh_CN"_s;
        QTest::newRow("en") << u"en_US"_s;
        QTest::newRow("ko") << u"ko_KR"_s;
    }
    // Runs the ladder three times on one screen: for the resource, for a typed target, and for the
    // resource's values typed back. The section keeps a single current report, so each step waits
    // for the spy's count to reach 1, 2 or 3 before reading it. Otherwise it could read the report
    // of the run before.
    void resourceLadderFollowsTheForm()
    {
        QFETCH(QString, locale);
        gui::Session s(m_cloud, locale, {}, true);
        QVERIFY(s.signIn(m_cloud, u"admin@velmora.demo"_s));
        const BusinessResource resource = addResource(s, closedPort());
        QVERIFY(!resource.id.isEmpty());
        auto stack = page();
        DiagnosticsScreen *screen = DiagnosticsScreen::open(stack->widget(0), *s.services, resource);
        auto *section = screen->findChild<ReachLadderSection *>();
        QVERIFY(section);
        // Connected after open() has already started the first run. That run is still counted
        // because its report arrives later, from the event loop.
        QSignalSpy shown(section, &ReachLadderSection::reportShown);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, gui::kWaitMs);
        QCOMPARE(section->report()->target.resourceId, resource.id);

        quint16 other = closedPort();
        // The system may hand out the same free port again, and the typed target has to differ
        // from the resource in its port as well as its host.
        while (other == quint16(resource.port))
            other = closedPort();
        gui::type(screen, u"diagnostics-host"_s, u"127.0.0.2"_s);
        gui::type(screen, u"diagnostics-port"_s, QString::number(other));
        gui::click(screen, u"diagnostics-ladder-run"_s);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 2, gui::kWaitMs);
        QCOMPARE(section->report()->target.host, u"127.0.0.2"_s);
        QCOMPARE(section->report()->target.port, other);
        // An empty id and name show that the typed target is no longer tied to the resource the
        // screen was opened with.
        QCOMPARE(section->report()->target.resourceId, QString());
        QCOMPARE(section->report()->target.resourceName, QString());
        QVERIFY_LAYOUT_FITS(stack.get(), u"ladder of a typed target "_s + locale);
        gui::savePng(stack.get(), u"diagnostics_ladder_typed_target_"_s + locale.left(2));

        // Back to the resource's own host and port: the resource again, by its name.
        gui::type(screen, u"diagnostics-host"_s, u" "_s + resource.host);
        gui::type(screen, u"diagnostics-port"_s, QString::number(resource.port));
        gui::click(screen, u"diagnostics-ladder-run"_s);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 3, gui::kWaitMs);
        QCOMPARE(section->report()->target.resourceId, resource.id);
    }

    // The single TCP test to a destination the organization's rules close says so, not "check
    // that the service runs"; one the rules leave open reads as the probe found it.
    void tcpTestOfABlockedDestination_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("restricted"); // the rule, as the configuration lists it
        QTest::addColumn<bool>("blocked");
        // PORT is a placeholder, since the port under test is known only once the test has picked
        // a closed one.
        const QString port = u"{\"cidr\":\"127.0.0.1/32\",\"proto\":\"tcp\",\"port\":PORT}"_s;
        const QString whole = u"{\"cidr\":\"127.0.0.0/24\",\"proto\":\"any\"}"_s;
        // Same address and protocol but port 1, which must not block a test of a different port.
        const QString other = u"{\"cidr\":\"127.0.0.1/32\",\"proto\":\"tcp\",\"port\":1}"_s;
        // Same address and port but UDP, which must leave the TCP test alone.
        const QString udp = u"{\"cidr\":\"127.0.0.1/32\",\"proto\":\"udp\",\"port\":PORT}"_s;
        // The blocked wording is checked in each language. The remaining rows vary the rule and
        // need one language.
        for (const QString &locale : {u"zh_CN"_s, u"en_US"_s, u"ko_KR"_s})
            QTest::newRow(qPrintable(locale + u", port closed by a rule"_s)) << locale << port << true;
        QTest::newRow("zh, whole network closed") << u"zh_CN"_s << whole << true;
        QTest::newRow("zh, another port closed") << u"zh_CN"_s << other << false;
        QTest::newRow("zh, only UDP closed") << u"zh_CN"_s << udp << false;
    }
    void tcpTestOfABlockedDestination()
    {
        QFETCH(QString, locale);
        QFETCH(QString, restricted);
        QFETCH(bool, blocked);
        gui::Session s(m_cloud, locale, {}, true);
        QVERIFY(s.signIn(m_cloud, u"admin@velmora.demo"_s));
        const quint16 port = closedPort();
        // The configuration this computer connects with: the tunnel carries 127.0.0.0/8 here.
        const QString context = s.state().contextKey();
        s.services->secureStore().write(QString::fromLatin1(AdminAccess::kConfPrefix) + context,
                                        u"[Interface]\nAddress = 10.77.1.2/32\n[Peer]\nAllowedIPs = 127.0.0.0/8\n"_s);
        // Wraps the rule in brackets to make the JSON list. With port 50123 the first rule ends in
        // "port":50123}. The replacement works on a copy, because `restricted` must keep its
        // placeholder for the check before the PNG below.
        s.services->secureStore().write(QString::fromLatin1(AdminAccess::kRestrictedPrefix) + context,
                                        u"["_s + QString(restricted).replace(u"PORT"_s, QString::number(port)) +
                                            u"]"_s);
        auto stack = page();
        DiagnosticsScreen *screen = DiagnosticsScreen::open(stack->widget(0), *s.services);
        QSignalSpy shown(screen, &DiagnosticsScreen::resultShown);
        gui::type(screen, u"diagnostics-host"_s, u"127.0.0.1"_s);
        gui::type(screen, u"diagnostics-port"_s, QString::number(port));
        gui::click(screen, u"diagnostics-start"_s);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, gui::kWaitMs);
        // The probe's own result stays "refused" with and without a rule. What the rule changes is
        // the status, message and advice shown for it.
        QCOMPARE(screen->result()->status, ProbeStatus::refused);
        const QString status = textOf(screen, u"diagnostics-status"_s);
        const QString advice = textOf(screen, u"diagnostics-advice"_s);
        if (blocked) {
            // The expected text goes through the same translation as the screen, so one line
            // serves three languages. A missing translation would be Chinese on both sides and
            // match, which is why Chinese characters are looked for separately at the end.
            QCOMPARE(status, velmoraTr(u"被企业的访问规则禁止"_s));
            QCOMPARE(advice, velmoraTr(u"企业的访问规则禁止这台电脑访问这个地址，请联系管理员。"_s));
            QVERIFY2(textOf(screen, u"diagnostics-message"_s).contains(u"127.0.0.1"_s),
                     qPrintable(textOf(screen, u"diagnostics-message"_s)));
            QVERIFY_LAYOUT_FITS(stack.get(), u"blocked TCP test "_s + locale);
            // True for the rule with the placeholder, so the row for the whole network does not
            // overwrite the zh image.
            if (restricted.contains(u"PORT"_s))
                gui::savePng(stack.get(), u"diagnostics_tcp_blocked_"_s + locale.left(2));
        } else {
            QCOMPARE(status, probeStatusText(ProbeKind::tcp, ProbeStatus::refused));
            QCOMPARE(advice, probeAdvice(ProbeStatus::refused));
        }
        if (locale != u"zh_CN"_s)
            QVERIFY2(!(status + advice).contains(QRegularExpression(u"[\\x{4e00}-\\x{9fff}]"_s)),
                     qPrintable(status + advice));
    }

    // From the keyboard, through the real file dialog: once it is closed, by saving or by Esc,
    // and once the bundle is written, the focus is on "导出诊断信息" again.
    void exportGivesTheFocusBack()
    {
        gui::Session s(m_cloud, u"zh_CN"_s, {}, true);
        QVERIFY(s.signIn(m_cloud, u"admin@velmora.demo"_s));
        auto stack = page();
        // Keyboard focus exists only in an active window, and without it focusWidget() would not
        // return the button.
        QVERIFY(QTest::qWaitForWindowActive(stack.get()));
        DiagnosticsScreen *screen = DiagnosticsScreen::open(stack->widget(0), *s.services);
        auto *section = screen->findChild<ReachLadderSection *>();
        auto *button = screen->findChild<QPushButton *>(u"diagnostics-export"_s);
        QVERIFY(section && button);
        QSignalSpy written(section, &ReachLadderSection::bundleWritten);
        QTemporaryDir out;
        const QString path = out.filePath(u"support.zip"_s);
        // Qt's file dialog keeps its history in the user's QtProject.conf: put back as it was.
        const QString qtConf =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/QtProject.conf"_s;
        // No value means there was no file to read, so the one the dialog creates is removed. An
        // empty value is a file that existed without content and is written back that way.
        std::optional<QByteArray> confBefore;
        if (QFile conf(qtConf); conf.open(QIODevice::ReadOnly))
            confBefore = conf.readAll();
        // A failing QVERIFY returns from the function at once, so the file is restored by a guard
        // and not by lines at the end.
        const auto restoreConf = qScopeGuard([&] {
            if (!confBefore) {
                QFile::remove(qtConf);
            } else if (QFile conf(qtConf); conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                conf.write(*confBefore);
            }
        });
        // The first round leaves the dialog with Esc and the second one saves. Both must end with
        // the focus on the button.
        for (const bool save : {false, true}) {
            button->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), button);
            // The dialog runs its own loop: it is answered from there once it is shown.
            bool answered = false;
            QTimer poll;
            // Fires every 20 ms, also inside the dialog's own loop, and does nothing until the
            // file dialog is the active window. A key sent earlier would go to whatever had the
            // focus then.
            connect(&poll, &QTimer::timeout, this, [&] {
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (answered || !dialog || !dialog->isVisible() || !dialog->isActiveWindow())
                    return;
                // Set before the key is sent, so a further tick while the dialog closes cannot
                // answer it a second time.
                answered = true;
                if (!save) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    return;
                }
                dialog->selectFile(path);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
            poll.start(20);
            // The timer is already running at this point, because this key press may not return
            // until the dialog is closed.
            QTest::keyClick(button, Qt::Key_Return);
            QTRY_VERIFY(answered);
            poll.stop();
            // The bundle is still being written after the dialog has closed, so the focus is
            // checked once that is finished.
            if (save)
                QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, gui::kWaitMs);
            QVERIFY2(QTest::qWaitFor([] { return a11y::focusedName() == u"diagnostics-export"_s; }),
                     qPrintable((save ? u"saved, focus on "_s : u"cancelled, focus on "_s) + a11y::focusedName()));
        }
        // Written where the dialog was pointed (it may keep its own suggested name).
        const QFileInfo file(written.first().first().toString());
        // Compares the folders and not the file names, for the reason given above.
        QCOMPARE(file.absolutePath(), QFileInfo(path).absolutePath());
        QVERIFY(file.exists());
    }

    void exportWritesTheBundle()
    {
        if (QStandardPaths::findExecutable(u"unzip"_s).isEmpty())
            QSKIP("unzip is not installed");
        gui::Session s(m_cloud, u"en_US"_s, {}, true);
        QVERIFY(s.signIn(m_cloud, u"admin@velmora.demo"_s));
        auto stack = page();
        DiagnosticsScreen *screen = DiagnosticsScreen::open(stack->widget(0), *s.services);
        auto *section = screen->findChild<ReachLadderSection *>();
        QTemporaryDir out;
        const QString path = out.filePath(u"support.zip"_s);
        QString suggested;
        bool cancel = true;
        // Takes the place of the file dialog. `cancel` is captured by reference, so changing it
        // below makes the same chooser return the path on the next click.
        section->setFileChooser([&](const QString &name) {
            suggested = name;
            return cancel ? QString() : path;
        });
        QSignalSpy written(section, &ReachLadderSection::bundleWritten);

        gui::click(screen, u"diagnostics-export"_s);
        QVERIFY(suggested.endsWith(u".zip"_s) && suggested.contains(u"velmora-support-"_s));
        // There is no signal to wait for when nothing should happen, so a write started by mistake
        // gets 50 ms to show itself.
        QTest::qWait(50);
        QCOMPARE(written.size(), 0);
        QVERIFY(!QFile::exists(path));

        cancel = false;
        gui::click(screen, u"diagnostics-export"_s);
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, gui::kWaitMs);
        QCOMPARE(written.first().first().toString(), path);
        QProcess unzip;
        // With -p unzip prints the entry to standard output, so the JSON is parsed without
        // unpacking anything to disk.
        unzip.start(u"unzip"_s, {u"-p"_s, path, u"velmora-support/summary.json"_s});
        QVERIFY(unzip.waitForFinished(30000));
        const QJsonObject summary = QJsonDocument::fromJson(unzip.readAllStandardOutput()).object();
        QCOMPARE(summary[u"session"_s][u"userType"_s].toString(), u"admin"_s);
        QCOMPARE(summary[u"session"_s][u"cloud"_s].toString(), s.state().api().baseUrl());
        // The context key must stay out of a bundle that is passed on. The checks above found
        // values in "session", so the key is really absent and not just part of a missing object.
        QVERIFY(!summary[u"session"_s].toObject().contains(u"contextKey"_s));
        // This session was given no connected stage, so the summary has to report the tunnel as
        // down.
        QCOMPARE(summary[u"tunnel"_s][u"status"_s].toString(), u"disconnected"_s);
        auto *button = screen->findChild<QPushButton *>(u"diagnostics-export"_s);
        QVERIFY(!button->accessibleName().isEmpty() && (button->focusPolicy() & Qt::TabFocus));
    }
};

QTEST_MAIN(ReachLadderSectionTest)
#include "tst_reach_ladder_section.moc"
