/*
 * Flows items into rows whose breaks depend on the width given. arrange does that work for both
 * heightForWidth, which only measures, and setGeometry, which also moves the items, so the height
 * asked for matches the rows later placed. Empty items, such as hidden widgets, take no room and
 * no spacing there.
 */
#include "app/screens/widgets/wrap_layout.h"

#include <QWidget>

#include <algorithm>

WrapLayout::WrapLayout(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpacing(hSpacing), m_vSpacing(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    // A QLayout subclass owns its items, so they are deleted here; deleting a widget's item leaves
    // the widget itself alive.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrapLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int WrapLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *WrapLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *WrapLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations WrapLayout::expandingDirections() const
{
    return {};
}

bool WrapLayout::hasHeightForWidth() const
{
    return true;
}

int WrapLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrapLayout::sizeHint() const
{
    // One row when there is room for it.
    int width = 0, height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? m_hSpacing : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void WrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// With an area 100 wide, hSpacing 5 and items 40, 40 and 30 wide, the second ends at 85 and the
// third would need 120, so it opens a new row. If all are 20 high and vSpacing is 2, the result is
// 42 plus the margins.
int WrapLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    QList<QLayoutItem *> row;
    int rowWidth = 0;
    const auto placeRow = [&] {
        int rowHeight = 0;
        for (QLayoutItem *item : std::as_const(row))
            rowHeight = std::max(rowHeight, item->sizeHint().height());
        int x = area.x();
        for (QLayoutItem *item : std::as_const(row)) {
            const QSize hint = item->sizeHint();
            const int w = std::min(hint.width(), area.width());
            if (apply)
                item->setGeometry(QRect(x, y + (rowHeight - hint.height()) / 2, w, hint.height()));
            x += w + m_hSpacing;
        }
        y += rowHeight;
        row.clear();
        rowWidth = 0;
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const int w = item->sizeHint().width();
        // An item wider than the area still enters an empty row, where placeRow cuts it to the
        // area's width; an empty row is never placed.
        if (!row.isEmpty() && rowWidth + m_hSpacing + w > area.width()) {
            placeRow();
            y += m_vSpacing;
        }
        rowWidth += (row.isEmpty() ? 0 : m_hSpacing) + w;
        row.append(item);
    }
    // The last row has no following item to trigger its placing.
    if (!row.isEmpty())
        placeRow();
    const QMargins m = contentsMargins();
    return y - area.y() + m.top() + m.bottom();
}
