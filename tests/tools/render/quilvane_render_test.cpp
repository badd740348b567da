/*
 * Runs the quilvane-render tool as a child process on text files in a temporary folder and checks
 * what it leaves behind: PNG pictures whose text stands in columns, wrapping and the dark theme,
 * messages and exit codes for bad arguments, the input size limit, refusal to overwrite the input,
 * writing through links and descriptors, warnings for cut words, and SVG or PDF chosen by the
 * output's extension. runRender starts the binary and collects its exit code and standard error.
 * inkColumns turns a picture into runs of inked x positions, which most tests count or compare.
 * Each test gets its own empty folder from the fixture.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace {

// The defaults, an exit code of -1 and an empty message, are what a timed-out or crashed run
// reports, so any test expecting 0, 1 or 2 fails on them.
struct RenderResult {
    int exitCode = -1;
    QString standardError;
};

RenderResult runRender(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUILVANE_RENDER_PATH), arguments);
    // Waits at most 60000 ms; on timeout the tool is killed and the default result returned, so a
    // hung tool fails the test instead of blocking the suite.
    if (!process.waitForFinished(60000)) {
        process.kill();
        return {};
    }
    // Qt's exit code means something only after a normal exit, so a crash is reported as -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed ASSERT here returns only from this helper; the calling test goes on and fails later
    // when the tool cannot read the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs of x where some pixel differs from the background colour at (0, 0).
std::vector<std::pair<int, int>> inkColumns(const QImage &image)
{
    // The top-left pixel is taken as background, so pictures must leave that corner blank.
    const QRgb background = image.pixel(0, 0);
    std::vector<std::pair<int, int>> intervals;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; ++y)
            ink = image.pixel(x, y) != background;
        if (!ink)
            continue;
        // A run absorbs ink up to two columns past its end, so a gap of one blank column is
        // bridged and a gap of two starts a new run: with a run ending at 11, ink at 13 extends it
        // to 13, ink at 14 starts a new one.
        if (!intervals.empty() && intervals.back().second >= x - 2)
            intervals.back().second = x;
        else
            intervals.push_back({x, x});
    }
    return intervals;
}

class QuilvaneRenderTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A fresh folder per test, removed with the fixture; path() names files inside it.
    QTemporaryDir m_dir;
};

TEST_F(QuilvaneRenderTest, RendersMixedTextInColumnsFromLeftToRight)
{
    // Three lines: Mongolian, Mongolian with Latin and CJK, Mongolian after a CR LF.
    writeFile(path("in.txt"),
              QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ\nᠨᠣᠮ\u202Fᠤᠨ text 中文\r\nᠰᠠᠶᠢᠨ\n").toUtf8());
    const RenderResult run =
        runRender({path("in.txt"), path("out.png"), "--height", "300", "--font-size", "24"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();

    const QImage image(path("out.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.height(), 300);
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::white));
    const auto columns = inkColumns(image);
    // Three lines give three runs: the CR LF ends one column and leaves no empty column behind it.
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_LT(columns[0].second, columns[1].first);
    EXPECT_LT(columns[1].second, columns[2].first);
    // Each column is taller than it is wide: the text runs down, not across.
    const QRect first = QRect(columns[0].first, 0, columns[0].second - columns[0].first + 1, 300);
    // Starting with top 300 and bottom -1 makes an empty first column give a negative height,
    // failing the check below.
    int top = 300, bottom = -1;
    for (int y = 0; y < 300; ++y)
        for (int x = first.left(); x <= first.right(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The first column's ink must be more than three times as tall as it is wide.
    EXPECT_GT(bottom - top, 3 * first.width());
}

TEST_F(QuilvaneRenderTest, ShortHeightWrapsAndDarkThemeInverts)
{
    writeFile(path("in.txt"), QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ").toUtf8());
    // The default height holds all four words in one column; 120 pixels must wrap them into more
    // columns, widening the picture.
    ASSERT_EQ(runRender({path("in.txt"), path("tall.png")}).exitCode, 0);
    ASSERT_EQ(
        runRender({path("in.txt"), path("short.png"), "--height=120", "--theme=dark"}).exitCode, 0);
    const QImage tall(path("tall.png"));
    const QImage shortImage(path("short.png"));
    EXPECT_EQ(inkColumns(tall).size(), 1u);
    EXPECT_GT(inkColumns(shortImage).size(), 1u);
    EXPECT_GT(shortImage.width(), tall.width());
    // Under the dark theme the background corner must have a lightness below 40.
    EXPECT_LT(QColor(shortImage.pixel(0, 0)).lightness(), 40);
}

TEST_F(QuilvaneRenderTest, BadInputFailsWithAClearMessageAndWritesNothing)
{
    writeFile(path("good.txt"), QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ").toUtf8());
    writeFile(path("bad.txt"), QByteArray("abc\xC3\x28xyz")); // a broken two-byte sequence
    const QString out = path("out.png");
    // Each case names the arguments, a piece of the expected message and the exit code.
    const struct {
        const char *name;
        QStringList arguments;
        QString message;
        int exitCode; // 2 for wrong usage, 1 for a failure to read or write
    } cases[] = {
        {"missing input", {path("absent.txt"), out}, "cannot read", 1},
        {"invalid UTF-8",
         {path("bad.txt"), out},
         "is not valid UTF-8 text (invalid UTF-8 at byte offset 3)",
         1},
        {"unwritable output", {path("good.txt"), path("no/such/dir/out.png")}, "cannot write", 1},
        {"output is a folder", {path("good.txt"), m_dir.path()}, "cannot write", 1},
        {"no output named", {path("good.txt")}, "expected an input file and an output file", 2},
        {"unknown option",
         {path("good.txt"), out, "--width", "9"},
         "unknown option \"--width\"",
         2},
        {"short unknown option", {path("good.txt"), out, "-x"}, "unknown option \"-x\"", 2},
        {"short option first", {"-x", path("good.txt"), out}, "unknown option \"-x\"", 2},
        {"bad theme", {path("good.txt"), out, "--theme", "blue"}, "--theme must be", 2},
        {"height not a number", {path("good.txt"), out, "--height", "tall"}, "--height must be", 2},
        {"height too small", {path("good.txt"), out, "--height", "0"}, "--height must be", 2},
        {"font size missing",
         {path("good.txt"), out, "--font-size"},
         "--font-size needs a value",
         2},
        {"font size negative",
         {path("good.txt"), out, "--font-size", "-3"},
         "--font-size must be",
         2},
        {"unknown page", {path("good.txt"), path("out.pdf"), "--page", "B5"}, "--page must be", 2},
        {"margin too wide",
         {path("good.txt"), path("out.pdf"), "--margin", "70"},
         "--margin must be",
         2},
        {"page for a picture",
         {path("good.txt"), out, "--page", "A5"},
         "--page applies to PDF output only",
         2},
        {"height for pages",
         {path("good.txt"), path("out.pdf"), "--height", "300"},
         "--height applies to PNG and SVG",
         2},
        {"dark pages",
         {path("good.txt"), path("out.pdf"), "--theme", "dark"},
         "--theme applies to PNG and SVG",
         2},
    };
    // Every case shares one output path, which must never be created, whatever the failure.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const RenderResult run = runRender(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.standardError.contains(c.message)) << run.standardError.toStdString();
        // The usage text is printed exactly for the wrong-usage cases, those with exit code 2.
        EXPECT_EQ(run.standardError.contains(u"Usage: quilvane-render IN.txt OUT.png"_qs),
                  c.exitCode == 2)
            << run.standardError.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    // Listing hidden files too shows that no failed case left a temporary file beside the inputs.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"bad.txt"_qs, u"good.txt"_qs}))
        << "no temporary left behind";
}

TEST_F(QuilvaneRenderTest, AnInputAboveTheSizeLimitIsRefusedBeforeItIsRead)
{
    // Sparse: the file system stores none of its bytes.
    QFile large(path("large.txt"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // 256 << 20 is 268435456; one byte more puts the file just over the limit the message names.
    ASSERT_TRUE(large.resize((qint64(256) << 20) + 1));
    large.close();
    const RenderResult run = runRender({path("large.txt"), path("out.png")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains(u"input larger than 268435456 bytes (256 MiB)"_qs))
        << run.standardError.toStdString();
    EXPECT_FALSE(QFile::exists(path("out.png")));
}

TEST_F(QuilvaneRenderTest, TheInputIsNeverOverwritten)
{
    const QByteArray text = QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ").toUtf8();
    writeFile(path("in.txt"), text);
    // Writing to the input directly and through a link to it must both be refused.
    ASSERT_TRUE(QFile::link(path("in.txt"), path("link.txt")));
    for (const QString &output : {path("in.txt"), path("link.txt")}) {
        SCOPED_TRACE(output.toStdString());
        const RenderResult run = runRender({path("in.txt"), output});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.standardError.contains(u"is the input file"_qs))
            << run.standardError.toStdString();
        QFile in(path("in.txt"));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), text);
    }
    // The refused run must leave the link a link, not replace it with a file.
    EXPECT_TRUE(QFileInfo(path("link.txt")).isSymLink());
}

TEST_F(QuilvaneRenderTest, WritesThroughALinkAndIntoAnOpenDescriptor)
{
    writeFile(path("in.txt"), QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ").toUtf8());
    writeFile(path("target.png"), "old");
    ASSERT_TRUE(QFile::link(path("target.png"), path("link.png")));
    // The picture is written into the link's target, which held "old" before, and the link stays.
    ASSERT_EQ(runRender({path("in.txt"), path("link.png"), "--height", "200"}).exitCode, 0);
    EXPECT_TRUE(QFileInfo(path("link.png")).isSymLink());
    EXPECT_EQ(QImage(path("target.png")).height(), 200);

    // Standard output of the tool is a pipe to this test.
    QProcess process;
    process.start(QStringLiteral(QUILVANE_RENDER_PATH),
                  {path("in.txt"), u"/proc/self/fd/1"_qs, "--height", "200"});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(QImage::fromData(process.readAllStandardOutput(), "PNG").height(), 200);
}

TEST_F(QuilvaneRenderTest, WarnsWithACountWhenWordsAreCutAndPrintsWholePixels)
{
    // Two upright ideographs taller than a 40-pixel column. (A word longer than the column is
    // parted between its letters, never cut.)
    writeFile(path("in.txt"), QString::fromUtf8("中 文").toUtf8());
    // At font size 60 a height of 72 leaves a 40-pixel column, too short for either ideograph, so
    // both words are counted in the warning.
    RenderResult run =
        runRender({path("in.txt"), path("out.png"), "--height", "72", "--font-size", "60"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(
        run.standardError.contains(u"warning: 2 word(s) longer than the column (40 pixels)"_qs))
        << run.standardError.toStdString();
    // An 800-pixel column holds the same words without a warning.
    run = runRender({path("in.txt"), path("fits.png"), "--height", "800", "--font-size", "60"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.standardError.contains(u"warning"_qs)) << run.standardError.toStdString();
    writeFile(path("long.txt"), QString::fromUtf8("ᠮᠣᠩᠭᠣᠯᠮᠣᠩᠭᠣᠯ ᠠ ᠪᠢᠴᠢᠭᠪᠢᠴᠢᠭ").toUtf8());
    // Long Mongolian words are parted between their letters, which draws no warning.
    run = runRender({path("long.txt"), path("parted.png"), "--height", "72"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.standardError.contains(u"warning"_qs)) << run.standardError.toStdString();

    // Far too wide for one image: the width in the message is a whole number of pixels.
    QStringList words;
    for (int i = 0; i < 1500; ++i)
        words << QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ");
    writeFile(path("wide.txt"), words.join(u' ').toUtf8());
    // 1500 words at font size 1000 need a picture wider than the tool will make; it fails with
    // exit 1 and writes nothing.
    run = runRender({path("wide.txt"), path("wide.png"), "--height", "200", "--font-size", "1000"});
    EXPECT_EQ(run.exitCode, 1);
    static const QRegularExpression wholePixels(
        u"needs an image \\d+ pixels wide at height 200"_qs);
    EXPECT_TRUE(run.standardError.contains(wholePixels)) << run.standardError.toStdString();
    EXPECT_FALSE(QFile::exists(path("wide.png")));
}

// The output's extension chooses the format: SVG is the PNG's picture as vectors, PDF is pages
// of the paper asked for.
TEST_F(QuilvaneRenderTest, WritesSvgAndPdfByTheOutputsExtension)
{
    // The PDF checks need pdfinfo, so the test is skipped without it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ\n");
    writeFile(path("in.txt"), text.toUtf8());
    // The upper-case extension still chooses SVG.
    ASSERT_EQ(runRender({path("in.txt"), path("out.SVG"), "--height", "300"}).exitCode, 0);
    ASSERT_EQ(runRender({path("in.txt"), path("out.png"), "--height", "300"}).exitCode, 0);
    // The SVG draws the PNG's picture: the same size and the same columns of ink.
    const QImage png(path("out.png"));
    QSvgRenderer svg(path("out.SVG"));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBoxF().size(), QSizeF(png.size()));
    // The SVG is drawn onto white, the PNG's background, so inkColumns reads the same corner
    // colour from both.
    QImage drawn(png.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        // The painter must end, at the close of this block, before the picture is read.
        QPainter painter(&drawn);
        svg.render(&painter);
    }
    const auto pngColumns = inkColumns(png);
    const auto svgColumns = inkColumns(drawn);
    ASSERT_EQ(svgColumns.size(), pngColumns.size());
    for (std::size_t i = 0; i < pngColumns.size(); ++i) {
        // Run edges may differ by one pixel from rasterising the vectors.
        EXPECT_NEAR(svgColumns[i].first, pngColumns[i].first, 1);
        EXPECT_NEAR(svgColumns[i].second, pngColumns[i].second, 1);
    }

    // An empty result, when pdfinfo fails or times out, fails the page-size checks below.
    const auto pdfInfo = [](const QString &pdf) {
        QProcess process;
        process.start(QStringLiteral("pdfinfo"), {pdf});
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    ASSERT_EQ(runRender({path("in.txt"), path("a4.pdf")}).exitCode, 0);
    // The page name is given in lower case and the margin in the "=" form.
    ASSERT_EQ(runRender({path("in.txt"), path("a5.pdf"), "--page", "a5", "--margin=10"}).exitCode,
              0);
    const QString a4 = pdfInfo(path("a4.pdf"));
    const QString a5 = pdfInfo(path("a5.pdf"));
    EXPECT_TRUE(a4.contains(QStringLiteral("(A4)"))) << a4.toStdString();
    EXPECT_TRUE(a5.contains(QStringLiteral("(A5)"))) << a5.toStdString();
    // Sixty one-word columns take more than one A4 page, and more A5 pages than A4 ones.
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    // A missing "Pages:" line captures nothing, which toInt turns into 0 and the checks below
    // reject.
    const int a4Pages = pages.match(a4).captured(1).toInt();
    const int a5Pages = pages.match(a5).captured(1).toInt();
    EXPECT_GT(a4Pages, 1);
    EXPECT_GT(a5Pages, a4Pages);
}

} // namespace
