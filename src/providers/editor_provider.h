#pragma once

#include "models/document.h"
#include "models/file_report.h"
#include "models/text_stats.h"
#include "services/file_service.h"
#include "vertical_text/editing/edit_history.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quilvane {

class HighlightTextEditingController;
class ShareFacility;

// Owns the open document and everything that edits it: the text controller both editor fields
// share, the undo and redo history of the text (the only one the editor
// has), the Menksoft flag and the active font. The document follows the controller edit by edit;
// a preedit the input method is still composing is shown but is not part of the document until
// it is committed. Every operation that changes something emits changed() once at its end.
// The file service and share facility are not owned and must outlive this object.
class EditorProvider : public QObject {
    Q_OBJECT

public:
    static constexpr int maxUndoEntries = 100;

    // How the file at the document's path differs from the one it last read or wrote.
    enum class DiskChange { none, changed, removed };

    // Fonts for text in standard (Unicode) encoding, in menu order; the first is the default.
    static QStringList standardFonts();
    static QString menksoftFont(); // "MenksoftHara"

    // `historyClock` tells the history when typing paused (unset: the steady clock).
    EditorProvider(FileService &fileService, ShareFacility &shareFacility,
                   QObject *parent = nullptr, EditHistory::Clock historyClock = {});
    ~EditorProvider() override;

    HighlightTextEditingController &controller() const { return *m_controller; }
    const Document &document() const { return m_document; }

    QString text() const;
    QString displayTitle() const { return m_document.displayTitle(); }
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    const EditHistory &history() const { return m_history; }
    bool isMenksoftEncoding() const { return m_isMenksoftEncoding; }
    // Characters, words and lines of the text, kept up to date edit by edit.
    const TextStats &textStats() const { return m_textStats; }
    const QString &activeFont() const { return m_activeFont; }

    void undo();
    void redo();
    // Replaces the whole text as one undoable step; the caret stays at its offset, clamped to
    // the new text.
    void setText(const QString &text);
    void newDocument();
    // A document brought back after a crash: its text, unsaved, belonging to `filePath`.
    void restoreUnsaved(const QString &text, const std::optional<QString> &filePath,
                        const QString &encoding, bool usesCrLf);
    // Let the user pick a file / load the file at `path`; true when a document was loaded.
    // On false the current document is untouched.
    bool openFile();
    bool openFilePath(const QString &path);
    // True when the text was written, in the document's encoding, to the file it came from;
    // an untitled document goes through the save dialog. On false the document is untouched
    // and, unless the user cancelled a dialog, fileReport() says why.
    bool save();
    // Asks for a path, starting at the document's own folder and name.
    bool saveAs();
    // The encoding the next save uses; marks the document modified when it changes.
    void setSaveEncoding(const QString &encoding);

    // Whether another program changed or removed the document's file since it was read or
    // written here; none for an untitled document.
    DiskChange diskChange() const;
    // The user keeps this text over the change on disk: the file as it is now becomes the
    // one the document knows, so it is not reported again.
    void keepDiskChange();
    // Asked before a save would write over a file changed on disk; false stops the save.
    // Without a check such a save goes ahead.
    void setOverwriteCheck(std::function<bool(const QString &path)> check);
    // Writes the text to a file in this program's private folder in the temporary directory
    // (NativeFileIO::writeTemporaryCopy) and hands it to the share facility.
    void shareAsFile();
    // Only standard-encoding fonts are taken; notifies in every case.
    void setActiveFont(const QString &name);
    void convertToMenksoft();
    void convertToUnicode();
    // Asks the view that shows the text for Qt's keyboard focus (focusRequested()).
    void requestFocus();

    // True when the text holds a code unit of the Menksoft range U+E000..U+E7FF.
    static bool containsMenksoft(QStringView text);

signals:
    void changed();
    // The editor's text field should take the keyboard focus.
    void focusRequested();
    // A failure of open, save or share, or a notice about how a file was read or written.
    void fileReport(const FileReport &report);
    // The document was written to a path the user chose in the save dialog.
    void savedAs(const QString &path);

private:
    // Keeps the provider from hearing its own changes of the controller while it lives.
    class ListeningPause;

    void onEdited(const Edit &edit);
    void onValueChanged();
    // Records `edit` of the controller's text as an undo step and applies it to the document.
    void recordEdit(const Edit &edit);
    // Brings the document's text, flags and counts up to `edit`, already applied to the
    // controller's text.
    void applyToDocument(const Edit &edit);
    // Applies an edit from the history to the controller and the document.
    void applyHistoryEdit(const std::optional<Edit> &edit);
    void listen();
    void stopListening();
    bool loadDocument(const std::optional<FileOpenResult> &result, const FileError &error,
                      const QString &path);
    // A new or opened document: nothing to undo, not modified.
    void replaceDocument(Document document);
    bool finishSave(const SaveResult &result, FileReport::Kind failureKind);
    SaveFormat saveFormat() const;

    FileService &m_fileService;
    ShareFacility &m_shareFacility;
    std::unique_ptr<HighlightTextEditingController> m_controller;
    Document m_document;
    EditHistory m_history;
    bool m_isMenksoftEncoding = false;
    TextStats m_textStats;
    QString m_activeFont;
    QMetaObject::Connection m_listening;
    QMetaObject::Connection m_listeningToValue;
    // The controller holds a preedit the document does not: it is reconciled at the commit.
    bool m_composing = false;
    TextSelection m_lastSelection; // as of the latest change the history saw
    std::function<bool(const QString &path)> m_overwriteCheck;
};

} // namespace quilvane
