#pragma once

#include <QString>

namespace quilvane {

// Where a column's runs sit along the column when the column is shorter than the layout height.
enum class MongolTextAlign { top, bottom, center, justify };

// "MongolTextAlign.top" and so on.
QString toString(MongolTextAlign align);

} // namespace quilvane
