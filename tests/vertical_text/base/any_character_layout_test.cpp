// No character of any script, alone or beside any other, breaks the layout: every assigned
// character of the Basic Multilingual Plane beside a Mongolian letter, and a character of each
// script beside one of every other, lay out and paint, and a paragraph rebuilt through the run
// cache after an edit answers as one built from scratch.
#include "vertical_text/base/mongol_paragraph.h"

#include "paragraph_snapshot.h"

#include <gtest/gtest.h>

#include <QChar>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <map>
#include <thread>
#include <vector>

namespace quilvane::testing {
namespace {

bool isAssigned(char32_t code)
{
    return QChar::category(code) != QChar::Other_NotAssigned
           && QChar::category(code) != QChar::Other_Surrogate;
}

QString fromCode(char32_t code)
{
    return QString::fromUcs4(&code, 1);
}

// One word per assigned character of the plane: the character after a Mongolian letter.
QString everyCharacterBesideMongolian()
{
    QString text;
    for (char32_t code = 0; code <= 0xFFFF; ++code) {
        if (!isAssigned(code))
            continue;
        text += u'ᠠ';
        text += fromCode(code);
        text += u' ';
    }
    return text;
}

// The first assigned character of every script Qt knows, over the whole code space.
std::vector<QString> scriptSamples()
{
    std::map<int, QString> samples;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        if (!isAssigned(code))
            continue;
        const int script = QChar::script(code);
        if (!samples.contains(script))
            samples[script] = fromCode(code);
    }
    std::vector<QString> result;
    for (const auto &[script, sample] : samples)
        result.push_back(sample);
    return result;
}

// A word for every ordered pair of script samples.
QString everyScriptPair()
{
    const std::vector<QString> samples = scriptSamples();
    QString text;
    for (const QString &first : samples) {
        for (const QString &second : samples)
            text += first + second + u' ';
        text += u'\n';
    }
    return text;
}

// What a caller sees of the whole paragraph at `height`: column metrics, the boxes of every
// stretch of 16 code units and positions hit across the columns. Painting every column, when
// asked, must not fail.
struct Observed {
    double width = 0.0;
    std::vector<MongolLineMetrics> metrics;
    std::vector<std::vector<QRectF>> boxes;
    std::vector<TextPosition> positions;

    friend bool operator==(const Observed &, const Observed &) = default;
};

Observed observe(MongolParagraph &paragraph, double height, bool paint)
{
    paragraph.layout({height});
    Observed seen;
    seen.metrics = paragraph.computeLineMetrics();
    seen.width = paragraph.width();
    const int length = static_cast<int>(paragraph.text().size());
    for (int start = 0; start < length; start += 16)
        seen.boxes.push_back(paragraph.getBoxesForRange(start, start + 16));
    constexpr int tile = 4096;
    QImage image = transparentCanvas(tile, int(height));
    for (double left = 0.0; paint && left < seen.width; left += tile) {
        QPainter painter(&image);
        paragraph.draw(painter, QPointF(-left, 0.0));
    }
    for (double x = 0.0; x < seen.width; x += 97.0)
        seen.positions.push_back(paragraph.getPositionForOffset(QPointF(x, std::fmod(x, height))));
    return seen;
}

// Lays `text` out fresh, then rebuilt from an edited copy built through the same cache, and
// checks the two agree.
void expectRebuiltEqualsFresh(const QString &text)
{
    const TextStyle style = bundledStyle();
    const auto cache = std::make_shared<ShapedRunCache>();
    QString edited = text;
    edited.remove(text.size() / 2, 7);
    edited.insert(text.size() / 3, u"ᠮᠣᠩᠭᠣᠯ"_qs);
    buildParagraph({{text, style}}, ParagraphOptions().withCache(cache))->layout({600});
    const auto earlier = buildParagraph({{edited, style}}, ParagraphOptions().withCache(cache));
    earlier->layout({600});
    const auto rebuilt = buildParagraph(
        {{text, style}}, ParagraphOptions().withCache(cache).withEarlierBuild(*earlier));
    const auto fresh = buildParagraph({{text, style}});
    const Observed freshSeen = observe(*fresh, 600, true);
    EXPECT_GT(freshSeen.width, 0.0);
    EXPECT_TRUE(observe(*rebuilt, 600, false) == freshSeen);
}

TEST(AnyCharacterLayoutTest, EveryCharacterOfThePlaneBesideAMongolianLetter)
{
    expectRebuiltEqualsFresh(everyCharacterBesideMongolian());
}

TEST(AnyCharacterLayoutTest, EveryScriptBesideEveryOther)
{
    expectRebuiltEqualsFresh(everyScriptPair());
}

// A Thaana letter has a font with its glyphs but none that Qt accepts for its script; Qt then
// draws it with a font of boxes that has no family, which the shaping once read. The boxes stand
// in the column, as the letters would.
TEST(AnyCharacterLayoutTest, ScriptWithoutAnAcceptedFontIsDrawnAsBoxesInTheColumn)
{
    for (const QString &text : {u"\u1825\u0780"_qs, u"\u0780\u1825"_qs, u"\u0780\u0781"_qs}) {
        SCOPED_TRACE(text.toStdString());
        const auto paragraph = buildParagraph({{text, bundledStyle()}});
        paragraph->layout({300});
        ASSERT_GT(paragraph->width(), 0.0);
        QImage image = transparentCanvas(200, 300);
        {
            QPainter painter(&image);
            paragraph->draw(painter, {});
        }
        const QRect ink = inkRect(image);
        ASSERT_FALSE(ink.isNull());
        EXPECT_LE(ink.right(), paragraph->width() + 1);
    }
}

// Fontconfig lists no font as having C0 controls, so Qt never loads a fallback font for one, but
// uses one loaded already that maps them. A control must look the same on a thread that has
// shaped nothing and on one that has loaded such a font (here for a DEL, which fontconfig lists
// and Noto Sans Symbols2 maps, as it maps the C0 controls).
TEST(AnyCharacterLayoutTest, ControlCharactersDoNotDependOnWhatTheThreadShapedBefore)
{
    QString controls;
    for (char16_t c = 1; c < 0x20; ++c)
        controls += u"ᠠ"_qs + QChar(c) + u' ';
    const QString deleteCharacter = u"ᠠ\u007F"_qs;
    // A cache of its own for each paragraph, so that each is shaped on this thread.
    const auto onThisThread = [] {
        return ParagraphOptions().withCache(std::make_shared<ShapedRunCache>());
    };
    Snapshot first;
    Snapshot afterDelete;
    std::thread thread([&] {
        first = snapshot(*buildParagraph({{controls, bundledStyle()}}, onThisThread()));
        buildParagraph({{deleteCharacter, bundledStyle()}}, onThisThread())->layout({300});
        afterDelete = snapshot(*buildParagraph({{controls, bundledStyle()}}, onThisThread()));
    });
    thread.join();
    EXPECT_EQ(first, afterDelete);
}

} // namespace
} // namespace quilvane::testing
