#include "vertical_text/base/line_breaker.h"

#include "vertical_text/base/state_error.h"

#include <gtest/gtest.h>

#include <vector>

namespace quilvane {
namespace {

std::vector<RotatableString> segmentsOf(const QString &text)
{
    std::vector<RotatableString> segments;
    for (const RotatableString &segment : BreakSegments(text))
        segments.push_back(segment);
    return segments;
}

TEST(LineBreakerTest, SegmentsEndAfterBreakCharactersAndAroundUprightClusters)
{
    const struct {
        QString text;
        std::vector<RotatableString> segments;
    } cases[] = {
        {"", {}},
        {"ab cd", {{"ab ", false}, {"cd", false}}},
        {"ab\ncd", {{"ab\n", false}, {"cd", false}}},
        {"ab  ", {{"ab ", false}, {" ", false}}},
        {"\n\n", {{"\n", false}, {"\n", false}}},
        {u"ᠠ中ᠡ"_qs, {{u"ᠠ"_qs, false}, {u"中"_qs, true}, {u"ᠡ"_qs, false}}},
        {u"中文"_qs, {{u"中"_qs, true}, {u"文"_qs, true}}},
        {u"a中 b"_qs, {{"a", false}, {u"中"_qs, true}, {" ", false}, {"b", false}}},
        // A Mongolian word keeps its suffix after U+202F and its variation selectors.
        {u"ᠨᠣᠮ\u202Fᠤᠨ ᠭ\u180Bᠠ"_qs, {{u"ᠨᠣᠮ\u202Fᠤᠨ "_qs, false}, {u"ᠭ\u180Bᠠ"_qs, false}}},
        // An emoji with a skin tone is one upright cluster, surrogates and all.
        {u"a\U0001F44D\U0001F3FDb"_qs,
         {{"a", false}, {u"\U0001F44D\U0001F3FD"_qs, true}, {"b", false}}},
        // So are a joined emoji, a flag, a keycap and symbols shown as emoji.
        {u"a👨‍👩‍👧b"_qs,
         {{"a", false}, {u"👨‍👩‍👧"_qs, true}, {"b", false}}},
        {u"🇲🇳"_qs, {{u"🇲🇳"_qs, true}}},
        {u"1#️⃣"_qs, {{"1", false}, {u"#️⃣"_qs, true}}},
        {u"a❤️☕✌🏽"_qs,
         {{"a", false}, {u"❤️"_qs, true}, {u"☕"_qs, true}, {u"✌🏽"_qs, true}}},
        // Without the emoji selector a text symbol lies with the text.
        {u"a❤b"_qs, {{u"a❤b"_qs, false}}},
        // Whatever stands before them: after a Khmer character, Qt's finder parts every code
        // unit.
        {u"ក \U0001F607\r"_qs, {{u"ក "_qs, false}, {u"\U0001F607"_qs, true}, {"\r", false}}},
        {u"ក a\U0001F44D\U0001F3FD👨‍👩‍👧1#️⃣"_qs,
         {{u"ក "_qs, false},
          {"a", false},
          {u"\U0001F44D\U0001F3FD"_qs, true},
          {u"👨‍👩‍👧"_qs, true},
          {"1", false},
          {u"#️⃣"_qs, true}}},
        // Windows line ends break a column like a line feed.
        {"ab\r\ncd", {{"ab\r\n", false}, {"cd", false}}},
        {"a\rb", {{"a\rb", false}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(segmentsOf(c.text), c.segments);
    }
}

TEST(LineBreakerTest, AStretchWithoutABreakIsCutAtItsLengthLimitBetweenClusters)
{
    constexpr int limit = LineBreaker::maxSegmentLength;
    const QString letters = QString(limit + 5, u'a');
    // Letters with a variation selector after one without: clusters of two code units, so the
    // limit falls inside one and the cut comes after it.
    const QString pairs = u"ᠠ"_qs + QString(u"ᠭ\u180B"_qs).repeated(limit);
    const QString marks = u"a"_qs + QString(2 * limit, QChar(0x0301)); // one endless cluster
    const QString nuls(limit + 1, QChar(0));
    const struct {
        const char *name;
        QString text;
        std::vector<RotatableString> segments;
    } cases[] = {
        {"letters",
         letters,
         {{letters.left(limit), false, true}, {letters.mid(limit), false, false}}},
        {"letters before a space",
         letters + u" b"_qs,
         {{letters.left(limit), false, true},
          {letters.mid(limit) + u' ', false, false},
          {"b", false, false}}},
        {"letters with selectors",
         pairs,
         // A stretch that reaches the limit is cut there, at the end of the text too.
         {{pairs.left(limit + 1), false, true}, {pairs.mid(limit + 1), false, true}}},
        {"a letter with endless marks",
         marks,
         {{marks.left(limit), false, true},
          {marks.mid(limit, limit), false, true},
          {marks.mid(2 * limit), false, false}}},
        {"NUL characters",
         nuls,
         {{nuls.left(limit), false, true}, {nuls.mid(limit), false, false}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segmentsOf(c.text), c.segments);
    }
}

TEST(LineBreakerTest, UprightTestFollowsTheCodePointClasses)
{
    const struct {
        char32_t c;
        bool upright;
    } cases[] = {
        {U'a', false},   {0x10FF, false}, {0x1100, true},   {0x11FF, true},  {0x1820, false},
        {0x1800, false}, {0x205F, false}, {0x2060, false},  {0x2E7F, false}, {0x2E80, true},
        {0x3000, false}, {0x3001, false}, {0x301C, false},  {0x301D, true},  {0x3251, false},
        {0x325F, false}, {0x3260, true},  {0x32B1, false},  {0x32BF, false}, {0x4E2D, true},
        {0x9FFF, true},  {0xA000, false}, {0xAC00, true},   {0xD7FF, true},  {0xF900, true},
        {0xFAFF, true},  {0xFB00, false}, {0x1F000, false}, {0x1F001, true}, {0x1F600, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::number(c.c, 16).toStdString());
        EXPECT_EQ(LineBreaker::isUpright(c.c), c.upright);
        // The segmenter reaches the same verdict for the character on its own.
        const char32_t text[] = {c.c};
        const auto segments = segmentsOf(QString::fromUcs4(text, 1));
        ASSERT_EQ(segments.size(), 1u);
        EXPECT_EQ(segments.front().upright, c.upright);
    }
}

TEST(LineBreakerTest, CurrentOutsideTheSegmentsIsAStateError)
{
    const QString message = "Current is undefined before moveNext is called or after last element.";
    LineBreaker breaker("ab cd");
    try {
        (void)breaker.current();
        FAIL() << "no error before moveNext";
    } catch (const StateError &error) {
        EXPECT_EQ(error.message(), message);
        EXPECT_STREQ(error.what(), message.toUtf8().constData());
    }
    ASSERT_TRUE(breaker.moveNext());
    EXPECT_EQ(breaker.current().text, "ab ");
    ASSERT_TRUE(breaker.moveNext());
    EXPECT_EQ(breaker.current().text, "cd");
    EXPECT_FALSE(breaker.moveNext());
    EXPECT_THROW((void)breaker.current(), StateError);
    EXPECT_FALSE(breaker.moveNext());

    LineBreaker empty("");
    EXPECT_FALSE(empty.moveNext());
    EXPECT_THROW((void)empty.current(), StateError);
}

TEST(LineBreakerTest, BreakCharactersAreSpaceAndLineEnds)
{
    EXPECT_TRUE(LineBreaker::isBreakChar(u" "));
    EXPECT_TRUE(LineBreaker::isBreakChar(u"\n"));
    EXPECT_TRUE(LineBreaker::isBreakChar(u"\r\n"));
    for (const char16_t *other : {u"\t", u"\r", u"\u3000", u"\u202F", u"\u00A0", u"a", u""})
        EXPECT_FALSE(LineBreaker::isBreakChar(other)) << QString::fromUtf16(other).toStdString();
}

} // namespace
} // namespace quilvane
