/*
 * Builds the about dialog as a single column holding an icon, the name, the version, a wrapped
 * description and one accept button. showFor hands it to execDismissible, which shows it as a
 * modal pop-up centred over the parent's window.
 */
#include "views/about_dialog.h"

#include "views/dismissible_dialog.h"
#include "views/glyph_icon.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quilvane {

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("关于 Quilvane"));
    // Shown as a pop-up without a window frame, so it draws its own edge.
    setStyleSheet(QStringLiteral("QDialog#AboutDialog { border: 1px solid palette(mid);"
                                 " background-color: palette(window); }"));
    auto *layout = new QVBoxLayout(this);
    // Spacing is 0, so every gap between rows comes from the explicit addSpacing calls below.
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(0);

    auto *icon = new QLabel(this);
    // The glyph is rendered at 64 px and taken as a 64 px pixmap, so the label shows it unscaled.
    icon->setPixmap(glyphIcon(glyphs::pencil, QColor(0xFF2196F3), 64).pixmap(64));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    layout->addSpacing(12);
    auto *name = new QLabel(QStringLiteral("Quilvane"), this);
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    layout->addWidget(name);
    layout->addSpacing(16);

    // The version text is the class's constant, so the text in the dialog and in the code always
    // match.
    auto *version = new QLabel(QLatin1String(versionText), this);
    // Object names let the labels be found by name.
    version->setObjectName(QStringLiteral("version"));
    version->setStyleSheet(QStringLiteral("font-size: 12px;"));
    layout->addWidget(version);
    layout->addSpacing(16);
    auto *purpose = new QLabel(
        QStringLiteral("这是一款专为传统蒙古语设计的编辑器，支持 Unicode 与蒙科立编码转换，"
                       "旨在为蒙古语言文化的传承提供便捷的数字化工具。"),
        this);
    purpose->setObjectName(QStringLiteral("purpose"));
    purpose->setWordWrap(true);
    purpose->setAlignment(Qt::AlignCenter);
    purpose->setStyleSheet(QStringLiteral("font-size: 14px;"));
    // A wrapping label asks for little width, so this minimum keeps the description from being
    // squeezed into a narrow column and sets the dialog's width.
    purpose->setMinimumWidth(320);
    layout->addWidget(purpose);
    layout->addSpacing(16);

    auto *buttons = new QDialogButtonBox(this);
    // The accept role makes the button box emit accepted, which closes the dialog through accept.
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void AboutDialog::showFor(QWidget *parent)
{
    // The dialog lives on the stack; it is destroyed only after the modal loop ends.
    AboutDialog dialog(parent);
    execDismissible(dialog, parent);
}

} // namespace quilvane
