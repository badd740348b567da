#pragma once

#include "vertical_text/base/text_style.h"
#include "vertical_text/print/text_stretch.h"

#include <QColor>
#include <QImage>
#include <QString>

class QIODevice;
class QPainter;

namespace quilvane {

// A text laid out in vertical columns as one picture of a chosen height: the columns are as long
// as the height less a margin above and below, and the picture is as wide as they take plus a
// margin on either side. The command-line renderer and the editor's picture export both draw
// through it, so they give the same picture.
//
// Long texts keep memory bounded: the text is laid out a stretch of whole lines at a time, once
// to measure the picture and again to draw it, and a stretch's layout is dropped once used. Each
// pass reports its progress (code units of the text, the measuring pass first, out of twice the
// text's length) and can be cancelled.
class MongolPicture {
public:
    static constexpr int defaultMargin = 16;

    // `height` in pixels, at least 2 × margin + 1.
    MongolPicture(QString text, TextStyle style, int height, int margin = defaultMargin);
    MongolPicture(const MongolPicture &) = delete;
    MongolPicture &operator=(const MongolPicture &) = delete;

    // Lays the text out to learn the picture's width and its cut words. Drawing measures first
    // when this was not called; a measured picture is not measured again.
    PrintOutcome measure(const PrintProgress &progress = {});

    // After measuring. Whole pixels; the width may be very large for a long text (see QImage's
    // limits).
    qint64 width() const { return m_width; }
    int height() const { return m_height; }
    // Columns longer than the column height: each holds one word that does not fit and is cut
    // at the picture's edge.
    int cutWords() const { return m_cutWords; }

    // Fills the picture's area with `background` and draws the text.
    PrintOutcome paint(QPainter &painter, const QColor &background,
                       const PrintProgress &progress = {});
    // The picture as an image; a null image when it is too large for one or was cancelled.
    QImage toImage(const QColor &background, const PrintProgress &progress = {});
    // Writes the picture as SVG; failed when the device could not be written.
    PrintOutcome writeSvg(QIODevice &device, const QColor &background, const QString &title = {},
                          const PrintProgress &progress = {});

private:
    double columnHeight() const { return m_height - 2.0 * m_margin; }
    // Lays out each stretch in turn and hands it to `use` with the x of its first column; the
    // trailing empty column after a stretch's final line feed is left to the next stretch.
    template <typename Use>
    PrintOutcome forEachStretch(const PrintProgress &progress, qsizetype doneBefore, Use use);

    QString m_text;
    TextStyle m_style;
    int m_height;
    int m_margin;
    bool m_measured = false;
    qint64 m_width = 0;
    int m_cutWords = 0;
};

} // namespace quilvane
