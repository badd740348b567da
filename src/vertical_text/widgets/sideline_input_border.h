#pragma once

#include <QColor>
#include <QMarginsF>
#include <QRectF>

class QPainter;

namespace quilvane {

// One side of a border: colour, width and whether a line is drawn at all.
struct BorderSide {
    QColor color = Qt::black;
    qreal width = 1.0;
    bool drawn = true;

    static BorderSide none() { return {Qt::transparent, 0.0, false}; }
    friend bool operator==(const BorderSide &, const BorderSide &) = default;
};

// The vertical text field's border: one line down the right side of the field, drawn inside
// the edge, with rounded top-left and bottom-left corners. A plain value.
class SidelineInputBorder {
public:
    explicit SidelineInputBorder(BorderSide side = {}, qreal topLeftRadius = 4.0,
                                 qreal bottomLeftRadius = 4.0, qreal topRightRadius = 0.0,
                                 qreal bottomRightRadius = 0.0);

    const BorderSide &side() const { return m_side; }
    SidelineInputBorder withSide(const BorderSide &side) const;
    // The room the border takes: its width on the right only.
    QMarginsF dimensions() const;

    // Draws the line at the rectangle's right edge; clips to the rounded outline first when a
    // right-hand corner is rounded.
    void paint(QPainter &painter, const QRectF &rect) const;

    // Equal when the sides are; the corners are not compared.
    friend bool operator==(const SidelineInputBorder &a, const SidelineInputBorder &b)
    {
        return a.m_side == b.m_side;
    }

private:
    BorderSide m_side;
    qreal m_topLeftRadius;
    qreal m_bottomLeftRadius;
    qreal m_topRightRadius;
    qreal m_bottomRightRadius;
};

} // namespace quilvane
