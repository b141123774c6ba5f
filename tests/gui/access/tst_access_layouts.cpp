// The access tab's cards and the employee home at the window's size in Chinese, English and
// Korean and in each theme (tests/support/layout_fit.h), and the tunnel disclosure over the window.
#include "app/access/admin_access.h"
#include "app/screens/access/access_tab.h"
#include "app/screens/access/employee_access_page.h"
#include "app/screens/access/employee_home.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/theme_style.h"
#include "app/session/account_watch.h"
#include "app/session/privacy_consent.h"
#include "tests/gui/access/access_gui_fixture.h"
#include "tests/support/layout_fit.h"
#include "tests/support/task_capture.h"

#include <QDialog>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

using namespace access_gui;

namespace {

void showWindow(QWidget &window)
{
    // With the width fixed, content that needs more room cannot widen the window and has to show
    // up in the fit check. The height is only a starting size.
    window.setFixedWidth(layout_fit::kWindowWidth);
    window.resize(layout_fit::kWindowWidth, layout_fit::kWindowHeight);
    window.show();
}

QString context(const QString &what)
{
    // Adds the data row to the message, for example "setup zh_CN glass_dark", so that a failure
    // names its card, language and theme.
    return what + QLatin1Char(' ') + QString::fromLatin1(QTest::currentDataTag());
}

void languagesAndThemes()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("theme");
    // Three languages by four themes give 12 rows, with tags such as "en_US classic".
    for (const char *locale : {"zh_CN", "en_US", "ko_KR"}) {
        for (const char *theme : {"glass_light", "glass_warm", "glass_dark", "classic"})
            QTest::addRow("%s %s", locale, theme) << locale << theme;
    }
}

QDialog *shownDialog(QWidget *window, const QString &name)
{
    const auto dialogs = window->findChildren<QDialog *>(name);
    for (QDialog *d : dialogs) {
        // A closed dialog can remain a child of the window until it is deleted, so only a visible
        // one counts. Callers also use the null result to tell that a question has gone.
        if (d->isVisible())
            return d;
    }
    return nullptr;
}

// The window with the dialog drawn where it stands over it.
void saveOver(QWidget *window, QWidget *dialog, const QString &name)
{
    const QString dir = qEnvironmentVariable("VELMORA_TEST_ARTIFACTS");
    if (dir.isEmpty())
        return;
    QPixmap picture = window->grab();
    {
        // The inner block ends the painter before the picture is saved.
        QPainter p(&picture);
        p.fillRect(picture.rect(), QColor(0, 0, 0, 90));
        // Both geometries are in screen coordinates, so their difference is the place inside the
        // window. A window at (300, 120) with its dialog at (350, 400) gets the dialog drawn at
        // (50, 280).
        p.drawPixmap(dialog->geometry().topLeft() - window->geometry().topLeft(), dialog->grab());
    }
    picture.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

// Qt Test calls each _data function first and then its test once per row. accessCards() goes
// through four cards in each of its 12 rows, so it starts the fixture 48 times.
class AccessLayoutsTest : public QObject {
    Q_OBJECT
private slots:
    void accessCards_data() { languagesAndThemes(); }
    void accessCards();
    void employeeHome_data() { languagesAndThemes(); }
    void employeeHome();
    void disclosureOverTheWindow_data();
    void disclosureOverTheWindow();
};

// Each card of the administrator's access tab: setup, preparing, stale, the tunnel down and up,
// revoked.
void AccessLayoutsTest::accessCards()
{
    QFETCH(QString, locale);
    QFETCH(QString, theme);
    // The style applies to the whole application, so it is set before the window is built.
    VelmoraApp::applyThemeStyle(ThemeStyle::forCode(theme));
    const auto stateName = [](int i) {
        return QStringList{QStringLiteral("setup"), QStringLiteral("stale"), QStringLiteral("tunnel"),
                           QStringLiteral("revoked")}
            .at(i);
    };
    for (int i = 0; i < 4; ++i) {
        const QString card = stateName(i);
        // Each card gets its own services, stores and cloud, so nothing from the card before it
        // carries over.
        Gui gui;
        QVERIFY(gui.start(false, locale));
        // Setup is the state with no stored configuration. The other three cards start from a
        // stored one and differ in what the cloud answers.
        if (card != u"setup")
            gui.storeClient();
        // For "stale" the cloud lists a key other than the stored kServerPub. The setup card
        // appears even though the cloud lists a client, because nothing is stored locally.
        gui.serverKnowsKey(card == u"stale" ? QStringLiteral("b3RoZXI=") : kServerPub);
        if (card == u"revoked")
            gui.cloud.reply(cloud::path::conf(kClientId),
                            QJsonObject{{QStringLiteral("error"), QStringLiteral("终端已停用")},
                                        {QStringLiteral("error_code"), QStringLiteral("device_suspended")}},
                            403);
        else
            gui.cloud.reply(cloud::path::conf(kClientId), configRecord());
        // Declared after gui, so the tab is destroyed first, while the services it refers to still
        // exist.
        AccessTab tab(*gui.services);
        showWindow(tab);
        QVERIFY2(QTest::qWaitFor([&] { return tab.shownCard() == card; }, kWaitMs), qPrintable(tab.shownCard()));
        if (card != u"setup")
            QVERIFY(QTest::qWaitFor([&] { return !gui.cloud.requestsTo(cloud::path::conf(kClientId)).isEmpty(); },
                                    kWaitMs));
        // The card is read again after the configuration request reached the cloud, because the
        // first match may rest on stored data alone.
        QVERIFY(QTest::qWaitFor([&] { return tab.shownCard() == card; }, kWaitMs));
        QVERIFY_LAYOUT_FITS(&tab, context(card));

        if (card == u"setup") {
            // Waiting for the access nodes.
            gui.cloud.replies(cloud::path::clients, {preparingAnswer(0, 2)});
            QTest::mouseClick(find<QPushButton>(&tab, QStringLiteral("access-connect")), Qt::LeftButton);
            QVERIFY(QTest::qWaitFor([&] { return tab.shownCard() == u"preparing"; }, kWaitMs));
            // Two fake seconds stay below the retryAfter of 3 that preparingAnswer() gives by
            // default, so the card is checked while it is still waiting.
            gui.clock->advance(std::chrono::seconds(2));
            QVERIFY_LAYOUT_FITS(&tab, context(QStringLiteral("preparing")));
            QTest::mouseClick(find<QPushButton>(&tab, QStringLiteral("preparing-cancel")), Qt::LeftButton);
            // The cancelled task has to finish before the tab and its services go at the end of
            // this pass. runUntil() is used because its wait may hang on the fake clock.
            QVERIFY(gui.runUntil([&] { return !tab.model().busy(); }));
        }
        if (card == u"tunnel") {
            QTest::mouseClick(find<QAbstractButton>(&tab, QStringLiteral("tunnel-toggle")), Qt::LeftButton);
            QVERIFY(gui.runUntil([&] { return gui.tunnel().status() == TunnelStatus::connected; }));
            QVERIFY_LAYOUT_FITS(&tab, context(QStringLiteral("tunnel connected")));
            // The forget question over the card.
            QTest::mouseClick(find<QPushButton>(&tab, QStringLiteral("tunnel-forget")), Qt::LeftButton);
            QDialog *forget = nullptr;
            // The lambda stores the dialog and returns it as the condition, so forget is set once
            // the wait succeeds.
            QVERIFY(QTest::qWaitFor([&] { return (forget = shownDialog(&tab, QStringLiteral("forget-dialog"))); },
                                    kWaitMs));
            QVERIFY_LAYOUT_FITS(&tab, context(QStringLiteral("forget dialog")));
            forget->reject();
        }
    }
}

// The employee's access page (its steps and the tunnel card) and profile page.
void AccessLayoutsTest::employeeHome()
{
    QFETCH(QString, locale);
    QFETCH(QString, theme);
    VelmoraApp::applyThemeStyle(ThemeStyle::forCode(theme));
    Gui gui;
    QVERIFY(gui.start(true, locale));
    // Must be scripted before EmployeeHome is created, because the page fetches its configuration
    // without a click. This path wraps the record in code and data, while the administrator's path
    // returns it bare.
    gui.cloud.reply(cloud::path::wgConfig,
                    QJsonObject{{QStringLiteral("code"), 200}, {QStringLiteral("data"), configRecord()}});
    EmployeeHome home(*gui.services);
    showWindow(home);
    auto *page = find<EmployeeAccessPage>(&home, QStringLiteral("employeeAccessPage"));
    QVERIFY(page);
    QVERIFY(QTest::qWaitFor([&] { return page->shownCard() == u"tunnel"; }, kWaitMs));
    QVERIFY_LAYOUT_FITS(&home, context(QStringLiteral("employee access")));
    QTest::mouseClick(find<QAbstractButton>(page, QStringLiteral("tunnel-toggle")), Qt::LeftButton);
    QVERIFY(gui.runUntil([&] { return gui.tunnel().status() == TunnelStatus::connected; }));
    QVERIFY_LAYOUT_FITS(&home, context(QStringLiteral("employee access, connected")));
    // The access moved to another computer: the moved card, and the question of its reconnect.
    gui.cloud.on(cloud::path::check, [](const FakeApiServer::Request &r) {
        // Only a check that carries a public key gets the 409. The same path without one still
        // succeeds, so the account stays valid and just this computer's key is reported as
        // replaced.
        if (r.queryValue(QStringLiteral("public_key")))
            return FakeApiServer::error(409, QStringLiteral("另一台电脑"), QStringLiteral("key_replaced"));
        return FakeApiServer::json(QJsonObject{});
    });
    // Sets off the account check at once, so the scripted answer can turn the page to its moved
    // card.
    gui.services->accountWatch().onForeground();
    QVERIFY(gui.runUntil([&] { return page->shownCard() == u"moved"; }));
    QVERIFY_LAYOUT_FITS(&home, context(QStringLiteral("employee access, moved")));
    QTest::mouseClick(find<QPushButton>(page, QStringLiteral("access-moved-reconnect")), Qt::LeftButton);
    QDialog *question = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (question = shownDialog(&home, QStringLiteral("access-moved-confirm"))); },
                            kWaitMs));
    QVERIFY_LAYOUT_FITS(&home, context(QStringLiteral("reconnect question")));
    question->reject();
    QVERIFY(QTest::qWaitFor([&] { return !shownDialog(&home, QStringLiteral("access-moved-confirm")); }, kWaitMs));
    // Declining the question must leave the access as it was, so the card is still "moved".
    QCOMPARE(page->shownCard(), QStringLiteral("moved"));
    home.select(1);
    QVERIFY_LAYOUT_FITS(&home, context(QStringLiteral("employee profile")));
}

void AccessLayoutsTest::disclosureOverTheWindow_data()
{
    // The theme is fixed in this test, so the rows vary only by language.
    QTest::addColumn<QString>("locale");
    QTest::newRow("zh") << "zh_CN";
    QTest::newRow("en") << "en_US";
    QTest::newRow("ko") << "ko_KR";
}

// The disclosure before the first connect: no wider than the window, centred on it, and it keeps
// its place over the window when the window moves.
void AccessLayoutsTest::disclosureOverTheWindow()
{
    QFETCH(QString, locale);
    VelmoraApp::applyThemeStyle(ThemeStyle::forCode(QStringLiteral("glass_light")));
    Gui gui;
    QVERIFY(gui.start(false, locale));
    // start() stored the acceptance. Without it, the connect click below asks the question first.
    gui.prefs->values.remove(QString::fromLatin1(TunnelPrivacyDisclosure::kAcceptedKey));
    AccessTab tab(*gui.services);
    showWindow(tab);
    // Places the window away from its default position before the dialog opens, so that the later
    // move has a known start.
    tab.move(300, 120);
    QVERIFY(QTest::qWaitFor([&] { return tab.shownCard() == u"setup"; }, kWaitMs));
    QTest::mouseClick(find<QPushButton>(&tab, QStringLiteral("access-connect")), Qt::LeftButton);
    QDialog *dialog = nullptr;
    QVERIFY(
        QTest::qWaitFor([&] { return (dialog = shownDialog(&tab, QStringLiteral("tunnelPrivacyDialog"))); }, kWaitMs));
    // Gives the event loop time to settle the dialog's size and place before it is measured and
    // drawn.
    QTest::qWait(20);
    if (locale != u"zh_CN")
        saveOver(&tab, dialog, QStringLiteral("layout-disclosure-") + locale.left(2));
    // Checked on the dialog itself, in addition to the fit check on the window below.
    QVERIFY(dialog->width() <= tab.width());
    QVERIFY_LAYOUT_FITS(&tab, context(QStringLiteral("disclosure")));
    tab.move(520, 60);
    // The dialog follows the move through events, so its place is polled. The limit is the sum of
    // both offsets: 2 and 2 pixels pass, 3 and 2 do not.
    QVERIFY(QTest::qWaitFor(
        [&] { return (dialog->geometry().center() - tab.geometry().center()).manhattanLength() <= 4; }, kWaitMs));
    QVERIFY_LAYOUT_FITS(&tab, context(QStringLiteral("disclosure after the window moved")));
    // The answer arrives on the next turn of the event loop, which deletes the dialog: wait for it, so
    // that no question is left pending when the test ends.
    const QPointer<QDialog> asked = dialog;
    dialog->reject();
    // The QPointer turns null when the dialog is destroyed, whereas the plain pointer would keep
    // the old address.
    QTRY_VERIFY(!asked);
}

QTEST_MAIN(AccessLayoutsTest)
#include "tst_access_layouts.moc"
