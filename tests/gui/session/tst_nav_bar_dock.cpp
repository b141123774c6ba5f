#include "app/screens/widgets/glass_floating_nav_bar.h"
#include "app/screens/widgets/nav_bar_dock.h"

#include <QVBoxLayout>
#include <QtTest>

// The bottom bar of both homes: a glass dock floats over the bottom of the pages, a classic bar
// takes its place in the layout below them.
class NavBarDockTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dock_data()
    {
        QTest::addColumn<bool>("glass");
        QTest::newRow("floating dock") << true;
        QTest::newRow("classic bar") << false;
    }

    void dock()
    {
        QFETCH(bool, glass);
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *page = new QWidget(&host);
        layout->addWidget(page, 1);
        host.resize(400, 700);
        auto *bar = new GlassFloatingNavBar(
            0, [](int) {}, {{QStringLiteral("接入"), NavIcon::access}, {QStringLiteral("我的"), NavIcon::profile}},
            glass, &host);
        dockNavBar(&host, bar);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(bar->isVisible());
        if (glass) {
            QCOMPARE(layout->indexOf(bar), -1);
            QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, GlassFloatingNavBar::kDockHeight + 24));
            QCOMPARE(bar->geometry(), QRect(12, 700 - 64 - 12, 400 - 24, 64));
            QCOMPARE(page->geometry().bottom() + 1, 700 - 64 - 24);
        } else {
            QCOMPARE(layout->indexOf(bar), 1);
            QCOMPARE(layout->contentsMargins(), QMargins());
            QCOMPARE(bar->geometry().bottom() + 1, 700);
            QCOMPARE(page->geometry().bottom() + 1, bar->geometry().top());
        }

        // A resize of the host moves a dock along; a classic bar follows its layout.
        host.resize(500, 600);
        placeDockedNavBar(&host, bar);
        QTRY_COMPARE(bar->geometry().bottom() + 1, glass ? 600 - 12 : 600);
        QCOMPARE(bar->width(), glass ? 500 - 24 : 500);
        placeDockedNavBar(&host, nullptr); // no bar yet: nothing to place
    }
};

QTEST_MAIN(NavBarDockTest)
#include "tst_nav_bar_dock.moc"
