/*
 * Frames an input widget with a hint and a border. The constructor adopts a non-null input as a
 * child and stacks a hint text above it, and relayout places both in the rectangle left inside the
 * content padding. Focus and hover only record a flag and repaint, because the border is resolved
 * from the decoration, those flags and the colours on every paint. setEmpty animates the hint's
 * opacity effect towards 1 or 0, while updateHint sets that opacity at once to the value the empty
 * flag asks for.
 */
#include "vertical_text/widgets/mongol_input_decorator.h"

#include "vertical_text/widgets/mongol_text.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quilvane {

namespace {

constexpr int hintFadeMs = 20;
constexpr qreal minimumContainerWidth = 48;

// Mixes over into base in proportion to over's alpha and keeps base's alpha; with over's alpha at
// 0.5, a base red of 1.0 and an over red of 0 give 0.5.
QColor blend(const QColor &base, const QColor &over)
{
    const qreal a = over.alphaF();
    return QColor::fromRgbF(float(base.redF() * (1 - a) + over.redF() * a),
                            float(base.greenF() * (1 - a) + over.greenF() * a),
                            float(base.blueF() * (1 - a) + over.blueF() * a), base.alphaF());
}

} // namespace

QMarginsF effectiveContentPadding(const InputDecoration &decoration)
{
    // Explicit padding wins even over isCollapsed; a dense decoration without its own padding gets
    // {8, 0, 8, 0}.
    if (decoration.contentPadding)
        return *decoration.contentPadding;
    if (decoration.isCollapsed)
        return {};
    const qreal side = decoration.isDense ? 8 : 12;
    return {side, 0, side, 0};
}

SidelineInputBorder resolvedBorder(const InputDecoration &decoration, bool isFocused,
                                   bool isHovering, const DecoratorColors &colors)
{
    const SidelineInputBorder border = decoration.border.value_or(SidelineInputBorder());
    // A border whose side is switched off stays off, whatever the focus or hover.
    if (!border.side().drawn)
        return border;
    BorderSide side;
    if (isFocused) {
        side.color = colors.primary;
    } else {
        QColor faint = colors.onSurface;
        faint.setAlpha(97);
        // The hover colour's own alpha is replaced before blending, and the blend keeps the faint
        // colour's alpha.
        side.color = isHovering ? blend(faint, QColor(colors.hover.red(), colors.hover.green(),
                                                      colors.hover.blue(), 31))
                                : faint;
    }
    // A collapsed decoration gets width 0, which the next line turns into an undrawn side.
    side.width = decoration.isCollapsed ? 0 : (isFocused ? 2.0 : 1.0);
    side.drawn = side.width > 0;
    return border.withSide(side);
}

MongolInputDecorator::MongolInputDecorator(QWidget *input, InputDecoration decoration,
                                           QWidget *parent)
    : QWidget(parent), m_input(input), m_decoration(std::move(decoration))
{
    m_hint = new MongolText(QString(), this);
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents); // clicks reach the field
    m_hint->setTextAlign(MongolTextAlign::top);
    m_hint->setOverflow(TextOverflow::ellipsis);
    m_hintOpacity = new QGraphicsOpacityEffect(m_hint);
    m_hint->setGraphicsEffect(m_hintOpacity);
    m_hintFade.setTargetObject(m_hintOpacity);
    m_hintFade.setPropertyName("opacity");
    m_hintFade.setDuration(hintFadeMs);
    if (m_input)
        m_input->setParent(this);
    updateHint();
    // Reparenting the input stacked it above the hint, so the hint is raised back over it.
    m_hint->raise();
    relayout();
}

void MongolInputDecorator::setDecoration(InputDecoration decoration)
{
    m_decoration = std::move(decoration);
    updateHint();
    relayout();
    // Padding, hint and border all feed sizeHint, so the layout must ask for it again.
    updateGeometry();
    update();
}

void MongolInputDecorator::setColors(const DecoratorColors &colors)
{
    m_colors = colors;
    updateHint();
    update();
}

void MongolInputDecorator::setFocused(bool focused)
{
    if (focused != m_focused) {
        m_focused = focused;
        update();
    }
}

void MongolInputDecorator::setHovering(bool hovering)
{
    if (hovering != m_hovering) {
        m_hovering = hovering;
        update();
    }
}

void MongolInputDecorator::setEmpty(bool empty)
{
    if (empty == m_empty)
        return;
    m_empty = empty;
    m_hintFade.stop();
    // Starting from the current opacity lets a fade that is reversed midway carry on from where it
    // stopped instead of jumping.
    m_hintFade.setStartValue(m_hintOpacity->opacity());
    m_hintFade.setEndValue(m_empty ? 1.0 : 0.0);
    m_hintFade.start();
}

qreal MongolInputDecorator::hintOpacity() const
{
    return m_hintOpacity->opacity();
}

SidelineInputBorder MongolInputDecorator::currentBorder() const
{
    return resolvedBorder(m_decoration, m_focused, m_hovering, m_colors);
}

void MongolInputDecorator::updateHint()
{
    TextStyle style;
    style.color = m_decoration.enabled ? m_colors.hint : m_colors.disabled;
    m_hint->setStyle(style.merge(m_decoration.hintStyle));
    m_hint->setText(m_decoration.hintText);
    m_hint->setVisible(!m_decoration.hintText.isEmpty());
    m_hintOpacity->setOpacity(m_empty ? 1.0 : 0.0);
}

QSize MongolInputDecorator::sizeHint() const
{
    const QMarginsF padding = effectiveContentPadding(m_decoration);
    const QSize input = m_input ? m_input->sizeHint() : QSize();
    const QSize hint = m_hint->isVisible() ? m_hint->sizeHint() : QSize();
    qreal width = padding.left() + std::max(input.width(), hint.width()) + padding.right()
                  + currentBorder().dimensions().right();
    // With padding of 12 on each side, an input 10 wide, a hint 20 wide and a border 1 deep on the
    // right, the width is 45, which is raised to 48.
    if (!m_decoration.isDense && !m_decoration.isCollapsed)
        width = std::max(width, minimumContainerWidth);
    const qreal height = padding.top() + std::max(input.height(), hint.height()) + padding.bottom();
    return {int(std::ceil(width)), int(std::ceil(height))};
}

QSize MongolInputDecorator::minimumSizeHint() const
{
    // Zero lets a layout shrink the decorator fully; relayout then fits the content to whatever
    // space remains.
    return {0, 0};
}

void MongolInputDecorator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void MongolInputDecorator::relayout()
{
    const QMarginsF padding = effectiveContentPadding(m_decoration);
    const QRectF content = QRectF(rect()).marginsRemoved(padding);
    // Aligning rounds fractional padding outward, and the intersection keeps the children inside
    // the widget: a width of 30 with 12.5 on each side gives x 12 and width 6.
    const QRect inner = content.toAlignedRect().intersected(rect());
    if (m_input)
        m_input->setGeometry(inner);
    m_hint->setGeometry(inner);
}

void MongolInputDecorator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The border spans the whole widget; the input and the hint are children, so they paint over
    // it.
    currentBorder().paint(painter, QRectF(rect()));
}

int MongolInputDecorator::hintFadeDuration() const
{
    return m_hintFade.duration();
}

} // namespace quilvane
