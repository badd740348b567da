/*
 * Builds the selection toolbar's icons. themeName maps each ToolbarIcon to an icon theme name, and
 * toolbarIcon returns the theme's icon whenever the theme has one. Otherwise toolbarIcon sets up a
 * round-capped pen in the requested colour, and draw strokes the matching line picture on a 24 ×
 * 24 canvas with it. This happens once at ratio 1 and once at ratio 2, and both pixmaps go into
 * one QIcon.
 */
#include "vertical_text/widgets/selection/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quilvane {

namespace {

const char *themeName(ToolbarIcon icon)
{
    switch (icon) {
    case ToolbarIcon::cut:
        return "edit-cut";
    case ToolbarIcon::copy:
        return "edit-copy";
    case ToolbarIcon::paste:
        return "edit-paste";
    case ToolbarIcon::selectAll:
        return "edit-select-all";
    case ToolbarIcon::more:
        return "view-more-horizontal";
    case ToolbarIcon::back:
        return "go-previous";
    }
    // Reached only for a value outside the enumeration, since every enumerator returns above.
    return "";
}

// Draws on a 24 × 24 canvas.
void draw(QPainter &painter, ToolbarIcon icon)
{
    switch (icon) {
    case ToolbarIcon::cut:
        painter.drawEllipse(QRectF(4, 15, 5, 5));
        painter.drawEllipse(QRectF(15, 15, 5, 5));
        painter.drawLine(QPointF(8.5, 15.5), QPointF(17, 4));
        painter.drawLine(QPointF(15.5, 15.5), QPointF(7, 4));
        break;
    case ToolbarIcon::copy:
        painter.drawRoundedRect(QRectF(8, 8, 11, 13), 1.5, 1.5);
        painter.drawPolyline(QList<QPointF>{{5, 16}, {5, 4}, {15, 4}});
        break;
    case ToolbarIcon::paste:
        painter.drawRoundedRect(QRectF(5, 5, 14, 16), 1.5, 1.5);
        painter.drawRect(QRectF(9, 3, 6, 4));
        painter.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
        painter.drawLine(QPointF(8.5, 16), QPointF(13.5, 16));
        break;
    // The outer square is stroked dashed; the inner square is filled rather than stroked, so the
    // pen is cleared and the brush carries the colour.
    case ToolbarIcon::selectAll: {
        QPen dashed = painter.pen();
        dashed.setStyle(Qt::DashLine);
        painter.setPen(dashed);
        painter.drawRect(QRectF(4, 4, 16, 16));
        painter.setPen(Qt::NoPen);
        painter.setBrush(painter.pen().color().isValid() ? dashed.color() : Qt::black);
        painter.drawRect(QRectF(8, 8, 8, 8));
        break;
    }
    case ToolbarIcon::more:
        // The dots are filled with the pen's colour, so they read as solid points rather than
        // rings.
        painter.setBrush(painter.pen().color());
        for (const qreal x : {6.0, 12.0, 18.0})
            painter.drawEllipse(QPointF(x, 12), 1.6, 1.6);
        break;
    case ToolbarIcon::back:
        painter.drawLine(QPointF(5, 12), QPointF(19, 12));
        painter.drawPolyline(QList<QPointF>{{11, 6}, {5, 12}, {11, 18}});
        break;
    }
}

} // namespace

QIcon toolbarIcon(ToolbarIcon icon, const QColor &colour)
{
    // The theme icon wins, so the colour argument only affects the drawn fallback.
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(themeName(icon)));
    if (!themed.isNull())
        return themed;
    QIcon drawn;
    // Two pixmaps at ratio 1 and 2 let QIcon pick the sharper one on high-density screens; the
    // device pixel ratio keeps the drawing coordinates in 24 logical units for both.
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(24, 24) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        // A new QPixmap's content is undefined, so it is cleared before drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        draw(painter, icon);
        drawn.addPixmap(pixmap);
    }
    return drawn;
}

} // namespace quilvane
