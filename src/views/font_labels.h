#pragma once

#include <QString>

namespace quilvane {

// "OyunHaraTig（未安装）": a requested family that this machine does not have, as the font menu
// and the font sheet list it.
QString notInstalledLabel(const QString &family);

// "实际显示：Noto Sans Mongolian": the family that actually draws the editor's text when it asks
// for `requestedFamily`; `menksoft` when the text is in Menksoft codes.
QString drawnFontLabel(const QString &requestedFamily, bool menksoft);

} // namespace quilvane
