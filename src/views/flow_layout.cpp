/*
 * Wraps items into rows. One routine, arrange, both measures and places them: heightForWidth calls
 * it only to measure and setGeometry calls it to place, so the height asked for matches what is
 * drawn. The layout owns its items and deletes them on destruction. Empty (hidden) items take no
 * space.
 */
#include "views/flow_layout.h"

#include <QWidget>

namespace quilvane {

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int rowSpacing)
    : QLayout(parent), m_horizontalSpacing(horizontalSpacing), m_rowSpacing(rowSpacing)
{
}

FlowLayout::~FlowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // The minimum is the largest single item plus margins, so the layout may narrow to one item
    // per row.
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    // The preferred size puts every visible item on one row, with spacing between them.
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? m_horizontalSpacing : 0) + item->sizeHint().width();
        height = qMax(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Row {
        QList<QLayoutItem *> items;
        int width = 0;
        int height = 0;
    };
    // Starts with one empty row so the first item has a row to join.
    QList<Row> rows(1);
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        Row *row = &rows.last();
        const int needed =
            row->items.isEmpty() ? size.width() : row->width + m_horizontalSpacing + size.width();
        // The first item of a row is placed even if it is wider than the area, so a row is never
        // left empty. Example: width 100, items 60 and 50, spacing 6: 60+6+50=116 > 100, so the 50
        // starts a new row.
        if (!row->items.isEmpty() && needed > area.width()) {
            rows.append(Row());
            row = &rows.last();
        }
        row->width += (row->items.isEmpty() ? 0 : m_horizontalSpacing) + size.width();
        row->height = qMax(row->height, size.height());
        row->items.append(item);
    }
    int y = area.top();
    for (const Row &row : rows) {
        if (apply) {
            int x = area.left();
            for (QLayoutItem *item : row.items) {
                const QSize size = item->sizeHint();
                // Items keep their size hint and are centred vertically. Example: a 20-high item
                // in a 30-high row sits 5 pixels down.
                item->setGeometry(QRect(QPoint(x, y + (row.height - size.height()) / 2), size));
                x += size.width() + m_horizontalSpacing;
            }
        }
        y += row.height + m_rowSpacing;
    }
    const QMargins margins = contentsMargins();
    // Drops the spacing added after the last row. With no visible items the result is only the top
    // and bottom margins.
    return y - m_rowSpacing - area.top() + margins.top() + margins.bottom();
}

} // namespace quilvane
