#include "providers/editor_provider.h"

#include "code_conversion/menksoft/menksoft_to_unicode.h"
#include "code_conversion/unicode/unicode_to_menksoft.h"
#include "providers/highlight_text_editing_controller.h"
#include "services/file_service.h"
#include "services/native_file_io.h"
#include "services/search_service.h"
#include "services/share_facility.h"
#include "vertical_text/editing/focus_node.h"

#include <QDebug>
#include <QDir>

#include <algorithm>

namespace quilvane {

namespace {

const QString shareFallbackName = QStringLiteral("ᠪᠢᠴᠢᠭ᠌.txt");

std::u16string_view toU16View(const QString &text)
{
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
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() >= 0xE000 && c.unicode() <= 0xE7FF;
    });
}

EditorProvider::EditorProvider(FileService &fileService, ShareFacility &shareFacility,
                               QObject *parent)
    : QObject(parent),
      m_fileService(fileService),
      m_shareFacility(shareFacility),
      m_controller(std::make_unique<HighlightTextEditingController>()),
      m_focusNode(std::make_unique<FocusNode>(QStringLiteral("VerticalEditor"))),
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
    explicit ListeningPause(EditorProvider &editor) : m_editor(editor) { m_editor.stopListening(); }
    ~ListeningPause() { m_editor.listen(); }
    ListeningPause(const ListeningPause &) = delete;
    ListeningPause &operator=(const ListeningPause &) = delete;

private:
    EditorProvider &m_editor;
};

void EditorProvider::listen()
{
    if (!m_listening)
        m_listening = connect(m_controller.get(), &TextEditingController::changed, this,
                              &EditorProvider::onTextChanged);
}

void EditorProvider::stopListening()
{
    disconnect(m_listening);
    m_listening = {};
}

void EditorProvider::adoptText(const QString &text)
{
    m_document.content = text;
    m_document.isModified = true;
    m_isMenksoftEncoding = containsMenksoft(text);
    m_textStats = SearchService::getTextStats(text);
}

// Every change of the text is one undo step; changes of selection, composing range or
// highlights alone leave the text equal to the document and record nothing.
void EditorProvider::onTextChanged()
{
    const QString newText = m_controller->text();
    if (newText == m_document.content)
        return;
    const EditHistory::Change change = m_history.record(m_document.content, newText);
    // Whether the text holds Menksoft codes follows from what the edit took out and put in; the
    // whole text is searched again only when the codes taken out may have been its last ones.
    const bool removedMenksoft = containsMenksoft(change.removed);
    const bool insertedMenksoft =
        containsMenksoft(QStringView(newText).sliced(change.start, change.insertedLength));
    const bool wasMenksoft = m_isMenksoftEncoding;
    m_document.content = newText;
    m_document.isModified = true;
    m_isMenksoftEncoding = insertedMenksoft || (wasMenksoft && !removedMenksoft)
                           || (removedMenksoft && containsMenksoft(newText));
    m_textStats = SearchService::textStatsAfterEdit(m_textStats, newText, change.start,
                                                    change.insertedLength, change.removed);
    emit changed();
}

void EditorProvider::undo()
{
    if (m_history.canUndo())
        applyText(m_history.undo(m_controller->text()));
}

void EditorProvider::redo()
{
    if (m_history.canRedo())
        applyText(m_history.redo(m_controller->text()));
}

void EditorProvider::applyText(const QString &text)
{
    {
        ListeningPause pause(*this);
        m_controller->setText(text);
        adoptText(text);
    }
    emit changed();
}

void EditorProvider::setText(const QString &text)
{
    {
        ListeningPause pause(*this);
        m_history.record(m_controller->text(), text);
        const int caret = m_controller->selection().baseOffset;
        m_controller->setText(text);
        adoptText(text);
        m_controller->setSelection(
            TextSelection::collapsed(std::clamp(caret, 0, int(text.size()))));
    }
    emit changed();
}

void EditorProvider::newDocument()
{
    replaceDocument(Document());
}

bool EditorProvider::loadDocument(const std::optional<FileOpenResult> &result)
{
    if (!result)
        return false;
    replaceDocument(Document{result->text, result->path, result->encoding, false});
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
        m_history.clear();
    }
    emit changed();
}

bool EditorProvider::openFile()
{
    return loadDocument(m_fileService.openFile());
}

bool EditorProvider::openFilePath(const QString &path)
{
    return loadDocument(m_fileService.readFile(path));
}

bool EditorProvider::finishSave(const SaveResult &result)
{
    if (!result.success)
        return false;
    if (result.path)
        m_document.filePath = result.path;
    m_document.isModified = false;
    m_document.encoding = encodingUtf8;
    emit changed();
    return true;
}

bool EditorProvider::save()
{
    return finishSave(m_fileService.save(m_controller->text(), m_document.filePath));
}

bool EditorProvider::saveAs()
{
    return finishSave(m_fileService.saveAs(m_controller->text()));
}

void EditorProvider::shareAsFile()
{
    const QString text = m_controller->text();
    if (text.isEmpty())
        return;
    // The name is a single path piece. The copy goes to this program's private folder in the
    // temporary directory: in the shared folder itself, another user could plant a link at the
    // name and have the text written over a file of this user's.
    QString name = m_document.filePath ? m_document.fileName() : shareFallbackName;
    if (name.isEmpty() || name == u"." || name == u"..")
        name = shareFallbackName;
    QString error;
    const std::optional<QString> path = NativeFileIO::writeTemporaryCopy(name, text, &error);
    if (!path || !m_shareFacility.shareFile(*path, name, &error))
        qWarning().noquote() << QStringLiteral("Share failed: ") + error;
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
    m_focusNode->requestFocus();
}

} // namespace quilvane
