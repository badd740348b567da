#pragma once

#include <QString>

namespace quilvane {

// Where a column's runs sit along the column when the column is shorter than the layout height.
enum class MongolTextAlign { top, bottom, center, justify };

// Which share of the room left in a column lies before its text: 0 for top and justify, 0.5 for
// center, 1 for bottom.
double alignmentFraction(MongolTextAlign align);

// "MongolTextAlign.top" and so on.
QString toString(MongolTextAlign align);

} // namespace quilvane
