// The bundled Menksoft display font: made again by its script, it is the committed font; and a
// Menksoft text drawn with it looks like the same text in Unicode drawn with the bundled
// Mongolian font.

#include "vertical_text/base/bundled_font.h"

#include "code_conversion/unicode/unicode_to_menksoft.h"
#include "ink.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextLayout>

namespace quilvane {
namespace {

const QString sourceDir = QStringLiteral(QUILVANE_SOURCE_DIR);
const QString notoPath = sourceDir + "/resources/fonts/NotoSansMongolian-Regular.ttf";
const QString menksoftPath = sourceDir + "/resources/fonts/QuilvaneMenksoft-Regular.ttf";
const QString glyphMapPath = sourceDir + "/scripts/menksoft-font/glyph-map.tsv";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs `program` with `arguments`; returns its error output, empty on success.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120'000))
        return program + " did not finish: " + process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + " failed: " + QString::fromUtf8(process.readAllStandardError());
    return {};
}

QString describePath(const QPainterPath &path)
{
    QString text;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        text += QStringLiteral("%1:%2,%3 ").arg(int(e.type)).arg(e.x).arg(e.y);
    }
    return text;
}

TEST(MenksoftDisplayFontTest, ScriptMakesTheCommittedFontAgain)
{
    if (QProcess::execute("/usr/bin/python3", {"-c", "import fontTools"}) != 0)
        GTEST_SKIP() << "python3-fonttools is not installed (scripts/install-deps installs it)";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString made = scratch.filePath("made.ttf");
    ASSERT_EQ(run("/usr/bin/python3", {sourceDir + "/scripts/menksoft-font/make_font.py", notoPath,
                                       glyphMapPath, made}),
              QString());

    const QRawFont committed(readAll(menksoftPath), 1000);
    const QRawFont again(readAll(made), 1000);
    ASSERT_TRUE(committed.isValid());
    ASSERT_TRUE(again.isValid());
    EXPECT_EQ(again.familyName(), committed.familyName());
    int mapped = 0;
    for (char16_t code = 0xE234; code <= 0xE34F; ++code) {
        const QString character(QChar{code});
        SCOPED_TRACE(QString::number(code, 16).toStdString());
        ASSERT_EQ(again.supportsCharacter(QChar(code)), committed.supportsCharacter(QChar(code)));
        if (!committed.supportsCharacter(QChar(code)))
            continue;
        ++mapped;
        const quint32 glyph = committed.glyphIndexesForString(character).value(0);
        const quint32 glyphAgain = again.glyphIndexesForString(character).value(0);
        EXPECT_EQ(glyphAgain, glyph);
        EXPECT_EQ(describePath(again.pathForGlyph(glyphAgain)),
                  describePath(committed.pathForGlyph(glyph)));
        EXPECT_EQ(again.advancesForGlyphIndexes(QList<quint32>{glyphAgain}),
                  committed.advancesForGlyphIndexes(QList<quint32>{glyph}));
    }
    EXPECT_GT(mapped, 250);
}

#ifdef QUILVANE_GLYPH_MAP_TOOL
// The glyph table comes from the converter's own rules, the real words and HarfBuzz, as
// scripts/menksoft-font/make-glyph-map makes it, never by hand.
TEST(MenksoftDisplayFontTest, GlyphMapComesFromTheConverterAndTheBundledFont)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString made = scratch.filePath("glyph-map.tsv");
    const QString data = sourceDir + "/tests/code_conversion/data/";
    ASSERT_EQ(run(QStringLiteral(QUILVANE_GLYPH_MAP_TOOL),
                  {notoPath, made, data + "udhr_khk_mong_article1.txt",
                   data + "r12a_mongolian_vocabulary.tsv", data + "r12a_script_notes_examples.tsv",
                   data + "googlefonts_mong_samples.tsv", data + "noto_core_hud_shaping.tsv"}),
              QString());
    EXPECT_EQ(readAll(made), readAll(glyphMapPath));
}
#endif

// Words of `text` (split at spaces and line ends) drawn one by one in `family`, each with the
// bounding box of its ink, and whether any glyph drawn is a font's missing-glyph box (glyph 0).
struct DrawnWord {
    QRect ink;
    bool missingGlyph = false;
};

std::vector<DrawnWord> drawWords(const QString &text, const QString &family)
{
    QFont font(family);
    font.setPixelSize(40);
    std::vector<DrawnWord> words;
    for (const QString &word : text.split(QRegularExpression("[ \\n]"), Qt::SkipEmptyParts)) {
        QTextLayout layout(word, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        DrawnWord drawn;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            for (const quint32 glyph : run.glyphIndexes())
                drawn.missingGlyph |= glyph == 0;
        }
        QImage image = testing::transparentCanvas(800, 100);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        layout.draw(&painter, QPointF(10, 20));
        painter.end();
        drawn.ink = testing::inkRect(image);
        words.push_back(drawn);
    }
    return words;
}

// Drawn word by word at 40 pixels, each word of the Menksoft article has its ink where the same
// word in Unicode has it, within two pixels along the line and across it, and no glyph is a
// missing-glyph box. In five words the suffix after NNBSP starts with a code that words use inside
// them too, where Noto draws its letter in another form: they start where the Unicode word starts
// and end within one em of where it ends.
TEST(MenksoftDisplayFontTest, MenksoftArticleLooksLikeTheUnicodeArticle)
{
    const QByteArray article =
        readAll(sourceDir + "/tests/code_conversion/data/udhr_khk_mong_article1.txt");
    ASSERT_FALSE(article.isEmpty());
    const QString unicode = QString::fromUtf8(article);
    const QString menksoft =
        QString::fromStdU16String(convertUnicodeToMenksoft(unicode.toStdU16String()));

    const std::vector<DrawnWord> expected = drawWords(unicode, registerBundledFonts());
    const std::vector<DrawnWord> drawn = drawWords(menksoft, menksoftDisplayFamily());
    const QStringList words = unicode.split(QRegularExpression("[ \\n]"), Qt::SkipEmptyParts);
    const QStringList suffixStartsDifferently{
        u"ᠴᠢᠯᠥᠭᠡ\u202Fᠲᠡᠢ᠂"_qs, u"ᠲᠥᠷᠥ\u202Fᠲᠡᠢ᠂"_qs, u"ᠤᠴᠢᠷ\u202Fᠲᠠᠢ᠃"_qs, // 3 to 4 pixels
        u"ᠳᠡᠭᠦᠦ\u202Fᠢᠨ"_qs,                                                // 18 pixels
        u"ᠰᠠᠨᠠᠭᠠ\u202Fᠥᠠᠷ"_qs, // 32 pixels: the suffix is not one of the standard ones
    };
    ASSERT_EQ(drawn.size(), expected.size());
    ASSERT_EQ(drawn.size(), 27u); // a suffix after NNBSP belongs to its word here
    int close = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE("word " + std::to_string(i + 1) + ": " + words[i].toStdString());
        EXPECT_FALSE(drawn[i].missingGlyph);
        EXPECT_FALSE(expected[i].missingGlyph);
        const bool separated = suffixStartsDifferently.contains(words[i]);
        close += !separated;
        // Along the line (the column, once turned) and across it.
        EXPECT_NEAR(drawn[i].ink.left(), expected[i].ink.left(), 2);
        EXPECT_NEAR(drawn[i].ink.right(), expected[i].ink.right(), separated ? 40 : 2);
        EXPECT_NEAR(drawn[i].ink.top(), expected[i].ink.top(), separated ? 8 : 2);
        EXPECT_NEAR(drawn[i].ink.bottom(), expected[i].ink.bottom(), separated ? 8 : 2);
    }
    EXPECT_EQ(close, 22);
}

} // namespace
} // namespace quilvane
