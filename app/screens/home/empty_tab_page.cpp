/*
 * Builds a plain placeholder tab: a title label at the top and a stretch that keeps it there, with
 * no other content.
 */
#include "app/screens/home/empty_tab_page.h"

#include "app/screens/widgets/card.h"

#include <QLabel>
#include <QVBoxLayout>

EmptyTabPage::EmptyTabPage(const QString &title, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(makeLabel(title, QStringLiteral("title"), this));
    layout->addStretch();
}
