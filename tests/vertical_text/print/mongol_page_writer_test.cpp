/*
 * Prints vertical Mongolian text to PDF through the page writer and checks the result by turning
 * the pages back into images and text with poppler's tools. The helpers write one PDF with zero
 * paper margins and keep the writer's content rect. They also measure the screen's columns from
 * the painter's line metrics, and darkRect finds the ink in a region. The tests cover page counts
 * against columns per page, each printed column's ink against the same column on screen, text
 * extraction, empty text with and without a header, page ranges, progress and cancel, and margins
 * that leave no room.
 */
#include "vertical_text/print/mongol_page_writer.h"

#include "pdf_pages.h"
#include "vertical_text/base/mongol_line_metrics.h"
#include "vertical_text/base/mongol_text_painter.h"
#include "vertical_text/base/paragraph_test_support.h"
#include "vertical_text/base/text_span.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace quilvane {
namespace {

using testing::darkRect;
using testing::pdfPageImages;

constexpr double fontSize = 24.0;
const QString word = QStringLiteral("ᠮᠣᠩᠭᠣᠯ");

TextStyle blackText()
{
    // Every test prints and lays out with this one style, so screen and paper columns share their
    // metrics.
    return testing::bundledStyle(fontSize);
}

QString articleText()
{
    QFile file(QStringLiteral(QUILVANE_TEST_DATA_DIR "/udhr_khk_mong_article1.txt"));
    // An unreadable file gives an empty string, which the column test rejects with an assertion.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

struct PdfRun {
    PrintResult result;
    QString path;
    QRectF content; // logical pixels from the paper's corner
};

PdfRun writePdf(const QTemporaryDir &dir, const QString &name, const QString &text,
                QPageSize::PageSizeId page, const PrintProgress &progress = {},
                const PageSetup &setup = {})
{
    PdfRun run;
    run.path = dir.filePath(name + QStringLiteral(".pdf"));
    QPdfWriter pdf(run.path);
    pdf.setPageSize(QPageSize(page));
    // Zero paper margins leave the placement of the content to the writer's own page setup.
    pdf.setPageMargins(QMarginsF());
    const MongolPageWriter writer(text, blackText(), setup);
    // The content rect is taken from the same page size the print run uses, so the tests can
    // locate the text area on each page image.
    run.content = writer.contentRect(MongolPageWriter::pageSize(pdf));
    QPainter painter(&pdf);
    run.result = writer.print(painter, pdf, progress);
    // Ending the painter finishes the PDF before the test reads it back.
    painter.end();
    return run;
}

// The screen's columns of `text` at `height`: left edges and thicknesses.
struct ScreenColumn {
    double left = 0.0;
    double thickness = 0.0;
};

// Columns sit side by side from x 0 in the order of the painter's lines, each as wide as its line.
// A column's left edge is therefore the sum of the widths before it.
std::vector<ScreenColumn> screenColumns(MongolTextPainter &painter)
{
    std::vector<ScreenColumn> columns;
    double left = 0.0;
    for (const MongolLineMetrics &line : painter.computeLineMetrics()) {
        columns.push_back({left, line.width});
        left += line.width;
    }
    return columns;
}

class MongolPageWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The comparisons need pdftoppm and pdftotext, so without them every test here is skipped
        // rather than failed.
        if (!testing::hasPopplerTools())
            GTEST_SKIP() << "pdftoppm and pdftotext (poppler-utils) are not installed";
        ASSERT_TRUE(m_dir.isValid());
    }

    QTemporaryDir m_dir;
};

// One word per line makes one column per line, so the page count follows from the column's
// thickness and the width between the margins.
TEST_F(MongolPageWriterTest, PageCountFollowsColumnsPerPageAtA4AndA5)
{
    // One word laid out without constraints gives the thickness of a single column.
    MongolTextPainter one(TextSpan{word, blackText(), {}});
    one.layout();
    const double thickness = one.width();
    ASSERT_GT(thickness, 10.0);

    constexpr int lines = 100;
    QString text;
    for (int i = 0; i < lines; ++i)
        text += word + u'\n';
    for (const QPageSize::PageSizeId page : {QPageSize::A4, QPageSize::A5}) {
        SCOPED_TRACE(QPageSize::name(page).toStdString());
        const PdfRun run = writePdf(m_dir, QPageSize::name(page), text, page);
        ASSERT_EQ(run.result.outcome, PrintOutcome::done);
        // With content width W, perPage is floor(W / thickness) and the page count is the ceiling
        // of 100 over perPage. For example, 14 per page gives 8 pages, and the last page holds 100
        // - 7 * 14 = 2 columns.
        const int perPage = int(std::floor(run.content.width() / thickness));
        const int expected = (lines + perPage - 1) / perPage;
        EXPECT_EQ(run.result.pages, expected);
        // The rendered page images must number exactly the pages the writer reported.
        const std::vector<QImage> images = pdfPageImages(run.path);
        ASSERT_EQ(int(images.size()), expected);
        // Full pages carry perPage columns of ink; the last the rest.
        const QImage &last = images.back();
        const QRect lastInk = darkRect(last, run.content.toAlignedRect());
        const int lastColumns = lines - (expected - 1) * perPage;
        // The last page's ink starts at the content's left edge and spans its columns, so its
        // right edge lies about lastColumns thicknesses in, within one thickness.
        EXPECT_NEAR(lastInk.right() - run.content.left(), lastColumns * thickness, thickness);
    }
}

// Every page holds whole columns: each one's ink on paper is the ink of the same column on the
// screen, laid out at the same height, within two pixels; and nothing is drawn in the margins
// except the page number.
TEST_F(MongolPageWriterTest, PagesHoldTheScreensColumnsWholeAndUncut)
{
    const QString article = articleText();
    ASSERT_FALSE(article.isEmpty());
    // Longer than one stretch the writer lays out at a time, so stretches meet on some page.
    QString text;
    while (text.size() < MongolPageWriter::stretchLength + 4000)
        text += article + u'\n';
    const PdfRun run = writePdf(m_dir, QStringLiteral("article"), text, QPageSize::A5);
    ASSERT_EQ(run.result.outcome, PrintOutcome::done);
    const std::vector<QImage> pages = pdfPageImages(run.path);
    ASSERT_EQ(int(pages.size()), run.result.pages);
    ASSERT_GT(pages.size(), 20u);

    MongolTextPainter screen(TextSpan{text, blackText(), {}});
    // The screen layout uses the page's content height, so its lines break into the same columns
    // the writer puts on paper.
    screen.layout(0.0, run.content.height());
    std::vector<ScreenColumn> columns = screenColumns(screen);
    columns.pop_back(); // the empty column after the final line feed
    // The reference image is as wide as all the screen columns together.
    const int width = int(std::ceil(columns.back().left + columns.back().thickness));
    QImage reference(width, int(std::ceil(run.content.height())) + 8, QImage::Format_RGB32);
    reference.fill(Qt::white);
    {
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::Antialiasing);
        screen.paint(painter, QPointF(0.0, 0.0));
    }

    // next walks the screen columns across all pages in order, so each page must begin with the
    // column where the previous page stopped.
    std::size_t next = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const QImage &page = pages[p];
        double used = 0.0;
        int onPage = 0;
        // A page takes columns while they fit in the content width. A column wider than that is
        // still taken when the page is empty, so every page advances.
        while (next < columns.size()
               && (used + columns[next].thickness <= run.content.width() || onPage == 0)) {
            const ScreenColumn &column = columns[next];
            // Both regions are narrowed by one pixel on each side, so only ink within the column's
            // own span is measured.
            const QRect screenInk =
                darkRect(reference, QRectF(column.left, 0, column.thickness, reference.height())
                                        .toAlignedRect()
                                        .adjusted(1, 0, -1, 0));
            const QRect paperInk =
                darkRect(page, QRectF(run.content.left() + used, run.content.top(),
                                      column.thickness, run.content.height())
                                   .toAlignedRect()
                                   .adjusted(1, 0, -1, 0));
            const QPointF screenOrigin(column.left, 0.0);
            const QPointF paperOrigin(run.content.left() + used, run.content.top());
            // Translating by each column's origin puts both rects in column-local coordinates, so
            // the same glyphs compare equal wherever the column sits.
            const QRectF expected = QRectF(screenInk).translated(-screenOrigin);
            const QRectF actual = QRectF(paperInk).translated(-paperOrigin);
            SCOPED_TRACE("column " + std::to_string(next));
            // A column blank on screen must be blank on paper, and one with ink must have ink.
            EXPECT_EQ(screenInk.isNull(), paperInk.isNull());
            if (!screenInk.isNull() && !paperInk.isNull()) {
                EXPECT_NEAR(actual.left(), expected.left(), 2.0);
                EXPECT_NEAR(actual.right(), expected.right(), 2.0);
                EXPECT_NEAR(actual.top(), expected.top(), 2.0);
                EXPECT_NEAR(actual.bottom(), expected.bottom(), 2.0);
            }
            used += column.thickness;
            ++onPage;
            ++next;
        }
        EXPECT_GT(onPage, 0);
        // Left, right and top margins are blank; the bottom margin holds the number only.
        const QRect margins[] = {
            QRectF(0, 0, run.content.left() - 1, page.height()).toAlignedRect(),
            QRectF(run.content.right() + 1, 0, page.width(), page.height()).toAlignedRect(),
            QRectF(0, 0, page.width(), run.content.top() - 1).toAlignedRect()};
        for (const QRect &margin : margins)
            EXPECT_TRUE(darkRect(page, margin).isNull()) << "ink in the margin";
        // The footer region is everything below the content. It must hold ink, and that ink must
        // be centred across the page width.
        const QRect footer = darkRect(
            page, QRectF(0, run.content.bottom() + 1, page.width(), page.height()).toAlignedRect());
        EXPECT_FALSE(footer.isNull()) << "no page number";
        EXPECT_NEAR(footer.center().x(), page.width() / 2.0, 12.0);
    }
    EXPECT_EQ(next, columns.size()) << "columns left over after the last page";
}

// Qt's PDF engine maps each glyph back to a character through the font's character map only. A
// glyph that one character gives directly comes back (Latin, digits, CJK, Mongolian punctuation
// and isolated letters); the initial, medial and final forms that shaping chose have no entry and
// are dropped, so Mongolian words do not come back.
TEST_F(MongolPageWriterTest, TextExtractionGivesBackCharactersWithTheirOwnGlyphs)
{
    const QString text = QStringLiteral("ᠠ ᠡ ᠮᠣᠩᠭᠣᠯ᠃\nABC abc 123\n中国");
    const PdfRun run = writePdf(m_dir, QStringLiteral("text"), text, QPageSize::A5);
    ASSERT_EQ(run.result.outcome, PrintOutcome::done);
    // pdftotext guesses spaces from the gaps between glyphs; only the characters are compared.
    const QString extracted =
        testing::pdfText(run.path).remove(QRegularExpression(QStringLiteral("\\s")));
    for (const QString &kept :
         {QStringLiteral("ABCabc123"), QStringLiteral("ᠠ"), QStringLiteral("ᠡ"),
          QStringLiteral("᠃"), QStringLiteral("中"), QStringLiteral("国")})
        EXPECT_TRUE(extracted.contains(kept))
            << kept.toStdString() << " in " << extracted.toStdString();
    EXPECT_FALSE(extracted.contains(QStringLiteral("ᠮᠣᠩᠭᠣᠯ")))
        << "Mongolian words now come back from the PDF: say so where printing is described";
}

TEST_F(MongolPageWriterTest, AnEmptyTextPrintsOneBlankNumberedPageWithAHeaderWhenAsked)
{
    PageSetup withHeader;
    withHeader.header = QStringLiteral("notes.txt");
    // Runs once without a header and once with one; only the run with a header may put ink above
    // the content.
    for (const PageSetup &setup : {PageSetup{}, withHeader}) {
        SCOPED_TRACE(setup.header ? "with a header" : "without a header");
        const PdfRun run =
            writePdf(m_dir, setup.header ? QStringLiteral("header") : QStringLiteral("empty"),
                     QString(), QPageSize::A5, {}, setup);
        EXPECT_EQ(run.result.outcome, PrintOutcome::done);
        EXPECT_EQ(run.result.pages, 1);
        const std::vector<QImage> pages = pdfPageImages(run.path);
        ASSERT_EQ(pages.size(), 1u);
        // Empty text still gives one page, with no ink in the content area.
        EXPECT_TRUE(darkRect(pages[0], run.content.toAlignedRect()).isNull());
        const QRect top = QRectF(0, 0, pages[0].width(), run.content.top()).toAlignedRect();
        EXPECT_EQ(darkRect(pages[0], top).isNull(), !setup.header.has_value());
        const QRect bottom = QRectF(0, run.content.bottom(), pages[0].width(),
                                    pages[0].height() - run.content.bottom())
                                 .toAlignedRect();
        EXPECT_FALSE(darkRect(pages[0], bottom).isNull()) << "no page number";
    }
}

// A range of pages prints those pages as they are in the whole, with their own numbers.
TEST_F(MongolPageWriterTest, APageRangePrintsThosePagesOfTheWhole)
{
    QString text;
    for (int i = 0; i < 12; ++i)
        text += articleText() + u'\n';
    const PdfRun whole = writePdf(m_dir, QStringLiteral("all"), text, QPageSize::A5);
    ASSERT_GE(whole.result.pages, 4);
    PageSetup range;
    // Pages are numbered from 1, so pages 2 and 3 are compared with all[1] and all[2] of the whole
    // run.
    range.fromPage = 2;
    range.toPage = 3;
    const PdfRun part = writePdf(m_dir, QStringLiteral("part"), text, QPageSize::A5, {}, range);
    EXPECT_EQ(part.result.outcome, PrintOutcome::done);
    EXPECT_EQ(part.result.pages, 2);
    const std::vector<QImage> all = pdfPageImages(whole.path);
    const std::vector<QImage> some = pdfPageImages(part.path);
    ASSERT_EQ(some.size(), 2u);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(some[i], all[i + 1]) << "page " << i + 2;
}

TEST_F(MongolPageWriterTest, ProgressReachesTheEndAndCancelStopsTheRun)
{
    QString text;
    // At least three stretches long, so at least three progress reports are expected.
    while (text.size() < 3 * MongolPageWriter::stretchLength)
        text += articleText() + u'\n';
    std::vector<qsizetype> reported;
    const PdfRun whole = writePdf(m_dir, QStringLiteral("whole"), text, QPageSize::A5,
                                  [&](qsizetype done, qsizetype total) {
                                      EXPECT_EQ(total, text.size());
                                      reported.push_back(done);
                                      return true;
                                  });
    EXPECT_EQ(whole.result.outcome, PrintOutcome::done);
    ASSERT_GE(reported.size(), 3u);
    // Reports never go backwards, and the last one reaches the full length.
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.back(), text.size());

    int calls = 0;
    const PdfRun cancelled = writePdf(m_dir, QStringLiteral("cancelled"), text, QPageSize::A5,
                                      [&](qsizetype, qsizetype) { return ++calls < 2; });
    EXPECT_EQ(cancelled.result.outcome, PrintOutcome::cancelled);
    EXPECT_EQ(calls, 2);
    EXPECT_LT(cancelled.result.pages, whole.result.pages);
}

TEST_F(MongolPageWriterTest, MarginsThatLeaveNoRoomFail)
{
    QPdfWriter pdf(m_dir.filePath(QStringLiteral("narrow.pdf")));
    pdf.setPageSize(QPageSize(QPageSize::A5));
    PageSetup setup;
    setup.marginMillimetres = 80.0; // wider than half the A5 page
    const MongolPageWriter writer(word, blackText(), setup);
    QPainter painter(&pdf);
    // print reports failed, rather than done or cancelled.
    EXPECT_EQ(writer.print(painter, pdf).outcome, PrintOutcome::failed);
}

} // namespace
} // namespace quilvane
