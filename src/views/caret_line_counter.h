#pragma once

#include <QtGlobal>

namespace quilvane {

class TextEditingController;

// Counts the line feeds before the caret in a controller's text for the status bar. It keeps the
// count from last time and moves it: across the text between the old and the new caret, and
// across each edit since by what the edit removed and inserted, so a keystroke in a long text
// never reads the whole text before the caret again. Stale when the controller changed the text
// more than once since the last count, or by an edit across the counted offset: then it counts
// from the start.
class CaretLineCounter {
public:
    // The line feeds in the controller's text before `offset` (clamped to the text).
    qsizetype lineFeedsBefore(const TextEditingController &controller, int offset);

private:
    // Moves the count across the controller's latest edit; false when it cannot.
    bool followLastEdit(const TextEditingController &controller);

    const TextEditingController *m_controller = nullptr;
    int m_textVersion = -1;
    int m_offset = 0; // the count is of the text before this offset
    qsizetype m_lineFeeds = 0;
};

} // namespace quilvane
