/*
 * Saves this program's unsaved document to a recovery file of its own and lists the files other
 * programs left behind. claimFile picks a name from the process id and part of a new UUID, locks
 * it beside the file, and keeps both for the rest of the run; write claims first, then writeFile
 * stores encode's bytes through a temporary file. leftBehind reads every other recovery file whose
 * lock it can take, decodes it, and sorts by last edit. encode and decode must keep the same field
 * order and stream version.
 */
#include "services/recovery_store.h"

#include "services/native_file_io.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLockFile>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>

namespace quilvane {

namespace {

constexpr quint32 magic = 0x51525631; // "QRV1"
const QString filePrefix = QStringLiteral("recovery-");
const QString fileSuffix = QStringLiteral(".qvr");
const QString lockSuffix = QStringLiteral(".lock");

// Recovery files get only these bits; the folder also gets ExeOwner so its owner can enter it.
constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

RecoveryStore::RecoveryStore(QString folder) : m_folder(std::move(folder)) {}

RecoveryStore::~RecoveryStore() = default;

QByteArray RecoveryStore::encode(const RecoveredDocument &document)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps the byte layout independent of the Qt default; decode sets the
    // same one.
    out.setVersion(QDataStream::Qt_6_0);
    // The presence flag comes before the path, so an untitled document and an empty path decode
    // differently.
    out << magic << document.filePath.has_value() << document.filePath.value_or(QString())
        << document.encoding << document.usesCrLf << document.lastEdit << document.text;
    return bytes;
}

std::optional<RecoveredDocument> RecoveryStore::decode(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 readMagic = 0;
    bool hasPath = false;
    QString path;
    RecoveredDocument document;
    in >> readMagic;
    if (readMagic != magic)
        return std::nullopt;
    in >> hasPath >> path >> document.encoding >> document.usesCrLf >> document.lastEdit
        >> document.text;
    // A truncated or damaged stream leaves a non-Ok status, so partial documents are rejected.
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    if (hasPath)
        document.filePath = path;
    return document;
}

bool RecoveryStore::claimFile(QString *error)
{
    // Once claimed, every later write reuses the same path and lock.
    if (!m_filePath.isEmpty())
        return true;
    if (!QDir().mkpath(m_folder)) {
        if (error)
            *error = QStringLiteral("cannot create the folder ") + m_folder;
        return false;
    }
    QFile::setPermissions(m_folder, ownerOnly | QFileDevice::ExeOwner);
    // A name no other program can pick, locked for as long as this program runs.
    const QString name = filePrefix + QString::number(QCoreApplication::applicationPid()) + u'-'
                         + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString path = m_folder + u'/' + name + fileSuffix;
    auto lock = std::make_unique<QLockFile>(path + lockSuffix);
    lock->setStaleLockTime(0); // only a lock whose program is gone is stale
    if (!lock->tryLock()) {
        if (error)
            *error = QStringLiteral("cannot lock ") + path;
        return false;
    }
    m_lock = std::move(lock);
    m_filePath = path;
    return true;
}

bool RecoveryStore::write(const RecoveredDocument &document, QString *error)
{
    return claimFile(error) && writeFile(m_filePath, document, error);
}

bool RecoveryStore::writeFile(const QString &path, const RecoveredDocument &document,
                              QString *error)
{
    QSaveFile file(path);
    // Without the fallback, a folder that refuses the temporary file makes the write fail rather
    // than overwrite the old recovery file in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.setPermissions(ownerOnly);
    const QByteArray bytes = encode(document);
    // A short write or failed commit leaves the earlier recovery file untouched.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void RecoveryStore::clear()
{
    // The lock stays held, so the next write recreates the file under the same name.
    if (!m_filePath.isEmpty())
        QFile::remove(m_filePath);
}

QList<RecoveryFile> RecoveryStore::leftBehind() const
{
    QList<RecoveryFile> found;
    const QDir folder(m_folder);
    const QStringList names = folder.entryList({filePrefix + u'*' + fileSuffix}, QDir::Files);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        if (path == m_filePath)
            continue;
        // A lock another running program holds cannot be taken; one whose program died can.
        QLockFile lock(path + lockSuffix);
        lock.setStaleLockTime(0);
        // Skips files of programs still running.
        if (!lock.tryLock())
            continue;
        // The lock is only a test; releasing it lets remove() delete the file later.
        lock.unlock();
        const ReadResult read = NativeFileIO::read(path);
        // Files that cannot be read, or exceed the read limit, are skipped.
        if (!read.bytes)
            continue;
        if (std::optional<RecoveredDocument> document = decode(*read.bytes))
            found.append({path, std::move(*document)});
    }
    std::sort(found.begin(), found.end(), [](const RecoveryFile &a, const RecoveryFile &b) {
        return a.document.lastEdit > b.document.lastEdit;
    });
    return found;
}

void RecoveryStore::remove(const RecoveryFile &file)
{
    QFile::remove(file.path);
    // The lock file goes too, so no stale lock remains for a later scan.
    QFile::remove(file.path + lockSuffix);
}

} // namespace quilvane
