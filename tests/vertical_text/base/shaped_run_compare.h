#pragma once

// A varied set of runs to shape, and a check that two shaped runs answer and paint alike: for
// runs shaped on other threads against runs shaped on this one.

#include "ink.h"
#include "paragraph_test_support.h"

#include "vertical_text/base/bundled_font.h"
#include "vertical_text/base/shaped_run.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace quilvane::testing {

// The shaping styles the runs of shapingVariety() name by index. Made anew on each thread that
// shapes with them: a QFont must not be shared with another thread.
inline std::vector<ShapingStyle> varietyStyles()
{
    TextStyle bold = bundledStyle(26.0);
    bold.fontWeight = 700;
    QFont emoji = bundledStyle(24.0).toFont();
    emoji.setFamilies(withColourEmoji(emoji.families()));
    return {
        {bundledStyle(20.0).toFont(), 0.0, QStringLiteral("20")},
        {bold.toFont(), 0.0, QStringLiteral("26 bold")},
        {emoji, 0.0, QStringLiteral("24 emoji")},
        {bundledStyle(18.0).toFont(), 30.0, QStringLiteral("18 in 30")},
    };
}

struct VarietyRun {
    QString text;
    std::vector<std::pair<int, int>> pieces; // length and style index; empty: one piece, style 0
};

// Words of real Mongolian text (a first article of a declaration of rights), Latin, ideographs
// and emoji drawn by fallback fonts, pieces of several styles in one run, overlong clusters,
// and runs longer than ShapedRun::maxCompactUnits.
inline std::vector<VarietyRun> shapingVariety()
{
    std::vector<VarietyRun> runs;
    const QString article =
        u"ᠬᠦᠮᠦᠨ ᠪᠦᠷ ᠲᠥᠷᠥᠵᠦ ᠮᠡᠨᠳᠡᠯᠡᠬᠦ ᠡᠷᠬᠡ ᠴᠢᠯᠥᠭᠡ ᠲᠡᠢ᠂ ᠠᠳᠠᠯᠢᠬᠠᠨ ᠨᠡᠷ᠎ᠡ ᠲᠥᠷᠥ ᠲᠡᠢ᠂ ᠢᠵᠢᠯ ᠡᠷᠬᠡ ᠲᠡᠢ "
        u"ᠪᠠᠢᠠᠭ᠃ ᠣᠶᠤᠨ ᠤᠬᠠᠭᠠᠨ᠂ ᠨᠠᠨᠳᠢᠨ ᠴᠢᠨᠠᠷ ᠵᠠᠶᠠᠭᠠᠰᠠᠨ ᠬᠦᠮᠦᠨ ᠬᠡᠭᠴᠢ ᠥᠭᠡᠷ᠎ᠡ ᠬᠣᠭᠣᠷᠣᠨᠳᠣ᠎ᠨ ᠠᠬᠠᠨ ᠳᠡᠭᠦᠦ ᠢᠨ "
        u"ᠦᠵᠢᠯ ᠰᠠᠨᠠᠭᠠ ᠥᠠᠷ ᠬᠠᠷᠢᠴᠠᠬᠥ ᠤᠴᠢᠷ ᠲᠠᠢ᠃"_qs;
    for (const QString &word : article.split(u' '))
        runs.push_back({word + u' ', {}});
    runs.push_back({u"ᠨᠣᠮ\u202Fᠤᠨ"_qs, {}});
    runs.push_back({u"Unicode "_qs, {}});
    runs.push_back({u"á̂ ë "_qs, {}});
    runs.push_back({u"中文字"_qs, {}});
    runs.push_back({u"ᠮᠣᠩ 中 abc"_qs, {{4, 0}, {2, 1}, {3, 3}}});
    runs.push_back({u"😀"_qs, {{2, 2}}});
    runs.push_back({u"👍🏽"_qs, {{4, 2}}});
    runs.push_back({u"ᠮᠣᠩᠭᠣᠯᠪᠢᠴᠢᠭ"_qs, {{6, 0}, {5, 1}}}); // one word in two styles
    runs.push_back({u"ᠮᠣᠩᠭᠣᠯ"_qs, {{6, 3}}});              // a set line height
    runs.push_back({u"ᠮa"_qs + QString(100, QChar(0x0301)) + u"ᠭᠣᠯ"_qs, {}}); // an overlong cluster
    runs.push_back(
        {u"ᠠ"_qs + QString(300, QChar(0x18A9)) + u"ᠭᠣᠯ "_qs, {}}); // long, in short parts
    runs.push_back({QString(300, QChar(0x1820)) + u" "_qs, {}});   // one long part
    return runs;
}

// The shaping pieces of `run` in `styles`.
inline std::vector<ShapingPiece> piecesOf(const VarietyRun &run,
                                          const std::vector<ShapingStyle> &styles)
{
    if (run.pieces.empty())
        return {{int(run.text.size()), &styles[0]}};
    std::vector<ShapingPiece> pieces;
    for (const auto &[length, style] : run.pieces)
        pieces.push_back({length, &styles[std::size_t(style)]});
    return pieces;
}

// The image of `run` drawn with `paint`.
inline QImage drawnRun(const ShapedRun &run, const std::vector<PaintPiece> &paint)
{
    QImage image =
        transparentCanvas(int(std::ceil(run.length())) + 16, int(std::ceil(run.thickness())) + 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    run.draw(painter, QPointF(8, 8), paint);
    return image;
}

// Expects `actual` to answer and paint as `expected`: its glyphs and the fonts that draw them,
// its metrics, the caret at every offset, hit tests along it, and the pixels it draws in one
// colour and in several with a background and an underline.
inline void expectSameRun(const ShapedRun &actual, const ShapedRun &expected)
{
    EXPECT_EQ(actual.text(), expected.text());
    EXPECT_EQ(actual.length(), expected.length());
    EXPECT_EQ(actual.thickness(), expected.thickness());
    EXPECT_EQ(actual.ascent(), expected.ascent());
    EXPECT_EQ(actual.descent(), expected.descent());
    EXPECT_EQ(actual.unscaledAscent(), expected.unscaledAscent());
    EXPECT_EQ(actual.drawnEmBoxCentre(), expected.drawnEmBoxCentre());
    EXPECT_EQ(actual.centralBaseline(), expected.centralBaseline());
    EXPECT_EQ(actual.lengthWithoutTrailingSpace(), expected.lengthWithoutTrailingSpace());
    EXPECT_EQ(actual.undrawnUnits(), expected.undrawnUnits());
    EXPECT_EQ(actual.memoryBytes(), expected.memoryBytes());

    const QList<QGlyphRun> actualGlyphs = actual.glyphRuns();
    const QList<QGlyphRun> expectedGlyphs = expected.glyphRuns();
    EXPECT_FALSE(expectedGlyphs.isEmpty());
    ASSERT_EQ(actualGlyphs.size(), expectedGlyphs.size());
    for (qsizetype i = 0; i < actualGlyphs.size(); ++i) {
        SCOPED_TRACE("glyph run " + std::to_string(i));
        EXPECT_EQ(actualGlyphs[i].glyphIndexes(), expectedGlyphs[i].glyphIndexes());
        EXPECT_EQ(actualGlyphs[i].positions(), expectedGlyphs[i].positions());
        EXPECT_EQ(actualGlyphs[i].flags(), expectedGlyphs[i].flags());
        const QRawFont actualFont = actualGlyphs[i].rawFont();
        const QRawFont expectedFont = expectedGlyphs[i].rawFont();
        EXPECT_EQ(actualFont.familyName(), expectedFont.familyName());
        EXPECT_EQ(actualFont.styleName(), expectedFont.styleName());
        EXPECT_EQ(actualFont.pixelSize(), expectedFont.pixelSize());
        EXPECT_EQ(actualFont.fontTable("head"), expectedFont.fontTable("head"));
    }

    const int size = static_cast<int>(expected.text().size());
    for (int offset = 0; offset <= size; ++offset) {
        EXPECT_EQ(actual.boxesForRange(0, offset), expected.boxesForRange(0, offset)) << offset;
        EXPECT_EQ(actual.boxesForRange(offset, size), expected.boxesForRange(offset, size))
            << offset;
    }
    for (double x = -2.0; x < expected.length() + 2.0; x += 0.5)
        EXPECT_EQ(actual.offsetForX(x), expected.offsetForX(x)) << x;

    const std::vector<std::vector<PaintPiece>> paints = {
        {{0, size, QColor(Qt::darkBlue), std::nullopt, false}},
        {{0, size / 2, QColor(Qt::red), QColor(Qt::yellow), false},
         {size / 2, size - size / 2, QColor(Qt::darkGreen), std::nullopt, true}},
    };
    for (const std::vector<PaintPiece> &paint : paints) {
        const QImage drawn = drawnRun(actual, paint);
        EXPECT_FALSE(inkRect(drawn).isNull());
        EXPECT_EQ(drawn, drawnRun(expected, paint)) << "pieces: " << paint.size();
    }
}

// Expects `run`, shaped from `run.text()` in `font` alone, to answer and paint as a one-line
// QTextLayout of that text in that font: its advance, the caret at every offset, hit tests, its
// glyphs and the fonts that draw them, and the pixels it draws in one colour and in several with
// a background and an underline.
inline void expectAnswersAsLayout(const ShapedRun &run, const QFont &font)
{
    const QString text = run.text();
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1.0e7);
    layout.endLayout();

    EXPECT_EQ(run.length(), line.horizontalAdvance());
    EXPECT_EQ(run.ascent(), line.ascent());
    EXPECT_EQ(run.descent(), line.descent());
    const int size = static_cast<int>(text.size());
    for (int end = 1; end <= size; ++end) {
        const std::vector<QRectF> boxes = run.boxesForRange(0, end);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.front().right(), line.cursorToX(end)) << end;
    }
    if (text.endsWith(u' '))
        EXPECT_EQ(run.lengthWithoutTrailingSpace(), line.cursorToX(size - 1));
    for (double x = -2.0; x < run.length() + 2.0; x += 0.25)
        EXPECT_EQ(run.offsetForX(x), line.xToCursor(x, QTextLine::CursorBetweenCharacters)) << x;

    // In the order of their first glyphs: the layout's own order depends on where its font
    // engines lie in memory.
    QList<QGlyphRun> expected = layout.glyphRuns();
    std::stable_sort(expected.begin(), expected.end(), [](const QGlyphRun &a, const QGlyphRun &b) {
        return a.positions().value(0).x() < b.positions().value(0).x();
    });
    const QList<QGlyphRun> actual = run.glyphRuns();
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].glyphIndexes(), expected[i].glyphIndexes());
        EXPECT_EQ(actual[i].positions(), expected[i].positions());
        EXPECT_EQ(actual[i].rawFont(), expected[i].rawFont());
    }

    // One colour, and several colours with an underline, each against the layout's own.
    const int width = static_cast<int>(std::ceil(run.length())) + 8;
    const int height = static_cast<int>(std::ceil(run.thickness())) + 8;
    const std::vector<std::vector<PaintPiece>> paints = {
        {{0, size, QColor(Qt::darkBlue), std::nullopt, false}},
        {{0, size / 2, QColor(Qt::red), QColor(Qt::yellow), false},
         {size / 2, size - size / 2, QColor(Qt::darkGreen), std::nullopt, true}},
    };
    for (const std::vector<PaintPiece> &paint : paints) {
        QImage drawn = transparentCanvas(width, height);
        QImage reference = transparentCanvas(width, height);
        {
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            run.draw(painter, QPointF(4, 4), paint);
        }
        {
            QPainter painter(&reference);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(paint.front().color);
            if (paint.size() == 1) {
                layout.draw(&painter, QPointF(4, 4));
            } else {
                // Each piece is the whole layout clipped to the piece's stretch, the outer
                // pieces open towards the ends.
                for (const PaintPiece &piece : paint) {
                    const double x0 = line.cursorToX(piece.start);
                    const double x1 = line.cursorToX(piece.start + piece.length);
                    if (piece.backgroundColor)
                        painter.fillRect(QRectF(4 + x0, 4, x1 - x0, run.thickness()),
                                         *piece.backgroundColor);
                    const double left = piece.start == 0 ? -1.0e5 : 4 + x0;
                    const double right = piece.start + piece.length == size ? 1.0e5 : 4 + x1;
                    painter.save();
                    painter.setClipRect(QRectF(left, -1.0e5, right - left, 2.0e5));
                    painter.setPen(piece.color);
                    if (piece.underline) {
                        QTextCharFormat format;
                        format.setForeground(piece.color);
                        format.setFontUnderline(true);
                        layout.draw(&painter, QPointF(4, 4), {{0, size, format}});
                    } else {
                        layout.draw(&painter, QPointF(4, 4));
                    }
                    painter.restore();
                }
            }
        }
        if (size > 2)
            EXPECT_FALSE(inkRect(drawn).isNull());
        EXPECT_EQ(drawn, reference) << "pieces: " << paint.size();
    }
}

} // namespace quilvane::testing
