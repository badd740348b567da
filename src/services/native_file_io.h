#pragma once

#include "models/file_error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quilvane {

// What a read gives: the bytes and the file's stamp, or the failure.
struct ReadResult {
    std::optional<QByteArray> bytes;
    FileStamp stamp;
    FileError error;
};

// What a write gives: the stamp of the written file, or the failure.
struct WriteResult {
    FileStamp stamp;
    FileError error;

    bool ok() const { return !error; }
};

// A copy of a file's old content kept while the file was written in place; left behind when
// that write was interrupted.
struct KeptCopy {
    QString target; // the file that was being written
    QString copy;   // its old content
};

// Reads and writes whole files by path. Never throws; failures are returned (and logged by
// writeFile). Only regular files are read or written: a link is followed to its
// target, and a folder, pipe, device or socket is refused without being opened for long enough
// to block or replaced. Writes go through a temporary file that replaces the target only when
// it is complete and takes over the target's owner, group and mode, so a failed write leaves
// the old file whole. Where the folder refuses a new file beside the target (a writable file in
// a read-only folder), the file is written in place, and its old content is kept in the
// `keepFolder` until the new content is on the disk.
class NativeFileIO {
public:
    // The largest file the editor reads: 256 MiB. Measured with the whole program, an opened
    // file costs up to about five times its size in memory for Latin text (105 MB of it: 544
    // MB) and 2.5 times for Mongolian (three bytes a letter), the text being held twice in
    // UTF-16 beside its layout; so this limit keeps an open file within about 1.4 GB.
    static constexpr qint64 maxReadBytes = qint64(256) << 20;

    // Writes `bytes`, replacing the file's whole content; logs the start, end or failure.
    static WriteResult writeFile(const QString &path, const QByteArray &bytes,
                                 const QString &keepFolder = {});

    // The read without log lines. A file above `maxBytes` is refused before it is read.
    static ReadResult read(const QString &path, qint64 maxBytes = maxReadBytes);
    // The write without log lines.
    static WriteResult write(const QString &path, const QByteArray &bytes,
                             const QString &keepFolder = {});
    // Writes `bytes` over the existing file at `path` without replacing it: the old content
    // is first copied to `keepFolder`, the new bytes are written and flushed to the disk, and
    // only then the copy is removed. A failed write puts the old content back.
    static WriteResult writeInPlace(const QString &path, const QByteArray &bytes,
                                    const QString &keepFolder);
    // Copies left in `keepFolder` by in-place writes that did not finish.
    static QList<KeptCopy> keptCopies(const QString &keepFolder);
    // Writes the kept copy back over its target and removes it; false when that failed.
    static bool restoreKeptCopy(const KeptCopy &kept, FileError *error = nullptr);
    static void discardKeptCopy(const KeptCopy &kept);

    // The stamp of the file at `path` now (links followed); none when there is none.
    static std::optional<FileStamp> stampOf(const QString &path);
    // A regular file stands at `path` (links followed), or nothing does.
    static FileError checkWritableTarget(const QString &path);

    // Compatibility forms used by the share facility: UTF-8 text, error as a string.
    static bool writeUtf8(const QString &path, const QString &text, QString *error);

    // A folder of this program inside the temporary folder that only the current user can
    // enter: "quilvane-UID" when that is a folder of this user closed to everyone else (it is
    // made so when missing), otherwise a new folder of its own beside it. Nothing another user
    // planted in the shared temporary folder (a link, a folder open to others) is ever used.
    static std::optional<QString> privateTemporaryFolder(QString *error);
    // Writes `text` as UTF-8 to the file `name` (a single path piece) in the private temporary
    // folder and gives its path; an existing entry of that name that is not a regular file (a
    // link, a folder, a pipe) is refused, never followed.
    static std::optional<QString> writeTemporaryCopy(const QString &name, const QString &text,
                                                     QString *error);
};

} // namespace quilvane
