/*
 * Joins the file dialogs, NativeFileIO and TextEncodingService into open and save operations.
 * Opening picks or takes a path, reads the raw bytes, then decodes them, returning the text with
 * its encoding, line-ending style and file stamp. Saving either writes straight to a known path or
 * asks the save dialog first. Both paths end in write, which encodes with the given format and
 * hands the bytes and the keep folder to NativeFileIO. Failures come back as FileError values and
 * are never thrown.
 */
#include "services/file_service.h"

#include "models/document.h"
#include "services/file_dialogs.h"
#include "services/native_file_io.h"

#include <QDebug>

namespace quilvane {

namespace {

const QString saveDialogTitle = QStringLiteral("ᠬᠠᠳᠠᠭᠠᠯᠠᠬᠤ");
const QString defaultSaveName = QStringLiteral("ᠨᠡᠷᠡᠢᠳᠦᠯ_ᠦᠭᠡᠢ.txt");

void logDebug(const QString &line)
{
    qDebug().noquote() << line;
}

void logWarning(const QString &line)
{
    qWarning().noquote() << line;
}

// Callers may pass null when they do not want the error.
void report(FileError *out, const FileError &error)
{
    if (out)
        *out = error;
}

// Shared by openFile and readFile, which differ only in the log prefix. Running out of memory
// while decoding becomes an outOfMemory error instead of escaping.
std::optional<FileOpenResult> decodeFile(const QString &path, const QString &logPrefix,
                                         FileError *error)
{
    ReadResult read = NativeFileIO::read(path);
    if (read.error) {
        logWarning(logPrefix + read.error.detail);
        report(error, read.error);
        return std::nullopt;
    }
    try {
        DecodedContent decoded = TextEncodingService::decode(*read.bytes);
        read.bytes.reset(); // the bytes are not needed once the text is there
        return FileOpenResult{std::move(decoded.text), path,
                              decoded.encoding,        decoded.firstInvalidOffset,
                              decoded.usesCrLf,        read.stamp};
    } catch (const std::bad_alloc &) {
        const FileError outOfMemory{FileFailure::outOfMemory,
                                    QStringLiteral("out of memory decoding ") + path};
        logWarning(logPrefix + outOfMemory.detail);
        report(error, outOfMemory);
        return std::nullopt;
    }
}

} // namespace

FileService::FileService(FileDialogs &dialogs, QString keepFolder)
    : m_dialogs(dialogs), m_keepFolder(std::move(keepFolder))
{
}

std::optional<FileOpenResult> FileService::openFile(FileError *error, QString *chosenPath)
{
    const std::optional<QString> path = m_dialogs.pickFileToOpen({QStringLiteral("txt")});
    // An empty path counts as a cancel.
    if (!path || path->isEmpty()) {
        report(error, {FileFailure::cancelled, {}});
        return std::nullopt;
    }
    if (chosenPath)
        *chosenPath = *path;
    return decodeFile(*path, QStringLiteral("FileService.openFile 错误: "), error);
}

std::optional<FileOpenResult> FileService::readFile(const QString &path, FileError *error)
{
    return decodeFile(path, QStringLiteral("FileService.readFile 错误: "), error);
}

SaveResult FileService::save(const QString &text, const std::optional<QString> &path,
                             const SaveFormat &format)
{
    // A missing or empty path turns a save into a save-as, so an untitled document gets the
    // dialog.
    if (!path || path->isEmpty())
        return saveAs(text, path, format);
    return write(*path, text, format);
}

SaveResult FileService::saveAs(const QString &text, const std::optional<QString> &suggestedPath,
                               const SaveFormat &format)
{
    QString proposed = suggestedPath.value_or(QString());
    // When lastPathPiece finds no name in the suggestion, the default name is proposed instead.
    if (lastPathPiece(proposed).isEmpty())
        proposed = defaultSaveName;
    const std::optional<QString> path = m_dialogs.pickFileToSave(saveDialogTitle, proposed);
    if (!path || path->isEmpty()) {
        logDebug(QStringLiteral("FileService.saveAs: 用户取消了保存对话框"));
        return SaveResult::failed({FileFailure::cancelled, {}});
    }
    // Only this path logs the outcome here; the plain save leaves logging to
    // NativeFileIO::writeFile.
    SaveResult result = write(*path, text, format);
    if (result.success)
        logDebug(QStringLiteral("FileService.saveAs: Picker完成保存: ") + *path);
    else
        logWarning(QStringLiteral("FileService.saveAs 错误: ") + result.error.detail);
    return result;
}

SaveResult FileService::write(const QString &path, const QString &text, const SaveFormat &format)
{
    try {
        const EncodedText encoded =
            TextEncodingService::encode(text, format.encoding, format.usesCrLf);
        const WriteResult written = NativeFileIO::writeFile(path, encoded.bytes, m_keepFolder);
        if (!written.ok())
            return SaveResult::failed(written.error);
        // The reported encoding comes from the encoder's result, not from format.
        return {true, path, {}, encoded.encoding, written.stamp};
    } catch (const std::bad_alloc &) {
        // Encoding or writing a large text can exhaust memory; that becomes a returned failure.
        return SaveResult::failed({FileFailure::outOfMemory, QStringLiteral("out of memory")});
    }
}

} // namespace quilvane
