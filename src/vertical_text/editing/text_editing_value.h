#pragma once

#include "vertical_text/base/text_range.h"

#include <QString>

namespace quilvane {

// A selection: base is where it was started, extent where it was moved to; start and end are the
// smaller and larger of the two. Valid when both offsets are at least 0; a collapsed selection is
// a caret.
struct TextSelection {
    int baseOffset = -1;
    int extentOffset = -1;
    TextAffinity affinity = TextAffinity::downstream;

    static constexpr TextSelection collapsed(int offset,
                                             TextAffinity affinity = TextAffinity::downstream)
    {
        return {offset, offset, affinity};
    }
    static constexpr TextSelection invalid() { return collapsed(-1); }

    constexpr int start() const { return baseOffset < extentOffset ? baseOffset : extentOffset; }
    constexpr int end() const { return baseOffset < extentOffset ? extentOffset : baseOffset; }
    constexpr bool isValid() const { return baseOffset >= 0 && extentOffset >= 0; }
    constexpr bool isCollapsed() const { return baseOffset == extentOffset; }
    constexpr TextRange range() const { return {start(), end()}; }
    constexpr TextPosition base() const { return {baseOffset, affinity}; }
    constexpr TextPosition extent() const { return {extentOffset, affinity}; }

    friend bool operator==(const TextSelection &, const TextSelection &) = default;
};

// Everything an editing field shows and edits: the text, the selection and the range the input
// method is still composing.
struct TextEditingValue {
    QString text;
    TextSelection selection = TextSelection::invalid();
    TextRange composing = TextRange::empty();

    // The same value with a selection and composing range that fit the text: a valid selection
    // is clamped to 0..length, an invalid one becomes the invalid caret, and a composing range
    // that does not lie within the text becomes empty.
    TextEditingValue clampedToText() const { return clampedToLength(int(text.size())); }
    // The same, for a text of `length` code units (the text itself is kept as it is).
    TextEditingValue clampedToLength(int length) const;

    friend bool operator==(const TextEditingValue &, const TextEditingValue &) = default;
};

} // namespace quilvane
