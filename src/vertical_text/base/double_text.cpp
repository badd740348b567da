/*
 * Formats a double: NaN and the infinities by name, every other value as shortest round-trip
 * digits.
 */
#include "vertical_text/base/double_text.h"

#include <QLocale>

#include <cmath>

namespace quilvane {

QString doubleText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 100 prints as "100" and becomes "100.0"; "1e+20" already shows its form and stays as it is.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace quilvane
