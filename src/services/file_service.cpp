#include "services/file_service.h"

#include "models/document.h"
#include "services/file_dialogs.h"
#include "services/native_file_io.h"

#include <QDebug>
#include <QStringDecoder>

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

// Strict UTF-8: any malformed sequence fails. A leading U+FEFF is kept as a character.
std::optional<QString> decodeUtf8Strictly(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless
                                                       | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Units are taken as they are; unpaired surrogates are kept. A trailing odd byte is ignored.
QString decodeUtf16(QByteArrayView bytes, bool littleEndian)
{
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < units; ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        out[i] = littleEndian ? char16_t(first | (second << 8)) : char16_t((first << 8) | second);
    }
    return text;
}

} // namespace

FileService::FileService(FileDialogs &dialogs) : m_dialogs(dialogs) {}

std::optional<DecodedContent> FileService::decodeBytes(const QByteArray &bytes, QString *error)
{
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) {
        if (auto text = decodeUtf8Strictly(view.sliced(3)))
            return DecodedContent{*text, encodingUtf8Bom};
        if (error)
            *error = QStringLiteral("invalid UTF-8 data after the byte-order mark");
        return std::nullopt;
    }
    if (view.startsWith("\xFF\xFE"))
        return DecodedContent{decodeUtf16(view.sliced(2), true), encodingUtf16Le};
    if (view.startsWith("\xFE\xFF"))
        return DecodedContent{decodeUtf16(view.sliced(2), false), encodingUtf16Be};
    if (auto text = decodeUtf8Strictly(view))
        return DecodedContent{*text, encodingUtf8};
    return DecodedContent{QString::fromLatin1(bytes), encodingLatin1};
}

bool FileService::isTemporaryPath(const QString &path)
{
    return path.contains(QStringLiteral("/Inbox/")) || path.contains(QStringLiteral("/tmp/"))
        || path.contains(QStringLiteral("/cache/"));
}

std::optional<FileOpenResult> FileService::openFile()
{
    const std::optional<QString> path = m_dialogs.pickFileToOpen({QStringLiteral("txt")});
    if (!path || path->isEmpty())
        return std::nullopt;
    const QString logPrefix = QStringLiteral("FileService.openFile 错误: ");
    QString error;
    const std::optional<QByteArray> bytes = NativeFileIO::readBytes(*path, &error);
    if (!bytes) {
        logWarning(logPrefix + error);
        return std::nullopt;
    }
    const std::optional<DecodedContent> decoded = decodeBytes(*bytes, &error);
    if (!decoded) {
        logWarning(logPrefix + error);
        return std::nullopt;
    }
    return FileOpenResult{decoded->text, *path, decoded->encoding};
}

std::optional<FileOpenResult> FileService::readFile(const QString &path)
{
    const std::optional<QByteArray> bytes = NativeFileIO::readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    QString error;
    const std::optional<DecodedContent> decoded = decodeBytes(*bytes, &error);
    if (!decoded) {
        logWarning(QStringLiteral("FileService.readFile 错误: ") + error);
        return std::nullopt;
    }
    return FileOpenResult{decoded->text, path, decoded->encoding};
}

SaveResult FileService::save(const QString &text, const std::optional<QString> &path)
{
    const bool temporary = path && isTemporaryPath(*path);
    // A write that fails has logged its cause; the user then picks another place.
    if (path && !path->isEmpty() && !temporary && NativeFileIO::writeFile(*path, text))
        return {true, *path};
    if (temporary)
        logDebug(QStringLiteral("FileService.save: 临时路径 ") + *path
                 + QStringLiteral("，转为另存为以确保持久化"));
    return saveAs(text, path);
}

SaveResult FileService::saveAs(const QString &text, const std::optional<QString> &suggestedName)
{
    QString proposed = suggestedName ? lastPathPiece(*suggestedName) : QString();
    if (proposed.isEmpty())
        proposed = defaultSaveName;
    const std::optional<QString> path = m_dialogs.pickFileToSave(saveDialogTitle, proposed);
    if (!path || path->isEmpty()) {
        logDebug(QStringLiteral("FileService.saveAs: 用户取消了保存对话框"));
        return {};
    }
    QString error;
    if (!NativeFileIO::writeUtf8(*path, text, &error)) {
        logWarning(QStringLiteral("FileService.saveAs 错误: ") + error);
        return {};
    }
    logDebug(QStringLiteral("FileService.saveAs: Picker完成保存: ") + *path);
    return {true, *path};
}

} // namespace quilvane
