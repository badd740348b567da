#pragma once

#include "services/file_dialogs.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace quilvane {

// The native open and save dialogs through QFileDialog, modal over `parent`.
class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget *parent = nullptr);

    void setParent(QWidget *parent) { m_parent = parent; }

    std::optional<QString> pickFileToOpen(const QStringList &extensions) override;
    std::optional<QString> pickFileToSave(const QString &title,
                                          const QString &suggestedName) override;

    // The dialogs' file-type filters: "文本文件 (*.txt)" for the given extensions, then
    // "所有文件 (*)".
    static QString fileFilters(const QStringList &extensions);

private:
    QWidget *m_parent;
};

} // namespace quilvane
