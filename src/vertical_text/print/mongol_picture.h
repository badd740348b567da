#pragma once

#include "vertical_text/base/mongol_text_painter.h"
#include "vertical_text/base/text_style.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;
class QPainter;

namespace quilvane {

// A text laid out in vertical columns as one picture of a chosen height: the columns are as long
// as the height less a margin above and below, and the picture is as wide as they take plus a
// margin on either side. The command-line renderer and the editor's picture export both draw
// through it, so they give the same picture. The layout is made at construction.
class MongolPicture {
public:
    static constexpr int defaultMargin = 16;

    // `height` in pixels, at least 2 × margin + 1.
    MongolPicture(const QString &text, const TextStyle &style, int height,
                  int margin = defaultMargin);
    MongolPicture(const MongolPicture &) = delete;
    MongolPicture &operator=(const MongolPicture &) = delete;

    // Whole pixels; the width may be very large for a long text (see QImage's limits).
    qint64 width() const { return m_width; }
    int height() const { return m_height; }
    // Columns longer than the column height: each holds one word that does not fit and is cut
    // at the picture's edge.
    int cutWords();

    // Fills the picture's area with `background` and draws the text.
    void paint(QPainter &painter, const QColor &background);
    // The picture as an image, or a null image when it is too large for one.
    QImage toImage(const QColor &background);
    // Writes the picture as SVG; false when the device could not be written.
    bool writeSvg(QIODevice &device, const QColor &background, const QString &title = {});

private:
    MongolTextPainter m_painter;
    int m_height;
    int m_margin;
    qint64 m_width = 0;
};

} // namespace quilvane
