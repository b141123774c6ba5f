#include "app/screens/widgets/page_stack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

PageStack::PageStack(QWidget *root, QWidget *parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("pageStack"));
    addWidget(root);
}

void PageStack::push(QWidget *page)
{
    addWidget(page);
    setCurrentWidget(page);
}

void PageStack::pop()
{
    if (count() <= 1)
        return;
    QWidget *page = widget(count() - 1);
    removeWidget(page);
    setCurrentIndex(count() - 1);
    page->hide();
    page->deleteLater();
}

void PageStack::popAll()
{
    while (count() > 1)
        pop();
}

QWidget *PageStack::top() const
{
    return currentWidget();
}

PageStack *PageStack::of(QWidget *widget)
{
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
    auto *label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("pageTitle"));
    label->setProperty("role", QStringLiteral("heading"));
    m_title = label;
    row->addWidget(back);
    row->addWidget(label, 1);
    connect(back, &QPushButton::clicked, this, &PageHeader::backRequested);
}

void PageHeader::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString PageHeader::title() const
{
    return m_title->text();
}
