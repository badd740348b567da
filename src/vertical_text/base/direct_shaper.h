#pragma once

#include <QGlyphRun>
#include <QRawFont>
#include <QString>

#include <optional>
#include <vector>

namespace quilvane {

struct ShapingStyle;

// A run shaped by DirectShaper: what a one-line QTextLayout of the run would give, in the 1/64
// pixel units Qt lays text out in.
struct DirectShapedRun {
    QRawFont font; // draws every glyph
    QGlyphRun::GlyphRunFlags flags;
    qint32 ascent = 0; // of the line, which the font of the run's script takes part in
    qint32 descent = 0;
    qint32 advance = 0;
    int glyphCount = 0;
    // The glyph indexes, then the glyph positions (x, y from the line's top), then the caret
    // position (QTextLine::cursorToX) of each offset 0 to the text's size.
    std::vector<qint32> data;
};

// Shapes a run drawn by one font with HarfBuzz directly, without a QTextLayout: each run of the
// text's common case (a Mongolian word, a run of Latin or of ideographs in a font that has them
// all) skips Qt's itemising, font fallback and layout objects.
//
// The font that draws a character is the one Qt's fallback gives it in a run of that style and
// script; it is found once per style, script and character with a QTextLayout of one or two
// characters, which is also shaped directly and must come out identical, else that character
// keeps its runs with QTextLayout. A run is shaped directly when one font draws every character
// (its cmap has them all), in one script, left to right, and the run holds no character that Qt
// lays out or draws in a way of its own (controls, tabs, separators, soft hyphens, objects, emoji
// sequences, surrogates).
//
// Keeps its fonts (an hb_font_t per font and size, made from the font's tables) and what it
// found per thread: Qt's fonts belong to the thread that made them. Forgets both when many
// styles have come and gone.
class DirectShaper {
public:
    // The run of `text` in `style`, or nullopt when it needs QTextLayout.
    static std::optional<DirectShapedRun> shape(const QString &text, const ShapingStyle &style);
};

} // namespace quilvane
