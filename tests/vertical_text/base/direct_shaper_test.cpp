#include "vertical_text/base/direct_shaper.h"

#include "paragraph_test_support.h"
#include "shaped_run_compare.h"

#include "vertical_text/base/shaped_run.h"

#include <gtest/gtest.h>

#include <memory>

namespace quilvane::testing {
namespace {

// A run that one font draws whole (the first of the style's families that has its characters) is
// shaped by HarfBuzz directly, one that Qt's fallback spreads over several fonts by QTextLayout;
// either way the run answers and paints as a QTextLayout of it.
TEST(DirectShaperTest, ShapesRunsOfOneFontAsQTextLayoutDoes)
{
    const QString bundled; // the bundled Mongolian font after the requested families
    const struct {
        QString text;
        QString family;
        bool direct;
    } cases[] = {
        {u"ᠮᠣᠩᠭᠣᠯ "_qs, bundled, true},
        {u"ᠭᠠ᠋ᠯ "_qs, bundled, true},    // a free variation selector
        {u"ᠠ᠌ᠳ᠍ᠠ "_qs, bundled, true}, // two more
        {u"ᠨᠡᠷ᠎ᠡ "_qs, bundled, true},           // a vowel separator
        {u"ᠨᠣᠮ\u202Fᠤᠨ"_qs, bundled, true},      // a narrow no-break space before a suffix
        {u"ᠮ\u200Dᠠ"_qs, bundled, true},         // a joiner
        {u"ᠲᠡᠢ᠂ "_qs, bundled, true},            // punctuation
        {u"Unicode "_qs, u"Noto Sans"_qs, true},
        {u"á̂ ë "_qs, u"Noto Sans"_qs, true},    // marks placed on their letters
        {u"fi ffi "_qs, u"Noto Sans"_qs, true}, // ligatures: carets share their advance
        {u"2024 "_qs, u"Noto Sans"_qs, true},
        {u"中文字"_qs, u"Noto Sans CJK SC"_qs, true},
        {u"한국어"_qs, u"Noto Sans CJK KR"_qs, true},
        {u"中文字"_qs, bundled, true}, // a CJK fallback font draws them all
        {u"한국어"_qs, bundled, true},
        {u"Unicode "_qs, bundled, false}, // letters the Mongolian font lacks, its own space
        {u"2024 "_qs, bundled, false},
        {u"ᠮᠣᠩ abc"_qs, u"Noto Sans"_qs, false}, // two scripts
        {u"😀"_qs, bundled, false},
        {u"\u180Bᠠ"_qs, bundled, false}, // begins with a character that takes the font before it
        {u"ᠠ\tᠡ"_qs, bundled, false},
    };
    std::vector<std::unique_ptr<ShapingStyle>> styles;
    for (const double size : {20.0, 33.0}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(
                (c.text + u" in "_qs + c.family + u' ' + QString::number(size)).toStdString());
            TextStyle style = bundledStyle(size);
            if (!c.family.isEmpty())
                style.fontFamily = c.family;
            const QFont font = style.toFont();
            styles.push_back(std::make_unique<ShapingStyle>(
                ShapingStyle{font, 0.0, font.families().join(u',') + QString::number(size)}));
            EXPECT_EQ(DirectShaper::shape(c.text, *styles.back()).has_value(), c.direct);
            const ShapedRunPointer run =
                ShapedRun::make(c.text, {{int(c.text.size()), styles.back().get()}});
            expectAnswersAsLayout(*run, font);
        }
    }
}

} // namespace
} // namespace quilvane::testing
