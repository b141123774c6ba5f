/*
 * Reports no item rectangles while hidden and holds back scrolling until showEvent, keeping only
 * the latest request.
 */
#include "app/screens/widgets/shown_list_view.h"

ShownListView::ShownListView(QWidget *parent) : QListView(parent) {}

QRect ShownListView::visualRect(const QModelIndex &index) const
{
    if (!isVisible())
        return {};
    return QListView::visualRect(index);
}

void ShownListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!isVisible()) {
        // The persistent index follows its row through model changes and turns invalid if the row
        // is removed; showEvent then skips the scroll.
        m_pendingScroll = index;
        m_pendingHint = hint;
        return;
    }
    m_pendingScroll = QPersistentModelIndex();
    QListView::scrollTo(index, hint);
}

void ShownListView::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    if (m_pendingScroll.isValid())
        scrollTo(m_pendingScroll, m_pendingHint);
}
