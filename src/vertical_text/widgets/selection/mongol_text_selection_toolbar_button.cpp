/*
 * Sets up one toolbar button that runs its operation when clicked and gives a fixed-width size
 * hint. The click lambda owns the moved-in operation and skips it when empty. The height is the
 * icon extent plus both paddings, rounded up, so paddings of 8.5 and 8 give ceil(40.5), which is
 * 41.
 */
#include "vertical_text/widgets/selection/mongol_text_selection_toolbar_button.h"

#include "vertical_text/widgets/selection/text_selection_geometry.h"

#include <cmath>

namespace quilvane {

MongolTextSelectionToolbarButton::MongolTextSelectionToolbarButton(
    const QIcon &icon, const QString &name, std::function<void()> operation, qreal paddingTop,
    qreal paddingBottom, QWidget *parent)
    : QToolButton(parent), m_paddingTop(paddingTop), m_paddingBottom(paddingBottom)
{
    setIcon(icon);
    setIconSize(QSize(iconExtent, iconExtent));
    setToolTip(name);
    setAccessibleName(name);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus); // the text keeps the focus while a button is pressed
    connect(this, &QToolButton::clicked, this, [operation = std::move(operation)] {
        if (operation)
            operation();
    });
}

QSize MongolTextSelectionToolbarButton::sizeHint() const
{
    return {int(selection::toolbarClosedWidth),
            int(std::ceil(iconExtent + m_paddingTop + m_paddingBottom))};
}

} // namespace quilvane
