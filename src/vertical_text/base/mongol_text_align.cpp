#include "vertical_text/base/mongol_text_align.h"

namespace quilvane {

QString toString(MongolTextAlign align)
{
    switch (align) {
    case MongolTextAlign::top:
        return QStringLiteral("MongolTextAlign.top");
    case MongolTextAlign::bottom:
        return QStringLiteral("MongolTextAlign.bottom");
    case MongolTextAlign::center:
        return QStringLiteral("MongolTextAlign.center");
    case MongolTextAlign::justify:
        return QStringLiteral("MongolTextAlign.justify");
    }
    return {};
}

} // namespace quilvane
