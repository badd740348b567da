/*
 * Paints a symbol into a 1× and a 2× pixmap and joins them into one QIcon. It also sets a
 * control's tooltip and accessible name from the same text.
 */
#include "views/glyph_icon.h"

#include <QWidget>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>

namespace quilvane {

QIcon glyphIcon(const QString &symbol, const QColor &color, int size)
{
    QIcon icon;
    for (const int scale : {1, 2}) {
        // Each pixmap's device pixel ratio is its scale, so both cover size logical pixels and
        // share one set of drawing coordinates. The 2× pixmap serves high-density screens.
        QPixmap pixmap(size * scale, size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font;
        // Shrink the symbol until it fits the square.
        qreal pixelSize = size * 0.9;
        // qMax keeps the pixel size at least 1 for very small icons.
        font.setPixelSize(qMax(1, int(pixelSize)));
        while (pixelSize > 4 && QFontMetricsF(font).horizontalAdvance(symbol) > size) {
            pixelSize -= 1;
            font.setPixelSize(int(pixelSize));
        }
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, symbol);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void setToolTipAndName(QWidget *widget, const QString &text)
{
    widget->setToolTip(text);
    widget->setAccessibleName(text);
}

} // namespace quilvane
