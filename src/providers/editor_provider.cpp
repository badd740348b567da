#include "providers/editor_provider.h"

#include "code_conversion/menksoft/menksoft_to_unicode.h"
#include "code_conversion/unicode/unicode_to_menksoft.h"
#include "providers/highlight_text_editing_controller.h"
#include "services/file_service.h"
#include "services/native_file_io.h"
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

bool EditorProvider::containsMenksoft(const QString &text)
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

// Every change of the text is one undo step; changes of selection, composing range or
// highlights alone leave the text equal to the document and record nothing.
void EditorProvider::onTextChanged()
{
    const QString newText = m_controller->text();
    if (newText == m_document.content)
        return;
    if (newText != m_lastText) {
        pushUndo(m_lastText);
        m_lastText = newText;
        m_redoStack.clear();
    }
    m_document.content = newText;
    m_document.isModified = true;
    m_isMenksoftEncoding = containsMenksoft(newText);
    emit changed();
}

void EditorProvider::pushUndo(const QString &text)
{
    m_undoStack.append(text);
    if (m_undoStack.size() > maxUndoEntries)
        m_undoStack.removeFirst();
}

void EditorProvider::undo()
{
    if (m_undoStack.isEmpty())
        return;
    m_redoStack.append(m_controller->text());
    applyText(m_undoStack.takeLast());
}

void EditorProvider::redo()
{
    if (m_redoStack.isEmpty())
        return;
    m_undoStack.append(m_controller->text());
    applyText(m_redoStack.takeLast());
}

void EditorProvider::applyText(const QString &text)
{
    stopListening();
    m_controller->setText(text);
    m_document.content = text;
    m_lastText = text;
    m_document.isModified = true;
    m_isMenksoftEncoding = containsMenksoft(text);
    listen();
    emit changed();
}

void EditorProvider::setText(const QString &text)
{
    stopListening();
    pushUndo(m_controller->text());
    m_redoStack.clear();
    const int caret = m_controller->selection().baseOffset;
    m_controller->setText(text);
    m_document.content = text;
    m_lastText = text;
    m_document.isModified = true;
    m_isMenksoftEncoding = containsMenksoft(text);
    m_controller->setSelection(TextSelection::collapsed(std::clamp(caret, 0, int(text.size()))));
    listen();
    emit changed();
}

void EditorProvider::newDocument()
{
    stopListening();
    m_document = Document();
    m_controller->setText(QString());
    m_lastText.clear();
    m_undoStack.clear();
    m_redoStack.clear();
    m_isMenksoftEncoding = false;
    listen();
    emit changed();
}

bool EditorProvider::loadDocument(const std::optional<FileOpenResult> &result)
{
    if (!result)
        return false;
    stopListening();
    m_document = Document{result->text, result->path, result->encoding, false};
    m_controller->setText(result->text);
    m_isMenksoftEncoding = containsMenksoft(result->text);
    m_lastText = result->text;
    m_undoStack.clear();
    m_redoStack.clear();
    listen();
    emit changed();
    return true;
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
