/*
 * Turns the editable widget's raw mouse and touch events, caught by an event filter, into
 * callbacks for taps, double and triple taps, drags, long presses and secondary taps. By default
 * the callbacks become selection changes in the editable state. press, move and release share the
 * press point, a counter of consecutive presses, a drag flag, a long-press flag and the long-press
 * timer. Positions are converted to window coordinates before any callback runs. Subclasses
 * override the virtual callbacks; the text field's builder does so for single tap and long press.
 */
#include "vertical_text/widgets/selection/mongol_text_selection_gesture_detector_builder.h"

#include "vertical_text/render/mongol_render_editable.h"
#include "vertical_text/widgets/mongol_editable_text.h"
#include "vertical_text/widgets/selection/text_selection_geometry.h"

#include <QApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWidget>

namespace quilvane {

MongolTextSelectionGestureDetectorBuilder::MongolTextSelectionGestureDetectorBuilder(
    MongolEditableTextState &state, QWidget *editable)
    : QObject(editable), m_state(state), m_editable(editable)
{
    // The filter runs before the editable's own handlers, and this object is the editable's child.
    editable->installEventFilter(this);
    editable->setAttribute(Qt::WA_AcceptTouchEvents);
    m_longPressTimer.setSingleShot(true);
    m_longPressTimer.setInterval(longPressMs);
    connect(&m_longPressTimer, &QTimer::timeout, this, [this] {
        // Ignored if the press was already released, which clears m_pressPoint, or became a drag.
        if (!m_pressPoint || m_dragging)
            return;
        m_longPressed = true;
        onLongPressStart(*m_pressPoint);
    });
}

MongolTextSelectionGestureDetectorBuilder::~MongolTextSelectionGestureDetectorBuilder()
{
    if (m_editable)
        m_editable->removeEventFilter(this);
}

MongolRenderEditable &MongolTextSelectionGestureDetectorBuilder::render() const
{
    return m_state.renderEditable();
}

QPointF MongolTextSelectionGestureDetectorBuilder::toWindow(QPointF local) const
{
    // For example, an editable at (30, 40) in its window turns local (5, 5) into (35, 45). Without
    // an editable, the point passes through unchanged.
    return m_editable ? local + QPointF(m_editable->mapTo(m_editable->window(), QPoint(0, 0)))
                      : local;
}

double MongolTextSelectionGestureDetectorBuilder::ownScrollOffset() const
{
    return render().scrollOffset();
}

bool MongolTextSelectionGestureDetectorBuilder::eventFilter(QObject *watched, QEvent *event)
{
    // Events for any other object are not handled here.
    if (watched != m_editable)
        return QObject::eventFilter(watched, event);
    // No exception from the editing code may cross the event loop.
    try {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return handleMouse(static_cast<QMouseEvent &>(*event));
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return handleTouch(static_cast<QTouchEvent &>(*event));
        default:
            return false;
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "MongolTextSelectionGestureDetectorBuilder.eventFilter"
                             << error.what();
        // After an exception the event is swallowed, so the editable does not act on it either.
        return true;
    }
}

bool MongolTextSelectionGestureDetectorBuilder::handleMouse(QMouseEvent &event)
{
    if (event.source() != Qt::MouseEventNotSynthesized)
        return true; // the touch events themselves were handled
    const QPointF point = toWindow(event.position());
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Double-click events take the same path as presses; press counts consecutive clicks
        // itself and does not rely on Qt's double-click.
        if (event.button() == Qt::LeftButton)
            press(point, false);
        else if (event.button() == Qt::RightButton)
            onSecondaryTapDown(point);
        return true;
    case QEvent::MouseMove:
        // Moves without the left button held, such as hovering, are consumed and ignored.
        if (event.buttons() & Qt::LeftButton)
            move(point, false);
        return true;
    case QEvent::MouseButtonRelease:
        if (event.button() == Qt::LeftButton)
            release(point);
        else if (event.button() == Qt::RightButton)
            onSecondaryTap();
        return true;
    default:
        return false;
    }
}

bool MongolTextSelectionGestureDetectorBuilder::handleTouch(QTouchEvent &event)
{
    // A touch event with no points is consumed and does nothing.
    if (event.points().isEmpty())
        return true;
    const QPointF point = toWindow(event.points().first().position());
    if (event.type() == QEvent::TouchBegin)
        press(point, true);
    else if (event.type() == QEvent::TouchUpdate)
        move(point, true);
    else
        release(point);
    event.accept();
    return true;
}

void MongolTextSelectionGestureDetectorBuilder::press(QPointF point, bool touch)
{
    const QStyleHints *hints = QGuiApplication::styleHints();
    // A press counts as consecutive when it comes within the style hints' double-click interval
    // and distance of the previous press. With 400 ms and 5 px, a press 200 ms later and 3 px away
    // makes m_clicks 2.
    const bool consecutive =
        m_sinceLastPress.isValid()
        && m_sinceLastPress.elapsed() <= hints->mouseDoubleClickInterval()
        && (point - m_lastPressPoint).manhattanLength() <= hints->mouseDoubleClickDistance();
    // m_clicks keeps counting up; effectiveClickCount maps it to the case chosen below.
    m_clicks = consecutive ? m_clicks + 1 : 1;
    m_sinceLastPress.start();
    m_lastPressPoint = point;
    m_pressPoint = point;
    m_pressIsTouch = touch;
    m_dragging = false;
    m_longPressed = false;
    if (touch)
        m_longPressTimer.start();
    switch (selection::effectiveClickCount(m_clicks)) {
    case 2:
        onDoubleTapDown(point);
        break;
    case 3:
        onTripleTapDown(point);
        break;
    default:
        onTapDown(point, touch);
        break;
    }
}

void MongolTextSelectionGestureDetectorBuilder::move(QPointF point, bool touch)
{
    // A move with no press in progress, for example after release, is ignored.
    if (!m_pressPoint)
        return;
    if (m_longPressed) {
        // Once a long press has fired, every later move extends it from the original press point,
        // never as a drag.
        onLongPressMove(point, *m_pressPoint);
        return;
    }
    if (!m_dragging) {
        // Movement below the drag distance keeps the press a possible tap.
        if ((point - *m_pressPoint).manhattanLength() < QApplication::startDragDistance())
            return;
        // A drag cancels a pending long press.
        m_longPressTimer.stop();
        m_dragging = true;
        onDragStart(*m_pressPoint, touch);
    }
    onDragUpdate(point);
}

void MongolTextSelectionGestureDetectorBuilder::release(QPointF point)
{
    // Stopped first, so a long press can never fire after the release.
    m_longPressTimer.stop();
    if (!m_pressPoint)
        return;
    // Cleared before the callbacks, so the timer callback and later moves see no press in
    // progress.
    m_pressPoint.reset();
    if (m_longPressed)
        onLongPressEnd();
    else if (m_dragging)
        onDragEnd();
    else if (selection::effectiveClickCount(m_clicks) == 1)
        onSingleTapUp(point);
    m_dragging = false;
    m_longPressed = false;
}

void MongolTextSelectionGestureDetectorBuilder::onTapDown(QPointF point, bool touch)
{
    m_lastTapDownPosition = point;
    render().handleTapDown(point);
    // The toolbar is shown automatically later only for gestures that began with touch.
    m_showToolbar = touch;
    m_state.hideToolbar();
    if (m_selectionEnabled)
        state().selectPositionAt(point, std::nullopt, SelectionChangedCause::tap);
}

void MongolTextSelectionGestureDetectorBuilder::onSingleTapUp(QPointF) {}

void MongolTextSelectionGestureDetectorBuilder::onDoubleTapDown(QPointF point)
{
    m_lastTapDownPosition = point;
    render().handleTapDown(point);
    if (!m_selectionEnabled)
        return;
    state().selectWordsInRange(point, std::nullopt, SelectionChangedCause::doubleTap);
    if (m_showToolbar)
        m_state.showToolbar();
}

void MongolTextSelectionGestureDetectorBuilder::onTripleTapDown(QPointF point)
{
    if (!m_selectionEnabled)
        return;
    selectParagraphs(point, point);
    if (m_showToolbar)
        m_state.showToolbar();
}

void MongolTextSelectionGestureDetectorBuilder::selectParagraphs(QPointF from, QPointF to)
{
    // The layout is brought up to date before hit testing, so offsets match the current text.
    m_state.ensureLayout();
    const QString &text = render().plainText();
    const int fromOffset = render().getPositionForPoint(from).offset;
    const int toOffset = render().getPositionForPoint(to).offset;
    const TextRange range = selection::paragraphsBetween(text, fromOffset, toOffset);
    TextEditingValue value = m_state.textEditingValue();
    value.selection = {range.start, range.end};
    // The whole-paragraph selection is applied with the tap cause.
    m_state.userUpdateTextEditingValue(value, SelectionChangedCause::tap);
}

void MongolTextSelectionGestureDetectorBuilder::onDragStart(QPointF point, bool touch)
{
    m_showToolbar = touch;
    // Recorded so onDragUpdate can follow scrolling that happens during the drag.
    m_dragStartScrollOffset = ownScrollOffset();
    // Only single-click drags first move the caret to the press point; double and triple clicks
    // keep their word or paragraph selection.
    if (m_selectionEnabled && selection::effectiveClickCount(m_clicks) <= 1)
        state().selectPositionAt(point, std::nullopt, SelectionChangedCause::drag);
}

void MongolTextSelectionGestureDetectorBuilder::onDragUpdate(QPointF point)
{
    if (!m_selectionEnabled || !m_pressPoint)
        return;
    // The drag began over text that has scrolled by since; follow the text, not the screen.
    const QPointF from = *m_pressPoint - QPointF(ownScrollOffset() - m_dragStartScrollOffset, 0);
    switch (selection::effectiveClickCount(m_clicks)) {
    case 2:
        state().selectWordsInRange(from, point, SelectionChangedCause::drag);
        break;
    case 3:
        selectParagraphs(from, point);
        break;
    default:
        state().selectPositionAt(from, point, SelectionChangedCause::drag);
        break;
    }
}

void MongolTextSelectionGestureDetectorBuilder::onDragEnd()
{
    // After a drag, the toolbar appears only for a double-click word drag that began with touch.
    if (m_showToolbar && selection::effectiveClickCount(m_clicks) == 2)
        m_state.showToolbar();
}

void MongolTextSelectionGestureDetectorBuilder::onLongPressStart(QPointF) {}

void MongolTextSelectionGestureDetectorBuilder::onLongPressMove(QPointF, QPointF) {}

void MongolTextSelectionGestureDetectorBuilder::onLongPressEnd()
{
    if (m_showToolbar)
        m_state.showToolbar();
    // Clears the drag-start offset.
    m_dragStartScrollOffset = 0;
}

void MongolTextSelectionGestureDetectorBuilder::onSecondaryTapDown(QPointF point)
{
    render().handleSecondaryTapDown(point);
    // A secondary tap always allows the toolbar, whatever the pointer type.
    m_showToolbar = true;
}

void MongolTextSelectionGestureDetectorBuilder::onSecondaryTap()
{
    // In an unfocused field, the caret first moves to where the secondary tap went down, then the
    // toolbar toggles.
    if (!render().hasFocus()) {
        if (const std::optional<QPointF> position = render().lastSecondaryTapDownPosition()) {
            render().handleTapDown(*position);
            state().selectPositionAt(*position, std::nullopt, SelectionChangedCause::tap);
        }
    }
    // The toolbar toggles at the secondary tap-down position, or with no position if none was
    // recorded.
    m_state.toggleToolbar(render().lastSecondaryTapDownPosition());
}

} // namespace quilvane
