/*
 * Shows a form with two radio buttons and a height spin box over an Export/Cancel box. ask runs
 * the dialog modally and reads choice() only when it was accepted.
 */
#include "views/picture_export_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace quilvane {

// m_selection is made in the initializer list. Both radio buttons share the dialog as parent, so
// Qt's auto-exclusivity lets only one be checked.
PictureExportDialog::PictureExportDialog(bool hasSelection, QWidget *parent)
    : QDialog(parent), m_selection(new QRadioButton(QStringLiteral("选中的文本"), this)),
      m_height(new QSpinBox(this))
{
    setObjectName(QStringLiteral("pictureExportDialog"));
    setWindowTitle(QStringLiteral("导出图片"));
    auto *whole = new QRadioButton(QStringLiteral("整个文档"), this);
    whole->setObjectName(QStringLiteral("wholeDocument"));
    m_selection->setObjectName(QStringLiteral("selectionOnly"));
    // Without a selection its button is disabled and "whole document" is checked; with one, the
    // selection button starts checked.
    m_selection->setEnabled(hasSelection);
    (hasSelection ? m_selection : whole)->setChecked(true);
    m_height->setObjectName(QStringLiteral("pictureHeight"));
    // The range clamps typed heights to 64–32767 pixels; the value starts at 800.
    m_height->setRange(minimumHeight, maximumHeight);
    m_height->setValue(defaultHeight);
    m_height->setSuffix(QStringLiteral(" px"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The renamed buttons keep their roles, so 导出 accepts and 取消 rejects.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("导出"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("内容"), whole);
    // An empty label puts the selection button under the whole-document one, so the two read as
    // one group.
    form->addRow(QString(), m_selection);
    form->addRow(QStringLiteral("高度"), m_height);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

PictureExportDialog::Choice PictureExportDialog::choice() const
{
    // Reads the widgets directly, so the result reflects their state at the moment of the call.
    return {m_selection->isChecked(), m_height->value()};
}

std::optional<PictureExportDialog::Choice> PictureExportDialog::ask(bool hasSelection,
                                                                    QWidget *parent)
{
    PictureExportDialog dialog(hasSelection, parent);
    // Cancel, Escape or closing the window all count as not accepted, which gives nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

} // namespace quilvane
