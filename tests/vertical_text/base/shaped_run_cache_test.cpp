#include "vertical_text/base/shaped_run_cache.h"

#include "paragraph_snapshot.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>


namespace quilvane::testing {
namespace {

// A few columns of distinct words with a hard break, upright characters and a suffix.
QString sampleText()
{
    return u"ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠤᠨ\nᠨᠣᠮ\u202Fᠤᠨ 中文 ᠬᠡᠯᠡ abc ᠰᠠᠢᠨ\n"_qs;
}

TEST(ShapedRunCacheTest, WarmEqualsCold)
{
    auto cache = std::make_shared<ShapedRunCache>();
    const Snapshot cold = snapshot(*buildParagraph(sampleText(), ParagraphOptions().withCache(cache)));
    const std::size_t shaped = cache->misses();
    EXPECT_GT(shaped, 5u);
    const Snapshot warm = snapshot(*buildParagraph(sampleText(), ParagraphOptions().withCache(cache)));
    EXPECT_EQ(cache->misses(), shaped);
    EXPECT_EQ(warm, cold);
}

TEST(ShapedRunCacheTest, ARebuildAfterOneKeystrokeShapesOnlyTheChangedRun)
{
    QString text;
    for (int i = 0; i < 60; ++i)
        text += u"ᠮᠣᠩ"_qs + QString::number(i) + (i % 10 == 9 ? "\n" : " ");
    auto cache = std::make_shared<ShapedRunCache>();
    auto paragraph = buildParagraph(text, ParagraphOptions().withCache(cache));
    const std::size_t shaped = cache->misses();
    EXPECT_EQ(shaped, 60u);

    text.insert(text.size() / 2, u"ᠠ"_qs);
    auto rebuilt = buildParagraph(text, ParagraphOptions().withCache(cache));
    EXPECT_EQ(cache->misses(), shaped + 1);
    // Fresh shaping of the same text agrees with the mostly cached rebuild.
    EXPECT_EQ(snapshot(*rebuilt), snapshot(*buildParagraph(text)));
}

TEST(ShapedRunCacheTest, ColourIsAppliedWhenPaintingNotKeptWithTheGlyphs)
{
    auto cache = std::make_shared<ShapedRunCache>();
    TextStyle black = bundledStyle(40);
    TextStyle red = black;
    red.color = QColor(Qt::red);
    (void)buildParagraph({{u"ᠮᠣᠩᠭᠣᠯ"_qs, black}}, ParagraphOptions().withCache(cache));
    auto redParagraph = buildParagraph({{u"ᠮᠣᠩᠭᠣᠯ"_qs, red}}, ParagraphOptions().withCache(cache));
    EXPECT_EQ(cache->misses(), 1u);
    EXPECT_EQ(cache->hits(), 1u);

    redParagraph->layout({unbounded});
    QImage image(80, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    redParagraph->draw(painter, {});
    painter.end();
    int redPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            ASSERT_GE(pixel.red(), pixel.green()) << x << "," << y; // nothing dark or black
            redPixels += pixel == QColor(Qt::red);
        }
    }
    EXPECT_GT(redPixels, 50);
}

TEST(ShapedRunCacheTest, StylesThatChangeGlyphsAreShapedAgain)
{
    const TextStyle base = bundledStyle();
    TextStyle larger = base;
    larger.fontSize = 30;
    TextStyle bold = base;
    bold.fontWeight = 700;
    TextStyle taller = base;
    taller.height = 2.0;
    TextStyle otherFamily = base;
    otherFamily.fontFamily = "DejaVu Sans";
    TextStyle background = base;
    background.backgroundColor = QColor(Qt::yellow);
    const struct {
        const char *name;
        TextStyle style;
        std::size_t misses;
    } cases[] = {
        {"same style", base, 1},     {"font size", larger, 2},     {"weight", bold, 2},
        {"line height", taller, 2},  {"family", otherFamily, 2},   {"background", background, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto cache = std::make_shared<ShapedRunCache>();
        (void)buildParagraph({{"abc", base}}, ParagraphOptions().withCache(cache));
        (void)buildParagraph({{"abc", c.style}}, ParagraphOptions().withCache(cache));
        EXPECT_EQ(cache->misses(), c.misses);
    }
}

TEST(ShapedRunCacheTest, CapacityBoundsTheCacheDroppingTheLeastRecentlyUsed)
{
    const TextStyle style = bundledStyle();
    const auto shapeWord = [&](ShapedRunCache &cache, const QString &word) {
        (void)buildParagraph({{word, style}}, ParagraphOptions().withCache(std::shared_ptr<ShapedRunCache>(
                                                   &cache, [](ShapedRunCache *) {})));
    };
    ShapedRunCache cache(2);
    shapeWord(cache, "a");
    shapeWord(cache, "b");
    shapeWord(cache, "a"); // "b" is now the least recently used
    shapeWord(cache, "c");
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.misses(), 3u);
    shapeWord(cache, "a");
    EXPECT_EQ(cache.misses(), 3u);
    shapeWord(cache, "b");
    EXPECT_EQ(cache.misses(), 4u);

    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
}

TEST(ShapedRunCacheTest, TheMemoryOfTheCachedRunsStaysWithinTheByteBudget)
{
    EXPECT_EQ(ShapedRunCache::defaultByteBudget, std::size_t(128) << 20);
    // Distinct long words of 300 letters, about 13 KB each, through a budget of 100 KB.
    const std::size_t budget = 100 * 1024;
    auto cache = std::make_shared<ShapedRunCache>(1000, budget);
    const auto word = [](int i) { return QString(300, QChar(0x1820 + i % 30)) + QString::number(i); };
    for (int i = 0; i < 40; ++i) {
        (void)buildParagraph(word(i), ParagraphOptions().withCache(cache));
        EXPECT_LE(cache->bytes(), budget);
    }
    EXPECT_EQ(cache->misses(), 40u);
    EXPECT_GE(cache->size(), 4u);
    EXPECT_LE(cache->size(), 8u);
    EXPECT_GE(cache->bytes(), budget / 2);

    // The most recent runs are still there; the oldest went.
    (void)buildParagraph(word(39), ParagraphOptions().withCache(cache));
    EXPECT_EQ(cache->misses(), 40u);
    (void)buildParagraph(word(0), ParagraphOptions().withCache(cache));
    EXPECT_EQ(cache->misses(), 41u);

    // A run that would take more than a quarter of the budget is shaped every time, not kept.
    const std::size_t held = cache->bytes();
    const QString huge = QString(1000, QChar(0x1821));
    (void)buildParagraph(huge, ParagraphOptions().withCache(cache));
    (void)buildParagraph(huge, ParagraphOptions().withCache(cache));
    EXPECT_EQ(cache->misses(), 43u);
    EXPECT_EQ(cache->bytes(), held);

    cache->clear();
    EXPECT_EQ(cache->bytes(), 0u);
}

TEST(ShapedRunCacheTest, RemembersFewBuildsKeepingLargeOnesAndOnePlacePerEditedText)
{
    auto cache = std::make_shared<ShapedRunCache>();
    const auto rememberedTexts = [&] {
        QStringList texts;
        for (const auto &build : cache->recentBuilds())
            texts.append(build->text);
        return texts;
    };
    QString large;
    for (int i = 0; i < 50; ++i)
        large += u"ᠮᠣᠩ"_qs + QString::number(i) + " ";
    (void)buildParagraph(large, ParagraphOptions().withCache(cache));
    for (const QString small : {"a", "b", "c", "d", "e"})
        (void)buildParagraph(small, ParagraphOptions().withCache(cache));
    EXPECT_EQ(rememberedTexts(), (QStringList{"e", "d", "c", large}));

    // Rebuilding the edited large text takes the place of the build it came from.
    const QString edited = large + "x";
    (void)buildParagraph(edited, ParagraphOptions().withCache(cache));
    EXPECT_EQ(rememberedTexts(), (QStringList{edited, "e", "d", "c"}));
}

} // namespace
} // namespace quilvane::testing
