/*
 * Builds a table of themes and widget factories, then for each row applies the theme, creates one
 * control on a fresh page and grabs it twice, before and after it takes the focus. The factories
 * run inside the test body, after the theme is applied, and hang the widget on the page they are
 * given, so the page on the stack owns it and deletes it when the row ends. The verdict is only
 * that the two images have equal sizes and unequal pixels.
 */
#include "app/screens/access/tunnel_toggle_button.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/glass_floating_nav_bar.h"
#include "app/screens/widgets/theme_style.h"
#include "tests/support/gui_session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

// Every kind of focusable control draws a ring while it has the keyboard focus, in each of the four
// themes: its pixels with the focus differ from its pixels without. The focused controls of the
// light and dark themes are saved as PNGs.
class FocusRingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Crosses the four themes with the fourteen factories into 56 rows, named by theme and
    // control, such as "glass_dark combo".
    void ringShows_data()
    {
        using Make = std::function<QWidget *(QWidget *)>;
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("control");
        // The column's type has to be exactly the one ringShows() fetches; QFETCH stops the test
        // on a mismatch. The alias is local to this function, so the type is spelled out there.
        QTest::addColumn<Make>("make");
        const QList<QPair<QString, Make>> controls = {
            {QStringLiteral("field"),
             [](QWidget *p) {
                 auto *e = new QLineEdit(p);
                 e->setPlaceholderText(QStringLiteral("账号或邮箱"));
                 return e;
             }},
            {QStringLiteral("primary"),
             [](QWidget *p) { return makeButton(QStringLiteral("登录"), QStringLiteral("primary"), {}, p); }},
            {QStringLiteral("secondary"),
             [](QWidget *p) { return makeButton(QStringLiteral("不同意"), QString(), {}, p); }},
            {QStringLiteral("danger"),
             [](QWidget *p) { return makeButton(QStringLiteral("退出登录"), QStringLiteral("danger"), {}, p); }},
            {QStringLiteral("link"),
             [](QWidget *p) { return makeButton(QStringLiteral("立即注册"), QStringLiteral("link"), {}, p); }},
            {QStringLiteral("row"),
             [](QWidget *p) { return makeButton(QStringLiteral("界面主题"), QStringLiteral("row"), {}, p); }},
            {QStringLiteral("destructive"),
             [](QWidget *p) { return makeButton(QStringLiteral("删除"), QStringLiteral("destructive"), {}, p); }},
            {QStringLiteral("chip"),
             [](QWidget *p) { return makeButton(QStringLiteral("在线"), QStringLiteral("chip"), {}, p); }},
            {QStringLiteral("shortcut"),
             [](QWidget *p) { return makeButton(QStringLiteral("添加设备"), QStringLiteral("shortcut"), {}, p); }},
            {QStringLiteral("radio"), [](QWidget *p) { return new QRadioButton(QStringLiteral("员工"), p); }},
            {QStringLiteral("combo"),
             [](QWidget *p) {
                 auto *c = new QComboBox(p);
                 c->addItems({QStringLiteral("总部"), QStringLiteral("工厂")});
                 return c;
             }},
            {QStringLiteral("check"), [](QWidget *p) { return new QCheckBox(QStringLiteral("我已阅读并同意"), p); }},
            {QStringLiteral("nav"),
             [](QWidget *p) {
                 // Returns an item inside the bar rather than the bar, so the focus goes to the
                 // item while ringShows() lays out and grabs its parent.
                 auto *bar = new GlassFloatingNavBar(
                     0, [](int) {},
                     {{QStringLiteral("概览"), NavIcon::overview}, {QStringLiteral("接入"), NavIcon::access}}, true, p);
                 // Fits the page: 300 wide less two margins of 16 leaves 268.
                 bar->setFixedWidth(240);
                 return static_cast<QWidget *>(bar->item(1));
             }},
            {QStringLiteral("tunnel-toggle"), [](QWidget *p) { return new TunnelToggleButton(p); }},
        };
        for (const QString &theme : {QStringLiteral("glass_light"), QStringLiteral("glass_warm"),
                                     QStringLiteral("glass_dark"), QStringLiteral("classic")}) {
            for (const auto &[control, make] : controls)
                QTest::newRow(qPrintable(theme + QLatin1Char(' ') + control)) << theme << control << make;
        }
    }

    void ringShows()
    {
        QFETCH(QString, theme);
        QFETCH(QString, control);
        QFETCH(std::function<QWidget *(QWidget *)>, make);
        const ThemeStyle style = ThemeStyle::forCode(theme);
        // Comes before the page and control are built. Nothing is put back afterwards, as the next
        // row applies its own theme.
        VelmoraApp::applyThemeStyle(style);
        QWidget page;
        page.setAutoFillBackground(true);
        page.setPalette(style.palette());
        auto *layout = new QVBoxLayout(&page);
        layout->setContentsMargins(16, 16, 16, 16);
        // A second place for the focus, so that the first grab shows the control without it in the
        // same active window.
        auto *elsewhere = new QLineEdit(&page);
        layout->addWidget(elsewhere);
        QWidget *widget = make(&page);
        // A nav item lives in its bar; the bar is what goes into the page.
        QWidget *placed = widget->parentWidget() == &page ? widget : widget->parentWidget();
        layout->addWidget(placed);
        page.resize(300, 200);
        page.show();
        // hasFocus() is true only in the active window, so the waits below depend on this.
        QVERIFY(QTest::qWaitForWindowActive(&page));

        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
        const QImage without = grabOf(placed);
        // Passed as a Tab move because widgets can react differently to keyboard and mouse focus.
        widget->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(widget->hasFocus());
        const QImage with = grabOf(placed);
        // Images of different sizes also compare unequal, so without this check a mere resize
        // would pass the next one.
        QCOMPARE(with.size(), without.size()); // the ring does not move the layout
        QVERIFY2(with != without, "no visible change when the control takes the focus");
        if (theme == u"glass_light" || theme == u"glass_dark")
            gui::savePng(&page, QStringLiteral("focus-%1-%2").arg(control, theme));
    }

private:
    // Handles pending events first so that the focus change has reached the widget, and uses one
    // pixel format for both images so that they can be compared directly.
    static QImage grabOf(QWidget *w)
    {
        QCoreApplication::processEvents();
        return w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
};

QTEST_MAIN(FocusRingsTest)
#include "tst_focus_rings.moc"
