/*
 * Drives the access rules screen as a user would, with its switches and its dialog, and then reads
 * the rules back through the session's API, so what is shown and what is stored must agree. One
 * local cloud process serves all the tests, and rule changes made in one of them can be seen by
 * the next. Shown opens the screen and returns after its first load; switchTo() then makes one
 * change and waits for it to settle. An empty device id stands for the whole organization.
 */
#include "app/api/api.h"
#include "app/screens/console/access_rules_screen.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "tests/gui/console/console_gui.h"
#include "tests/support/a11y_check.h"
#include "tests/support/task_capture.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// The access rules screen against the local cloud, for the organization and for one access
// client: which networks it lists, what a switch does to the cloud's rules, inherited blocks,
// custom networks and failures.
class AccessRulesScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // When the cloud does not start, the failure here keeps Qt Test from running the other tests,
    // which all need it.
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    void organization()
    {
        gui::SignedInSession session(m_cloud, u"admin@velmora.demo"_s);
        QVERIFY(session.signedIn());
        Shown shown(session, QString(), u"全企业"_s);
        AccessRulesScreen *screen = shown.screen;
        QCOMPARE(screen->errorText(), QString());
        QCOMPARE(shown.stack->findChild<PageHeader *>()->title(), u"全企业访问策略"_s);
        // Sites, then approved routes (a site's subnet once, with its name), then rules' networks.
        QCOMPARE(screen->networks(), QStringList({u"192.168.10.0/24"_s, u"192.168.20.0/24"_s, u"192.168.30.0/24"_s,
                                                  u"10.20.0.0/16"_s, u"10.77.0.11/32"_s, u"10.99.0.0/16"_s}));
        QCOMPARE(labelOf(screen, u"192.168.10.0/24"_s), u"上海总部"_s);
        QCOMPARE(labelOf(screen, u"10.20.0.0/16"_s), u"苏州工厂 · 上报网段"_s);
        QCOMPARE(labelOf(screen, u"10.99.0.0/16"_s), u"自定义"_s);
        // This network starts with an enabled rule. Its switch is off but can be used, because the
        // rule belongs to the scope shown and may be lifted here.
        QVERIFY(!toggleOf(screen, u"192.168.30.0/24"_s)->isChecked());
        QVERIFY(toggleOf(screen, u"192.168.30.0/24"_s)->isEnabled());
        // This network is listed only because a rule names it. The rule is disabled, so access is
        // allowed and the switch is on.
        QVERIFY(toggleOf(screen, u"10.99.0.0/16"_s)->isChecked());
        VELMORA_VERIFY_A11Y(shown.stack.get());
        gui::savePng(shown.stack.get(), u"access-rules-organization-zh"_s);

        // Blocking a network whose rule is disabled re-enables that rule: no second rule.
        switchTo(screen, u"10.99.0.0/16"_s, false);
        QList<AclRule> rules = rulesFor(session, u"10.99.0.0/16"_s);
        QCOMPARE(rules.size(), 1);
        QVERIFY(rules[0].enabled);
        QVERIFY(!toggleOf(screen, u"10.99.0.0/16"_s)->isChecked());

        // Allowing a blocked one deletes its rule; blocking one without a rule creates one.
        switchTo(screen, u"192.168.30.0/24"_s, true);
        QVERIFY(rulesFor(session, u"192.168.30.0/24"_s).isEmpty());
        switchTo(screen, u"192.168.20.0/24"_s, false);
        rules = rulesFor(session, u"192.168.20.0/24"_s);
        QCOMPARE(rules.size(), 1);
        // A rule of the organization has no source device; this is what sets it apart from a
        // client's rule.
        QCOMPARE(rules[0].srcDeviceId, QString());
        QCOMPARE(rules[0].name, u"禁止 全企业 访问 192.168.20.0/24"_s);
        QVERIFY(rules[0].enabled);
        switchTo(screen, u"192.168.20.0/24"_s, true);
        QVERIFY(rulesFor(session, u"192.168.20.0/24"_s).isEmpty());

        // A custom network: an empty one is refused in the dialog.
        gui::click(screen, u"accessRulesAdd"_s);
        QDialog *dialog = consolegui::dialog(u"customNetworkDialog"_s);
        QVERIFY(dialog);
        gui::click(dialog, u"customAdd"_s);
        QCOMPARE(gui::waitFor<QLabel>(dialog, u"customError"_s)->text(), u"请输入网段 CIDR"_s);
        VELMORA_VERIFY_A11Y(dialog);
        gui::savePng(dialog, u"access-rules-custom-zh"_s);
        // The blanks around the network are deliberate: the row and the stored rule checked below
        // carry the trimmed text.
        gui::type(dialog, u"customCidr"_s, u" 10.0.5.0/24 "_s);
        // Created before the click, so that a quick reload cannot go unnoticed.
        QSignalSpy loaded(screen, &AccessRulesScreen::loaded);
        gui::click(dialog, u"customAdd"_s);
        QVERIFY(loaded.wait(gui::kWaitMs));
        // The reload and the end of the pending state are waited for separately, since the row is
        // read only when both are done.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isPending(u"10.0.5.0/24"_s), gui::kWaitMs);
        QVERIFY(screen->networks().contains(u"10.0.5.0/24"_s));
        QCOMPARE(labelOf(screen, u"10.0.5.0/24"_s), u"自定义"_s);
        QVERIFY(!toggleOf(screen, u"10.0.5.0/24"_s)->isChecked());
        QCOMPARE(rulesFor(session, u"10.0.5.0/24"_s).size(), 1);
        // Allowed again, a custom network has no rule left to list it by.
        toggleOf(screen, u"10.0.5.0/24"_s)->click();
        // switchTo() does not suit this step: it expects to find the row again afterwards, and
        // this row disappears together with its rule.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isPending(u"10.0.5.0/24"_s), gui::kWaitMs);
        QVERIFY(rulesFor(session, u"10.0.5.0/24"_s).isEmpty());
        QVERIFY(!screen->networks().contains(u"10.0.5.0/24"_s));
    }

    void client()
    {
        gui::SignedInSession session(m_cloud, u"admin@velmora.demo"_s);
        QVERIFY(session.signedIn());
        const QString laptop = clientIdOf(session, u"运维笔记本"_s);
        QVERIFY(!laptop.isEmpty());
        // A block of the whole organization, which the client inherits.
        AWAIT_TASK(session.state().api().aclCreate(u"10.66.0.0/24"_s, QString(), QString()));
        // Opened after the rule was created, so that the first load already includes it.
        Shown shown(session, laptop, u"运维笔记本"_s);
        AccessRulesScreen *screen = shown.screen;
        QCOMPARE(shown.stack->findChild<PageHeader *>()->title(), u"访问权限 · 运维笔记本"_s);
        QVERIFY(screen->networks().contains(u"10.66.0.0/24"_s));
        QCOMPARE(labelOf(screen, u"10.66.0.0/24"_s), u"自定义 · 全企业已禁止"_s);
        QVERIFY(!toggleOf(screen, u"10.66.0.0/24"_s)->isChecked());
        // Unlike a block of the client's own, an inherited one cannot be lifted from this screen,
        // so the switch is disabled as well as off.
        QVERIFY(!toggleOf(screen, u"10.66.0.0/24"_s)->isEnabled());
        VELMORA_VERIFY_A11Y(shown.stack.get());
        gui::savePng(shown.stack.get(), u"access-rules-client-zh"_s);
        // Switching it anyway changes nothing.
        screen->setAllowed(u"10.66.0.0/24"_s, true);
        // The direct call goes around the disabled switch, so setAllowed() itself has to refuse.
        // The organization's rule is still there and no second one was made for the client.
        QCOMPARE(rulesFor(session, u"10.66.0.0/24"_s).size(), 1);
        // No request was started, so there is nothing to wait for.
        QVERIFY(!screen->isPending(u"10.66.0.0/24"_s));

        // The client's own rule, named after it; allowing deletes it again.
        switchTo(screen, u"192.168.10.0/24"_s, false);
        QList<AclRule> rules = rulesFor(session, u"192.168.10.0/24"_s);
        QCOMPARE(rules.size(), 1);
        // The rule is bound to this client only and leaves the rest of the organization alone.
        QCOMPARE(rules[0].srcDeviceId, laptop);
        QCOMPARE(rules[0].name, u"禁止 运维笔记本 访问 192.168.10.0/24"_s);
        switchTo(screen, u"192.168.10.0/24"_s, true);
        QVERIFY(rulesFor(session, u"192.168.10.0/24"_s).isEmpty());

        // A failing save says so and leaves the switch as the cloud has it.
        QSignalSpy loaded(screen, &AccessRulesScreen::loaded);
        // Set just before the click, so that the save is the request that meets the fault. The
        // reads of the rules that follow expect a normal answer.
        fault(u"/api/v1/console/acl"_s);
        toggleOf(screen, u"192.168.20.0/24"_s)->click();
        QVERIFY(loaded.wait(gui::kWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isPending(u"192.168.20.0/24"_s), gui::kWaitMs);
        QVERIFY2(currentNotice(screen).startsWith(u"保存失败："_s), qPrintable(currentNotice(screen)));
        // The click had already moved the switch to off. Being on again shows that it was set back
        // to what the cloud holds.
        QVERIFY(toggleOf(screen, u"192.168.20.0/24"_s)->isChecked());
        QVERIFY(rulesFor(session, u"192.168.20.0/24"_s).isEmpty());

        // A failing reload keeps the rows.
        const QStringList before = screen->networks();
        fault(u"/api/v1/console/acl"_s);
        gui::click(screen, u"accessRulesRefresh"_s);
        // The loaded signal also follows a load that failed, so the outcome has to be read from
        // errorText().
        QVERIFY(loaded.wait(gui::kWaitMs));
        QVERIFY2(screen->errorText().startsWith(u"加载失败："_s), qPrintable(screen->errorText()));
        QCOMPARE(screen->networks(), before);
        QVERIFY(toggleOf(screen, u"192.168.10.0/24"_s));
        // Removes the organization's block again, so that the next test does not find it in the
        // shared cloud. value(0) gives an empty rule instead of reading past the end when the list
        // is empty.
        AWAIT_TASK(session.state().api().aclDelete(rulesFor(session, u"10.66.0.0/24"_s).value(0).id));
    }

    void textsFit_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh") << u"zh_CN"_s;
        QTest::newRow("en") << u"en_US"_s;
        QTest::newRow("ko") << u"ko_KR"_s;
    }
    void textsFit()
    {
        QFETCH(QString, locale);
        gui::Session session(m_cloud, locale, {}, true);
        QVERIFY(session.signIn(m_cloud, u"admin@velmora.demo"_s));
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // The first round shows the organization and the second a client, whose titles and labels
        // differ in length.
        for (const QString &device : {QString(), clientIdOf(session, u"运维笔记本"_s)}) {
            Shown shown(session, device, device.isEmpty() ? u"全企业"_s : u"运维笔记本"_s);
            QCOMPARE(consolegui::cutTexts(shown.stack.get()), QStringList());
            VELMORA_VERIFY_A11Y(shown.stack.get());
            // The Chinese pictures are saved by organization() and client(), so only the other
            // languages are saved here.
            if (tag != u"zh")
                gui::savePng(shown.stack.get(),
                             u"access-rules-"_s + (device.isEmpty() ? u"organization-"_s : u"client-"_s) + tag);
            // The dialog is checked in the organization's round only.
            if (!device.isEmpty())
                continue;
            gui::click(shown.screen, u"accessRulesAdd"_s);
            QDialog *dialog = consolegui::dialog(u"customNetworkDialog"_s);
            QVERIFY(dialog);
            // Adding with the field empty is refused and keeps the dialog open with its error, a
            // further text that has to fit.
            gui::click(dialog, u"customAdd"_s);
            QCOMPARE(consolegui::cutTexts(dialog), QStringList());
            VELMORA_VERIFY_A11Y(dialog);
            if (tag != u"zh")
                gui::savePng(dialog, u"access-rules-custom-"_s + tag);
            dialog->reject();
            // The coroutine that opened the dialog must end before this round does, because the
            // screen it works for is destroyed with shown.
            QVERIFY(consolegui::waitGone(dialog));
        }
    }

private:
    // Opens the screen for one scope in a window of the program's real size. The stack is handed
    // the screen by push(), so screen is a plain pointer, to be used only while this object lives.
    struct Shown {
        Shown(gui::Session &session, const QString &deviceId, const QString &title)
        {
            // Comes before any widget is built, so that text widths are measured with the
            // program's own style.
            consolegui::applyTheme();
            stack = std::make_unique<PageStack>(new QWidget);
            stack->resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
            screen = new AccessRulesScreen(*session.services, deviceId, title);
            // Listens before the screen is pushed and before the event loop runs, so the first
            // load cannot finish unseen.
            QSignalSpy loaded(screen, &AccessRulesScreen::loaded);
            stack->push(screen);
            stack->show();
            QVERIFY(loaded.wait(gui::kWaitMs));
        }
        AccessRulesScreen *screen = nullptr;
        std::unique_ptr<PageStack> stack;
    };

    static QWidget *rowOf(AccessRulesScreen *screen, const QString &cidr)
    {
        return screen->findChild<QWidget *>(u"network:"_s + cidr);
    }
    // Searches again at each call. Callers should do the same after a reload and not keep the
    // pointer, since rows can come and go with the rules.
    static QCheckBox *toggleOf(AccessRulesScreen *screen, const QString &cidr)
    {
        QWidget *row = rowOf(screen, cidr);
        return row ? row->findChild<QCheckBox *>(u"networkAllowed"_s) : nullptr;
    }
    static QString labelOf(AccessRulesScreen *screen, const QString &cidr)
    {
        QWidget *row = rowOf(screen, cidr);
        auto *label = row ? row->findChild<QLabel *>(u"networkLabel"_s) : nullptr;
        // A missing row gives a text that names the network, so a failed comparison says which one
        // was not found.
        return label ? label->text() : u"<no row %1>"_s.arg(cidr);
    }

    // Clicks the switch of cidr to allowed and waits until the screen shows what the cloud has.
    static void switchTo(AccessRulesScreen *screen, const QString &cidr, bool allowed)
    {
        QCheckBox *toggle = toggleOf(screen, cidr);
        QVERIFY2(toggle, qPrintable(cidr));
        // The switch must start in the opposite state, because the key press only flips it: from
        // the wanted state it would move away from it.
        QCOMPARE(toggle->isChecked(), !allowed);
        QVERIFY(toggle->isEnabled());
        // Uses the keyboard, so this also proves that the switch can be reached and worked without
        // a mouse.
        toggle->setFocus();
        QTest::keyClick(toggle, Qt::Key_Space);
        // The pending mark must be set within the key press itself, before any answer from the
        // cloud. Otherwise the wait below could end before the save had begun.
        QVERIFY(screen->isPending(cidr));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isPending(cidr), gui::kWaitMs);
        // A failed save would leave a notice, so an empty one means that the cloud took the
        // change.
        QCOMPARE(currentNotice(screen), QString());
        QVERIFY2(toggleOf(screen, cidr), qPrintable(cidr));
        QCOMPARE(toggleOf(screen, cidr)->isChecked(), allowed);
    }

    // Asks the cloud afresh at each call and does not use the screen's own data. The result holds
    // rules of the organization and of clients alike, so a count of 1 also rules out a duplicate
    // in the other scope.
    static QList<AclRule> rulesFor(gui::Session &session, const QString &cidr)
    {
        QList<AclRule> out;
        for (const AclRule &r : recordsFrom<AclRule>(AWAIT_TASK(session.state().api().aclRules()))) {
            if (r.dstCidr == cidr)
                out << r;
        }
        return out;
    }

    // Returns an empty id when no client has this name. The screen takes an empty id for the whole
    // organization, which is why client() checks the result before using it.
    static QString clientIdOf(gui::Session &session, const QString &name)
    {
        for (const AccessClient &c : recordsFrom<AccessClient>(AWAIT_TASK(session.state().api().clients()))) {
            if (c.name == name)
                return c.id;
        }
        return {};
    }

    // Tells the local cloud to answer requests to path with status 502. Call it directly before
    // the request that is meant to fail.
    void fault(const QString &path) const
    {
        m_cloud.dev(u"POST"_s, u"/_dev/fault"_s, {{u"path"_s, path}, {u"kind"_s, u"5xx"_s}, {u"status"_s, 502}});
    }

    DevcloudProcess m_cloud;
};

QTEST_MAIN(AccessRulesScreenTest)
#include "tst_access_rules_screen.moc"
