/*
 * A selection handle is a widget floating in the window. It is sized to its touch area around a
 * selection end point and paints its type's handle shape. Visibility goes through an opacity
 * effect driven by m_fade. A hidden handle stays in place but lets mouse events pass through; that
 * pass-through turns on only when a fade finishes with the handle hidden, and turns off the moment
 * a fade-in starts. Touch events on the handle become drag signals in the parent window's
 * coordinates, and a mouse release becomes a tap.
 */
#include "vertical_text/widgets/selection/mongol_selection_handle.h"

#include "vertical_text/widgets/selection/mongol_text_selection_controls.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTouchEvent>

namespace quilvane {

MongolSelectionHandle::MongolSelectionHandle(selection::HandleType type, qreal lineWidth,
                                             QWidget *window)
    : QWidget(window), m_type(type), m_lineWidth(lineWidth)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    m_opacity = new QGraphicsOpacityEffect(this);
    // Starts fully transparent, matching m_shown being false.
    m_opacity->setOpacity(0);
    setGraphicsEffect(m_opacity);
    m_fade.setTargetObject(m_opacity);
    m_fade.setPropertyName("opacity");
    m_fade.setDuration(selection::fadeMs);
    connect(&m_fade, &QPropertyAnimation::finished, this,
            [this] { setAttribute(Qt::WA_TransparentForMouseEvents, !m_shown); });
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Placed at once from the initial type, line width and default end point, before any end point
    // is set.
    place();
    show();
    raise();
}

void MongolSelectionHandle::setType(selection::HandleType type, qreal lineWidth)
{
    if (type == m_type && lineWidth == m_lineWidth)
        return;
    m_type = type;
    m_lineWidth = lineWidth;
    place();
    update();
}

void MongolSelectionHandle::setColor(const QColor &color)
{
    if (color != m_color) {
        m_color = color;
        update();
    }
}

void MongolSelectionHandle::setEndPoint(QPointF endPoint)
{
    if (endPoint == m_endPoint)
        return;
    m_endPoint = endPoint;
    place();
}

void MongolSelectionHandle::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown)
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_fade.stop();
    // Restarts from the current opacity, so a reversal does not jump: a fade-out stopped at 0.6
    // fades back in from 0.6.
    m_fade.setStartValue(m_opacity->opacity());
    m_fade.setEndValue(shown ? 1.0 : 0.0);
    m_fade.start();
}

qreal MongolSelectionHandle::opacity() const
{
    return m_opacity->opacity();
}

QRectF MongolSelectionHandle::handleBox() const
{
    return selection::handleRect(m_type, m_lineWidth).translated(m_endPoint);
}

void MongolSelectionHandle::place()
{
    // The touch area is relative to the anchor and is shifted to the end point; toAlignedRect
    // rounds outward to whole pixels.
    const QRectF area = selection::handleTouchArea(m_type, m_lineWidth).translated(m_endPoint);
    setGeometry(area.toAlignedRect());
}

bool MongolSelectionHandle::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (touch->points().isEmpty())
            return true;
        // Only the first touch point counts; it is mapped into the parent window's coordinates,
        // the space the signals report.
        const QPointF point = mapToParent(touch->points().first().position());
        if (event->type() == QEvent::TouchBegin) {
            m_dragging = true;
            emit dragStarted(point);
        } else if (event->type() == QEvent::TouchUpdate && m_dragging) {
            emit dragUpdated(point);
        } else if (m_dragging) {
            m_dragging = false;
            emit dragEnded();
        }
        // Accepting the touch begin keeps Qt delivering the later updates and the end to this
        // widget.
        event->accept();
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Any mouse button release counts as a tap.
        emit tapped();
        return true;
    default:
        return QWidget::event(event);
    }
}

void MongolSelectionHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // handleBox is in window coordinates; subtracting the widget's position gives where the
    // picture sits inside the larger touch area.
    const QRectF box = handleBox().translated(-QPointF(pos()));
    painter.translate(box.topLeft());
    MongolTextSelectionControls::paintHandle(painter, m_type, m_color);
}

} // namespace quilvane
