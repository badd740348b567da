/*
 * Keeps a Document in step with the editing controller. The controller's edit signals become
 * history steps and are applied to the document's own copy of the text, where the Menksoft flag
 * and the text counts are updated from the edit alone. Changes the provider makes itself (undo,
 * redo, setText, new or opened documents) run inside a ListeningPause, so the controller's signals
 * do not record them a second time. A composition the input method is still editing is held back
 * and recorded as one typing edit when it ends. Open, save and share go through the file service,
 * and their failures and notices leave as fileReport signals.
 */
#include "providers/editor_provider.h"

#include "code_conversion/menksoft/menksoft_to_unicode.h"
#include "code_conversion/unicode/unicode_to_menksoft.h"
#include "providers/highlight_text_editing_controller.h"
#include "services/file_service.h"
#include "services/native_file_io.h"
#include "services/search_service.h"
#include "services/share_facility.h"

#include <QDebug>
#include <QDir>

#include <algorithm>

namespace quilvane {

namespace {

// Used when the document has no path or its name is empty, "." or "..".
const QString shareFallbackName = QStringLiteral("ᠪᠢᠴᠢᠭ᠌.txt");

std::u16string_view toU16View(const QString &text)
{
    // Views QString's UTF-16 storage as char16_t without copying; it is valid only while `text`
    // lives unchanged.
    return {reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())};
}

} // namespace

QStringList EditorProvider::standardFonts()
{
    return {QStringLiteral("OyunHaraTig"), QStringLiteral("OyunAgulaTig")};
}

QString EditorProvider::menksoftFont()
{
    return QStringLiteral("MenksoftHara");
}

bool EditorProvider::containsMenksoft(QStringView text)
{
    // Both ends count: U+E000 and U+E7FF are Menksoft, U+E800 is not.
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0xE000 && c.unicode() <= 0xE7FF; });
}

EditorProvider::EditorProvider(FileService &fileService, ShareFacility &shareFacility,
                               QObject *parent, EditHistory::Clock historyClock)
    : QObject(parent), m_fileService(fileService), m_shareFacility(shareFacility),
      m_controller(std::make_unique<HighlightTextEditingController>()),
      m_history(maxUndoEntries, EditHistory::unlimitedBytes, std::move(historyClock)),
      m_activeFont(standardFonts().constFirst())
{
    listen();
}

EditorProvider::~EditorProvider()
{
    stopListening();
}

QString EditorProvider::text() const
{
    return m_controller->text();
}

class EditorProvider::ListeningPause {
public:
    // Restarts listening on the way out of the scope even when an exception leaves it, as
    // bad_alloc can in replaceDocument.
    explicit ListeningPause(EditorProvider &editor) : m_editor(editor) { m_editor.stopListening(); }
    ~ListeningPause() { m_editor.listen(); }
    ListeningPause(const ListeningPause &) = delete;
    ListeningPause &operator=(const ListeningPause &) = delete;

private:
    EditorProvider &m_editor;
};

void EditorProvider::listen()
{
    // Without this check a second call would connect onEdited twice and record every edit twice.
    if (m_listening)
        return;
    m_listening = connect(m_controller.get(), &TextEditingController::edited, this,
                          &EditorProvider::onEdited);
    m_listeningToValue = connect(m_controller.get(), &TextEditingController::changed, this,
                                 &EditorProvider::onValueChanged);
}

void EditorProvider::stopListening()
{
    disconnect(m_listening);
    disconnect(m_listeningToValue);
    m_listening = {};
    m_listeningToValue = {};
}

namespace {

bool isComposing(const TextEditingValue &value)
{
    // A valid, non-empty composing range means the controller is showing a preedit.
    return value.composing.isValid() && !value.composing.isCollapsed();
}

} // namespace

void EditorProvider::onEdited(const Edit &edit)
{
    // Once composition starts, every edit is skipped until it ends; the document keeps the text
    // from before the preedit, and onValueChanged records the net difference.
    if (m_composing || isComposing(m_controller->value())) {
        m_composing = true;
        return;
    }
    recordEdit(edit);
}

// A composition that ended is reconciled once, by comparison: what the input method committed
// (nothing, after Escape) is one typing edit of the document. A change of the selection alone
// ends the step that typing was adding to.
void EditorProvider::onValueChanged()
{
    const TextEditingValue &value = m_controller->value();
    if (m_composing && !isComposing(value)) {
        m_composing = false;
        // Compared with the document's text, which never took the preedit, and the selection as of
        // the last recorded change, so only what was committed counts.
        Edit edit = Edit::between({m_document.content, m_lastSelection, {}}, value);
        edit.kind = EditKind::typing;
        // After Escape the text equals the document's and nothing is recorded.
        if (edit.changesText())
            recordEdit(edit);
        return;
    }
    if (value.selection != m_lastSelection) {
        m_history.seal();
        m_lastSelection = value.selection;
    }
}

void EditorProvider::recordEdit(const Edit &edit)
{
    // The removed text must be read from the document before applyToDocument changes it.
    m_history.record(edit, m_document.content.mid(edit.start, edit.removedLength));
    applyToDocument(edit);
    emit changed();
}

void EditorProvider::applyToDocument(const Edit &edit)
{
    const QString removed = m_document.content.mid(edit.start, edit.removedLength);
    edit.applyTo(m_document.content);
    const QString &newText = m_document.content;
    // Whether the text holds Menksoft codes follows from what the edit took out and put in; the
    // whole text is searched again only when the codes taken out may have been its last ones.
    const bool removedMenksoft = containsMenksoft(removed);
    const bool insertedMenksoft = containsMenksoft(edit.inserted);
    const bool wasMenksoft = m_isMenksoftEncoding;
    m_document.isModified = true;
    // Inserted codes make it true without a scan; if it was true and nothing Menksoft was removed
    // it stays true; only removing Menksoft codes, with none inserted, scans the whole new text.
    m_isMenksoftEncoding = insertedMenksoft || (wasMenksoft && !removedMenksoft)
                           || (removedMenksoft && containsMenksoft(newText));
    // Counts are updated from the edited range and the removed text instead of recounting the
    // document.
    m_textStats = SearchService::textStatsAfterEdit(m_textStats, newText, edit.start,
                                                    edit.insertedLength(), removed);
    // Records the selection the edit itself left, so onValueChanged does not take it for a
    // separate move and seal the step.
    m_lastSelection = m_controller->selection();
}

void EditorProvider::undo()
{
    applyHistoryEdit(m_history.undo(m_document.content));
}

void EditorProvider::redo()
{
    applyHistoryEdit(m_history.redo(m_document.content));
}

// The caret lands at the end of the restored text, so typing goes on where the change was.
void EditorProvider::applyHistoryEdit(const std::optional<Edit> &edit)
{
    if (!edit)
        return;
    {
        ListeningPause pause(*this);
        m_composing = false;
        // Resets the controller to the document's text, dropping any preedit, because the history
        // edit's offsets refer to that text.
        m_controller->setValue({m_document.content, m_controller->selection(), {}});
        m_controller->applyEdit(*edit);
        applyToDocument(*edit);
    }
    emit changed();
}

void EditorProvider::setText(const QString &text)
{
    {
        ListeningPause pause(*this);
        m_composing = false;
        m_controller->setValue({m_document.content, m_controller->selection(), {}});
        // Clamped below: a caret at 10 with a new text of length 4 lands at 4.
        const int caret = m_controller->selection().baseOffset;
        Edit edit = Edit::between(
            m_controller->value(),
            {text, TextSelection::collapsed(std::clamp(caret, 0, int(text.size()))), {}});
        // The whole-text change goes through the history as one step, read from the document
        // before it changes.
        m_history.record(edit, m_document.content.mid(edit.start, edit.removedLength));
        m_controller->applyEdit(edit);
        applyToDocument(edit);
    }
    emit changed();
}

void EditorProvider::newDocument()
{
    replaceDocument(Document());
}

void EditorProvider::restoreUnsaved(const QString &text, const std::optional<QString> &filePath,
                                    const QString &encoding, bool usesCrLf)
{
    // The stamp stays unknown: whatever the file holds now was not what this text came from.
    replaceDocument(Document{text, filePath, encoding, true, usesCrLf, std::nullopt});
}

bool EditorProvider::loadDocument(const std::optional<FileOpenResult> &result,
                                  const FileError &error, const QString &path)
{
    if (!result) {
        if (error.failure != FileFailure::cancelled)
            emit fileReport(FileReport::failure(FileReport::Kind::openFailed, path, error));
        return false;
    }
    // Building the document and its counts for a large text can run out of memory.
    try {
        replaceDocument(Document{result->text, result->path, result->encoding, false,
                                 result->usesCrLf, result->stamp});
    } catch (const std::bad_alloc &) {
        // The text was read but there is no memory to show it; an empty document is the
        // state that surely fits.
        replaceDocument(Document());
        emit fileReport(FileReport::failure(
            FileReport::Kind::openFailed, result->path,
            {FileFailure::outOfMemory, QStringLiteral("out of memory showing the text")}));
        return false;
    }
    // A load with invalid bytes still succeeds; the notice goes out after the document is shown.
    if (result->firstInvalidOffset >= 0)
        emit fileReport({FileReport::Kind::invalidBytes,
                         result->path,
                         {},
                         result->encoding,
                         result->firstInvalidOffset});
    return true;
}

void EditorProvider::replaceDocument(Document document)
{
    {
        ListeningPause pause(*this);
        m_document = std::move(document);
        // A document opens at its start, so only its first columns need laying out at once.
        m_controller->setValue(
            {m_document.content, TextSelection::collapsed(0), TextRange::empty()});
        m_isMenksoftEncoding = containsMenksoft(m_document.content);
        m_textStats = SearchService::getTextStats(m_document.content);
        // The old history refers to another text, so it cannot be undone into this one.
        m_history.clear();
        m_composing = false;
        m_lastSelection = m_controller->selection();
    }
    emit changed();
}

bool EditorProvider::openFile()
{
    FileError error;
    QString path;
    const std::optional<FileOpenResult> result = m_fileService.openFile(&error, &path);
    return loadDocument(result, error, path);
}

bool EditorProvider::openFilePath(const QString &path)
{
    FileError error;
    return loadDocument(m_fileService.readFile(path, &error), error, path);
}

SaveFormat EditorProvider::saveFormat() const
{
    return {m_document.encoding, m_document.usesCrLf};
}

bool EditorProvider::finishSave(const SaveResult &result, FileReport::Kind failureKind)
{
    if (!result.success) {
        if (result.error.failure != FileFailure::cancelled)
            emit fileReport(FileReport::failure(
                failureKind, m_document.filePath.value_or(QString()), result.error));
        return false;
    }
    // True for an untitled document too: its path was none and the result names one.
    const bool chosenInDialog = result.path && result.path != m_document.filePath;
    // Kept before the result's encoding replaces it below, so the notice can name the encoding
    // that was asked for.
    const QString asked = m_document.encoding;
    if (result.path)
        m_document.filePath = result.path;
    m_document.isModified = false;
    // Typing after a save starts a step of its own, so undo can always come back to the text
    // that was saved.
    m_history.seal();
    // The result's encoding can differ from the one asked for, when that one could not hold the
    // text.
    m_document.encoding = result.encoding;
    m_document.stamp = result.stamp;
    emit changed();
    if (result.encoding != asked)
        emit fileReport(
            {FileReport::Kind::savedInOtherEncoding, *m_document.filePath, {}, asked, -1});
    if (chosenInDialog)
        emit savedAs(*m_document.filePath);
    return true;
}

EditorProvider::DiskChange EditorProvider::diskChange() const
{
    // An untitled document or one without a stamp, such as a restored one, is never reported.
    if (!m_document.filePath || !m_document.stamp)
        return DiskChange::none;
    const std::optional<FileStamp> now = NativeFileIO::stampOf(*m_document.filePath);
    // Any path that yields no stamp counts as removed.
    if (!now)
        return DiskChange::removed;
    return *now == *m_document.stamp ? DiskChange::none : DiskChange::changed;
}

void EditorProvider::keepDiskChange()
{
    if (m_document.filePath)
        m_document.stamp = NativeFileIO::stampOf(*m_document.filePath);
}

void EditorProvider::setOverwriteCheck(std::function<bool(const QString &path)> check)
{
    m_overwriteCheck = std::move(check);
}

bool EditorProvider::save()
{
    // Only a changed file is asked about; a removed one, or an untitled document, is saved without
    // the check.
    if (m_overwriteCheck && diskChange() == DiskChange::changed
        && !m_overwriteCheck(*m_document.filePath))
        return false;
    return finishSave(m_fileService.save(m_controller->text(), m_document.filePath, saveFormat()),
                      m_document.filePath ? FileReport::Kind::saveFailed
                                          : FileReport::Kind::saveAsFailed);
}

bool EditorProvider::saveAs()
{
    return finishSave(m_fileService.saveAs(m_controller->text(), m_document.filePath, saveFormat()),
                      FileReport::Kind::saveAsFailed);
}

void EditorProvider::setSaveEncoding(const QString &encoding)
{
    // An unknown name is ignored, and the same encoding does not mark the document modified.
    if (encoding == m_document.encoding || !TextEncodingService::encodings().contains(encoding))
        return;
    m_document.encoding = encoding;
    m_document.isModified = true;
    emit changed();
}

void EditorProvider::shareAsFile()
{
    const QString text = m_controller->text();
    // Empty text shares nothing and reports nothing.
    if (text.isEmpty())
        return;
    // The name is a single path piece. The copy goes to this program's private folder in the
    // temporary directory: in the shared folder itself, another user could plant a link at the
    // name and have the text written over a file of this user's.
    QString name = m_document.filePath ? m_document.fileName() : shareFallbackName;
    // A path ending in a separator gives an empty name, which also falls back.
    if (name.isEmpty() || name == u"." || name == u"..")
        name = shareFallbackName;
    QString error;
    const std::optional<QString> path = NativeFileIO::writeTemporaryCopy(name, text, &error);
    // Whichever step failed filled `error`, and the failure is reported once.
    if (!path || !m_shareFacility.shareFile(*path, name, &error)) {
        qWarning().noquote() << QStringLiteral("Share failed: ") + error;
        emit fileReport(
            FileReport::failure(FileReport::Kind::shareFailed, name, {FileFailure::other, error}));
    }
}

void EditorProvider::setActiveFont(const QString &name)
{
    if (standardFonts().contains(name))
        m_activeFont = name;
    emit changed();
}

void EditorProvider::convertToMenksoft()
{
    const QString current = text();
    // Going through setText makes the conversion one undoable step; empty text is left alone.
    if (!current.isEmpty())
        setText(QString::fromStdU16String(convertUnicodeToMenksoft(toU16View(current))));
}

void EditorProvider::convertToUnicode()
{
    const QString current = text();
    if (!current.isEmpty())
        setText(QString::fromStdU16String(convertMenksoftToUnicode(toU16View(current))));
}

void EditorProvider::requestFocus()
{
    emit focusRequested();
}

} // namespace quilvane
