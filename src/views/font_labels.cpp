#include "views/font_labels.h"

#include "vertical_text/base/bundled_font.h"

namespace quilvane {

QString notInstalledLabel(const QString &family)
{
    return family + QStringLiteral("（未安装）");
}

QString drawnFontLabel(const QString &requestedFamily, bool menksoft)
{
    // A letter of each code stands for the text: the family that has it draws the words.
    const QChar sample = menksoft ? QChar(0xE2B1) : QChar(0x1820);
    const QString drawn = familyDrawing(requestedFamily, sample);
    return QStringLiteral("实际显示：") + (drawn.isEmpty() ? QStringLiteral("无") : drawn);
}

} // namespace quilvane
