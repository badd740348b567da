#include "vertical_text/base/shaped_run_cache.h"

#include "paragraph_snapshot.h"
#include "shaped_run_compare.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <vector>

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
    const Snapshot cold =
        snapshot(*buildParagraph(sampleText(), ParagraphOptions().withCache(cache)));
    const std::size_t shaped = cache->misses();
    EXPECT_GT(shaped, 5u);
    const Snapshot warm =
        snapshot(*buildParagraph(sampleText(), ParagraphOptions().withCache(cache)));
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
        {"same style", base, 1},    {"font size", larger, 2},   {"weight", bold, 2},
        {"line height", taller, 2}, {"family", otherFamily, 2}, {"background", background, 1},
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
        (void)buildParagraph({{word, style}},
                             ParagraphOptions().withCache(
                                 std::shared_ptr<ShapedRunCache>(&cache, [](ShapedRunCache *) {})));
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
    // Distinct runs of 300 letters, about 13 KB each, through a budget of 100 KB. (A paragraph
    // cuts a word that long into shorter runs, so they are shaped here directly.)
    const std::size_t budget = 100 * 1024;
    auto cache = std::make_shared<ShapedRunCache>(1000, budget);
    const ShapingStyle style{bundledStyle().toFont(), 0.0, "bundled"};
    const auto shapeRun = [&](const QString &text) {
        (void)cache->shape(text, {ShapingPiece{static_cast<int>(text.size()), &style}});
    };
    const auto word = [](int i) {
        return QString(300, QChar(0x1820 + i % 30)) + QString::number(i);
    };
    for (int i = 0; i < 40; ++i) {
        shapeRun(word(i));
        EXPECT_LE(cache->bytes(), budget);
    }
    EXPECT_EQ(cache->misses(), 40u);
    EXPECT_GE(cache->size(), 4u);
    EXPECT_LE(cache->size(), 8u);
    EXPECT_GE(cache->bytes(), budget / 2);

    // The most recent runs are still there; the oldest went.
    shapeRun(word(39));
    EXPECT_EQ(cache->misses(), 40u);
    shapeRun(word(0));
    EXPECT_EQ(cache->misses(), 41u);

    // A run that would take more than a quarter of the budget is shaped every time, not kept.
    const std::size_t held = cache->bytes();
    const QString huge = QString(1000, QChar(0x1821));
    shapeRun(huge);
    shapeRun(huge);
    EXPECT_EQ(cache->misses(), 43u);
    EXPECT_EQ(cache->bytes(), held);

    cache->clear();
    EXPECT_EQ(cache->bytes(), 0u);
}

// A reference for the cache's keys and order of use: a list of keys, most recently used first,
// with the run each was kept with.
class ReferenceLru {
public:
    struct Entry {
        QString key;
        ShapedRunPointer run;
    };

    // The run kept for `key`, moved to the front; null when it is not kept.
    ShapedRunPointer use(const QString &key)
    {
        for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
            if (entry->key == key) {
                m_entries.splice(m_entries.begin(), m_entries, entry);
                return entry->run;
            }
        }
        return {};
    }
    void add(const QString &key, ShapedRunPointer run)
    {
        m_entries.push_front({key, std::move(run)});
    }
    void keepNewest(std::size_t count)
    {
        while (m_entries.size() > count)
            m_entries.pop_back();
    }
    const std::list<Entry> &entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

private:
    std::list<Entry> m_entries;
};

// A random sequence of runs to shape over a small vocabulary: texts in one of a few styles or in
// two pieces, one style's signature changed in place now and then.
class RandomRuns {
public:
    explicit RandomRuns(int textCount, unsigned seed, int longestText = 3) : m_random(seed)
    {
        for (int size : {14, 18, 22})
            m_styles.push_back(std::make_unique<ShapingStyle>(
                ShapingStyle{bundledStyle(size).toFont(), 0.0, "size " + QString::number(size)}));
        const QString letters = u"ᠠᠡᠢᠣᠤᠨᠪᠮᠯᠰabcdefgh"_qs;
        for (int i = 0; i < textCount; ++i) {
            QString text;
            for (int n = i; text.isEmpty() || (n > 0 && text.size() < longestText);
                 n /= int(letters.size()))
                text += letters[n % letters.size()];
            m_texts.append(text);
        }
    }

    struct Call {
        QString text;
        std::vector<ShapingPiece> pieces;
        QString key; // equal for calls the cache must treat as equal
    };

    Call next()
    {
        if (m_random() % 50 == 0) {
            // The same string object gets a new value, or an old one back, in place.
            QString &signature = m_styles[2]->signature;
            if (signature.size() > 8)
                signature.chop(1);
            else
                signature.append(u'+');
        }
        // Half of the calls are for one of six hot keys.
        const bool hot = m_random() % 2 == 0;
        const int text = int(m_random() % (hot ? 3 : m_texts.size()));
        Call call{m_texts[text], {}, {}};
        const int length = int(call.text.size());
        const int form = int(m_random() % (hot ? 2 : 4));
        if (form < 3 || length < 2) {
            call.pieces = {{length, m_styles[form % 3].get()}};
            call.key = call.text + u'|' + m_styles[form % 3]->signature;
        } else {
            call.pieces = {{1, m_styles[0].get()}, {length - 1, m_styles[1].get()}};
            call.key = call.text + QStringLiteral("|1:") + m_styles[0]->signature + u'|'
                       + m_styles[1]->signature;
        }
        return call;
    }

    unsigned roll() { return m_random(); }

private:
    std::mt19937 m_random;
    std::vector<std::unique_ptr<ShapingStyle>> m_styles;
    QStringList m_texts;
};

// Shapes `call` through `cache`: a hit exactly when `reference` holds its key, giving the run kept
// for it. On a miss the run joins the reference, which then keeps its `keep` newest runs, or
// (without `keep`) as many as the cache holds: the oldest went.
void shapeLikeReference(ShapedRunCache &cache, ReferenceLru &reference,
                        const RandomRuns::Call &call, std::optional<std::size_t> keep)
{
    const std::size_t hitsBefore = cache.hits();
    const std::size_t sizeBefore = cache.size();
    const auto run = cache.shape(call.text, call.pieces);
    ASSERT_EQ(run->textView(), call.text);
    if (const auto kept = reference.use(call.key)) {
        ASSERT_EQ(cache.hits(), hitsBefore + 1);
        ASSERT_EQ(run, kept);
    } else {
        ASSERT_EQ(cache.hits(), hitsBefore);
        ASSERT_LE(cache.size(), sizeBefore + 1);
        reference.add(call.key, run);
        reference.keepNewest(keep.value_or(cache.size()));
    }
    ASSERT_EQ(cache.size(), reference.entries().size());
}

constexpr int randomSteps = 3000;

// Halfway through the steps, the cache and the reference forget everything.
void clearHalfway(int step, ShapedRunCache &cache, ReferenceLru &reference)
{
    if (step != randomSteps / 2)
        return;
    cache.clear();
    reference.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
}

TEST(ShapedRunCacheTest, AgreesStepByStepWithAReferenceLruBoundedByCount)
{
    for (const std::size_t capacity : {std::size_t(1), std::size_t(5), std::size_t(40)}) {
        SCOPED_TRACE(capacity);
        // 150 texts in four forms: far more keys than the capacity, so the index grows (to 128
        // places for 40 runs), runs are evicted all the time, their slots reused, and entries
        // shift back across the end of the index.
        RandomRuns calls(150, 20261215 + unsigned(capacity));
        ShapedRunCache cache(capacity);
        ReferenceLru reference;
        for (int step = 0; step < randomSteps; ++step) {
            SCOPED_TRACE(step);
            clearHalfway(step, cache, reference);
            ASSERT_NO_FATAL_FAILURE(shapeLikeReference(cache, reference, calls.next(), capacity));
        }
        EXPECT_EQ(cache.hits() + cache.misses(), std::size_t(randomSteps));
        EXPECT_GT(cache.hits(), 100u);
        EXPECT_GT(cache.misses(), 1000u);
    }
}

TEST(ShapedRunCacheTest, AgreesStepByStepWithAReferenceLruBoundedByBytes)
{
    // Texts of one to eight letters in three styles and in two pieces, a budget for a few dozen
    // of their runs, and now and then a word too large to keep.
    RandomRuns calls(300, 7, 8);
    const ShapingStyle style{bundledStyle().toFont(), 0.0, "large"};
    const std::size_t budget = 4 * 1024;
    const QString huge(400, QChar(0x1820));
    ASSERT_GT(ShapedRun::make(huge, {{int(huge.size()), &style}})->memoryBytes(), budget / 2);

    ShapedRunCache cache(1000, budget);
    ReferenceLru reference;
    for (int step = 0; step < randomSteps; ++step) {
        SCOPED_TRACE(step);
        clearHalfway(step, cache, reference);
        const std::size_t hitsBefore = cache.hits();
        const std::size_t sizeBefore = cache.size();
        if (calls.roll() % 40 == 0) {
            (void)cache.shape(huge, {{int(huge.size()), &style}});
            ASSERT_EQ(cache.hits(), hitsBefore);
            ASSERT_EQ(cache.size(), sizeBefore);
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(shapeLikeReference(cache, reference, calls.next(), std::nullopt));
        ASSERT_LE(cache.bytes(), budget);
        ASSERT_GT(cache.size(), 0u);
        std::size_t runBytes = 0;
        for (const auto &entry : reference.entries())
            runBytes += entry.run->memoryBytes();
        ASSERT_GT(cache.bytes(), runBytes);
    }
    EXPECT_GT(cache.hits(), 300u);
    EXPECT_GT(cache.misses(), 1000u);
}

// Qt keeps the font engines of each thread and lends one to every font that shares its first
// family, size and strategy, whatever families follow. A paragraph must look the same whatever
// its thread shaped before: each paragraph is shaped on the thread that builds it, and threads
// shape different texts in different orders. Here digits come after an emoji on one thread and
// before it on another, each thread starting with no font engines at all.
TEST(ShapedRunCacheTest, FontsChosenDoNotDependOnWhatTheThreadShapedBefore)
{
    if (!QFontDatabase::hasFamily(QStringLiteral("Noto Color Emoji")))
        GTEST_SKIP() << "the colour-emoji font (fonts-noto-color-emoji) is not installed";
    const QString emoji = u"😀👍🏽"_qs;
    const QString digits = u"ᠮᠣᠩ 2026 ᠭᠣᠯ"_qs;
    const auto inOrder = [](const std::vector<QString> &texts) {
        std::map<QString, Snapshot> snapshots;
        std::thread thread([&] {
            for (const QString &text : texts)
                snapshots.emplace(text, snapshot(*buildParagraph(text)));
        });
        thread.join();
        return snapshots;
    };
    std::map<QString, Snapshot> emojiFirst = inOrder({emoji, digits});
    std::map<QString, Snapshot> digitsFirst = inOrder({digits, emoji});
    EXPECT_EQ(emojiFirst.at(digits), digitsFirst.at(digits));
    EXPECT_EQ(emojiFirst.at(emoji), digitsFirst.at(emoji));
    // And as on this thread, where the paragraphs before have shaped much else already.
    EXPECT_EQ(snapshot(*buildParagraph(digits)), digitsFirst.at(digits));
}

} // namespace
} // namespace quilvane::testing
