/*
 * Turns a FileReport into one sentence for the window. The report's kind picks the template, the
 * file name comes from the path, and the cause comes from the error's failure code. Failures
 * without a fixed phrase fall back to the error's own detail text.
 */
#include "views/file_messages.h"

#include "models/document.h"

namespace quilvane {

namespace {

QString causeText(const FileError &error)
{
    // Known failures get a fixed phrase. none, cancelled and other fall through to the free detail
    // text.
    switch (error.failure) {
    case FileFailure::notFound:
        return QStringLiteral("文件不存在");
    case FileFailure::folderMissing:
        return QStringLiteral("文件夹不存在");
    case FileFailure::permissionDenied:
        return QStringLiteral("没有权限");
    case FileFailure::diskFull:
        return QStringLiteral("磁盘空间不足");
    case FileFailure::notRegularFile:
        return QStringLiteral("不是普通文件（文件夹、管道或设备）");
    case FileFailure::tooLarge:
        return QStringLiteral("文件太大，无法编辑");
    case FileFailure::outOfMemory:
        return QStringLiteral("内存不足");
    case FileFailure::none:
    case FileFailure::cancelled:
    case FileFailure::other:
        break;
    }
    return error.detail;
}

QString nameOf(const QString &path)
{
    // When the last piece comes back empty, the whole path is shown instead.
    const QString name = lastPathPiece(path);
    return name.isEmpty() ? path : name;
}

} // namespace

QString fileReportMessage(const FileReport &report)
{
    switch (report.kind) {
    case FileReport::Kind::openFailed:
        return QStringLiteral("无法打开 %1：%2").arg(nameOf(report.path), causeText(report.error));
    case FileReport::Kind::saveFailed:
        // A permission failure on save gets a fixed hint and no cause.
        if (report.error.failure == FileFailure::permissionDenied)
            return QStringLiteral("ᠬᠠᠳᠠᠭᠠᠯᠠᠬᠤ ᠪᠦᠲᠦᠭᠡᠳᠦᠢ (保存失败，请检查写入权限)");
        return QStringLiteral("ᠬᠠᠳᠠᠭᠠᠯᠠᠬᠤ ᠪᠦᠲᠦᠭᠡᠳᠦᠢ (保存失败：%1)").arg(causeText(report.error));
    case FileReport::Kind::saveAsFailed:
        return QStringLiteral("ᠥᠪᠡᠷ ᠪᠡᠷ ᠬᠠᠳᠠᠭᠠᠯᠠᠬᠤ ᠪᠦᠲᠦᠭᠡᠳᠦᠢ (另存为失败：%1)")
            .arg(causeText(report.error));
    case FileReport::Kind::shareFailed:
        // Sharing shows the raw detail, not a causeText phrase.
        return QStringLiteral("分享失败：%1").arg(report.error.detail);
    case FileReport::Kind::invalidBytes:
        // The first arg fills %1 and both %2s; the second fills %3. Example: name "a.txt",
        // encoding "GBK", offset 17 gives "a.txt 含有不符合 GBK 的字节（第一个在第 17 字节处），已按 GBK 打开…".
        return QStringLiteral("%1 含有不符合 %2 的字节（第一个在第 %3 字节处），已按 %2 打开，"
                              "这些字节保存时原样保留")
            .arg(nameOf(report.path), report.encoding)
            .arg(report.offset);
    case FileReport::Kind::savedInOtherEncoding:
        // Here %1 is the encoding and %2 the file name.
        return QStringLiteral("%1 无法容纳文中的字符，%2 已保存为 UTF-8")
            .arg(report.encoding, nameOf(report.path));
    }
    // Reached only for a kind value outside the enumerators, which gives an empty sentence.
    return {};
}

} // namespace quilvane
