#include "vertical_text/print/mongol_page_writer.h"

#include "vertical_text/base/mongol_line_metrics.h"
#include "vertical_text/base/mongol_text_painter.h"
#include "vertical_text/base/text_span.h"

#include <QFont>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <utility>
#include <vector>

namespace quilvane {

namespace {

constexpr double millimetresPerInch = 25.4;
constexpr double footerFontSize = 12.0;

// The columns of one laid-out stretch: left edges and thicknesses in the paragraph's frame.
struct Columns {
    std::vector<double> left;
    std::vector<double> thickness;
    int cut = 0; // columns longer than the column height: a word that does not fit
};

Columns columnsOf(MongolTextPainter &painter, double columnHeight, bool endsWithLineFeed)
{
    std::vector<MongolLineMetrics> metrics = painter.computeLineMetrics();
    // The empty column after a final line feed holds no text: the next stretch starts there, and
    // at the end of the text it would only make a blank page.
    if (endsWithLineFeed && !metrics.empty())
        metrics.pop_back();
    Columns columns;
    double left = 0.0;
    for (const MongolLineMetrics &line : metrics) {
        columns.left.push_back(left);
        columns.thickness.push_back(line.width);
        left += line.width;
        if (line.height > columnHeight + 0.5)
            ++columns.cut;
    }
    return columns;
}

} // namespace

// One print run: the page being filled, how much of its width the columns placed on it take, and
// how many pages were begun on the device (pages outside the range asked for are laid out only).
class MongolPageWriter::Run {
public:
    Run(const MongolPageWriter &writer, QPainter &painter, QPagedPaintDevice &device)
        : m_writer(writer), m_painter(painter), m_device(device),
          m_content(writer.contentRect(pageSize(device)))
    {
    }

    bool hasRoom() const { return m_content.width() > 0.0 && m_content.height() > 0.0; }
    double columnHeight() const { return m_content.height(); }
    int pages() const { return m_printed; }
    // Whether the page being filled comes after the last page asked for.
    bool isPastRange() const
    {
        return m_writer.m_setup.toPage > 0 && m_page > m_writer.m_setup.toPage;
    }

    // Places the columns of a stretch on pages, drawing them at once; false when a page could not
    // be begun.
    bool place(MongolTextPainter &text, const Columns &columns)
    {
        const std::size_t count = columns.left.size();
        std::size_t first = 0;
        while (first < count) {
            // As many columns as the rest of the page holds; at least one on an empty page, which
            // overflows its right margin only when it is wider than the page.
            std::size_t end = first;
            double width = 0.0;
            while (end < count
                   && (m_used + width + columns.thickness[end] <= m_content.width()
                       || (m_used == 0.0 && end == first))) {
                width += columns.thickness[end];
                ++end;
            }
            if (end == first) {
                if (!nextPage())
                    return false;
                if (isPastRange())
                    return true;
                continue;
            }
            ensurePage();
            if (isInRange(m_page))
                drawColumns(text, columns.left[first], width);
            m_used += width;
            first = end;
        }
        return true;
    }

    // Makes sure there is a page, blank if no text lands on it.
    void ensurePage()
    {
        if (m_page == 0)
            nextPage();
    }

private:
    bool isInRange(int page) const
    {
        const PageSetup &setup = m_writer.m_setup;
        return page >= setup.fromPage && (setup.toPage <= 0 || page <= setup.toPage);
    }

    bool nextPage()
    {
        ++m_page;
        m_used = 0.0;
        if (!isInRange(m_page))
            return true;
        if (m_printed > 0 && !m_device.newPage())
            return false;
        ++m_printed;
        drawPageFrame();
        return true;
    }

    void drawPageFrame()
    {
        m_painter.save();
        usePaperCoordinates();
        const QSizeF page = pageSize(m_device);
        m_painter.fillRect(QRectF(QPointF(0.0, 0.0), page), Qt::white);
        drawMargins(page);
        m_painter.restore();
    }

    // Logical pixels from the paper's corner; the device's own origin is its paint rectangle's.
    void usePaperCoordinates()
    {
        const QPointF paintOrigin =
            m_device.pageLayout().paintRect(QPageLayout::Inch).topLeft() * pixelsPerInch;
        m_painter.resetTransform();
        m_painter.scale(m_device.logicalDpiX() / pixelsPerInch,
                        m_device.logicalDpiY() / pixelsPerInch);
        m_painter.translate(-paintOrigin);
    }

    void drawMargins(QSizeF page)
    {
        const double margin = m_content.top();
        QFont font(QStringLiteral("sans-serif"));
        font.setPixelSize(int(footerFontSize));
        m_painter.setFont(font);
        m_painter.setPen(Qt::black);
        if (m_writer.m_setup.header) {
            m_painter.drawText(QRectF(m_content.left(), 0.0, m_content.width(), margin),
                               Qt::AlignCenter, *m_writer.m_setup.header);
        }
        if (m_writer.m_setup.pageNumbers) {
            m_painter.drawText(QRectF(m_content.left(), m_content.bottom(), m_content.width(),
                                      page.height() - m_content.bottom()),
                               Qt::AlignCenter, QString::number(m_page));
        }
    }

    // Draws the columns of `text` that start at `left` and are `width` wide together, at the
    // first free place on the page.
    void drawColumns(MongolTextPainter &text, double left, double width)
    {
        m_painter.save();
        usePaperCoordinates();
        const double x = m_content.left() + m_used;
        // The clip keeps neighbouring columns, which the paragraph draws for their overhang, off
        // this page; along the column it ends halfway into the bottom margin.
        m_painter.setClipRect(QRectF(x, 0.0, width, m_content.bottom() + (m_content.top() / 2.0)));
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
        text.paint(m_painter, QPointF(x - left, m_content.top()));
        m_painter.restore();
    }

    const MongolPageWriter &m_writer;
    QPainter &m_painter;
    QPagedPaintDevice &m_device;
    QRectF m_content;
    int m_page = 0;      // the page being filled, from 1; 0 before the first
    int m_printed = 0;   // pages begun on the device
    double m_used = 0.0; // width taken by columns on the current page
};

MongolPageWriter::MongolPageWriter(QString text, TextStyle style, PageSetup setup)
    : m_text(std::move(text)), m_style(std::move(style)), m_setup(std::move(setup))
{
}

QSizeF MongolPageWriter::pageSize(const QPagedPaintDevice &device)
{
    return device.pageLayout().fullRect(QPageLayout::Inch).size() * pixelsPerInch;
}

QRectF MongolPageWriter::contentRect(QSizeF pageSize) const
{
    const double margin = m_setup.marginMillimetres / millimetresPerInch * pixelsPerInch;
    return QRectF(QPointF(0.0, 0.0), pageSize).adjusted(margin, margin, -margin, -margin);
}

PrintResult MongolPageWriter::print(QPainter &painter, QPagedPaintDevice &device,
                                    const PrintProgress &progress) const
{
    Run run(*this, painter, device);
    if (!painter.isActive() || !run.hasRoom())
        return {PrintOutcome::failed, 0};
    const qsizetype total = m_text.size();
    qsizetype start = 0;
    int cutWords = 0;
    while (start < total) {
        const qsizetype end = stretchEnd(m_text, start, stretchLength);
        const QString stretch = m_text.mid(start, end - start);
        MongolTextPainter text(TextSpan{stretch, m_style, {}});
        text.layout(0.0, run.columnHeight());
        const Columns columns = columnsOf(text, run.columnHeight(), stretch.endsWith(u'\n'));
        cutWords += columns.cut;
        if (!run.place(text, columns))
            return {PrintOutcome::failed, run.pages(), cutWords};
        if (run.isPastRange())
            break;
        start = end;
        if (progress && !progress(start, total))
            return {PrintOutcome::cancelled, run.pages(), cutWords};
    }
    run.ensurePage();
    return {PrintOutcome::done, run.pages(), cutWords};
}

} // namespace quilvane
