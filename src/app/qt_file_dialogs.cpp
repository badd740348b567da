/*
 * Wraps QFileDialog's static open and save dialogs, parented to `m_parent`, and turns a cancelled
 * dialog into nullopt.
 */
#include "app/qt_file_dialogs.h"

#include <QDir>
#include <QFileDialog>

namespace quilvane {

// For example, {"txt", "md"} gives "文本文件 (*.txt *.md);;所有文件 (*)". An empty list gives only "所有文件
// (*)".
QString QtFileDialogs::fileFilters(const QStringList &extensions)
{
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    QStringList filters;
    if (!patterns.isEmpty())
        filters.append(QStringLiteral("文本文件 (%1)").arg(patterns.join(u' ')));
    filters.append(QStringLiteral("所有文件 (*)"));
    return filters.join(QStringLiteral(";;"));
}

QtFileDialogs::QtFileDialogs(QWidget *parent) : m_parent(parent) {}

std::optional<QString> QtFileDialogs::pickFileToOpen(const QStringList &extensions)
{
    const QString path =
        QFileDialog::getOpenFileName(m_parent, QString(), QString(), fileFilters(extensions));
    // A cancelled dialog returns an empty path.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtFileDialogs::pickFileToSave(const QString &title,
                                                     const QString &suggestedName)
{
    // A full path opens the dialog in the document's own folder; a bare name in the home folder.
    const QString start = QDir::home().filePath(suggestedName);
    // Saving always offers the txt filter, whatever the document's extension.
    const QString path =
        QFileDialog::getSaveFileName(m_parent, title, start, fileFilters({QStringLiteral("txt")}));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace quilvane
