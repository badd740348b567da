/*
 * Asks whether to save, discard or keep a modified document before it is replaced, and turns the
 * answer into a go-ahead. show builds a modal dialog on the stack and maps the code exec returns
 * to an optional bool. checkAndHandle skips the question when the document is unmodified, and
 * otherwise acts on whatever prompt it is given.
 */
#include "views/unsaved_dialog.h"

#include "providers/editor_provider.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quilvane {

namespace {

// Cancel equals Rejected, so Escape or closing the window counts as cancel. Discard and save use 2
// and 3, apart from Accepted and Rejected.
enum Answer { cancelAnswer = QDialog::Rejected, discardAnswer = 2, saveAnswer = 3 };

QPushButton *addButton(QDialog &dialog, QHBoxLayout &row, const QString &objectName,
                       const QString &text, int answer)
{
    auto *button = new QPushButton(text, &dialog);
    button->setObjectName(objectName);
    // With auto-default off, Enter never presses the focused button, only the default one, which
    // is save.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, &dialog,
                     [&dialog, answer] { dialog.done(answer); });
    row.addWidget(button);
    return button;
}

} // namespace

std::optional<bool> UnsavedDialog::show(QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("UnsavedDialog"));
    dialog.setWindowTitle(QStringLiteral("文档未保存"));
    dialog.setModal(true);

    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(16);
    auto *title = new QLabel(QStringLiteral("文档未保存"), &dialog);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("当前文档有未保存的修改，是否保存？"), &dialog));

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    const QPalette palette = dialog.palette();
    QPushButton *cancel =
        addButton(dialog, *row, QStringLiteral("cancel"), QStringLiteral("取消"), cancelAnswer);
    cancel->setFlat(true);
    QPushButton *discard =
        addButton(dialog, *row, QStringLiteral("discard"), QStringLiteral("不保存"), discardAnswer);
    discard->setFlat(true);
    discard->setStyleSheet(QStringLiteral("color: %1;")
                               .arg(palette.color(QPalette::BrightText).name(QColor::HexArgb)));
    QPushButton *save =
        addButton(dialog, *row, QStringLiteral("save"), QStringLiteral("保存"), saveAnswer);
    save->setDefault(true);
    save->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2;"
                                       " border-radius: 16px; padding: 6px 18px; }")
                            .arg(palette.color(QPalette::Highlight).name(QColor::HexArgb),
                                 palette.color(QPalette::HighlightedText).name(QColor::HexArgb)));
    layout->addLayout(row);

    // Only save and discard map to a choice; Rejected and any other code give none, which means
    // cancel.
    switch (dialog.exec()) {
    case saveAnswer:
        return true;
    case discardAnswer:
        return false;
    default:
        return std::nullopt;
    }
}

bool UnsavedDialog::checkAndHandle(EditorProvider &editor, UnsavedPrompt &prompt, QWidget *parent)
{
    if (!editor.document().isModified)
        return true;
    const std::optional<bool> answer = prompt.show(parent);
    if (!answer)
        return false;
    // On save the outcome is whatever editor.save returns, so a failed or cancelled save stops the
    // caller. On discard the document is left as it is and the caller may go on.
    if (*answer)
        return editor.save();
    return true;
}

} // namespace quilvane
