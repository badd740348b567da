/*
 * Paints the field's border as one vertical line at the right edge of the given rectangle.
 * dimensions reports that line's width as room on the right only, so layout and paint use the same
 * width. withSide copies the value with a new side and keeps all four radii.
 */
#include "vertical_text/widgets/sideline_input_border.h"

#include <QPainter>
#include <QPainterPath>

namespace quilvane {

SidelineInputBorder::SidelineInputBorder(BorderSide side, qreal topLeftRadius,
                                         qreal bottomLeftRadius, qreal topRightRadius,
                                         qreal bottomRightRadius)
    : m_side(side), m_topLeftRadius(topLeftRadius), m_bottomLeftRadius(bottomLeftRadius),
      m_topRightRadius(topRightRadius), m_bottomRightRadius(bottomRightRadius)
{
}

SidelineInputBorder SidelineInputBorder::withSide(const BorderSide &side) const
{
    SidelineInputBorder border = *this;
    border.m_side = side;
    return border;
}

QMarginsF SidelineInputBorder::dimensions() const
{
    return {0, 0, m_side.drawn ? m_side.width : 0, 0};
}

void SidelineInputBorder::paint(QPainter &painter, const QRectF &rect) const
{
    // A side that is not drawn, or has no width, paints nothing.
    if (!m_side.drawn || m_side.width <= 0)
        return;
    // Saved and restored so the clip and pen set here do not leak into the caller's painting.
    painter.save();
    if (m_topRightRadius != 0 || m_bottomRightRadius != 0) {
        QPainterPath outline;
        // One radius, the larger of the two right-hand ones, rounds every corner of the clip; for
        // example 0 and 6 give a clip rounded by 6 at all four corners.
        outline.addRoundedRect(rect, std::max(m_topRightRadius, m_bottomRightRadius),
                               std::max(m_topRightRadius, m_bottomRightRadius));
        painter.setClipPath(outline, Qt::IntersectClip);
    }
    // Drawn inside the edge: the line's centre is half its width in from the right.
    const qreal x = rect.right() - m_side.width / 2;
    // A flat cap ends the line exactly at the rectangle's top and bottom instead of past them.
    painter.setPen(QPen(m_side.color, m_side.width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
    painter.restore();
}

} // namespace quilvane
