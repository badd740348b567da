#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quilvane {

// Reads and writes whole files by path. Never throws; failures are logged and returned as
// none or false. Writes go through a temporary file that replaces the target only when it is
// complete, so a failed write leaves the old file whole; where the folder refuses a new file
// beside the target (a writable file in a read-only folder), the file is written in place.
class NativeFileIO {
public:
    // All bytes of the file, or none when there is no file at `path` or it cannot be read.
    static std::optional<QByteArray> readFileBytes(const QString &path);
    // Writes `text` as UTF-8 without a byte-order mark, replacing the file's whole content.
    static bool writeFile(const QString &path, const QString &text);

    // The read of readFileBytes without its log lines; `error` is filled on failure. Only a
    // regular file is read, so a pipe or device cannot block the caller.
    static std::optional<QByteArray> readBytes(const QString &path, QString *error);
    // The write of writeFile without its log lines; `error` is filled on failure.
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
