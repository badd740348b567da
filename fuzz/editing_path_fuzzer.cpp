// The editing path: typing, deleting, pasting, composing, moving the selection, undo and redo,
// Menksoft conversion, search, replace one, replace all and a new document, driven through
// EditorProvider and SearchProvider as the views drive them. After every step the editor agrees
// with a plain reference: the text, whole-text undo and redo stacks, the modified and Menksoft
// flags, the counts, and the matches the text controller highlights.
#include "fuzz_check.h"
#include "gui_application.h"

#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "providers/search_provider.h"
#include "services/file_dialogs.h"
#include "services/file_service.h"
#include "services/search_service.h"
#include "services/share_facility.h"

#include "code_conversion/menksoft/menksoft_to_unicode.h"
#include "code_conversion/unicode/unicode_to_menksoft.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using namespace quilvane;

// Answers every dialog with "cancel" and shares nothing: the fuzz target never touches files.
class NoDialogs : public FileDialogs {
public:
    std::optional<QString> pickFileToOpen(const QStringList &) override { return std::nullopt; }
    std::optional<QString> pickFileToSave(const QString &, const QString &) override
    {
        return std::nullopt;
    }
};

class NoSharing : public ShareFacility {
public:
    bool shareFile(const QString &, const QString &, QString *) override { return false; }
};

// The input, read a byte at a time; zeros once it is used up.
class Bytes {
public:
    Bytes(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
    bool done() const { return m_at >= m_size; }
    std::uint8_t next() { return m_at < m_size ? m_data[m_at++] : 0; }

    // A short text from an alphabet that holds what the editing path treats specially.
    QString text(int maxLength)
    {
        static const char16_t alphabet[] = {u'ᠠ',      u'ᠡ',      u'ᠢ',      u'ᠨ',      u'ᠮ',
                                            u'ᠭ',      u'\u180B', u'\u180E', u'\u202F', u'\u200D',
                                            u' ',      u'\n',     u'\r',     u'\t',     u'a',
                                            u'A',      u'\u0130', u'\u00DF', u'\u0301', u'中',
                                            u'\uE234', u'\uE2B1', u'\uE263', u'\uE34F', u'\uFFFD'};
        const int length = next() % (maxLength + 1);
        QString result;
        for (int i = 0; i < length; ++i) {
            const std::uint8_t pick = next();
            if (pick == 0xFF)
                result += QStringLiteral("😀"); // a surrogate pair
            else
                result += QChar(alphabet[pick % std::size(alphabet)]);
        }
        return result;
    }

    int offsetIn(const QString &text) { return next() % (text.size() + 1); }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// What the editor must show: a plain text with whole-text undo and redo stacks.
struct Reference {
    QString text;
    std::vector<QString> undo;
    std::vector<QString> redo;
    bool modified = false;

    // A step as the editor records it, equal texts included.
    void record(const QString &after)
    {
        undo.push_back(text);
        if (undo.size() > std::size_t(EditorProvider::maxUndoEntries))
            undo.erase(undo.begin());
        redo.clear();
        text = after;
        modified = true;
    }
    // Undo (from the undo stack to the redo stack) or redo (the other way round).
    void stepThroughHistory(std::vector<QString> &from, std::vector<QString> &to)
    {
        to.push_back(text);
        text = from.back();
        from.pop_back();
        modified = true;
    }
    // A change made in the field: only a different text is a step. A commit that ends a
    // composition is one step from the text before the preedit.
    void type(const QString &after)
    {
        if (beforeComposition) {
            text = *beforeComposition;
            beforeComposition.reset();
        }
        if (after != text)
            record(after);
    }
    // A preedit stands in the field's text but is no step of the document.
    void compose(const QString &after)
    {
        if (!beforeComposition)
            beforeComposition = text;
        text = after;
    }

private:
    std::optional<QString> beforeComposition;
};

TextStats countsOf(const QString &text)
{
    TextStats stats;
    stats.totalLength = text.size();
    bool inWord = false;
    for (const QChar c : text) {
        const bool space = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
        stats.characterCount += space ? 0 : 1;
        stats.wordCount += !space && !inWord ? 1 : 0;
        stats.lineCount += c == u'\n' ? 1 : 0;
        inWord = !space;
    }
    return stats;
}

bool holdsMenksoft(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0xE000 && c.unicode() <= 0xE7FF; });
}

QString converted(const QString &text, bool toMenksoft)
{
    const std::u16string_view view(reinterpret_cast<const char16_t *>(text.utf16()),
                                   std::size_t(text.size()));
    return QString::fromStdU16String(toMenksoft ? convertUnicodeToMenksoft(view)
                                                : convertMenksoftToUnicode(view));
}

class EditorDriver {
public:
    EditorDriver() : m_files(m_dialogs), m_editor(m_files, m_sharing) {}

    void run(Bytes &bytes)
    {
        while (!bytes.done()) {
            step(bytes);
            check();
        }
    }

private:
    HighlightTextEditingController &controller() { return m_editor.controller(); }

    // The selection as the field keeps it: a caret at the end when it has none.
    TextRange selected()
    {
        const TextSelection selection = controller().selection();
        if (!selection.isValid())
            return {int(m_reference.text.size()), int(m_reference.text.size())};
        return {selection.start(), selection.end()};
    }

    // What the field does for an edit of the selection: the new text, the caret after it.
    void replaceSelection(const QString &inserted, TextRange composing = TextRange::empty())
    {
        const TextRange range = selected();
        QString after = m_reference.text;
        after.replace(range.start, range.end - range.start, inserted);
        const int caret = range.start + int(inserted.size());
        controller().setValue({after, TextSelection::collapsed(caret), composing});
        if (composing.isCollapsed())
            m_reference.type(after);
        else
            m_reference.compose(after);
    }

    void setText(const QString &text)
    {
        m_editor.setText(text);
        m_reference.record(text);
    }

    // What the editor view does whenever the search changes.
    void showMatches()
    {
        if (m_search.isVisible())
            controller().updateMatches(m_search.matches(), m_search.currentIndex());
        else
            controller().clearMatches();
    }

    void step(Bytes &bytes)
    {
        switch (bytes.next() % 16) {
        case 0: // typing or pasting over the selection
        case 1:
            replaceSelection(bytes.text(bytes.next() % 2 ? 2 : 40));
            break;
        case 2: { // backspace or delete
            TextRange range = selected();
            if (range.start == range.end) {
                if (bytes.next() % 2)
                    range.start = std::max(0, range.start - 1);
                else
                    range.end = std::min(int(m_reference.text.size()), range.end + 1);
            }
            controller().setSelection({range.start, range.end});
            replaceSelection(QString());
            break;
        }
        case 3: { // composing: the preedit stands in the text, then a commit replaces it
            const TextRange range = selected();
            const QString preedit = bytes.text(4);
            const TextRange composed{range.start, range.start + int(preedit.size())};
            replaceSelection(preedit, preedit.isEmpty() ? TextRange::empty() : composed);
            controller().setSelection({composed.start, composed.end});
            replaceSelection(bytes.text(3));
            break;
        }
        case 4: { // selecting
            const int base = bytes.offsetIn(m_reference.text);
            const int extent = bytes.offsetIn(m_reference.text);
            controller().setSelection({base, extent});
            break;
        }
        case 5:
            if (m_editor.canUndo())
                m_reference.stepThroughHistory(m_reference.undo, m_reference.redo);
            m_editor.undo();
            break;
        case 6:
            if (m_editor.canRedo())
                m_reference.stepThroughHistory(m_reference.redo, m_reference.undo);
            m_editor.redo();
            break;
        case 7:
        case 8: {
            const bool toMenksoft = bytes.next() % 2;
            const QString before = m_reference.text;
            toMenksoft ? m_editor.convertToMenksoft() : m_editor.convertToUnicode();
            if (!before.isEmpty())
                m_reference.record(converted(before, toMenksoft));
            break;
        }
        case 9: // the keyword typed in the panel
            m_search.show();
            m_search.updateKeyword(bytes.text(3), m_editor.text());
            showMatches();
            break;
        case 10:
            bytes.next() % 2 ? m_search.nextMatch() : m_search.previousMatch();
            showMatches();
            break;
        case 11:
            m_search.toggleCaseSensitive(m_editor.text());
            showMatches();
            break;
        case 12: // replace one, as the panel's button does
            m_search.updateReplacement(bytes.text(3));
            if (const std::optional<QString> replaced = m_search.replaceCurrent(m_editor.text()))
                setText(*replaced);
            showMatches();
            break;
        case 13: // replace all
            m_search.updateReplacement(bytes.text(3));
            if (const std::optional<ReplaceResult> result =
                    m_search.replaceAllMatches(m_editor.text()))
                setText(result->text);
            showMatches();
            break;
        case 14:
            m_search.hide();
            showMatches();
            break;
        case 15:
            if (bytes.next() % 4 == 0) {
                m_editor.newDocument();
                m_reference = Reference();
            }
            break;
        }
    }

    void check()
    {
        const QString &text = m_reference.text;
        FUZZ_CHECK(m_editor.text() == text);
        FUZZ_CHECK(m_editor.document().content == text);
        FUZZ_CHECK(m_editor.canUndo() == !m_reference.undo.empty());
        FUZZ_CHECK(m_editor.canRedo() == !m_reference.redo.empty());
        FUZZ_CHECK(m_editor.document().isModified == m_reference.modified);
        FUZZ_CHECK(m_editor.isMenksoftEncoding() == holdsMenksoft(text));
        FUZZ_CHECK(m_editor.textStats() == countsOf(text));

        const TextSelection selection = controller().selection();
        FUZZ_CHECK(!selection.isValid() || selection.end() <= text.size());

        // The matches highlighted are the search's, in order and inside the text they were
        // found in; the pieces highlighted cover the text once, whatever edits came since.
        const QList<SearchMatch> &matches = m_search.matches();
        FUZZ_CHECK(controller().matches()
                   == (m_search.isVisible() ? matches : QList<SearchMatch>()));
        FUZZ_CHECK(m_search.currentIndex() >= -1 && m_search.currentIndex() < matches.size());
        FUZZ_CHECK(matches.isEmpty() == (m_search.currentIndex() == -1));
        for (qsizetype i = 0; i < matches.size(); ++i) {
            FUZZ_CHECK(matches[i].start < matches[i].end);
            FUZZ_CHECK(i == 0 || matches[i - 1].start < matches[i].start);
        }
        int covered = 0;
        for (const HighlightSegment &segment : controller().highlightSegments()) {
            FUZZ_CHECK(segment.start == covered && segment.end > segment.start);
            covered = segment.end;
        }
        FUZZ_CHECK(covered == text.size());
    }

    NoDialogs m_dialogs;
    NoSharing m_sharing;
    FileService m_files;
    EditorProvider m_editor;
    SearchProvider m_search;
    Reference m_reference;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Bytes bytes(data, size);
    EditorDriver driver;
    driver.run(bytes);
    return 0;
}
