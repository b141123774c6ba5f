/*
 * Drives the login, profile and shared widgets directly and compares what they return, show or
 * emit, with in-memory preferences and a recording URL opener where a store or a browser is
 * needed. A test paired with a _data method runs once per row of it, and QFETCH finds a column by
 * its name and type, so the two halves must change together. Widgets are created inside the test
 * that uses them, so no state passes from one test to the next. Where a result comes later,
 * through an animation, a deferred scroll or a coroutine, the test runs the event loop until it
 * arrives or the wait times out.
 */
#include "app/screens/login/account_choice_list.h"
#include "app/screens/login/change_phone_screen.h"
#include "app/screens/login/sign_in_errors.h"
#include "app/screens/login/signup_screen.h"
#include "app/screens/login/slider_captcha_dialog.h"
#include "app/screens/profile/account_deletion_dialog.h"
#include "app/screens/profile/profile_cards.h"
#include "app/screens/widgets/accessible_role.h"
#include "app/screens/widgets/agreement_line.h"
#include "app/screens/widgets/countdown_button.h"
#include "app/screens/widgets/glass_floating_nav_bar.h"
#include "app/screens/widgets/shown_list_view.h"
#include "app/screens/widgets/theme_style.h"
#include "app/screens/widgets/tunnel_privacy_dialog.h"
#include "app/session/privacy_consent.h"
#include "tests/support/fake_url_opener.h"
#include "tests/support/memory_stores.h"

#include <QAccessible>
#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStringListModel>
#include <QUrlQuery>
#include <QtTest>

#include <algorithm>

// The rules and mechanics of the session screens that need no cloud: input rules, shown texts,
// the captcha's drag, the navigation bar and the theme styles.
class SessionWidgetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first row passes and the others each spoil one input of it, so a failing row points to
    // one rule. An empty error text means the form is accepted.
    void signupRules_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("error");
        QTest::newRow("valid") << "13912345678"
                               << "123456"
                               << "abc12345"
                               << "abc12345"
                               << "";
        QTest::newRow("phone too short") << "1391234567"
                                         << "123456"
                                         << "abc12345"
                                         << "abc12345"
                                         << "请输入 11 位大陆手机号";
        // Eleven digits long, so a check of the length alone would let it through; the second
        // digit has to be tested too.
        QTest::newRow("phone second digit 2") << "12912345678"
                                              << "123456"
                                              << "abc12345"
                                              << "abc12345"
                                              << "请输入 11 位大陆手机号";
        // Eleven characters again, but the last is a letter: counting characters is not enough.
        QTest::newRow("phone with letters") << "1391234567a"
                                            << "123456"
                                            << "abc12345"
                                            << "abc12345"
                                            << "请输入 11 位大陆手机号";
        QTest::newRow("code of five digits") << "13912345678"
                                             << "12345"
                                             << "abc12345"
                                             << "abc12345"
                                             << "请输入 6 位短信验证码";
        // Six Arabic-Indic digits. QChar::isDigit() and a Unicode-aware \d accept them, so the
        // rule has to ask for 0 to 9 explicitly.
        QTest::newRow("code with non-ascii digits") << "13912345678"
                                                    << "١٢٣٤٥٦"
                                                    << "abc12345"
                                                    << "abc12345"
                                                    << "请输入 6 位短信验证码";
        // Letters and digits are both present, so the length is the sole reason for refusal: seven
        // characters where eight are needed.
        QTest::newRow("password of seven") << "13912345678"
                                           << "123456"
                                           << "abc1234"
                                           << "abc1234"
                                           << "密码至少 8 位，需同时包含字母和数字";
        // Exactly eight characters, so this row and the next pass the length rule and fail on the
        // mix of characters. The three password faults share one message.
        QTest::newRow("password without digits") << "13912345678"
                                                 << "123456"
                                                 << "abcdefgh"
                                                 << "abcdefgh"
                                                 << "密码至少 8 位，需同时包含字母和数字";
        QTest::newRow("password without letters") << "13912345678"
                                                  << "123456"
                                                  << "12345678"
                                                  << "12345678"
                                                  << "密码至少 8 位，需同时包含字母和数字";
        // The password itself is acceptable and the confirmation differs in its last character, so
        // the comparison is what refuses the form.
        QTest::newRow("confirmation differs") << "13912345678"
                                              << "123456"
                                              << "abc12345"
                                              << "abc12346"
                                              << "两次输入的密码不一致";
    }

    void signupRules()
    {
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, error);
        // validate() is called without a screen instance, so the rules are tested apart from the
        // fields that feed them.
        QCOMPARE(SignupScreen::validate(phone, code, password, confirm), error);
    }

    // An entry reads "organization · role（account）". The kind "admin" gives 管理员 and "employee"
    // gives 员工.
    void accountChoiceText_data()
    {
        QTest::addColumn<QJsonObject>("choice");
        QTest::addColumn<QString>("text");
        QTest::newRow("administrator") << QJsonObject{{"kind", "admin"},
                                                      {"account", "a@x.cn"},
                                                      {"org_name", "沃岚演示科技"}}
                                       << QStringLiteral("沃岚演示科技 · 管理员（a@x.cn）");
        QTest::newRow("employee") << QJsonObject{{"kind", "employee"}, {"account", "zhang.wei"}, {"org_name", "星河"}}
                                  << QStringLiteral("星河 · 员工（zhang.wei）");
        // Without org_name the general word 企业 takes the place of the organization, so the entry
        // does not start with a bare separator.
        QTest::newRow("no organization") << QJsonObject{{"kind", "employee"}, {"account", "u1"}}
                                         << QStringLiteral("企业 · 员工（u1）");
    }

    void accountChoiceText()
    {
        QFETCH(QJsonObject, choice);
        QFETCH(QString, text);
        // The choice goes through listFrom() as a one-element array, so the row covers both the
        // reading of the JSON keys and the text made from them.
        const QList<AccountChoice> read = AccountChoice::listFrom(QJsonArray{choice});
        QCOMPARE(read.size(), 1);
        QCOMPARE(AccountChoiceList::entryText(read.first()), text);
    }

    // Fills the list twice and clicks one entry, to check that old buttons are gone and that the
    // signal carries the choice that belongs to the button.
    void accountChoicePicks()
    {
        AccountChoiceList list;
        // The second element is a bare string instead of an object; listFrom() takes it as the
        // account name, which the last comparison relies on.
        const QList<AccountChoice> choices = AccountChoice::listFrom(QJsonArray{QJsonObject{{"account", "a"}}, "b"});
        list.setChoices(choices);
        list.setChoices(choices); // a second list replaces the first
        // Counted without returning to the event loop, so the old buttons must have left the list
        // by the end of setChoices(). Buttons merely handed to deleteLater() would still be
        // children here and give 4.
        QCOMPARE(list.findChildren<QPushButton *>().size(), 2);
        QSignalSpy picked(&list, &AccountChoiceList::picked);
        // The buttons are named by position from zero, so choice_1 is the second entry, the one
        // with account "b".
        QTest::mouseClick(list.findChild<QPushButton *>(QStringLiteral("choice_1")), Qt::LeftButton);
        QCOMPARE(picked.size(), 1);
        // The signal's argument is stored as a QVariant, and value<AccountChoice>() gets the whole
        // choice back out of it.
        QCOMPARE(picked.at(0).at(0).value<AccountChoice>().account, QStringLiteral("b"));
    }

    // Three texts come from two inputs: the avatar letter from the display name alone, the name
    // and the handle from both. The rows cover the fallbacks when one or both are empty.
    void accountCardTexts_data()
    {
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("handle");
        // The letter is upper-cased for the avatar while the name keeps its case. The handle is
        // "@" before the whole account, so an account that is a mail address yields two @ signs.
        QTest::newRow("name and account") << "alice"
                                          << "a@x.cn"
                                          << "A"
                                          << "alice"
                                          << "@a@x.cn";
        // When the name already is the account, the handle would say the same thing twice, so it
        // is empty.
        QTest::newRow("name equals account") << "zhang.wei"
                                             << "zhang.wei"
                                             << "Z"
                                             << "zhang.wei"
                                             << "";
        QTest::newRow("chinese name") << "演示管理员"
                                      << "admin"
                                      << "演"
                                      << "演示管理员"
                                      << "@admin";
        // The letter does not fall back to the account: with no display name it is "?", although
        // the name shown is "u1". The handle stays, because it is the empty display name that
        // differs from the account.
        QTest::newRow("account only") << ""
                                      << "u1"
                                      << "?"
                                      << "u1"
                                      << "@u1";
        // With nothing to show, the name becomes a dash and the handle is empty rather than a lone
        // "@".
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "?"
                                 << "—"
                                 << "";
    }

    void accountCardTexts()
    {
        QFETCH(QString, displayName);
        QFETCH(QString, account);
        QFETCH(QString, letter);
        QFETCH(QString, name);
        QFETCH(QString, handle);
        QCOMPARE(AccountCard::avatarLetter(displayName), letter);
        QCOMPARE(AccountCard::shownName(displayName, account), name);
        QCOMPARE(AccountCard::handle(displayName, account), handle);
    }

    // Of an eleven-digit number the first three and last four digits stay and the four between
    // become stars: 138 1234 5678 gives 138****5678. The five-digit input is returned unchanged.
    void phoneMask_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("masked");
        QTest::newRow("mobile") << "13812345678"
                                << "138****5678";
        QTest::newRow("too short to mask") << "12345"
                                           << "12345";
    }

    void phoneMask()
    {
        QFETCH(QString, phone);
        QFETCH(QString, masked);
        QCOMPARE(ChangePhoneScreen::maskPhone(phone), masked);
    }

    // Builds the mail link with an account that contains "&", the character that separates query
    // fields, and reads the link back through QUrlQuery.
    void deletionMail()
    {
        const QUrl url =
            AccountDeletionDialog::mailUrl(QStringLiteral("support@velmora.cn"), QStringLiteral("a&b@x.cn"));
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("support@velmora.cn"));
        // The account cannot add fields of its own to the mail.
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("注销账号 a&b@x.cn"));
        // One field in total, so the text after the "&" did not become a field beside the subject.
        QCOMPARE(query.queryItems().size(), 1);
    }

    // The valid rows show the accepted forms of a reply: plain fields, the same fields inside
    // "data", and an image with a data URL prefix. The other rows each lack something a puzzle
    // cannot do without.
    void captchaPuzzleParsing_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("pieceY");
        const QString bg = png(300, 150);
        const QString piece = png(50, 50);
        QTest::newRow("plain") << QJsonObject{{"id", "p1"}, {"background", bg}, {"piece", piece}, {"piece_y", 42}}
                               << true << 42;
        QTest::newRow("wrapped in data")
            << QJsonObject{{"data", QJsonObject{{"id", "p1"}, {"background", bg}, {"piece", piece}, {"piece_y", 7}}}}
            << true << 7;
        // This row also leaves out piece_y, which then reads as 0 and does not make the puzzle
        // invalid.
        QTest::newRow("data url") << QJsonObject{{"id", "p1"},
                                                 {"background", "data:image/png;base64," + bg},
                                                 {"piece", piece}}
                                  << true << 0;
        // A piece without a background is not a puzzle, even though the id is there.
        QTest::newRow("no image") << QJsonObject{{"id", "p1"}, {"piece", piece}} << false << 0;
        // The field is filled in but yields no image, so validity depends on the decoded picture
        // and not on the key being present.
        QTest::newRow("broken image") << QJsonObject{{"id", "p1"}, {"background", "bm90IGFuIGltYWdl"}} << false << 0;
        // The background is good here; the missing id alone makes the reply invalid.
        QTest::newRow("no id") << QJsonObject{{"background", bg}} << false << 0;
    }

    void captchaPuzzleParsing()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(bool, valid);
        QFETCH(int, pieceY);
        const CaptchaPuzzle p = CaptchaPuzzle::fromReply(reply);
        QCOMPARE(p.isValid(), valid);
        // The fields are compared for valid puzzles alone; the pieceY of the invalid rows just
        // fills the column.
        if (valid) {
            QCOMPARE(p.id, QStringLiteral("p1"));
            // The width of the decoded picture shows that the base64 text really became the 300 by
            // 150 image, with or without the prefix.
            QCOMPARE(p.background.width(), 300);
            QCOMPARE(p.pieceY, pieceY);
        }
    }

    // Offsets are in pixels of the puzzle picture. A piece 50 wide in a picture 300 wide can move
    // from 0 to 300 - 50 = 250, so the rows are both ends and the middle.
    void captchaDragReportsPuzzleOffset_data()
    {
        QTest::addColumn<double>("target");
        QTest::newRow("left edge") << 0.0;
        QTest::newRow("middle") << 125.0;
        QTest::newRow("right edge") << 250.0;
    }

    // Drags the knob from its rest position to the place that stands for the target and checks the
    // offset given on release. knobCentreFor() turns puzzle offsets into widget positions, so the
    // test holds no track measurements of its own.
    void captchaDragReportsPuzzleOffset()
    {
        QFETCH(double, target);
        CaptchaSlider slider;
        slider.resize(320, 40);
        // The slider is 320 wide and the puzzle 300, so track and picture have different scales
        // and the widget has to convert between them.
        slider.setPuzzleWidth(300, 50);
        slider.show();
        QVERIFY(QTest::qWaitForWindowExposed(&slider));
        QSignalSpy released(&slider, &CaptchaSlider::released);
        const QPoint start = slider.knobCentreFor(0);
        const QPoint end = slider.knobCentreFor(target);
        QTest::mousePress(&slider, Qt::LeftButton, {}, start);
        // The move is built by hand so that it says the left button is held: button() is none, as
        // no button changes during a move, while buttons() holds the left one.
        QMouseEvent move(QEvent::MouseMove, end, slider.mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&slider, &move);
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, end);
        QCOMPARE(released.size(), 1);
        // knobCentreFor() gives a QPoint, so the target is rounded to a whole widget pixel before
        // it is converted back. The offset may therefore miss by a little: for 125, anything from
        // 123.5 to 126.5 passes.
        QVERIFY2(qAbs(released.at(0).at(0).toDouble() - target) <= 1.5,
                 qPrintable(QString::number(released.at(0).at(0).toDouble())));
    }

    // Presses the track far to the right of the resting knob. Such a press must neither make the
    // knob jump there nor report a result on release, or a stray click would count as an answer.
    void captchaDragMustStartOnKnob()
    {
        CaptchaSlider slider;
        slider.resize(320, 40);
        slider.show();
        QSignalSpy released(&slider, &CaptchaSlider::released);
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(200, 20));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(250, 20));
        QCOMPARE(released.size(), 0);
        QCOMPARE(slider.puzzleOffset(), 0.0);
    }

    // Calls tick() by hand in place of waiting for seconds to pass. From 2 the button shows "2s",
    // then "1s", and the second tick ends the countdown and brings the first label back.
    void countdownButton()
    {
        CountdownButton button(QStringLiteral("获取验证码"),
                               [](int s) { return QString::number(s) + QStringLiteral("s"); });
        QCOMPARE(button.text(), QStringLiteral("获取验证码"));
        button.start(2);
        QVERIFY(button.running());
        QCOMPARE(button.text(), QStringLiteral("2s"));
        button.tick();
        QCOMPARE(button.text(), QStringLiteral("1s"));
        button.tick();
        QVERIFY(!button.running());
        QCOMPARE(button.text(), QStringLiteral("获取验证码"));
        // A tick after the end changes nothing: the remaining time stays at 0 and does not go to
        // -1.
        button.tick();
        QCOMPARE(button.remaining(), 0);
    }

    // A role given to a button whose interface Qt had made already (a text set while an assistive
    // technology listens makes one) replaces it: a checkable tab is a page tab, selected when checked.
    void roleGivenAfterQtMadeTheInterface()
    {
        QWidget bar;
        auto *tab = new QPushButton(QStringLiteral("设备"), &bar);
        tab->setCheckable(true);
        tab->setChecked(true);
        // This query is what makes Qt create and cache the interface. Without it the role would be
        // set before an interface exists, and the replacement would go untested.
        QCOMPARE(QAccessible::queryAccessibleInterface(tab)->role(), QAccessible::CheckBox);
        setAccessibleRole(tab, QAccessible::PageTab);
        // Asked for again instead of kept from before, because the earlier interface is replaced
        // and a pointer to it must not be used any more.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(tab);
        QCOMPARE(iface->role(), QAccessible::PageTab);
        QVERIFY(iface->state().selected);
        // The replacement must still offer what the button's own interface did: its text as the
        // name, and below, its place under the parent widget.
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("设备"));
        QCOMPARE(iface->parent()->object(), &bar);
    }

    // A list on a hidden page gives a screen reader no showing items; a scroll asked for while
    // hidden happens when it is shown, and its items are showing then.
    void listOnAHiddenPage()
    {
        QStackedWidget pages;
        // A QStackedWidget makes the first page added the current one, so the list added after it
        // stays hidden until setCurrentWidget().
        pages.addWidget(new QLabel(QStringLiteral("shown"), &pages));
        auto *list = new ShownListView(&pages);
        QStringList rows;
        for (int i = 0; i < 200; ++i)
            rows << QStringLiteral("row %1").arg(i);
        // The list is the model's parent and deletes it; setModel() by itself does not take
        // ownership.
        list->setModel(new QStringListModel(rows, list));
        pages.addWidget(list);
        pages.resize(200, 200);
        pages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pages));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
        const QModelIndex target = list->model()->index(150, 0);
        // Row 150 of 200 cannot be in view at the top of a 200 pixel high window, so it shows
        // later only if this request was remembered.
        list->scrollTo(target);
        // Row 0 is at the top of the unscrolled list, so it is the hidden page, not the scroll
        // position, that makes it invisible here.
        QVERIFY(iface->child(0)->state().invisible);
        QVERIFY(iface->child(150)->state().invisible);
        pages.setCurrentWidget(list);
        // Polled, since the remembered scroll and the layout may need the event loop after the
        // page is shown. The items' states are read once the row is in view.
        QTRY_VERIFY(list->viewport()->rect().contains(list->visualRect(target)));
        QVERIFY(!iface->child(150)->state().invisible);
        QVERIFY(iface->child(0)->state().invisible); // scrolled away
    }

    // Clicks both links and compares the addresses handed to the opener. They are the configured
    // webUrl followed by /privacy and /terms, in the order of the clicks.
    void agreementLinksOpenTheDocuments()
    {
        MemoryPreferencesStore prefs;
        FakeUrlOpener opener;
        Settings settings;
        settings.webUrl = QStringLiteral("https://www.example.test");
        // Declared before the line, so it is destroyed after it and is still there whenever a link
        // is pressed.
        PrivacyConsent consent(prefs, opener, settings, [](int) {});
        AgreementLine line;
        line.openDocumentsWith(consent);
        // Each document is a link of its own, pressed like any button (Space or Enter on it).
        for (const char *link : {"agreementPolicy", "agreementTerms"}) {
            auto *button = line.findChild<QPushButton *>(QString::fromLatin1(link));
            QVERIFY(button);
            QCOMPARE(QAccessible::queryAccessibleInterface(button)->role(), QAccessible::Link);
            button->click();
        }
        QCOMPARE(opener.opened, (QList<QUrl>{QUrl(QStringLiteral("https://www.example.test/privacy")),
                                             QUrl(QStringLiteral("https://www.example.test/terms"))}));
    }

    // Both looks of the bar run through the same test; the rows change the shape and the height,
    // while the selection rules stay the same.
    void navigationBar_data()
    {
        QTest::addColumn<bool>("glass");
        QTest::newRow("floating dock") << true;
        QTest::newRow("classic bar") << false;
    }

    void navigationBar()
    {
        QFETCH(bool, glass);
        // Collects the indexes the bar reports, so that an extra report shows as an extra element
        // and not just the last value.
        QList<int> selected;
        QList<NavDestination> destinations;
        for (const char *label : {"概览", "设备", "成员", "接入", "我的"})
            destinations.append({QString::fromUtf8(label), NavIcon::overview});
        GlassFloatingNavBar bar(
            0, [&](int i) { selected.append(i); }, destinations, glass);
        bar.resize(406, 64);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(bar.isDock(), glass);
        // The classic bar ends up 60 high although resize() asked for 64, so the height is the
        // bar's own decision.
        QCOMPARE(bar.height(), glass ? GlassFloatingNavBar::kDockHeight : 60);
        // Equal widths.
        QCOMPARE(bar.item(0)->width(), bar.item(4)->width());
        QTest::mouseClick(bar.item(2), Qt::LeftButton);
        QTest::mouseClick(bar.item(2), Qt::LeftButton); // already selected: nothing more
        QCOMPARE(selected, QList<int>{2});
        QCOMPARE(bar.selectedIndex(), 2);
        if (glass) {
            // The tint slides over to the new entry and ends on it.
            QTRY_COMPARE(bar.highlightRect().center().x(), QRectF(bar.item(2)->geometry()).center().x());
        }
        QVERIFY(bar.item(2)->isSelected());
        QVERIFY(!bar.item(0)->isSelected());
    }

    // Each known code resolves to itself. An unknown code falls back to glass_light, so a stored
    // value that no longer exists still gives a usable theme.
    void themeStyles_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<bool>("glass");
        QTest::addColumn<bool>("dark");
        QTest::newRow("glass light") << "glass_light"
                                     << "glass_light" << true << false;
        QTest::newRow("glass warm") << "glass_warm"
                                    << "glass_warm" << true << false;
        QTest::newRow("glass dark") << "glass_dark"
                                    << "glass_dark" << true << true;
        QTest::newRow("classic") << "classic"
                                 << "classic" << false << false;
        QTest::newRow("unknown") << "neon"
                                 << "glass_light" << true << false;
    }

    void themeStyles()
    {
        QFETCH(QString, code);
        QFETCH(QString, resolved);
        QFETCH(bool, glass);
        QFETCH(bool, dark);
        const ThemeStyle s = ThemeStyle::forCode(code);
        QCOMPARE(s.code, resolved);
        QCOMPARE(s.glass, glass);
        QCOMPARE(s.dark, dark);
        const QPalette p = s.palette();
        // Lightness runs from 0 to 255. A dark theme needs a window colour below 128 and a text
        // colour above it; for a light theme neither may hold. This ties the dark flag to the
        // colours really used.
        QCOMPARE(p.color(QPalette::Window).lightness() < 128, dark);
        QCOMPARE(p.color(QPalette::WindowText).lightness() > 128, dark);
        // A percent sign left in the sheet would be a placeholder such as %1 that got no value.
        QVERIFY(!s.styleSheet().contains(u'%'));
    }

    // The rows cross an earlier acceptance, the button pressed and a store that refuses to write.
    // An empty button name marks the row in which the answer must come without a dialog.
    void tunnelDisclosure_data()
    {
        QTest::addColumn<bool>("acceptedBefore");
        QTest::addColumn<QString>("button"); // "" when no dialog is expected
        QTest::addColumn<bool>("failWrites");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("markedAfter");
        QTest::newRow("accepted before") << true << "" << false << true << true;
        QTest::newRow("not now") << false << "tunnelPrivacyLater" << false << false << false;
        QTest::newRow("read and continue") << false << "tunnelPrivacyAccept" << false << true << true;
        // Accepting lets the user go on even though the mark cannot be stored: the result is true,
        // but the mark still reads as not accepted.
        QTest::newRow("mark cannot be saved") << false << "tunnelPrivacyAccept" << true << true << false;
    }

    void tunnelDisclosure()
    {
        QFETCH(bool, acceptedBefore);
        QFETCH(QString, button);
        QFETCH(bool, failWrites);
        QFETCH(bool, result);
        QFETCH(bool, markedAfter);
        MemoryPreferencesStore prefs;
        TunnelPrivacyDisclosure mark(prefs);
        if (acceptedBefore)
            mark.setAccepted();
        // Set after the earlier acceptance is stored, so the failure can hit only what the dialog
        // writes.
        prefs.failWrites = failWrites;
        QWidget window;
        window.show();
        std::optional<bool> answer;
        // requireAcceptance() returns a task; QCoro::connect() passes its result to the lambda
        // when it finishes, with the window as context. The optional tells "no answer yet" from an
        // answer of false.
        QCoro::connect(TunnelPrivacyDialog::requireAcceptance(&window, mark, VelmoraLocalizations::Language::Chinese),
                       &window, [&](bool v) { answer = v; });
        if (!button.isEmpty()) {
            // The task must still be waiting while the dialog is open.
            QVERIFY(!answer.has_value());
            QPushButton *b = nullptr;
            // The dialog may appear only after the event loop has run, so the button is looked up
            // anew on each try and kept once it is visible.
            QVERIFY(QTest::qWaitFor([&] { return (b = window.findChild<QPushButton *>(button)) && b->isVisible(); }));
            auto *title = window.findChild<QDialog *>(QStringLiteral("tunnelPrivacyDialog"));
            QCOMPARE(title->windowTitle(), QStringLiteral("安全接入与数据使用说明"));
            QTest::mouseClick(b, Qt::LeftButton);
        }
        QVERIFY(QTest::qWaitFor([&] { return answer.has_value(); }));
        QCOMPARE(*answer, result);
        prefs.failWrites = false;
        // Read through the same object that the dialog was given, so this shows what the store
        // kept and not merely what the dialog answered.
        QCOMPARE(mark.isAccepted(), markedAfter);
    }

    // The product has a different name in each language, which tells the three texts apart.
    void tunnelDisclosureBodyFollowsTheLanguage_data()
    {
        QTest::addColumn<VelmoraLocalizations::Language>("language");
        QTest::addColumn<QString>("product");
        QTest::newRow("Chinese") << VelmoraLocalizations::Language::Chinese << QStringLiteral("沃岚通");
        QTest::newRow("English") << VelmoraLocalizations::Language::English << QStringLiteral("Velmora");
        QTest::newRow("Korean") << VelmoraLocalizations::Language::Korean << QStringLiteral("벨모라");
    }

    void tunnelDisclosureBodyFollowsTheLanguage()
    {
        QFETCH(VelmoraLocalizations::Language, language);
        QFETCH(QString, product);
        const QString body = TunnelPrivacyDialog::bodyText(language);
        QVERIFY(body.contains(product));
        QVERIFY(body.contains(QStringLiteral("WireGuard")));
        // Four line breaks make five lines, so a paragraph lost or added in one translation is
        // noticed.
        QCOMPARE(body.count(QLatin1Char('\n')), 4);
        // 0x4E00 to 0x9FFF is the main block of Chinese characters. Hangul lies outside it, so a
        // Chinese sentence left in the Korean or English text is found.
        const bool hasIdeographs = std::any_of(body.cbegin(), body.cend(),
                                               [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
        QCOMPARE(hasIdeographs, language == VelmoraLocalizations::Language::Chinese);
        TunnelPrivacyDialog dialog(language);
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("tunnelPrivacyText"));
        QVERIFY(label);
        // The dialog must show the very text that bodyText() returns, or the checks above would
        // say nothing about what the user reads.
        QCOMPARE(label->text(), body);
    }

private:
    // Returns a one-colour PNG of the given size as plain base64, without a data URL prefix, the
    // form the captcha rows put in "background" and "piece".
    static QString png(int w, int h)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return QString::fromLatin1(bytes.toBase64());
    }
};

// Defines main() with an application object. The class with Q_OBJECT lives in this .cpp, so moc's
// output has to be included after it.
QTEST_MAIN(SessionWidgetsTest)
#include "tst_session_widgets.moc"
