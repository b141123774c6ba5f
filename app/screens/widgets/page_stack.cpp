/*
 * Manages pages stacked above a root page, together with the keyboard focus. push remembers the
 * widget that had the focus, and pop takes that entry back to return the focus there. The two must
 * stay paired, as openers are matched to pages by order alone. PageHeader only emits
 * backRequested, from its button or Escape; closing the page is up to the receiver.
 */
#include "app/screens/widgets/page_stack.h"

#include "app/screens/widgets/elided_label.h"
#include "app/screens/widgets/keyboard_focus.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

PageStack::PageStack(QWidget *root, QWidget *parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("pageStack"));
    addWidget(root);
}

void PageStack::push(QWidget *page)
{
    // Read before the new page is shown, as showing it can move the focus.
    m_openers.append(QApplication::focusWidget());
    addWidget(page);
    setCurrentWidget(page);
    focusFirstField(page);
}

void PageStack::pop()
{
    // The root page is never removed.
    if (count() <= 1)
        return;
    QWidget *page = widget(count() - 1);
    const QPointer<QWidget> opener = m_openers.isEmpty() ? nullptr : m_openers.takeLast();
    removeWidget(page);
    setCurrentIndex(count() - 1);
    page->hide();
    // Deleted later, so that pop can be called from a signal of the page's own back button.
    page->deleteLater();
    // An opener that is gone, hidden or disabled cannot take the focus, so the page now shown
    // picks a control.
    if (opener && opener->isVisible() && opener->isEnabled())
        opener->setFocus(Qt::OtherFocusReason);
    else if (QWidget *shown = currentWidget())
        focusFirstField(shown);
}

void PageStack::popAll()
{
    // Popping one by one also uses up the opener of each page.
    while (count() > 1)
        pop();
}

QWidget *PageStack::top() const
{
    return currentWidget();
}

PageStack *PageStack::of(QWidget *widget)
{
    // Starts at widget itself and gives the nearest stack around it, or null.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *stack = qobject_cast<PageStack *>(w))
            return stack;
    }
    return nullptr;
}

PageHeader::PageHeader(const QString &title, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 16, 4);
    auto *back = new QPushButton(QStringLiteral("‹"), this);
    back->setObjectName(QStringLiteral("pageBack"));
    back->setProperty("variant", QStringLiteral("link"));
    back->setStyleSheet(QStringLiteral("font-size: 26px;"));
    back->setCursor(Qt::PointingHandCursor);
    back->setAccessibleName(tr("返回"));
    // The title often names a member, client or site: plain, one line, elided with the whole in its tooltip.
    auto *label = new ElidedLabel(QStringLiteral("heading"), this);
    label->setObjectName(QStringLiteral("pageTitle"));
    label->setFullText(title);
    m_title = label;
    row->addWidget(back);
    row->addWidget(label, 1);
    connect(back, &QPushButton::clicked, this, &PageHeader::backRequested);
    // Placed on the parent, so Escape works while the focus is anywhere inside it, not just in the
    // header.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), parent ? parent : this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &PageHeader::backRequested);
}

void PageHeader::setTitle(const QString &title)
{
    m_title->setFullText(title);
}

QString PageHeader::title() const
{
    return m_title->fullText();
}
