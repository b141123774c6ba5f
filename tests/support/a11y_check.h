#pragma once

// The keyboard and screen-reader check of the GUI tests. accessibilityProblems(screen) reads the
// screen the way an assistive technology does, through Qt's accessibility interfaces, and the way a
// keyboard user meets it, through the window's Tab chain:
// - every shown interactive element (button, check box, tab, field, list, ...) has a name with a
//   letter or digit in it (a "‹" or "×" alone says nothing);
// - every shown clickable widget (a button, a widget with a pointing-hand cursor, a label with
//   links) is reached by Tab, itself or through its focus proxy, or by the arrow keys from the
//   checked button of its exclusive group (a radio group or tab list is one Tab stop);
// - every Tab stop is on screen with a size, is a control, and does something (a push button
//   nobody listens to is a stop that does nothing); a scroll area may be a stop when it is named
//   (a text read by scrolling it with the keys), and a label only for its links or for text to
//   select and copy by keys;
// - no other text takes the focus, not even by a click (it would be announced as focusable);
// - the items of a hidden list (on a hidden tab or page) are not announced as showing.
// VELMORA_VERIFY_A11Y(screen) fails the test with one line per problem. Call it once the screen
// is shown and laid out, e.g. per language of a test's _data() table.
// tabTo() and focusedName() help keyboard-only tests: no mouse event is sent by either.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace a11y {

namespace detail {

// QObject::isSignalConnected is protected; a member pointer taken through this class reads it on
// any object (no cast of the button to a class it is not, which would be undefined behaviour).
struct SignalPeek : QObject {
    static constexpr auto isConnected = &SignalPeek::isSignalConnected;
};

inline QString describe(const QWidget *w)
{
    QString text;
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text();
    else if (auto *l = qobject_cast<const QLabel *>(w))
        text = l->text().left(40);
    QString d = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        d += QLatin1Char('#') + w->objectName();
    if (!text.isEmpty())
        d += QStringLiteral(" \"") + text + QLatin1Char('"');
    return d;
}

inline QString describe(QAccessibleInterface *iface)
{
    if (QObject *o = iface->object(); o && o->isWidgetType())
        return describe(static_cast<QWidget *>(o));
    return QStringLiteral("element of role %1").arg(int(iface->role()));
}

inline bool isControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::EditableText:
    case QAccessible::HotkeyField:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

inline bool isItemView(QAccessible::Role role)
{
    return role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree;
}

// A name a person can hear: at least one letter or digit.
inline bool saysSomething(const QString &name)
{
    for (QChar c : name) {
        if (c.isLetterOrNumber())
            return true;
    }
    return false;
}

inline bool hasLinks(const QLabel *label)
{
    return label->text().contains(QLatin1String("<a "), Qt::CaseInsensitive);
}

// Parts of a composite control (a field's clear button, a spin box's arrows, a tab bar's scroll
// buttons, a scroll bar) are operated through the control itself.
inline bool insideComposite(const QWidget *w, const QWidget *root)
{
    for (const QWidget *p = w->parentWidget(); p && p != root->parentWidget(); p = p->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            qobject_cast<const QComboBox *>(p) || qobject_cast<const QTabBar *>(p) ||
            qobject_cast<const QScrollBar *>(p))
            return true;
    }
    return false;
}

inline bool isTabStop(const QWidget *w, const QWidget *window)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->window() == window &&
           w->isVisibleTo(window) && w->isEnabled();
}

inline QWidget *focusTarget(QWidget *w)
{
    while (w->focusProxy())
        w = w->focusProxy();
    return w;
}

inline bool isClickable(const QWidget *w)
{
    if (qobject_cast<const QAbstractButton *>(w))
        return true;
    if (auto *label = qobject_cast<const QLabel *>(w))
        return hasLinks(label);
    return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

// A push button that nobody listens to does nothing when pressed. Check boxes and other checkable
// buttons hold a state that is read later, so their toggling is what they do.
inline bool doesNothing(QAbstractButton *b)
{
    if (b->isCheckable())
        return false;
    if (auto *push = qobject_cast<QPushButton *>(b); push && push->menu())
        return false;
    if (auto *tool = qobject_cast<QToolButton *>(b); tool && (tool->menu() || tool->defaultAction()))
        return false;
    const QObject *object = b;
    for (const QMetaMethod &signal :
         {QMetaMethod::fromSignal(&QAbstractButton::clicked), QMetaMethod::fromSignal(&QAbstractButton::pressed),
          QMetaMethod::fromSignal(&QAbstractButton::released)}) {
        if ((object->*SignalPeek::isConnected)(signal))
            return false;
    }
    return true;
}

// A radio group or tab list is one Tab stop, its checked button; the arrow keys reach the others.
inline bool reachedThroughGroup(QWidget *w, const QSet<QWidget *> &stops)
{
    auto *button = qobject_cast<QAbstractButton *>(w);
    if (!button || !button->isCheckable())
        return false;
    QList<QAbstractButton *> members;
    if (QButtonGroup *group = button->group(); group && group->exclusive())
        members = group->buttons();
    else if (button->autoExclusive() && button->parentWidget())
        members = button->parentWidget()->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
    for (QAbstractButton *member : std::as_const(members)) {
        if (member != button && stops.contains(member))
            return true;
    }
    return false;
}

inline bool insideScrollArea(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return true;
    }
    return false;
}

inline void walkTree(QAccessibleInterface *iface, QStringList &out, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 64)
        return;
    if (iface->state().invisible)
        return;
    const QAccessible::Role role = iface->role();
    if (isControlRole(role) && !saysSomething(iface->text(QAccessible::Name)))
        out << QStringLiteral("no accessible name: %1 (role %2, shown as \"%3\")")
                   .arg(describe(iface))
                   .arg(int(role))
                   .arg(iface->text(QAccessible::Name));
    // The items of a list are its data; the list itself carries the name.
    if (isItemView(role))
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        walkTree(iface->child(i), out, depth + 1);
}

} // namespace detail

namespace detail {

inline QStringList problemsNow(QWidget *screen)
{
    using namespace detail;
    QStringList out;
    if (!screen || !screen->isVisible())
        return {QStringLiteral("the screen is not shown")};
    // Widgets that have just been made are laid out in a few rounds, from the inside out.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    walkTree(QAccessible::queryAccessibleInterface(screen), out);

    QWidget *window = screen->window();
    QSet<QWidget *> stops;
    QWidget *w = window;
    do {
        if (isTabStop(w, window))
            stops.insert(w);
        w = w->nextInFocusChain();
    } while (w && w != window);

    QList<QWidget *> all = screen->findChildren<QWidget *>();
    all.prepend(screen);
    // A list on a hidden tab or page keeps its items; a screen reader must not find them showing.
    for (QWidget *widget : std::as_const(all)) {
        auto *view = qobject_cast<QAbstractItemView *>(widget);
        if (!view || view->isVisible() || view->window() != window)
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
        const int n = iface ? std::min(iface->childCount(), 50) : 0;
        for (int i = 0; i < n; ++i) {
            QAccessibleInterface *item = iface->child(i);
            if (item && !item->state().invisible) {
                out << QStringLiteral("items of a hidden list are announced as showing: %1").arg(describe(view));
                break;
            }
        }
    }
    for (QWidget *widget : std::as_const(all)) {
        if (widget->isWindow() && widget != screen)
            continue; // a dialog is checked on its own
        if (!widget->isVisible() || !widget->isEnabled())
            continue;
        if (stops.contains(widget)) {
            if (widget->width() <= 1 || widget->height() <= 1 ||
                (widget->visibleRegion().isEmpty() && !insideScrollArea(widget)))
                out << QStringLiteral("Tab stops at an element that is not on screen: %1 (%2x%3 at %4,%5)")
                           .arg(describe(widget))
                           .arg(widget->width())
                           .arg(widget->height())
                           .arg(widget->x())
                           .arg(widget->y());
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
            auto *label = qobject_cast<QLabel *>(widget);
            // A label is a stop for its links, or for its text to select and copy by keys.
            const bool linkLabel =
                label && ((hasLinks(label) && (label->textInteractionFlags() & Qt::LinksAccessibleByKeyboard)) ||
                          (label->textInteractionFlags() & Qt::TextSelectableByKeyboard));
            // A text to read that scrolls by keys may be a stop of its own, named by what it holds.
            const bool readingArea =
                qobject_cast<QAbstractScrollArea *>(widget) && !qobject_cast<QAbstractItemView *>(widget);
            if (readingArea && !saysSomething(widget->accessibleName()))
                out << QStringLiteral("no accessible name: %1 (a scroll area that takes the focus)")
                           .arg(describe(widget));
            if (!linkLabel && !readingArea && (!iface || !isControlRole(iface->role())))
                out << QStringLiteral("Tab stops at something that is not a control: %1 (role %2)")
                           .arg(describe(widget))
                           .arg(iface ? int(iface->role()) : -1);
            if (auto *button = qobject_cast<QAbstractButton *>(widget); button && doesNothing(button))
                out << QStringLiteral("Tab stops at a button that does nothing: %1").arg(describe(widget));
        }
        // A text that takes the focus by a click is announced as focusable, and a screen reader's
        // Tab stops there; only a text to select by keys may take it.
        if (auto *label = qobject_cast<QLabel *>(widget);
            label && label->focusPolicy() != Qt::NoFocus &&
            !(label->textInteractionFlags() & Qt::TextSelectableByKeyboard) && !hasLinks(label))
            out << QStringLiteral("a text that takes the focus: %1").arg(describe(widget));
        if (isClickable(widget) && !insideComposite(widget, screen)) {
            auto *label = qobject_cast<QLabel *>(widget);
            if (label && !(label->textInteractionFlags() & Qt::LinksAccessibleByKeyboard))
                out << QStringLiteral("links that the keyboard cannot reach: %1").arg(describe(widget));
            else if (!stops.contains(focusTarget(widget)) && !reachedThroughGroup(widget, stops))
                out << QStringLiteral("clickable but Tab never reaches it: %1").arg(describe(widget));
        }
    }
    return out;
}

} // namespace detail

// Every problem of screen (a shown widget and what it holds), one line each; empty when none.
// Content that has just arrived (a list filled by a reply) may be laid out over a few event loop
// turns: a stop without a size is looked at again for up to half a second before it counts.
inline QStringList accessibilityProblems(QWidget *screen)
{
    QStringList out = detail::problemsNow(screen);
    for (int again = 0; again < 5; ++again) {
        const bool unsized = std::any_of(out.cbegin(), out.cend(), [](const QString &p) {
            return p.startsWith(QLatin1String("Tab stops at an element that is not on screen"));
        });
        if (!unsized)
            break;
        QTest::qWait(100);
        out = detail::problemsNow(screen);
    }
    return out;
}

// Presses Tab (Shift+Tab when backwards) on the focused widget of window until the focus is on a
// widget named objectName; false after maxSteps presses.
inline bool tabTo(QWidget *window, const QString &objectName, int maxSteps = 40, bool backwards = false)
{
    for (int i = 0; i <= maxSteps; ++i) {
        QWidget *focused = QApplication::focusWidget();
        if (focused && focused->objectName() == objectName)
            return true;
        QTest::keyClick(focused ? focused : window, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return false;
}

// The object name of the focused widget ("" when nothing has the focus).
inline QString focusedName()
{
    QWidget *focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QString();
}

} // namespace a11y

#define VELMORA_VERIFY_A11Y(screen)                                                                                    \
    do {                                                                                                               \
        const QStringList a11yProblems_ = a11y::accessibilityProblems(screen);                                         \
        QVERIFY2(a11yProblems_.isEmpty(), qPrintable(a11yProblems_.join(QLatin1Char('\n'))));                          \
    } while (false)
