#include "services/native_file_io.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#endif

#include <limits>
#include <new>

namespace quilvane {

namespace {

#ifdef Q_OS_UNIX
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

FileFailure failureFromErrno(int code)
{
    switch (code) {
    case ENOENT:
        return FileFailure::notFound;
    case ENOTDIR:
        return FileFailure::folderMissing;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileFailure::permissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FileFailure::diskFull;
    case EISDIR:
    case ENXIO: // a socket, or a device without its driver
    case ENODEV:
        return FileFailure::notRegularFile;
    case ENOMEM:
        return FileFailure::outOfMemory;
    default:
        return FileFailure::other;
    }
}

FileStamp stampFrom(const struct stat &status)
{
    return {std::int64_t(status.st_dev), std::int64_t(status.st_ino), std::int64_t(status.st_size),
            std::int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

// A writable file whose folder takes no new file beside it cannot be replaced, only rewritten.
bool folderRefusesNewFiles(const QString &target)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    return ::access(folder.constData(), W_OK | X_OK) != 0;
}

// The replacement keeps the replaced file's owner, group and mode. Only the superuser may give
// a file away; anyone else keeps at least the group where allowed.
void keepOwnerAndMode(int fd, const struct stat &old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)!::fchown(fd, uid_t(-1), old.st_gid);
    ::fchmod(fd, old.st_mode & 07777);
}
#endif

// Qt reports failures in the system's words; those words tell the cause.
FileError errorOf(const QFileDevice &file)
{
    const QString message = file.errorString();
#ifdef Q_OS_UNIX
    for (int code : {ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, EROFS, ENOENT, ENOTDIR, EISDIR}) {
        if (message.contains(QString::fromLocal8Bit(std::strerror(code))))
            return {failureFromErrno(code), message};
    }
#endif
    if (file.error() == QFileDevice::PermissionsError)
        return {FileFailure::permissionDenied, message};
    return {FileFailure::other, message};
}

QString tooLargeDetail(const QString &path, qint64 size, qint64 maxBytes)
{
    return QStringLiteral("%1: %2 bytes, more than the %3 bytes the editor can hold")
        .arg(path)
        .arg(size)
        .arg(maxBytes);
}

// A short write sets no error of its own (a full disk or the file-size limit shows only as
// fewer bytes written); writing on until every byte is taken makes the system name the cause.
bool writeAll(QFileDevice &file, const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}

const QString keptCopyPrefix = QStringLiteral("in-place-");
const QString recordSuffix = QStringLiteral(".path");

// Writes `bytes` from the file's start, cuts what is left of a longer old content and waits
// until the disk has it.
FileError overwrite(QFile &file, const QByteArray &bytes)
{
    if (!file.seek(0) || !writeAll(file, bytes) || !file.flush() || !file.resize(bytes.size()))
        return errorOf(file);
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        return {failureFromErrno(errno), systemError()};
#endif
    return {};
}

// The old content of `target` as a file in `keepFolder` (only this user may enter it), with a
// record of the target beside it, both on the disk before the target is touched.
std::optional<KeptCopy> keepCopy(const QString &target, const QByteArray &old, QString keepFolder,
                                 QString *error)
{
    if (keepFolder.isEmpty()) {
        const std::optional<QString> folder = NativeFileIO::privateTemporaryFolder(error);
        if (!folder)
            return std::nullopt;
        keepFolder = *folder;
    }
    if (!QDir().mkpath(keepFolder)) {
        *error = QStringLiteral("cannot create the folder ") + keepFolder;
        return std::nullopt;
    }
    QFile::setPermissions(keepFolder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray id =
        QCryptographicHash::hash(QFile::encodeName(target), QCryptographicHash::Sha1).toHex();
    const QString copy = keepFolder + u'/' + keptCopyPrefix + QString::fromLatin1(id);
    WriteResult written = NativeFileIO::write(copy, old);
    if (written.ok())
        written = NativeFileIO::write(copy + recordSuffix, target.toUtf8());
    if (!written.ok()) {
        *error = written.error.detail;
        QFile::remove(copy);
        return std::nullopt;
    }
    return KeptCopy{target, copy};
}

#ifdef Q_OS_UNIX
// A folder (not a link to one) of the current user that nobody else may enter or change.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat status;
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode)
           && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}
#endif

} // namespace

ReadResult NativeFileIO::read(const QString &path, qint64 maxBytes)
{
    ReadResult result;
    auto fail = [&result](FileFailure failure, const QString &detail) {
        result.error = {failure, detail};
        return result;
    };
    if (path.isEmpty())
        return fail(FileFailure::notFound, QStringLiteral("empty file path"));
    QFile file;
#ifdef Q_OS_UNIX
    // Opened without waiting, so a pipe without a writer cannot block; what is opened is
    // checked by its handle, so nothing can be swapped in between the check and the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(failureFromErrno(errno), path + QStringLiteral(": ") + systemError());
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(FileFailure::notRegularFile, QStringLiteral("not a regular file: ") + path);
    }
    result.stamp = stampFrom(status);
    if (status.st_size > maxBytes) {
        ::close(fd);
        return fail(FileFailure::tooLarge, tooLargeDetail(path, status.st_size, maxBytes));
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(FileFailure::other, file.errorString());
    }
#else
    const QFileInfo info(path);
    if (!info.exists())
        return fail(FileFailure::notFound, path + QStringLiteral(": no such file"));
    if (!info.isFile())
        return fail(FileFailure::notRegularFile, QStringLiteral("not a regular file: ") + path);
    if (info.size() > maxBytes)
        return fail(FileFailure::tooLarge, tooLargeDetail(path, info.size(), maxBytes));
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(errorOf(file).failure, file.errorString());
    result.stamp = stampOf(path).value_or(FileStamp{});
#endif
    try {
        // readAll() takes the measured size as its guide, so a file that grew since is
        // still refused below.
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return fail(FileFailure::other, file.errorString());
        if (bytes.size() > maxBytes)
            return fail(FileFailure::tooLarge, tooLargeDetail(path, bytes.size(), maxBytes));
        result.bytes = std::move(bytes);
    } catch (const std::bad_alloc &) {
        return fail(FileFailure::outOfMemory, QStringLiteral("out of memory reading ") + path);
    }
    return result;
}

WriteResult NativeFileIO::writeFile(const QString &path, const QByteArray &bytes,
                                    const QString &keepFolder)
{
    qDebug().noquote() << QStringLiteral("NativeFileIO: 正在写入文件 ") + path;
    WriteResult result = write(path, bytes, keepFolder);
    if (result.error) {
        qWarning().noquote() << QStringLiteral("NativeFileIO.writeFile 错误 (Path: ") + path
                                    + QStringLiteral("): ") + result.error.detail;
    } else {
        qDebug().noquote() << QStringLiteral("NativeFileIO: 写入完成 ") + path;
    }
    return result;
}

bool NativeFileIO::writeUtf8(const QString &path, const QString &text, QString *error)
{
    const WriteResult result = write(path, text.toUtf8());
    if (result.error && error)
        *error = result.error.detail;
    return result.ok();
}

FileError NativeFileIO::checkWritableTarget(const QString &path)
{
    if (path.isEmpty())
        return {FileFailure::notFound, QStringLiteral("empty file path")};
    const QFileInfo info(path);
    if (info.exists()) {
        if (info.isFile())
            return {};
        return {FileFailure::notRegularFile, QStringLiteral("not a regular file: ") + path};
    }
#ifdef Q_OS_UNIX
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 && errno != ENOENT)
        return {failureFromErrno(errno), path + QStringLiteral(": ") + systemError()};
#endif
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return {FileFailure::folderMissing, QStringLiteral("no folder ") + folder.filePath()};
    return {};
}

std::optional<FileStamp> NativeFileIO::stampOf(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return stampFrom(status);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return FileStamp{0, 0, info.size(), info.lastModified().toMSecsSinceEpoch() * 1000000};
#endif
}

WriteResult NativeFileIO::write(const QString &path, const QByteArray &bytes,
                                const QString &keepFolder)
{
    if (const FileError error = checkWritableTarget(path))
        return {{}, error};
    // A link is followed: its target gets the new content and the link stays.
    const QFileInfo info(path);
    const QString target = info.exists() ? info.canonicalFilePath() : path;
#ifdef Q_OS_UNIX
    struct stat old;
    const bool existed = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    if (existed && folderRefusesNewFiles(target)) {
        if (::access(QFile::encodeName(target).constData(), W_OK) != 0)
            return {{},
                    {FileFailure::permissionDenied, target + QStringLiteral(": ") + systemError()}};
        return writeInPlace(target, bytes, keepFolder);
    }
#endif
    QSaveFile file(target);
    // The in-place write above keeps the old content first; Qt's own fallback would not.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return {{}, errorOf(file)};
#ifdef Q_OS_UNIX
    if (existed)
        keepOwnerAndMode(file.handle(), old);
#endif
    if (!writeAll(file, bytes)) {
        const FileError error = errorOf(file);
        file.cancelWriting();
        return {{}, error};
    }
    if (!file.commit())
        return {{}, errorOf(file)};
    return {stampOf(target).value_or(FileStamp{}), {}};
}

WriteResult NativeFileIO::writeInPlace(const QString &path, const QByteArray &bytes,
                                       const QString &keepFolder)
{
    ReadResult old = read(path, std::numeric_limits<qint64>::max());
    if (old.error)
        return {{}, old.error};
    QString error;
    const std::optional<KeptCopy> kept = keepCopy(path, *old.bytes, keepFolder, &error);
    if (!kept)
        return {{}, {FileFailure::other, QStringLiteral("cannot keep the old content: ") + error}};
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        const FileError openError = errorOf(file);
        discardKeptCopy(*kept);
        return {{}, openError};
    }
    const FileError writeError = overwrite(file, bytes);
    if (writeError) {
        // The old content goes back; if even that fails, the copy stays to be offered back.
        if (!overwrite(file, *old.bytes))
            discardKeptCopy(*kept);
        return {{}, writeError};
    }
    file.close();
    discardKeptCopy(*kept);
    return {stampOf(path).value_or(FileStamp{}), {}};
}

QList<KeptCopy> NativeFileIO::keptCopies(const QString &keepFolder)
{
    QList<KeptCopy> copies;
    if (keepFolder.isEmpty())
        return copies;
    const QDir folder(keepFolder);
    const QStringList records =
        folder.entryList({keptCopyPrefix + u'*' + recordSuffix}, QDir::Files);
    for (const QString &record : records) {
        const QString recordPath = folder.filePath(record);
        const QString copy = recordPath.chopped(recordSuffix.size());
        const std::optional<QByteArray> target = read(recordPath, 64 * 1024).bytes;
        if (target && QFileInfo(copy).isFile())
            copies.append({QString::fromUtf8(*target), copy});
    }
    return copies;
}

bool NativeFileIO::restoreKeptCopy(const KeptCopy &kept, FileError *error)
{
    auto fail = [error](const FileError &failure) {
        if (error)
            *error = failure;
        return false;
    };
    const ReadResult copy = read(kept.copy, std::numeric_limits<qint64>::max());
    if (copy.error)
        return fail(copy.error);
    if (const FileError targetError = checkWritableTarget(kept.target))
        return fail(targetError);
    QFile file(kept.target);
    if (!file.open(QIODevice::ReadWrite))
        return fail(errorOf(file));
    if (const FileError writeError = overwrite(file, *copy.bytes))
        return fail(writeError);
    file.close();
    discardKeptCopy(kept);
    return true;
}

void NativeFileIO::discardKeptCopy(const KeptCopy &kept)
{
    QFile::remove(kept.copy + recordSuffix);
    QFile::remove(kept.copy);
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
