#include "views/dismissible_dialog.h"

#include <QDialog>

namespace quilvane {

void execDismissible(QDialog &dialog, QWidget *parent)
{
    // A pop-up window closes itself at a click outside it.
    dialog.setWindowFlags(Qt::Popup);
    dialog.adjustSize();
    if (parent) {
        const QWidget *window = parent->window();
        const QPoint centre = window->mapToGlobal(window->rect().center());
        dialog.move(centre - QPoint(dialog.width() / 2, dialog.height() / 2));
    }
    dialog.exec();
}

} // namespace quilvane
