#include "app/screens/widgets/shown_list_view.h"

ShownListView::ShownListView(QWidget *parent) : QListView(parent) {}

QRect ShownListView::visualRect(const QModelIndex &index) const
{
    if (!isVisible())
        return {};
    return QListView::visualRect(index);
}

void ShownListView::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    // A current item chosen while hidden could not be scrolled to then.
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}
