#include "vertical_text/base/shaped_run.h"

#include <QPainter>

namespace quilvane {

ShapedRun::ShapedRun(const QString &text, const std::vector<ShapingPiece> &pieces)
{
    Q_UNUSED(text);
    Q_UNUSED(pieces);
}

void ShapedRun::draw(QPainter &, QPointF, const std::vector<PaintPiece> &) const {}

std::vector<QRectF> ShapedRun::boxesForRange(int, int) const { return {}; }

int ShapedRun::offsetForX(double) const { return 0; }

std::size_t ShapedRun::memoryCost() const { return 0; }

} // namespace quilvane
