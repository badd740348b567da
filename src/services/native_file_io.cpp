#include "services/native_file_io.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quilvane {

std::optional<QByteArray> NativeFileIO::readFileBytes(const QString &path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QString error;
    std::optional<QByteArray> bytes = readBytes(path, &error);
    if (!bytes)
        qWarning().noquote() << QStringLiteral("NativeFileIO.readFileBytes 错误: ") + error;
    return bytes;
}

std::optional<QByteArray> NativeFileIO::readBytes(const QString &path, QString *error)
{
    auto fail = [error](const QString &message) -> std::optional<QByteArray> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("not a regular file: ") + path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return bytes;
}

bool NativeFileIO::writeFile(const QString &path, const QString &text)
{
    qDebug().noquote() << QStringLiteral("NativeFileIO: 正在写入文件 ") + path;
    QString error;
    if (!writeUtf8(path, text, &error)) {
        qWarning().noquote() << QStringLiteral("NativeFileIO.writeFile 错误 (Path: ") + path
                                    + QStringLiteral("): ") + error;
        return false;
    }
    qDebug().noquote() << QStringLiteral("NativeFileIO: 写入完成 ") + path;
    return true;
}

bool NativeFileIO::writeUtf8(const QString &path, const QString &text, QString *error)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("empty file path"));
    // The target is replaced only by commit(), after every byte reached the temporary file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        const QString message = file.errorString();
        file.cancelWriting();
        return fail(message);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace quilvane
