#include "vertical_text/print/mongol_picture.h"

#include "vertical_text/base/mongol_line_metrics.h"
#include "vertical_text/base/text_span.h"

#include <QIODevice>
#include <QPainter>
#include <QSvgGenerator>

#include <cmath>

namespace quilvane {

MongolPicture::MongolPicture(const QString &text, const TextStyle &style, int height, int margin)
    : m_painter(TextSpan{text, style, {}}), m_height(height), m_margin(margin)
{
    m_painter.layout(0.0, height - 2.0 * margin);
    // Whole pixels, so that a wide figure never prints in exponent form.
    const double exactWidth = std::ceil(m_painter.width()) + 2.0 * margin;
    m_width = std::isfinite(exactWidth) && exactWidth < 1e15 ? qint64(exactWidth) : qint64(1e15);
}

int MongolPicture::cutWords()
{
    const double columnHeight = m_height - 2.0 * m_margin;
    int count = 0;
    for (const MongolLineMetrics &line : m_painter.computeLineMetrics()) {
        if (line.height > columnHeight + 0.5)
            ++count;
    }
    return count;
}

void MongolPicture::paint(QPainter &painter, const QColor &background)
{
    painter.fillRect(QRectF(0.0, 0.0, double(m_width), m_height), background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_painter.paint(painter, QPointF(m_margin, m_margin));
}

QImage MongolPicture::toImage(const QColor &background)
{
    if (m_width > std::numeric_limits<int>::max())
        return {};
    QImage image(int(m_width), m_height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    QPainter painter(&image);
    paint(painter, background);
    return image;
}

bool MongolPicture::writeSvg(QIODevice &device, const QColor &background, const QString &title)
{
    QSvgGenerator generator;
    generator.setOutputDevice(&device);
    generator.setSize(
        QSize(int(std::min<qint64>(m_width, std::numeric_limits<int>::max())), m_height));
    generator.setViewBox(QRectF(0.0, 0.0, double(m_width), m_height));
    // The size is written in millimetres; at 96 dpi a browser shows one pixel per pixel.
    generator.setResolution(96);
    generator.setTitle(title);
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    paint(painter, background);
    return painter.end();
}

} // namespace quilvane
