#pragma once

#include "models/file_error.h"

#include <QString>

#include <optional>

namespace quilvane {

// Names of the encodings a text file can be read and written in.
inline const QString encodingUtf8Bom = QStringLiteral("UTF-8 (BOM)");
inline const QString encodingUtf16Le = QStringLiteral("UTF-16 LE");
inline const QString encodingUtf16Be = QStringLiteral("UTF-16 BE");
inline const QString encodingUtf8 = QStringLiteral("UTF-8");
inline const QString encodingLatin1 = QStringLiteral("Latin-1");

// The open document. A plain value owned by EditorProvider, replaced on new and open.
struct Document {
    QString content;                 // the text as of the last recorded change
    std::optional<QString> filePath; // none for a document that was never opened or saved
    QString encoding = encodingUtf8; // the encoding it was read in and is saved in
    bool isModified = false;         // differs from what was last opened or saved
    bool usesCrLf = false;           // its lines end with CR LF, and new ones are saved so
    std::optional<FileStamp> stamp;  // the file as last read or written; none when untitled

    // The last piece of the path, with "/" and "\" both taken as separators;
    // "未命名文档" for an untitled document.
    QString fileName() const;
    // fileName, followed by " *" when modified.
    QString displayTitle() const;
};

// The last piece of `path` split on "/" and then on "\".
QString lastPathPiece(const QString &path);

} // namespace quilvane
