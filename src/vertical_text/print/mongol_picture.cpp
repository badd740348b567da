/*
 * Renders a whole text as one picture of vertical columns, drawn to any QPainter, to an image or
 * to SVG. Measuring and drawing both walk the text through forEachStretch, which lays out one
 * stretch at a time, drops each stretch's trailing empty column unless it is the last, and hands
 * the stretch and its starting x to a callback. Drawing needs the measured width, so paint() calls
 * measure() first; the width and cut count are cached only after a complete measuring pass.
 * Progress spans twice the text length: the measuring pass reports 0..n and the drawing pass
 * n..2n.
 */
#include "vertical_text/print/mongol_picture.h"

#include "vertical_text/base/mongol_line_metrics.h"
#include "vertical_text/base/mongol_text_painter.h"
#include "vertical_text/base/text_span.h"

#include <QIODevice>
#include <QPainter>
#include <QSvgGenerator>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace quilvane {

MongolPicture::MongolPicture(QString text, TextStyle style, int height, int margin)
    : m_text(std::move(text)), m_style(std::move(style)), m_height(height), m_margin(margin)
{
}

template <typename Use>
PrintOutcome MongolPicture::forEachStretch(const PrintProgress &progress, qsizetype doneBefore,
                                           Use use)
{
    // Both passes share this total, and doneBefore moves the drawing pass into its second half: a
    // 100-unit text reports 40 of 200 while measuring and 140 of 200 while drawing.
    const qsizetype total = 2 * m_text.size();
    qsizetype start = 0;
    double x = 0.0;
    // A do-while loop, so an empty text still lays out one empty stretch and reaches `use` once.
    do {
        const qsizetype end = stretchEnd(m_text, start);
        const bool isLast = end >= m_text.size();
        MongolTextPainter stretch(TextSpan{m_text.mid(start, end - start), m_style, {}});
        stretch.layout(0.0, columnHeight());
        std::vector<MongolLineMetrics> columns = stretch.computeLineMetrics();
        // The empty column after a line feed is where the next stretch begins.
        if (!isLast && !columns.empty())
            columns.pop_back();
        // Here x is still the left edge of this stretch's first column; it moves past the
        // stretch's columns only after `use` returns.
        use(stretch, columns, x);
        for (const MongolLineMetrics &column : columns)
            x += column.width;
        start = end;
        if (progress && !progress(doneBefore + start, total))
            return PrintOutcome::cancelled;
    } while (start < m_text.size());
    return PrintOutcome::done;
}

PrintOutcome MongolPicture::measure(const PrintProgress &progress)
{
    if (m_measured)
        return PrintOutcome::done;
    double width = 0.0;
    int cut = 0;
    const PrintOutcome outcome = forEachStretch(
        progress, 0,
        [&](MongolTextPainter &, const std::vector<MongolLineMetrics> &columns, double x) {
            for (const MongolLineMetrics &column : columns) {
                if (column.height > columnHeight() + 0.5)
                    ++cut;
                x += column.width;
            }
            // The lambda's x is its own copy, so this holds the right edge of the latest stretch,
            // and after the last stretch the whole width.
            width = x;
        });
    if (outcome != PrintOutcome::done)
        return outcome;
    // Whole pixels, so that a wide figure never prints in exponent form.
    const double exactWidth = std::ceil(width) + 2.0 * m_margin;
    // A width that is not finite or is very large is capped at 1e15 before conversion to qint64.
    m_width = std::isfinite(exactWidth) && exactWidth < 1e15 ? qint64(exactWidth) : qint64(1e15);
    m_cutWords = cut;
    m_measured = true;
    return PrintOutcome::done;
}

PrintOutcome MongolPicture::paint(QPainter &painter, const QColor &background,
                                  const PrintProgress &progress)
{
    const PrintOutcome measured = measure(progress);
    if (measured != PrintOutcome::done)
        return measured;
    painter.fillRect(QRectF(0.0, 0.0, double(m_width), m_height), background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    return forEachStretch(
        progress, m_text.size(),
        [&](MongolTextPainter &stretch, const std::vector<MongolLineMetrics> &, double x) {
            stretch.paint(painter, QPointF(m_margin + x, m_margin));
        });
}

QImage MongolPicture::toImage(const QColor &background, const PrintProgress &progress)
{
    // QImage takes int sizes, so a wider picture gives a null image. The paint() call below finds
    // the picture already measured and goes straight to drawing.
    if (measure(progress) != PrintOutcome::done || m_width > std::numeric_limits<int>::max())
        return {};
    QImage image(int(m_width), m_height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    QPainter painter(&image);
    if (paint(painter, background, progress) != PrintOutcome::done)
        return {};
    return image;
}

PrintOutcome MongolPicture::writeSvg(QIODevice &device, const QColor &background,
                                     const QString &title, const PrintProgress &progress)
{
    const PrintOutcome measured = measure(progress);
    if (measured != PrintOutcome::done)
        return measured;
    QSvgGenerator generator;
    generator.setOutputDevice(&device);
    // The declared size is capped to int's range, while the view box below keeps the full width as
    // a double.
    generator.setSize(
        QSize(int(std::min<qint64>(m_width, std::numeric_limits<int>::max())), m_height));
    generator.setViewBox(QRectF(0.0, 0.0, double(m_width), m_height));
    // The size is written in millimetres; at 96 dpi a browser shows one pixel per pixel.
    generator.setResolution(96);
    generator.setTitle(title);
    QPainter painter;
    if (!painter.begin(&generator))
        return PrintOutcome::failed;
    const PrintOutcome outcome = paint(painter, background, progress);
    // A failed end turns only a completed run into a failure; a cancelled outcome is returned as
    // it is.
    if (!painter.end() && outcome == PrintOutcome::done)
        return PrintOutcome::failed;
    return outcome;
}

} // namespace quilvane
