#pragma once

#include <QListView>
#include <QPersistentModelIndex>

// A list view whose items a screen reader finds on screen only while the list is shown. Qt's
// accessibility reads an item as showing when its rectangle meets the view's, which it computes
// for a hidden view too: the items of a list on a hidden tab, a covered page or a closed popup were
// read as showing. While the view is hidden its items have no rectangle; a scroll to an item asked
// for meanwhile is done when the view is shown.
class ShownListView : public QListView {
    Q_OBJECT
public:
    explicit ShownListView(QWidget *parent = nullptr);

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPersistentModelIndex m_pendingScroll;
    ScrollHint m_pendingHint = EnsureVisible;
};
