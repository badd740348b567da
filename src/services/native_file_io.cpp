#include "services/native_file_io.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#endif

namespace quilvane {

namespace {

#ifdef Q_OS_UNIX
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A folder (not a link to one) of the current user that nobody else may enter or change.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat status;
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode)
           && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}
#endif

} // namespace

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
    // A folder that refuses new files can still hold a writable file: write that one in place.
    file.setDirectWriteFallback(true);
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

std::optional<QString> NativeFileIO::privateTemporaryFolder(QString *error)
{
    auto fail = [error](const QString &message) -> std::optional<QString> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    const QString base = QDir::tempPath();
#ifdef Q_OS_UNIX
    const QString fixed = base + QStringLiteral("/quilvane-") + QString::number(::geteuid());
    const QByteArray fixedName = QFile::encodeName(fixed);
    // mkdir never follows a link at the name; a name taken by anything else fails the check.
    if (::mkdir(fixedName.constData(), 0700) != 0 && errno != EEXIST)
        return fail(fixed + QStringLiteral(": ") + systemError());
    if (isPrivateFolder(fixedName))
        return fixed;
    // The name is taken by something this user cannot trust: make a new folder of its own,
    // once per run of the program.
    static QByteArray madeInstead;
    if (madeInstead.startsWith(fixedName + "-") && isPrivateFolder(madeInstead))
        return QFile::decodeName(madeInstead);
    QByteArray pattern = fixedName + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return fail(fixed + QStringLiteral("-XXXXXX: ") + systemError());
    madeInstead = pattern;
    return QFile::decodeName(pattern);
#else
    // The temporary folder of a Windows user is the user's own.
    const QString fixed = base + QStringLiteral("/quilvane");
    if (!QDir().mkpath(fixed))
        return fail(QStringLiteral("cannot create the folder ") + fixed);
    return fixed;
#endif
}

std::optional<QString> NativeFileIO::writeTemporaryCopy(const QString &name, const QString &text,
                                                        QString *error)
{
    auto fail = [error](const QString &message) -> std::optional<QString> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/')
        || name.contains(u'\\'))
        return fail(QStringLiteral("not a file name: ") + name);
    const std::optional<QString> folder = privateTemporaryFolder(error);
    if (!folder)
        return std::nullopt;
    const QString path = *folder + u'/' + name;
#ifdef Q_OS_UNIX
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return fail(QStringLiteral("not a regular file: ") + path);
#else
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || info.isSymLink()))
        return fail(QStringLiteral("not a regular file: ") + path);
#endif
    if (!writeUtf8(path, text, error))
        return std::nullopt;
    return path;
}

} // namespace quilvane
