/*
 * Checks that the bundled fonts register once under stable family names, that fontFamilyList and
 * withColourEmoji order families as each case in the table expects, and that a Mongolian word
 * whose requested family is missing is shaped whole by the bundled font, keeping the glyphs of its
 * suffix after U+202F.
 */
#include "vertical_text/base/bundled_font.h"

#include "vertical_text/base/shaped_run.h"
#include "vertical_text/base/text_style.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QRawFont>

namespace quilvane {
namespace {

TEST(BundledFontTest, RegistersOnceAndNamesItsFamily)
{
    const QString family = registerBundledFonts();
    EXPECT_FALSE(family.isEmpty());
    // A second registration returns the same family.
    EXPECT_EQ(registerBundledFonts(), family);
    EXPECT_TRUE(QFontDatabase::families().contains(family));
    EXPECT_TRUE(QFontDatabase::hasFamily(family));
}

TEST(BundledFontTest, RegistersTheMenksoftDisplayFontWithItsOwnFamily)
{
    const QString family = menksoftDisplayFamily();
    EXPECT_EQ(family, "Quilvane Menksoft");
    EXPECT_TRUE(QFontDatabase::hasFamily(family));
    EXPECT_NE(family, registerBundledFonts());
}

TEST(BundledFontTest, FamilyListPutsTheBundledFontsBeforeTheGeneralFallbacks)
{
    // The Menksoft display font, the Windows Mongolian font, then the bundled Mongolian font.
    const QString bundled = registerBundledFonts();
    const QString menksoft = menksoftDisplayFamily();
    // The general fallbacks end every list, in this order.
    const QStringList tail{"PingFang SC", "Microsoft YaHei", "SimSun", "sans-serif"};
    const struct {
        const char *name;
        QString requested;
        QStringList fallback;
        QStringList expected;
    } cases[] = {
        {"requested family first",
         "OyunHaraTig",
         {},
         QStringList{"OyunHaraTig", menksoft, "Mongolian Baiti", bundled} + tail},
        {"nothing requested", "", {}, QStringList{menksoft, "Mongolian Baiti", bundled} + tail},
        {"the usual fallbacks keep their place", "OyunHaraTig", tail,
         QStringList{"OyunHaraTig", menksoft, "Mongolian Baiti", bundled} + tail},
        {"other fallbacks before the usual ones",
         "MenksoftHara",
         {"SimSun", "Extra"},
         QStringList{"MenksoftHara", menksoft, "Mongolian Baiti", bundled, "Extra"} + tail},
        {"the bundled family requested",
         bundled,
         {},
         QStringList{bundled, menksoft, "Mongolian Baiti"} + tail},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fontFamilyList(c.requested, c.fallback), c.expected);
    }

    // Emoji look in the colour-emoji families before the general one.
    EXPECT_EQ(withColourEmoji(fontFamilyList("OyunHaraTig")),
              (QStringList{"OyunHaraTig", menksoft, "Mongolian Baiti", bundled, "PingFang SC",
                           "Microsoft YaHei", "SimSun", "Noto Color Emoji", "Segoe UI Emoji",
                           "sans-serif"}));
    // The emoji families go just before "sans-serif", or at the end without it, and one already
    // present is moved there, not repeated.
    EXPECT_EQ(withColourEmoji({"Segoe UI Emoji", "A"}),
              (QStringList{"A", "Noto Color Emoji", "Segoe UI Emoji"}));
}

// With a missing requested family, the bundled font must take the whole word, so the suffix
// after U+202F keeps the form it has when the word is shaped in that font alone.
TEST(BundledFontTest, SuffixAfterNarrowNoBreakSpaceKeepsItsFormWhenTheRequestedFamilyIsMissing)
{
    const QString word = u"ᠨᠣᠮ\u202Fᠤᠨ"_qs;

    TextStyle missing;
    missing.fontFamily = "OyunHaraTig";
    missing.fontFamilyFallback = fallbackFamilies();
    missing.fontSize = 24;
    // Without the requested family missing, the test would not reach the fallback it is about.
    ASSERT_FALSE(QFontDatabase::hasFamily("OyunHaraTig"));
    const ShapingStyle withFallback{missing.toFont(), 0.0, "fallback"};

    QFont alone;
    alone.setFamilies({registerBundledFonts()});
    alone.setPixelSize(24);
    const ShapingStyle withoutFallback{alone, 0.0, "alone"};

    // Each run shapes the whole word as one piece in one style, so only the fonts differ.
    const auto shaped =
        ShapedRun::make(word, {ShapingPiece{static_cast<int>(word.size()), &withFallback}});
    const auto reference =
        ShapedRun::make(word, {ShapingPiece{static_cast<int>(word.size()), &withoutFallback}});
    const auto runs = shaped->glyphRuns();
    const auto referenceRuns = reference->glyphRuns();
    ASSERT_EQ(referenceRuns.size(), 1);
    ASSERT_EQ(runs.size(), 1) << "the word was split between fonts";
    EXPECT_EQ(runs[0].rawFont().familyName(), registerBundledFonts());
    const QList<quint32> glyphs = runs[0].glyphIndexes();
    const QList<quint32> expected = referenceRuns[0].glyphIndexes();
    ASSERT_EQ(glyphs.size(), expected.size());
    // The letter after U+202F is the one that would change form.
    EXPECT_EQ(glyphs.mid(glyphs.size() - 2), expected.mid(expected.size() - 2));
    EXPECT_EQ(glyphs, expected);
    // The two runs must also have the same length.
    EXPECT_DOUBLE_EQ(shaped->length(), reference->length());
}

} // namespace
} // namespace quilvane
