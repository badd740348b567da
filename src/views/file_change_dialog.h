#pragma once

#include <QString>

class QWidget;

namespace quilvane {

// The questions asked when another program changed the open file. Tests answer through a fake.
class FileChangePrompt {
public:
    virtual ~FileChangePrompt() = default;

    // The file `name` changed on disk: true = reload it (losing unsaved edits when `modified`).
    virtual bool askReload(const QString &name, bool modified, QWidget *parent) = 0;
    // A save would write over the other program's change: true = write anyway.
    virtual bool askOverwrite(const QString &name, QWidget *parent) = 0;
};

// The modal questions "文件已被修改" (重新加载 / 保留当前内容) and "覆盖文件" (覆盖 / 取消).
class FileChangeDialog : public FileChangePrompt {
public:
    bool askReload(const QString &name, bool modified, QWidget *parent) override;
    bool askOverwrite(const QString &name, QWidget *parent) override;
};

} // namespace quilvane
