#pragma once

// A check that a shaped run answers and paints as the QTextLayout of its text.

#include "ink.h"
#include "paragraph_test_support.h"

#include "vertical_text/base/shaped_run.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace quilvane::testing {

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
