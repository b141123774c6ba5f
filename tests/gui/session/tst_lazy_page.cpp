/*
 * Checks that a LazyPage in a QStackedWidget calls its factory once, on the first show or the
 * first call to content(), and that the widgets it makes take the page's position in the tab
 * order. Both tests open a real window and switch the stack to index 1, since the switch is what
 * makes the content.
 */
#include "app/screens/widgets/lazy_page.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The widgets after `from` in the focus chain that take focus, up to the window.
QStringList focusOrderAfter(QWidget *from)
{
    QStringList names;
    // The focus chain is a ring through the window's widgets, so the walk ends at the window or
    // back at `from`. Containers such as the stack are in the ring too; the focus policy test
    // drops them.
    for (QWidget *w = from->nextInFocusChain(); w && w != from && w != from->window(); w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus)
            names.append(w->objectName());
    }
    return names;
}

QPushButton *button(const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(name, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

class LazyPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void madeWhenFirstShownAndKept();
    void contentTakesThePagesPlaceInTheFocusOrder();
};

void LazyPageTest::madeWhenFirstShownAndKept()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *stack = new QStackedWidget(&window);
    layout->addWidget(stack);
    // A stacked widget makes its first page current, so this plain page keeps the lazy one hidden
    // when the window is shown.
    stack->addWidget(new QWidget);
    int made = 0;
    auto *page = new LazyPage([&made] {
        ++made;
        return new QPushButton(QStringLiteral("content"));
    });
    stack->addWidget(page);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(made, 0);
    QVERIFY(!page->made());

    stack->setCurrentIndex(1);
    QCOMPARE(made, 1);
    // Shown with the page, not an event later.
    QVERIFY(page->content()->isVisible());
    QCOMPARE(page->content()->parentWidget(), page);
    // Kept for the comparison after leaving the page and coming back: the same pointer and a count
    // still at 1 show that hiding the page does not discard its content.
    QWidget *content = page->content();
    stack->setCurrentIndex(0);
    stack->setCurrentIndex(1);
    QCOMPARE(made, 1);
    QCOMPARE(page->content(), content);

    // Asked for before it is shown, it is made then.
    int other = 0;
    LazyPage asked([&other] {
        ++other;
        return new QWidget;
    });
    QVERIFY(asked.content());
    QCOMPARE(other, 1);
}

void LazyPageTest::contentTakesThePagesPlaceInTheFocusOrder()
{
    // A field, the pages, then a bar made after them (as the home's navigation bar is).
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QPushButton *field = button(QStringLiteral("field"), &window);
    layout->addWidget(field);
    auto *stack = new QStackedWidget(&window);
    layout->addWidget(stack);
    stack->addWidget(new QWidget);
    auto *page = new LazyPage([] {
        auto *content = new QWidget;
        auto *inner = new QVBoxLayout(content);
        inner->addWidget(button(QStringLiteral("first"), content));
        inner->addWidget(button(QStringLiteral("second"), content));
        return content;
    });
    stack->addWidget(page);
    // The bar joins the focus chain before the content exists. Widgets made later go to the end of
    // the chain by default, which would give field, bar, first, second, so the page has to move
    // them in front of the bar.
    layout->addWidget(button(QStringLiteral("bar"), &window));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    stack->setCurrentIndex(1);
    QCOMPARE(focusOrderAfter(field),
             (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("bar")}));
}

QTEST_MAIN(LazyPageTest)
#include "tst_lazy_page.moc"
