#include "vertical_text/base/mongol_paragraph.h"

#include <QPainter>

namespace quilvane {

MongolParagraph::~MongolParagraph() = default;

void MongolParagraph::layout(const MongolParagraphConstraints &) {}
double MongolParagraph::alphabeticBaseline() const { return 0; }
double MongolParagraph::ideographicBaseline() const { return 0; }
void MongolParagraph::draw(QPainter &, QPointF) const {}
std::vector<QRectF> MongolParagraph::getBoxesForRange(int, int) const { return {}; }
TextPosition MongolParagraph::getPositionForOffset(QPointF) const { return {}; }
TextRange MongolParagraph::getWordBoundary(TextPosition) const { return {}; }
TextRange MongolParagraph::getLineBoundary(TextPosition) const { return {}; }
std::vector<MongolLineMetrics> MongolParagraph::computeLineMetrics() const { return {}; }
void MongolParagraph::dispose() { m_runs.clear(); }

} // namespace quilvane
