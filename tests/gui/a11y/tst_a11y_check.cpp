/*
 * Tests the accessibility check from both sides, on small widget screens built in code. The data
 * rows each pair a function that fills an empty screen with the start of the report it should
 * cause; findsFault builds the screen, shows it and compares the reports. soundScreen then puts
 * the corrected counterparts of several rows on one screen, expects no report, and walks the Tab
 * chain. Every screen has to be on display before it is checked, so both tests wait for the window
 * first.
 */
#include "app/screens/widgets/shown_list_view.h"
#include "tests/support/a11y_check.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <functional>

// The accessibility check finds each kind of fault in a small screen, and passes a screen that
// has none.
class A11yCheckTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row should hold a single kind of fault, because findsFault also fails on reports of
    // another kind. That is why several buttons get an empty clicked handler: without one they
    // would resemble the last row, the button nobody listens to.
    void findsFault_data()
    {
        using Build = std::function<void(QWidget *, QVBoxLayout *)>;
        QTest::addColumn<Build>("build");
        QTest::addColumn<QString>("problem");
        QTest::newRow("field with a placeholder only") << Build([](QWidget *s, QVBoxLayout *l) {
            auto *e = new QLineEdit(s);
            e->setPlaceholderText(QStringLiteral("Account"));
            l->addWidget(e);
        }) << "no accessible name: QLineEdit";
        QTest::newRow("check box beside its text") << Build([](QWidget *s, QVBoxLayout *l) {
            l->addWidget(new QCheckBox(s));
            l->addWidget(new QLabel(QStringLiteral("I agree"), s));
        }) << "no accessible name: QCheckBox";
        QTest::newRow("symbol for a name") << Build([](QWidget *s, QVBoxLayout *l) {
            // The button does have text, but a lone symbol is expected to count as no name.
            auto *b = new QPushButton(QStringLiteral("‹"), s);
            QObject::connect(b, &QPushButton::clicked, s, [] {});
            l->addWidget(b);
        }) << "no accessible name: QPushButton \"‹\"";
        QTest::newRow("clickable widget without focus") << Build([](QWidget *s, QVBoxLayout *l) {
            auto *w = new QWidget(s);
            w->setObjectName(QStringLiteral("tile"));
            w->setMinimumSize(40, 40);
            // The pointing hand is what marks this plain widget as clickable; it has no handler
            // and no focus policy.
            w->setCursor(Qt::PointingHandCursor);
            l->addWidget(w);
        }) << "clickable but Tab never reaches it: QWidget#tile";
        QTest::newRow("button kept from Tab") << Build([](QWidget *s, QVBoxLayout *l) {
            auto *b = new QPushButton(QStringLiteral("Next"), s);
            // ClickFocus lets the mouse focus the button but leaves it out of the Tab chain.
            b->setFocusPolicy(Qt::ClickFocus);
            QObject::connect(b, &QPushButton::clicked, s, [] {});
            l->addWidget(b);
        }) << "clickable but Tab never reaches it: QPushButton \"Next\"";
        QTest::newRow("group with no stop") << Build([](QWidget *s, QVBoxLayout *l) {
            auto *group = new QButtonGroup(s);
            for (const QString &text : {QStringLiteral("One"), QStringLiteral("Two")}) {
                auto *b = new QPushButton(text, s);
                b->setCheckable(true);
                // With every member at NoFocus the group has no Tab stop at all, unlike the group
                // in soundScreen, whose buttons keep their default policy.
                b->setFocusPolicy(Qt::NoFocus);
                group->addButton(b);
                l->addWidget(b);
            }
            group->buttons().first()->setChecked(true);
        }) << "clickable but Tab never reaches it: QPushButton \"One\"";
        QTest::newRow("links for the mouse only") << Build([](QWidget *s, QVBoxLayout *l) {
            // A QLabel's default interaction flags open links by mouse and not by keyboard.
            l->addWidget(new QLabel(QStringLiteral("Read <a href=\"terms\">the terms</a>"), s));
        }) << "links that the keyboard cannot reach: QLabel";
        QTest::newRow("unnamed scroll area") << Build([](QWidget *s, QVBoxLayout *l) {
            auto *scroll = new QScrollArea(s);
            // A scroll area accepts Tab focus by default, so it needs a name; soundScreen takes
            // the other way out and sets NoFocus. setWidget takes ownership of the label.
            scroll->setWidget(new QLabel(QStringLiteral("text")));
            l->addWidget(scroll);
        }) << "no accessible name: QScrollArea";
        QTest::newRow("focusable container") << Build([](QWidget *s, QVBoxLayout *l) {
            auto *box = new QWidget(s);
            box->setObjectName(QStringLiteral("box"));
            box->setFocusPolicy(Qt::StrongFocus);
            box->setMinimumSize(40, 40);
            l->addWidget(box);
        }) << "Tab stops at something that is not a control: QWidget#box";
        QTest::newRow("focus stop without size") << Build([](QWidget *s, QVBoxLayout *l) {
            auto *b = new QPushButton(QStringLiteral("Hidden"), s);
            b->setFixedSize(0, 0);
            QObject::connect(b, &QPushButton::clicked, s, [] {});
            l->addWidget(b);
        }) << "Tab stops at an element that is not on screen: QPushButton \"Hidden\"";
        QTest::newRow("text that takes a click's focus") << Build([](QWidget *s, QVBoxLayout *l) {
            auto *value = new QLabel(QStringLiteral("10.77.0.10:4001"), s);
            // Making text selectable by mouse also gives the label ClickFocus, which is the fault
            // wanted here.
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            l->addWidget(value);
        }) << "a text that takes the focus: QLabel";
        QTest::newRow("items of a list on a hidden page") << Build([](QWidget *s, QVBoxLayout *l) {
            auto *pages = new QStackedWidget(s);
            pages->addWidget(new QLabel(QStringLiteral("shown"), pages));
            // The stack shows its first page, so this list stays hidden although it has two items.
            auto *list = new QListView(pages);
            list->setModel(new QStringListModel({QStringLiteral("one"), QStringLiteral("two")}, list));
            pages->addWidget(list);
            l->addWidget(pages);
        }) << "items of a hidden list are announced as showing: QListView";
        QTest::newRow("button nobody listens to")
            << Build([](QWidget *s, QVBoxLayout *l) { l->addWidget(new QPushButton(QStringLiteral("Save"), s)); })
            << "Tab stops at a button that does nothing: QPushButton \"Save\"";
    }

    void findsFault()
    {
        // The alias Build is local to the data function, so the type is spelled out. Its comma
        // sits inside parentheses, so the macro still sees two arguments.
        QFETCH(std::function<void(QWidget *, QVBoxLayout *)>, build);
        QFETCH(QString, problem);
        QWidget screen;
        auto *layout = new QVBoxLayout(&screen);
        build(&screen, layout);
        screen.resize(300, 300);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        const QStringList problems = a11y::accessibilityProblems(&screen);
        // Every report must match the expected text up to its first quote, and at least one must
        // match it in full. For the group row, a second report on "Two" would pass beside the one
        // on "One", while a report of another kind fails. The emptiness test is needed because
        // all_of holds for an empty list.
        const bool found = !problems.isEmpty() && std::all_of(problems.begin(), problems.end(), [&](const QString &p) {
            return p.startsWith(problem.section(u'"', 0, 0));
        }) && std::any_of(problems.begin(), problems.end(), [&](const QString &p) { return p.startsWith(problem); });
        QVERIFY2(found, qPrintable(problems.join(u'\n')));
    }

    // Named fields, a check box with its text, a button that acts, keyboard links and a scroll area
    // that keeps out of the Tab chain: nothing to report, and Tab visits them in order.
    void soundScreen()
    {
        QWidget screen;
        auto *layout = new QVBoxLayout(&screen);
        auto *field = new QLineEdit(&screen);
        field->setObjectName(QStringLiteral("field"));
        field->setAccessibleName(QStringLiteral("Account"));
        auto *label = new QLabel(QStringLiteral("Password"), &screen);
        auto *password = new QLineEdit(&screen);
        password->setObjectName(QStringLiteral("password"));
        // The buddy label is what names the password field, which has no accessible name of its
        // own.
        label->setBuddy(password);
        auto *check = new QCheckBox(QStringLiteral("I agree"), &screen);
        auto *links = new QLabel(QStringLiteral("Read <a href=\"terms\">the terms</a>"), &screen);
        // Adding the keyboard flag also makes the label a Tab stop.
        links->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        auto *button = new QPushButton(QStringLiteral("Sign in"), &screen);
        button->setObjectName(QStringLiteral("signIn"));
        connect(button, &QPushButton::clicked, &screen, [] {});
        // Two modes as a tab list: one Tab stop, the other mode reached by the arrow keys.
        auto *modes = new QButtonGroup(&screen);
        for (const QString &text : {QStringLiteral("Password"), QStringLiteral("Code")}) {
            auto *mode = new QPushButton(text, &screen);
            mode->setCheckable(true);
            modes->addButton(mode);
            layout->addWidget(mode);
        }
        modes->buttons().first()->setChecked(true);
        auto *scroll = new QScrollArea(&screen);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidget(new QLabel(QStringLiteral("text")));
        // A list on a hidden page whose items are hidden with it.
        auto *pages = new QStackedWidget(&screen);
        pages->addWidget(new QLabel(QStringLiteral("shown"), pages));
        // Differs from the hidden-list row in the view class alone: ShownListView where that row
        // uses QListView.
        auto *list = new ShownListView(pages);
        list->setModel(new QStringListModel({QStringLiteral("one"), QStringLiteral("two")}, list));
        pages->addWidget(list);
        for (QWidget *w : std::initializer_list<QWidget *>{field, label, password, check, links, button, scroll, pages})
            layout->addWidget(w);
        screen.show();
        // Waits for an active window, not just an exposed one, because keyboard focus depends on
        // it.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        VELMORA_VERIFY_A11Y(&screen);

        field->setFocus();
        // Tab order follows the creation of the widgets, not their place in the layout: field,
        // password, check box, links, button. The second walk starts at the button, where the
        // first one ended, and must get back to the password field.
        QVERIFY(a11y::tabTo(&screen, QStringLiteral("signIn"), 6));
        QVERIFY(a11y::tabTo(&screen, QStringLiteral("password"), 6, true));
    }
};

QTEST_MAIN(A11yCheckTest)
#include "tst_a11y_check.moc"
