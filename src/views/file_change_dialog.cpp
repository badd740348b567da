/*
 * Asks the two warning questions on a QMessageBox with custom buttons and turns the click into a
 * yes/no answer for the caller.
 */
#include "views/file_change_dialog.h"

#include <QMessageBox>
#include <QPushButton>

namespace quilvane {

namespace {

bool ask(QWidget *parent, const QString &title, const QString &text, const QString &yes,
         const QString &no)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QPushButton *accept = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton *reject = box.addButton(no, QMessageBox::RejectRole);
    // Reject is the default, so pressing Enter keeps the current state.
    box.setDefaultButton(reject);
    box.exec();
    // Closing the box by Escape or from the title bar leaves no click on the accept button, so it
    // counts as no.
    return box.clickedButton() == accept;
}

} // namespace

bool FileChangeDialog::askReload(const QString &name, bool modified, QWidget *parent)
{
    // With unsaved edits the text warns that reloading drops them; otherwise it only asks.
    const QString text =
        modified ? QStringLiteral("“%1”已被其他程序修改。重新加载将丢失你未保存的修改。").arg(name)
                 : QStringLiteral("“%1”已被其他程序修改。是否重新加载？").arg(name);
    return ask(parent, QStringLiteral("文件已被修改"), text, QStringLiteral("重新加载"),
               QStringLiteral("保留当前内容"));
}

bool FileChangeDialog::askOverwrite(const QString &name, QWidget *parent)
{
    return ask(parent, QStringLiteral("覆盖文件"),
               QStringLiteral("“%1”在打开后已被其他程序修改。保存将覆盖那些修改。").arg(name),
               QStringLiteral("覆盖"), QStringLiteral("取消"));
}

} // namespace quilvane
