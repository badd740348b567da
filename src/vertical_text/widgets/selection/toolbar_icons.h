#pragma once

#include <QColor>
#include <QIcon>

namespace quilvane {

enum class ToolbarIcon { cut, copy, paste, selectAll, more, back };

// The selection toolbar's icons: the desktop's icon theme where it has one, otherwise simple
// line drawings in `colour`, so every platform shows recognisable buttons.
QIcon toolbarIcon(ToolbarIcon icon, const QColor &colour);

} // namespace quilvane
