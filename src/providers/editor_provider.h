#pragma once

#include "models/document.h"
#include "models/text_stats.h"
#include "providers/edit_history.h"
#include "services/file_service.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace quilvane {

class FocusNode;
class HighlightTextEditingController;
class ShareFacility;

// Owns the open document and everything that edits it: the text controller both editor fields
// share, the editor's focus node, the undo and redo history of the text, the Menksoft flag and
// the active font. Every operation that changes something emits changed() once at its end.
// The file service and share facility are not owned and must outlive this object.
class EditorProvider : public QObject {
    Q_OBJECT

public:
    static constexpr int maxUndoEntries = 100;

    // Fonts for text in standard (Unicode) encoding, in menu order; the first is the default.
    static QStringList standardFonts();
    static QString menksoftFont(); // "MenksoftHara"

    EditorProvider(FileService &fileService, ShareFacility &shareFacility,
                   QObject *parent = nullptr);
    ~EditorProvider() override;

    HighlightTextEditingController &controller() const { return *m_controller; }
    FocusNode &focusNode() const { return *m_focusNode; }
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
    // Let the user pick a file / load the file at `path`; true when a document was loaded.
    // On false the current document is untouched.
    bool openFile();
    bool openFilePath(const QString &path);
    // True when the text was written; on false the document is untouched.
    bool save();
    bool saveAs();
    // Writes the text to a file in this program's private folder in the temporary directory
    // (NativeFileIO::writeTemporaryCopy) and hands it to the share facility.
    void shareAsFile();
    // Only standard-encoding fonts are taken; notifies in every case.
    void setActiveFont(const QString &name);
    void convertToMenksoft();
    void convertToUnicode();
    void requestFocus();

    // True when the text holds a code unit of the Menksoft range U+E000..U+E7FF.
    static bool containsMenksoft(QStringView text);

signals:
    void changed();

private:
    // Keeps the provider from hearing its own changes of the controller while it lives.
    class ListeningPause;

    void onTextChanged();
    // Makes `text` the document's content, as the controller now holds it.
    void adoptText(const QString &text);
    void applyText(const QString &text);
    void listen();
    void stopListening();
    bool loadDocument(const std::optional<FileOpenResult> &result);
    // A new or opened document: nothing to undo, not modified.
    void replaceDocument(Document document);
    bool finishSave(const SaveResult &result);

    FileService &m_fileService;
    ShareFacility &m_shareFacility;
    std::unique_ptr<HighlightTextEditingController> m_controller;
    std::unique_ptr<FocusNode> m_focusNode;
    Document m_document;
    EditHistory m_history{maxUndoEntries};
    bool m_isMenksoftEncoding = false;
    TextStats m_textStats;
    QString m_activeFont;
    QMetaObject::Connection m_listening;
};

} // namespace quilvane
