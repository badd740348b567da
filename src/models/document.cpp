/*
 * Gives a document's shown name: the last path piece after a slash or backslash, a fixed name when
 * there is no path, and a star when modified.
 */
#include "models/document.h"

namespace quilvane {

QString lastPathPiece(const QString &path)
{
    // With no separator lastIndexOf returns -1, so mid(0) keeps the whole path; "a/b\c.txt" gives
    // "c.txt".
    const QString afterSlash = path.mid(path.lastIndexOf(u'/') + 1);
    return afterSlash.mid(afterSlash.lastIndexOf(u'\\') + 1);
}

QString Document::fileName() const
{
    if (!filePath)
        return QStringLiteral("未命名文档");
    return lastPathPiece(*filePath);
}

QString Document::displayTitle() const
{
    return isModified ? fileName() + QStringLiteral(" *") : fileName();
}

} // namespace quilvane
