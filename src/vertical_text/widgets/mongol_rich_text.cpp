#include "vertical_text/widgets/mongol_rich_text.h"

#include "vertical_text/widgets/vertical_text_accessibility.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>
#include <exception>
#include <limits>

namespace quilvane {

namespace {

constexpr double unbounded = std::numeric_limits<double>::infinity();

int ceilToInt(double value)
{
    if (!std::isfinite(value) || value <= 0.0)
        return 0;
    return static_cast<int>(std::min<double>(std::ceil(value - 1e-9), QWIDGETSIZE_MAX));
}

} // namespace

MongolRichText::MongolRichText(const TextSpan &text, QWidget *parent)
    : QWidget(parent), m_renderParagraph(std::make_unique<MongolRenderParagraph>(text))
{
    installVerticalTextAccessibility();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_renderParagraph->setOnNeedsLayout([this] { textGeometryChanged(); });
    m_renderParagraph->setOnNeedsPaint([this] { update(); });
}

MongolRichText::~MongolRichText() = default;

void MongolRichText::setText(const TextSpan &text)
{
    m_renderParagraph->setText(text);
    m_renderParagraph->setMaxLines(std::nullopt);
}

void MongolRichText::setTextAlign(MongolTextAlign textAlign)
{
    m_renderParagraph->setTextAlign(textAlign);
}

void MongolRichText::setOverflow(TextOverflow overflow)
{
    m_renderParagraph->setOverflow(overflow);
}

void MongolRichText::setTextScaleFactor(double factor)
{
    m_renderParagraph->setTextScaleFactor(factor);
}

int MongolRichText::widthForHeight(int height) const
{
    // Measured with the height range the widget paints with, so that painting at this height
    // finds the painter's layout still fitting instead of breaking the lines again. The columns
    // depend on the maximum height only.
    MongolTextPainter &painter = m_renderParagraph->textPainter();
    try {
        painter.layout(std::max(height, 0), std::max(height, 0));
        return ceilToInt(painter.width());
    } catch (const std::exception &error) {
        qWarning("MongolRichText.widthForHeight: %s", error.what());
        return 0;
    }
}

const MongolRichText::IntrinsicHeights &MongolRichText::intrinsicHeights() const
{
    if (!m_intrinsicHeights) {
        auto &paragraph = *m_renderParagraph;
        m_intrinsicHeights =
            IntrinsicHeights{ceilToInt(paragraph.computeMinIntrinsicHeight(unbounded)),
                             ceilToInt(paragraph.computeMaxIntrinsicHeight(unbounded))};
    }
    return *m_intrinsicHeights;
}

QSize MongolRichText::sizeHint() const
{
    const int preferredHeight = intrinsicHeights().maximum;
    const int height = (m_hintWidth >= 0 && this->height() > 0) ? this->height() : preferredHeight;
    return {widthForHeight(height), preferredHeight};
}

QSize MongolRichText::minimumSizeHint() const
{
    const int minimumHeight = intrinsicHeights().minimum;
    return {widthForHeight(std::max(height(), minimumHeight)), minimumHeight};
}

void MongolRichText::layoutToWidget()
{
    // The text is as tall as the widget, so a centred or bottom-aligned text is centred in the
    // widget or put at its bottom, not within the extent of its own longest column.
    m_renderParagraph->layout(
        BoxConstraints{0.0, double(width()), double(height()), double(height())});
}

void MongolRichText::textGeometryChanged()
{
    m_hintWidth = -1;
    m_intrinsicHeights.reset();
    updateGeometry();
    update();
}

void MongolRichText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only a new width for this height changes the hints; reporting an unchanged width again
    // would make the layout resize us again without end.
    const int needed = widthForHeight(height());
    if (needed != m_hintWidth) {
        m_hintWidth = needed;
        updateGeometry();
    }
}

void MongolRichText::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The paragraph draws only the columns within the painter's clip; a widget's own clip is not
    // visible to it, and a long text in a scroll area is far wider than what is exposed.
    painter.setClipRect(event->rect());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    try {
        layoutToWidget();
        m_renderParagraph->paint(painter, {0.0, 0.0});
    } catch (const std::exception &error) {
        // No exception may cross the event loop; a text that cannot be laid out shows nothing.
        qWarning("MongolRichText.paintEvent: %s", error.what());
    }
}

} // namespace quilvane
