/*
 * Renders theme-dependent widgets to images and measures colour differences between pixels, since
 * the style values alone do not show what ends up on screen. One test compares the picker's
 * swatches with each other, the other compares a scroll bar with the window around it. The limits
 * are tolerances on a 0 to 255 channel scale, not exact colours, so small changes of shade do not
 * break them.
 */
#include "app/base/visual_theme.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/theme_picker.h"
#include "app/screens/widgets/theme_style.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

// What the themes draw beyond colours: the picker's swatches and the scroll bars.
class ThemeWidgetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A person tells the themes apart by their swatches: any two differ in a good part of their pixels.
    void swatchesDiffer()
    {
        const auto themes = allVisualThemes();
        for (int i = 0; i < themes.size(); ++i) {
            // Starting at i + 1 takes each pair once: three themes give 0-1, 0-2 and 1-2.
            for (int j = i + 1; j < themes.size(); ++j) {
                const QImage a = ThemePicker::swatch(themes[i]).toImage();
                const QImage b = ThemePicker::swatch(themes[j]).toImage();
                // The loops below use a's size for both images, so the sizes must match first.
                QCOMPARE(a.size(), b.size());
                int differing = 0;
                for (int y = 0; y < a.height(); ++y) {
                    for (int x = 0; x < a.width(); ++x) {
                        const QColor p = a.pixelColor(x, y);
                        const QColor q = b.pixelColor(x, y);
                        // The largest difference of the four channels counts: (10, 20, 30) and
                        // (60, 25, 30) at equal alpha give 50, which is over 40.
                        const int d = qMax(qMax(qAbs(p.red() - q.red()), qAbs(p.green() - q.green())),
                                           qMax(qAbs(p.blue() - q.blue()), qAbs(p.alpha() - q.alpha())));
                        differing += d > 40 ? 1 : 0;
                    }
                }
                // At least a quarter of the pixels, multiplied out to avoid rounding: a 20 by 20
                // swatch needs 100.
                QVERIFY2(differing * 4 >= a.width() * a.height(),
                         qPrintable(QStringLiteral("%1 and %2: %3 of %4 pixels differ")
                                        .arg(visualThemeCode(themes[i]), visualThemeCode(themes[j]))
                                        .arg(differing)
                                        .arg(a.width() * a.height())));
            }
        }
    }

    void scrollBarsFollowTheTheme_data()
    {
        QTest::addColumn<QString>("theme");
        for (const char *theme : {"glass_light", "glass_warm", "glass_dark", "classic"})
            QTest::newRow(theme) << theme;
    }

    // The bar is the theme's: slim, its groove the window's own background (no light system groove
    // on the dark theme), its handle drawn apart from the groove.
    void scrollBarsFollowTheTheme()
    {
        QFETCH(QString, theme);
        const ThemeStyle style = ThemeStyle::forCode(theme);
        VelmoraApp::applyThemeStyle(style);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *area = new QScrollArea(&window);
        // Two hundred lines do not fit into a window 300 high, so the vertical bar has to appear.
        auto *content = new QLabel(QStringLiteral("x\n").repeated(200));
        area->setWidget(content);
        area->setWidgetResizable(true);
        layout->addWidget(area);
        window.resize(200, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QScrollBar *bar = area->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        const QImage picture = window.grab().toImage();
        const QPoint barAt = bar->mapTo(&window, QPoint(bar->width() / 2, 0));
        // The area is not scrolled, so the handle sits at the top: 20 pixels above the bottom end
        // is bare groove, and 14 below the top end is handle.
        const QColor groove = picture.pixelColor(barAt.x(), barAt.y() + bar->height() - 20);
        const QColor handle = picture.pixelColor(barAt.x(), barAt.y() + 14);
        const QColor background = window.palette().color(QPalette::Window);
        // The largest channel difference, without alpha: (30, 30, 30) against (40, 35, 30) is 10.
        const auto distance = [](const QColor &a, const QColor &b) {
            return qMax(qMax(qAbs(a.red() - b.red()), qAbs(a.green() - b.green())), qAbs(a.blue() - b.blue()));
        };
        // The groove may differ slightly from the window colour, but the handle must stand at
        // least 12 away from the groove to be seen.
        QVERIFY2(distance(groove, background) <= 24,
                 qPrintable(QStringLiteral("groove %1, window %2").arg(groove.name(), background.name())));
        QVERIFY2(distance(handle, groove) >= 12,
                 qPrintable(QStringLiteral("handle %1, groove %2").arg(handle.name(), groove.name())));
        QVERIFY2(bar->width() <= 12, qPrintable(QString::number(bar->width())));
    }
};

QTEST_MAIN(ThemeWidgetsTest)
#include "tst_theme_widgets.moc"
