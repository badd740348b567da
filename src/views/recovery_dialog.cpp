/*
 * Shows the two startup recovery questions as modal message boxes through one shared helper that
 * offers 恢复 and 丢弃 and reports whether 恢复 was clicked.
 */
#include "views/recovery_dialog.h"

#include <QMessageBox>
#include <QPushButton>

namespace quilvane {

namespace {

bool askRestoreOrDiscard(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton *restore = box.addButton(QStringLiteral("恢复"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("丢弃"), QMessageBox::DestructiveRole);
    // Enter picks restore.
    box.setDefaultButton(restore);
    box.exec();
    // Only a click on 恢复 gives true; the discard button, or any other way the box ends, gives
    // false.
    return box.clickedButton() == restore;
}

} // namespace

bool RecoveryDialog::offerDocument(const QString &name, const QDateTime &lastEdit, QWidget *parent)
{
    // The edit time is written in the system locale's long format.
    return askRestoreOrDiscard(
        parent, QStringLiteral("恢复未保存的文档"),
        QStringLiteral("程序上次没有正常关闭。是否恢复未保存的文档“%1”？\n最后编辑于 %2")
            .arg(name, QLocale().toString(lastEdit, QLocale::LongFormat)));
}

bool RecoveryDialog::offerOldContent(const QString &path, QWidget *parent)
{
    return askRestoreOrDiscard(
        parent, QStringLiteral("恢复文件原内容"),
        QStringLiteral("上次保存“%1”时被中断，文件可能不完整。是否恢复保存前的内容？").arg(path));
}

} // namespace quilvane
