#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quilvane {

// Reads and writes whole files by path. Never throws; failures are logged and returned as
// none or false. Writes go through a temporary file that replaces the target only when it is
// complete, so a failed write leaves the old file whole.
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
};

} // namespace quilvane
