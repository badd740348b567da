#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace {

struct RenderResult {
    int exitCode = -1;
    QString standardError;
};

RenderResult runRender(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUILVANE_RENDER_PATH), arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs of x where some pixel differs from the background colour at (0, 0).
std::vector<std::pair<int, int>> inkColumns(const QImage &image)
{
    const QRgb background = image.pixel(0, 0);
    std::vector<std::pair<int, int>> intervals;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; ++y)
            ink = image.pixel(x, y) != background;
        if (!ink)
            continue;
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
    QTemporaryDir m_dir;
};

TEST_F(QuilvaneRenderTest, RendersMixedTextInColumnsFromLeftToRight)
{
    // Three lines: Mongolian, Mongolian with Latin and CJK, Mongolian after a CR LF.
    writeFile(path("in.txt"), QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ\nᠨᠣᠮ\u202Fᠤᠨ text 中文\r\nᠰᠠᠶᠢᠨ\n").toUtf8());
    const RenderResult run = runRender({path("in.txt"), path("out.png"), "--height", "300",
                               "--font-size", "24"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();

    const QImage image(path("out.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.height(), 300);
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::white));
    const auto columns = inkColumns(image);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_LT(columns[0].second, columns[1].first);
    EXPECT_LT(columns[1].second, columns[2].first);
    // Each column is taller than it is wide: the text runs down, not across.
    const QRect first = QRect(columns[0].first, 0, columns[0].second - columns[0].first + 1, 300);
    int top = 300, bottom = -1;
    for (int y = 0; y < 300; ++y)
        for (int x = first.left(); x <= first.right(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GT(bottom - top, 3 * first.width());
}

TEST_F(QuilvaneRenderTest, ShortHeightWrapsAndDarkThemeInverts)
{
    writeFile(path("in.txt"), QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ").toUtf8());
    ASSERT_EQ(runRender({path("in.txt"), path("tall.png")}).exitCode, 0);
    ASSERT_EQ(runRender({path("in.txt"), path("short.png"), "--height=120", "--theme=dark"})
                  .exitCode,
              0);
    const QImage tall(path("tall.png"));
    const QImage shortImage(path("short.png"));
    EXPECT_EQ(inkColumns(tall).size(), 1u);
    EXPECT_GT(inkColumns(shortImage).size(), 1u);
    EXPECT_GT(shortImage.width(), tall.width());
    EXPECT_LT(QColor(shortImage.pixel(0, 0)).lightness(), 40);
}

TEST_F(QuilvaneRenderTest, BadInputFailsWithAClearMessageAndWritesNothing)
{
    writeFile(path("good.txt"), QString::fromUtf8("ᠮᠣᠩᠭᠣᠯ").toUtf8());
    writeFile(path("bad.txt"), QByteArray("abc\xC3\x28xyz")); // a broken two-byte sequence
    const QString out = path("out.png");
    const struct {
        const char *name;
        QStringList arguments;
        QString message;
    } cases[] = {
        {"missing input", {path("absent.txt"), out}, "cannot read"},
        {"invalid UTF-8", {path("bad.txt"), out}, "is not valid UTF-8"},
        {"unwritable output", {path("good.txt"), path("no/such/dir/out.png")}, "cannot write"},
        {"no output named", {path("good.txt")}, "expected an input file and an output file"},
        {"unknown option", {path("good.txt"), out, "--width", "9"}, "unknown option \"--width\""},
        {"bad theme", {path("good.txt"), out, "--theme", "blue"}, "--theme must be"},
        {"height not a number", {path("good.txt"), out, "--height", "tall"}, "--height must be"},
        {"height too small", {path("good.txt"), out, "--height", "0"}, "--height must be"},
        {"font size missing", {path("good.txt"), out, "--font-size"}, "--font-size needs a value"},
        {"font size negative", {path("good.txt"), out, "--font-size", "-3"}, "--font-size must be"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const RenderResult run = runRender(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.standardError.contains(c.message)) << run.standardError.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

} // namespace
