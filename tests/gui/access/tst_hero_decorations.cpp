// The small decorations the administrator screens share: the hero card with its action bar, the
// hero action, and the status dot.
#include "app/screens/access/hero_action.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/hero_card.h"
#include "app/screens/widgets/status_dot.h"
#include "app/screens/widgets/theme_style.h"
#include "tests/gui/access/access_gui_fixture.h"

#include <QFrame>

using namespace access_gui;

class HeroDecorationsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test function, so each widget here is built and measured with the
    // glass_light style already in place.
    void initTestCase() { VelmoraApp::applyThemeStyle(ThemeStyle::forCode(QStringLiteral("glass_light"))); }
    void actionBar_data();
    void actionBar();
    void actionTaps();
    void statusDot_data();
    void statusDot();
};

void HeroDecorationsTest::actionBar_data()
{
    QTest::addColumn<int>("actions");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("four") << 4;
}

// Covers the card with no actions, one and four. Without actions the card has no bar at all, so
// actionBar() is null rather than an empty widget.
void HeroDecorationsTest::actionBar()
{
    QFETCH(int, actions);
    QList<QWidget *> list;
    for (int i = 0; i < actions; ++i)
        list << new HeroAction(QIcon(), QStringLiteral("动作%1").arg(i), {});
    // The card becomes the parent of this label, as checked below, and deletes it with itself, so
    // the test must not delete it.
    auto *trailing = new QLabel(QStringLiteral("专业版"));
    HeroCard card(QStringLiteral("演示企业"), QStringLiteral("3 台设备在线"), trailing, list);
    card.resize(VelmoraApp::kWindowWidth - 28, card.sizeHint().height());
    card.show();
    QCOMPARE(labelText(&card, QStringLiteral("hero-title")), QStringLiteral("演示企业"));
    QCOMPARE(labelText(&card, QStringLiteral("hero-subtitle")), QStringLiteral("3 台设备在线"));
    QCOMPARE(trailing->parentWidget(), &card);
    QCOMPARE(card.actionBar() != nullptr, actions > 0);
    if (actions > 0) {
        QCOMPARE(card.actionBar()->findChildren<HeroAction *>().size(), actions);
        // Separators stand only between neighbouring actions: one action gives 0 and four give 3.
        QCOMPARE(card.actionBar()->findChildren<QFrame *>(QStringLiteral("hero-separator")).size(), actions - 1);
        // Spread evenly: every action gets the same width.
        const auto shown = card.actionBar()->findChildren<HeroAction *>();
        // One pixel of difference is allowed because a width that does not divide evenly leaves a
        // remainder to hand out.
        for (HeroAction *a : shown)
            QVERIFY(qAbs(a->width() - shown.first()->width()) <= 1);
    }
    if (actions == 4)
        savePng(&card, QStringLiteral("hero_card"));
}

void HeroDecorationsTest::actionTaps()
{
    int taps = 0;
    HeroAction action(QIcon(), QStringLiteral("添加设备"), [&] { ++taps; });
    action.resize(80, action.sizeHint().height());
    action.show();
    QTest::mouseClick(&action, Qt::LeftButton);
    QCOMPARE(taps, 1);
    // A press that ends outside is no tap.
    QTest::mousePress(&action, Qt::LeftButton);
    // The point is relative to the action, which is 80 pixels wide, so the release at x = 500
    // falls outside it.
    QTest::mouseRelease(&action, Qt::LeftButton, {}, QPoint(500, 500));
    QCOMPARE(taps, 1);
}

void HeroDecorationsTest::statusDot_data()
{
    QTest::addColumn<bool>("online");
    QTest::newRow("online") << true;
    QTest::newRow("offline") << false;
}

void HeroDecorationsTest::statusDot()
{
    QFETCH(bool, online);
    StatusDot dot(online, online ? QStringLiteral("在线") : QStringLiteral("离线"));
    dot.show();
    QCOMPARE(dot.label(), online ? QStringLiteral("在线") : QStringLiteral("离线"));
    // Compares two booleans: the online dot must be this green, and the offline dot may be any
    // other colour.
    QCOMPARE(dot.dotColor() == QColor(34, 197, 94), online);
    const QImage pixels = dot.grab().toImage();
    // The image is addressed in device pixels, so the logical x of 4 is scaled: at a ratio of 2 it
    // becomes 8. The image height is already in device pixels and needs no scaling.
    const QColor centre = pixels.pixelColor(4 * pixels.devicePixelRatio(), pixels.height() / 2);
    QCOMPARE(centre.rgb(), dot.dotColor().rgb());
}

QTEST_MAIN(HeroDecorationsTest)
#include "tst_hero_decorations.moc"
