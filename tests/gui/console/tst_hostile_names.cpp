/*
 * Runs Qt GUI tests of how awkward names are drawn, against a single local cloud process that
 * initTestCase starts and the tests share. Two small table tests cover the avatar initial and the
 * shown client name; the large one signs in, has plant() overwrite the names of existing cloud
 * records, then walks through the console's tabs, dialogs and screens. Planting comes before the
 * screens are built, so what they load already holds the new name. Planted names start with kMark,
 * by which check() recognizes the labels to judge. Cloud records outlive a data row, so plant()
 * and the screen lookups go by accounts, ids, serial numbers and subnets, which renaming leaves
 * alone.
 */
#include "app/api/api.h"
#include "app/api/console_records.h"
#include "app/base/velmora_localizations.h"
#include "app/base/velmora_translator.h"
#include "app/console/console_list_models.h"
#include "app/screens/access/access_tab.h"
#include "app/screens/console/access_rules_screen.h"
#include "app/screens/console/alerts_screen.h"
#include "app/screens/console/device_detail_sheet.h"
#include "app/screens/console/devices_tab.h"
#include "app/screens/console/member_list_delegate.h"
#include "app/screens/console/members_tab.h"
#include "app/screens/resources/business_resource_list.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/page_stack.h"
#include "app/screens/widgets/plain_text.h"
#include "tests/gui/console/console_gui.h"
#include "tests/gui/console/console_gui_fixture.h"
#include "tests/support/layout_fit.h"
#include "tests/support/task_capture.h"

#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Names that look like markup, hold line breaks or a right-to-left override, or run to 500
// characters, planted in the local cloud for a member, a client, a site, a device, a rule, an alert
// and a business resource: every screen and dialog that shows them draws them as plain text on one
// line, and everything still fits, in each language.
class HostileNamesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A failure here makes Qt Test skip the remaining test functions, so they can rely on a
    // running cloud.
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    // The initial is the first character fit to show, in upper case: brackets, line breaks and the
    // direction override are passed over, and a name with nothing else gives a question mark. The
    // surrogate row holds a character of two UTF-16 units, so taking just the first QChar would
    // return half of it.
    void avatarInitial_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::newRow("markup") << u"<b>bold</b>"_s << u"B"_s;
        QTest::newRow("override") << u"\u202Egnp.exe"_s << u"G"_s;
        QTest::newRow("newline") << u"\n王芳"_s << u"王"_s;
        QTest::newRow("none") << u"<>\n"_s << u"?"_s;
        QTest::newRow("surrogate") << u"\U00020000x"_s << u"\U00020000"_s;
    }
    void avatarInitial()
    {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QCOMPARE(plaintext::initial(name), initial);
    }

    // The name this program gives its own client is shown in the screen's language; any other
    // name as it is, on one line.
    void clientNames_data()
    {
        // The own-client name is translated only when the whole name fits the pattern: 本机-4821
        // becomes "This computer-4821" in English, but with 备用 after it the name stays as typed.
        // In the last row the line break becomes a space, and the extra text again keeps the name
        // from being translated.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("en own") << u"en_US"_s << u"本机-4821"_s << u"This computer-4821"_s;
        QTest::newRow("ko own") << u"ko_KR"_s << u"本机-4821"_s << u"이 컴퓨터-4821"_s;
        QTest::newRow("zh own") << u"zh_CN"_s << u"本机-4821"_s << u"本机-4821"_s;
        QTest::newRow("en other") << u"en_US"_s << u"本机-4821 备用"_s << u"本机-4821 备用"_s;
        QTest::newRow("en lines") << u"en_US"_s << u"本机-4821\n<b>"_s << u"本机-4821 <b>"_s;
    }
    void clientNames()
    {
        QFETCH(QString, locale);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        VelmoraTranslator translator(VelmoraLocalizations(VelmoraLocalizations::resolveLocale(locale)));
        // The expected texts differ by locale, so the translator has to be installed while
        // clientNameOf runs.
        QCoreApplication::installTranslator(&translator);
        AccessClient client;
        client.name = name;
        const QString got = MemberListDelegate::clientNameOf(client);
        // Removed before the comparison because a failing QCOMPARE returns from the function at
        // once; this way the removal runs on both outcomes.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(got, shown);
    }

    void screensShowNamesAsText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("name");
        // Each name opens with kMark so that check() can find it. For the long one, nine
        // characters repeated 60 times give 540, cut to 498, and the two of kMark bring it to
        // exactly 500.
        const QList<std::pair<const char *, QString>> names = {
            {"markup", kMark + u"<b>粗体</b><i>斜体</i>"_s},
            {"image", kMark + u"<img src=file:///etc/hostname>"_s},
            {"link", kMark + u"<a href=\"https://example.invalid/\">点我</a>"_s},
            {"newlines", kMark + u"第一行\n<b>第二行</b>\r\n第三行"_s},
            {"override", kMark + u"\u202Egnp.exe"_s},
            {"long", kMark + u"很长的名字Long"_s.repeated(60).left(498)},
        };
        // Three locales times six names give 18 rows, tagged like "zh_CN markup"; the test reads
        // the ending of the tag to tell which name it has.
        for (const char *locale : {"zh_CN", "en_US", "ko_KR"}) {
            for (const auto &[tag, name] : names)
                QTest::addRow("%s %s", locale, tag) << QString::fromLatin1(locale) << name;
        }
    }
    void screensShowNamesAsText()
    {
        QFETCH(QString, locale);
        QFETCH(QString, name);
        // Guards the data itself: a name reaches 500 characters exactly in the rows tagged "long",
        // so a change to the repeat or cut above can't quietly shorten that case.
        QCOMPARE(name.size() >= 500, QString::fromLatin1(QTest::currentDataTag()).endsWith(u"long"_s));
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        gui::Session session(m_cloud, locale, {}, true);
        QVERIFY(session.signIn(m_cloud, u"admin@velmora.demo"_s));
        Api &api = session.state().api();
        // Needs the signed-in Api to list the records, and has to finish before console::Home is
        // built below.
        const Planted planted = plant(api, name);
        QVERIFY(!planted.memberAccount.isEmpty());
        consolegui::applyTheme();
        console::Home home(session);
        QVERIFY(home.home);

        // Devices: the card list and the detail sheet of the renamed gateway on the renamed site.
        DevicesTab *devices = home.devices();
        QVERIFY(devices);
        // The row is found by serial number, since the device's name is now the planted one.
        QTRY_VERIFY_WITH_TIMEOUT(console::rowOf(*devices, u"VL-GW-1001"_s) >= 0, gui::kWaitMs);
        // Passes false because rows of a QListView are normally painted by a delegate, not built
        // from labels, so finding no label with the name is no failure. Labels that do show it are
        // still judged.
        check(home.app.get(), tag + u" devices"_s, false);
        QListView *list = devices->listView();
        list->setFocus();
        list->setCurrentIndex(devices->shown().index(console::rowOf(*devices, u"VL-GW-1001"_s), 0));
        QTest::keyClick(list, Qt::Key_Return);
        auto *sheet = gui::waitFor<DeviceDetailSheet>(nullptr, u"deviceDetailSheet"_s);
        QVERIFY(sheet);
        check(sheet, tag + u" device sheet"_s);
        QVERIFY_LAYOUT_FITS(home.app.get(), tag + u" device sheet"_s);
        // Pictures are saved for the markup rows alone, one per language: zh_CN gives the suffix
        // "zh", so the three locales don't overwrite each other.
        if (tag.endsWith(u"markup"_s))
            gui::savePng(sheet, u"hostile-device-sheet-"_s + locale.left(2));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(consolegui::waitGone(sheet));

        // Members: the list, the change-phone and delete dialogs, a reset password shown exactly.
        home.home->select(2);
        auto *members = qobject_cast<MembersTab *>(home.home->tab(2));
        QVERIFY(members);
        QTRY_VERIFY_WITH_TIMEOUT(members->userRow(planted.memberAccount) >= 0, gui::kWaitMs);
        check(home.app.get(), tag + u" members"_s, false);
        if (tag.endsWith(u"markup"_s))
            gui::savePng(home.app.get(), u"hostile-members-"_s + locale.left(2));
        // The row number is looked up again before each menu is opened instead of being kept, so a
        // list that has been reloaded in between can't lead to the wrong row.
        openRow(members, members->userRow(planted.memberAccount));
        QVERIFY(consolegui::trigger(u"phone"_s));
        QDialog *dialog = consolegui::dialog(u"memberPhoneDialog"_s);
        QVERIFY(dialog);
        check(dialog, tag + u" change phone"_s);
        QVERIFY_LAYOUT_FITS(home.app.get(), tag + u" change phone"_s);
        QTest::keyClick(dialog, Qt::Key_Escape);
        // The dialog has to be gone before the next step, because check() also reads the labels of
        // other visible top-level dialogs.
        QVERIFY(consolegui::waitGone(dialog));
        openRow(members, members->userRow(planted.memberAccount));
        QVERIFY(consolegui::trigger(u"delete"_s));
        dialog = consolegui::dialog(u"deleteMemberDialog"_s);
        QVERIFY(dialog);
        check(dialog, tag + u" delete member"_s);
        QVERIFY_LAYOUT_FITS(home.app.get(), tag + u" delete member"_s);
        gui::click(dialog, u"confirmCancel"_s);
        QVERIFY(consolegui::waitGone(dialog));
        openRow(members, members->userRow(planted.memberAccount));
        QVERIFY(consolegui::trigger(u"resetpw"_s));
        dialog = consolegui::dialog(u"resetPasswordDialog"_s);
        QVERIFY(dialog);
        // The password holds markup but not kMark, so check() would pass over its label. That is
        // why the label's text and format are tested directly here: the user must be able to copy
        // the password character for character.
        const QString password = u"NewPass<b>1</b>"_s;
        gui::type(dialog, u"resetPassword"_s, password);
        gui::click(dialog, u"resetPasswordOk"_s);
        QDialog *credentials = consolegui::dialog(u"credentialsDialog"_s);
        QVERIFY(credentials);
        auto *shownPassword = gui::waitFor<QLabel>(credentials, u"credentialsPassword"_s);
        QCOMPARE(shownPassword->text(), password);
        QVERIFY(!isRich(shownPassword));
        QVERIFY_LAYOUT_FITS(home.app.get(), tag + u" credentials"_s);
        gui::click(credentials, u"credentialsDone"_s);
        QVERIFY(consolegui::waitGone(credentials));

        // The renamed client: its access rules screen and the revoke question.
        QTRY_VERIFY_WITH_TIMEOUT(members->clientRow(planted.clientId) >= 0, gui::kWaitMs);
        openRow(members, members->clientRow(planted.clientId));
        QVERIFY(consolegui::trigger(u"acl"_s));
        auto *rules = gui::waitFor<AccessRulesScreen>(home.app.get(), u"accessRulesScreen"_s);
        QVERIFY(rules);
        // check() reads the labels once and doesn't wait for data, so loading has to be over
        // first.
        QTRY_VERIFY_WITH_TIMEOUT(!rules->loading(), gui::kWaitMs);
        check(rules, tag + u" client rules"_s);
        QVERIFY_LAYOUT_FITS(home.app.get(), tag + u" client rules"_s);
        if (tag.endsWith(u"markup"_s))
            gui::savePng(home.app.get(), u"hostile-client-rules-"_s + locale.left(2));
        gui::click(rules, u"pageBack"_s);
        // The zero timeout makes each lookup a single look, and QTRY_VERIFY does the repeating
        // until the screen is gone.
        QTRY_VERIFY(!gui::waitFor<AccessRulesScreen>(home.app.get(), u"accessRulesScreen"_s, 0));
        openRow(members, members->clientRow(planted.clientId));
        QVERIFY(consolegui::trigger(u"revoke"_s));
        dialog = consolegui::dialog(u"revokeClientDialog"_s);
        QVERIFY(dialog);
        check(dialog, tag + u" revoke client"_s);
        QVERIFY_LAYOUT_FITS(home.app.get(), tag + u" revoke client"_s);
        gui::click(dialog, u"confirmCancel"_s);
        QVERIFY(consolegui::waitGone(dialog));

        // The access tab with the renamed business resource.
        home.home->select(3);
        auto *resources = home.home->tab(3)->findChild<BusinessResourceList *>();
        QVERIFY(resources);
        // Waits for the state that shows the resources; before that no label would carry the name
        // and check() would fail.
        QTRY_COMPARE_WITH_TIMEOUT(resources->shownState(), u"list"_s, gui::kWaitMs);
        check(resources, tag + u" resources"_s);
        QVERIFY_LAYOUT_FITS(home.app.get(), tag + u" access tab"_s);

        // The organization's rules (rule names, site names) and the alerts.
        {
            PageStack stack(new QWidget);
            stack.resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
            auto *orgRules = new AccessRulesScreen(*session.services, QString(), QString());
            // The spy is connected before the screen is pushed, so it misses no signal.
            // QSignalSpy::wait() counts only emissions that come after it is called, so the
            // loading has to end in the event loop, not inside push() or show().
            QSignalSpy loaded(orgRules, &AccessRulesScreen::loaded);
            stack.push(orgRules);
            stack.show();
            QVERIFY(loaded.wait(gui::kWaitMs));
            check(orgRules, tag + u" organization rules"_s);
            QVERIFY_LAYOUT_FITS(&stack, tag + u" organization rules"_s);
        }
        {
            // A second stack in its own scope: the one with the organization's rules is already
            // destroyed, so the two screens are never open together.
            PageStack stack(new QWidget);
            stack.resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
            auto *alerts = new AlertsScreen(*session.services);
            QSignalSpy loaded(alerts, &AlertsScreen::loaded);
            stack.push(alerts);
            stack.show();
            QVERIFY(loaded.wait(gui::kWaitMs));
            check(alerts, tag + u" alerts"_s, false);
            QVERIFY_LAYOUT_FITS(&stack, tag + u" alerts"_s);
            if (tag.endsWith(u"markup"_s))
                gui::savePng(&stack, u"hostile-alerts-"_s + locale.left(2));
        }
    }

private:
    // Put at the front of the names so it is still found when a label cuts off the end, and made
    // of plain letters that escaping doesn't alter.
    static inline const QString kMark = u"Zq"_s;

    // Keys for finding the renamed records again in the lists. A field stays empty when plant()
    // finds no matching record.
    struct Planted {
        QString memberAccount;
        QString clientId;
    };

    // Gives every kind of record the cloud names one of the organization's records name.
    Planted plant(Api &api, const QString &name)
    {
        Planted out;
        // QVERIFY2 returns from this lambda only: a refused rename marks the test as failed, while
        // plant() carries on with the next record.
        const auto rename = [this, &name](const QString &target, const QString &id) {
            const QJsonObject reply =
                m_cloud.dev(u"POST"_s, u"/_dev/name"_s, {{u"target"_s, target}, {u"id"_s, id}, {u"name"_s, name}});
            QVERIFY2(reply.value(u"ok"_s).toBool(), qPrintable(target + u": "_s + QJsonDocument(reply).toJson()));
        };
        for (const ClientUser &u : recordsFrom<ClientUser>(AWAIT_TASK(api.clientUsers()))) {
            if (u.username == u"wang.fang"_s) {
                rename(u"member"_s, u.id);
                out.memberAccount = u.username;
            }
        }
        // The first client will do, whichever it is; the check for an empty list is needed because
        // first() must not be called on one.
        const QList<AccessClient> clients = recordsFrom<AccessClient>(AWAIT_TASK(api.clients()));
        if (!clients.isEmpty()) {
            rename(u"client"_s, clients.first().id);
            out.clientId = clients.first().id;
        }
        for (const QJsonObject &site : AWAIT_TASK(api.sites())) {
            if (site.value(u"local_subnet"_s).toString() == u"192.168.10.0/24"_s)
                rename(u"site"_s, site.value(u"id"_s).toString());
        }
        for (const QJsonObject &device : AWAIT_TASK(api.devices())) {
            if (device.value(u"sn"_s).toString() == u"VL-GW-1001"_s)
                rename(u"device"_s, device.value(u"id"_s).toString());
        }
        for (const QJsonObject &rule : AWAIT_TASK(api.aclRules()))
            rename(u"rule"_s, rule.value(u"id"_s).toString());
        // The alert and the resource are created by the first row and reused by later ones through
        // the stored ids; otherwise 18 rows would pile up 18 of each. The rename calls after this
        // block run for every row.
        if (m_alert.isEmpty()) {
            const QJsonObject alert = m_cloud.dev(
                u"POST"_s, u"/_dev/alert"_s,
                {{u"org_id"_s, u"org-1"_s}, {u"severity"_s, u"critical"_s}, {u"kind"_s, u"gateway_offline"_s}});
            // The alert's id is read as a JSON number and turned into text, because rename sends
            // ids as strings; the resource's id is already a string.
            m_alert = QString::number(alert.value(u"id"_s).toInteger());
            const QJsonObject resource = m_cloud.dev(u"POST"_s, u"/_dev/resource"_s,
                                                     {{u"org_id"_s, u"org-1"_s},
                                                      {u"name"_s, u"tmp"_s},
                                                      {u"protocol"_s, u"http"_s},
                                                      {u"host"_s, u"127.0.0.1"_s},
                                                      {u"port"_s, 9},
                                                      {u"site_id"_s, u"site-1"_s}});
            m_resource = resource.value(u"id"_s).toString();
        }
        rename(u"alert"_s, m_alert);
        rename(u"resource"_s, m_resource);
        return out;
    }

    // Follows QLabel's own choice: RichText is always parsed, AutoText only if Qt takes the text
    // for markup. Under AutoText "Zq<b>粗体</b>" therefore counts as rich and a name without tags
    // doesn't; under PlainText neither does.
    static bool isRich(const QLabel *label)
    {
        return label->textFormat() == Qt::RichText ||
               (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    }

    // Every label under root (and in the dialogs shown) that shows a planted name shows it as plain
    // text on one line; when mustShow, at least one label under root shows one.
    static void check(QWidget *root, const QString &context, bool mustShow = true)
    {
        // Several rounds, because handling one event may post another, such as a layout request
        // after a text change; labels are read once that has settled.
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QList<QLabel *> labels = root->findChildren<QLabel *>();
        // Dialogs are windows of their own and need not be children of root. One that is a child
        // has its labels listed twice, which at most repeats a problem line.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top != root && top->isVisible() && qobject_cast<QDialog *>(top))
                labels += top->findChildren<QLabel *>();
        }
        QStringList problems;
        bool shown = false;
        for (QLabel *label : std::as_const(labels)) {
            if (!label->isVisible())
                continue;
            const QString text = label->text();
            // The tooltip counts too, so a label whose visible text has lost the mark is still
            // judged if its tooltip carries the name.
            const bool showsName = text.contains(kMark) || label->toolTip().contains(kMark);
            if (!showsName)
                continue;
            // isAncestorOf() stops at window borders, so a label in a separate dialog is judged
            // but doesn't satisfy mustShow for root.
            shown = shown || root->isAncestorOf(label);
            const QString where = QString::fromLatin1(label->metaObject()->className()) + u'#' + label->objectName() +
                                  u" \""_s + text.left(60) + u'"';
            if (isRich(label))
                problems << where + u": drawn as rich text"_s;
            if (text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(0x202E)))
                problems << where + u": not on one line, or turned around"_s;
            // A tooltip has no text format to set: Qt draws it as rich text whenever it looks like
            // markup. One that opens with a paragraph tag is let through; a bare planted name
            // can't pass that way, since it begins with kMark.
            if (!label->toolTip().isEmpty() && Qt::mightBeRichText(label->toolTip()) &&
                !label->toolTip().startsWith(u"<p>"_s))
                problems << where + u": its tooltip is read as markup"_s;
        }
        if (mustShow && !shown)
            problems << u"no label shows the name"_s;
        // Problems are collected first so that one failure lists them all. The macro returns from
        // check() alone, so the calling test goes on to its next screen with the failure recorded.
        QVERIFY2(problems.isEmpty(), qPrintable(context + u":\n"_s + problems.join(u'\n')));
    }

    // Makes the row current and clicks the row actions button, which leaves the menu open for the
    // consolegui::trigger() call that follows. The row is scrolled into view first, and a row of
    // -1, meaning not found, fails here.
    static void openRow(MembersTab *tab, int row)
    {
        QVERIFY(row >= 0);
        const QModelIndex index = tab->list()->model()->index(row, 0);
        tab->list()->scrollTo(index);
        tab->list()->setCurrentIndex(index);
        gui::click(tab, u"memberRowActions"_s);
    }

    DevcloudProcess m_cloud;
    // Ids of the alert and resource made by the first plant() call; an empty m_alert means neither
    // has been created yet.
    QString m_alert;
    QString m_resource;
};

// QTEST_MAIN supplies main() with an application object for the widgets. The moc output is
// included after it because the Q_OBJECT class is defined in a .cpp, not in a header.
QTEST_MAIN(HostileNamesTest)
#include "tst_hostile_names.moc"
