/*
 * Keeps a running count of line feeds before an offset. lineFeedsBefore first decides whether the
 * cached count still applies. It applies when the controller is the same and either its text
 * version is unchanged or followLastEdit can carry the count across one edit. If not, the count
 * restarts from zero at offset 0. Then only the text between the cached and the requested offset
 * is scanned.
 */
#include "views/caret_line_counter.h"

#include "vertical_text/editing/text_editing_controller.h"

#include <QStringView>

#include <algorithm>

namespace quilvane {

qsizetype CaretLineCounter::lineFeedsBefore(const TextEditingController &controller, int offset)
{
    const QString &text = controller.text();
    offset = std::clamp(offset, 0, int(text.size()));
    const bool known =
        &controller == m_controller
        && (controller.textVersion() == m_textVersion
            || (controller.textVersion() == m_textVersion + 1 && followLastEdit(controller)));
    if (!known) {
        m_offset = 0;
        m_lineFeeds = 0;
    }
    // Keeps the cached offset inside the text, so the slices below stay in range.
    m_offset = std::min(m_offset, int(text.size()));
    const QStringView view(text);
    // Moving forward adds the line feeds passed over; moving back subtracts them, e.g. from offset
    // 10 with count 2 to offset 4 removes those in [4, 10).
    if (offset >= m_offset)
        m_lineFeeds += view.sliced(m_offset, offset - m_offset).count(u'\n');
    else
        m_lineFeeds -= view.sliced(offset, m_offset - offset).count(u'\n');
    m_controller = &controller;
    m_textVersion = controller.textVersion();
    m_offset = offset;
    return m_lineFeeds;
}

bool CaretLineCounter::followLastEdit(const TextEditingController &controller)
{
    const Edit &edit = controller.lastEdit();
    // An edit starting at or after the offset changes nothing before it, so the count stands.
    if (edit.start >= m_offset)
        return true; // the text before the offset is as it was
    if (edit.start + edit.removedLength > m_offset)
        return false; // the edit removed text on both sides of the offset
    // The edit lies wholly before the offset, which may sit exactly where a removal ends:
    // inserting "a\nb" in place of nothing before offset 10 gives offset 13 and one more line
    // feed.
    m_lineFeeds += edit.inserted.count(u'\n') - edit.removed.count(u'\n');
    m_offset += edit.insertedLength() - edit.removedLength;
    return true;
}

} // namespace quilvane
