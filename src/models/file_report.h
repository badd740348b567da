#pragma once

#include "models/file_error.h"

#include <QString>

namespace quilvane {

// Something about a file the window tells the user: a failure, or a notice about how the file
// was read or written.
struct FileReport {
    enum class Kind {
        openFailed,
        saveFailed,
        saveAsFailed,
        shareFailed,
        invalidBytes,         // opened, but bytes not valid in `encoding` were kept as they are
        savedInOtherEncoding, // `encoding` could not hold the text; saved as UTF-8
    };

    Kind kind = Kind::openFailed;
    QString path;
    FileError error;
    QString encoding;
    qsizetype offset = -1; // of the first invalid byte

    static FileReport failure(Kind kind, const QString &path, const FileError &error)
    {
        return {kind, path, error, QString(), -1};
    }

    bool isFailure() const
    {
        return kind == Kind::openFailed || kind == Kind::saveFailed || kind == Kind::saveAsFailed
               || kind == Kind::shareFailed;
    }
    friend bool operator==(const FileReport &, const FileReport &) = default;
};

} // namespace quilvane
