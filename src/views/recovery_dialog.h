#pragma once

#include <QDateTime>
#include <QString>

class QWidget;

namespace quilvane {

// The questions asked at start about work a previous run left unsaved. Tests answer through a
// fake.
class RecoveryPrompt {
public:
    virtual ~RecoveryPrompt() = default;

    // A document with unsaved changes, named `name`, last edited at `lastEdit`: true = restore,
    // false = discard.
    virtual bool offerDocument(const QString &name, const QDateTime &lastEdit, QWidget *parent) = 0;
    // A save of `path` that was cut short: true = put the file's old content back.
    virtual bool offerOldContent(const QString &path, QWidget *parent) = 0;
};

// The modal questions "恢复未保存的文档" and "恢复文件原内容", each with 恢复 and 丢弃.
class RecoveryDialog : public RecoveryPrompt {
public:
    bool offerDocument(const QString &name, const QDateTime &lastEdit, QWidget *parent) override;
    bool offerOldContent(const QString &path, QWidget *parent) override;
};

} // namespace quilvane
