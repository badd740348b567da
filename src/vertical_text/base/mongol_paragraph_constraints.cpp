/*
 * Formats a paragraph constraint as a debug string, printing its height through doubleText.
 */
#include "vertical_text/base/mongol_paragraph_constraints.h"

#include "vertical_text/base/double_text.h"

namespace quilvane {

QString MongolParagraphConstraints::toString() const
{
    return QStringLiteral("MongolParagraphConstraints(height: %1)").arg(doubleText(height));
}

} // namespace quilvane
