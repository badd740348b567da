#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QWidget;

namespace quilvane {

// An icon drawn from one symbol character in a given colour, so the views need no image files
// and every icon follows the theme.
QIcon glyphIcon(const QString &symbol, const QColor &color, int size);

// Gives a control that shows only an icon its words: the tooltip a pointer shows and the name a
// screen reader reads.
void setToolTipAndName(QWidget *widget, const QString &text);

// The symbols the views use.
namespace glyphs {
inline const QString undo = QStringLiteral("↶");
inline const QString redo = QStringLiteral("↷");
inline const QString sun = QStringLiteral("☀");
inline const QString moon = QStringLiteral("☾");
inline const QString pencil = QStringLiteral("✎");
inline const QString book = QStringLiteral("📖");
inline const QString code = QStringLiteral("</>");
inline const QString textFields = QStringLiteral("T");
inline const QString sortByAlpha = QStringLiteral("A↓");
inline const QString numberedList = QStringLiteral("≡");
inline const QString caret = QStringLiteral("⌶");
inline const QString history = QStringLiteral("🕘");
inline const QString heart = QStringLiteral("♥");
} // namespace glyphs

} // namespace quilvane
