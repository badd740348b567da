/*
 * Hosts a vertical editable text in a QWidget, owning a MongolEditableTextState that holds the
 * controller and render object and turns Qt events into calls on it. The render object is laid out
 * tightly to the widget's size. Mouse positions are shifted into window coordinates by
 * globalOrigin, which updateGlobalOrigin refreshes before input is handled. The state talks back
 * through signals for layout, repaint, input method requests and focus moves. Controller changes
 * are forwarded to accessibility as text, caret and selection events. The paint, resize, input
 * method and mouse press, move and double-click handlers log std::exception instead of letting it
 * leave the handler.
 */
#include "vertical_text/widgets/mongol_editable_text_widget.h"

#include "vertical_text/editing/text_editing_controller.h"
#include "vertical_text/render/mongol_render_editable.h"
#include "vertical_text/widgets/vertical_text_accessibility.h"

#include <QAccessible>
#include <QDebug>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <exception>

namespace quilvane {

namespace {

// Pixels scrolled per wheel notch (120 eighths of a degree), like three lines of text.
constexpr double wheelStepPixels = 60.0;

} // namespace

// Delegates to the full constructor with default-constructed Services.
MongolEditableTextWidget::MongolEditableTextWidget(MongolEditableText config, QWidget *parent)
    : MongolEditableTextWidget(std::move(config), MongolEditableTextState::Services{}, parent)
{
}

MongolEditableTextWidget::MongolEditableTextWidget(MongolEditableText config,
                                                   MongolEditableTextState::Services services,
                                                   QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Input method events arrive only while the text is editable; setConfig keeps this flag in
    // step with readOnly.
    setAttribute(Qt::WA_InputMethodEnabled, !config.readOnly);
    setCursor(Qt::IBeamCursor);
    installVerticalTextAccessibility();
    m_state = std::make_unique<MongolEditableTextState>(std::move(config), std::move(services));
    connect(m_state.get(), &MongolEditableTextState::focusRequested, this,
            [this] { setFocus(Qt::OtherFocusReason); });
    connectState();
}

MongolEditableTextWidget::~MongolEditableTextWidget() = default;

void MongolEditableTextWidget::connectState()
{
    connect(m_state.get(), &MongolEditableTextState::needsLayout, this, [this] {
        // updateGeometry is needed because sizeHint depends on the render object's intrinsic
        // width, which a relayout can change.
        updateGeometry();
        update();
    });
    connect(m_state.get(), &MongolEditableTextState::needsPaint, this, [this](QRectF rect) {
        // An empty rect asks for a full repaint; otherwise toAlignedRect rounds the rect outward
        // to whole pixels.
        if (rect.isEmpty())
            update();
        else
            update(rect.toAlignedRect());
    });
    connect(m_state.get(), &MongolEditableTextState::inputMethodUpdateRequested, this,
            [this](Qt::InputMethodQueries queries) {
                // The input method serves the focused widget, so requests from an unfocused widget
                // are dropped; the reset and commit handlers below do the same.
                if (hasFocus())
                    QGuiApplication::inputMethod()->update(queries);
            });
    connect(m_state.get(), &MongolEditableTextState::inputMethodResetRequested, this, [this] {
        if (hasFocus())
            QGuiApplication::inputMethod()->reset();
    });
    connect(m_state.get(), &MongolEditableTextState::inputMethodCommitRequested, this, [this] {
        if (hasFocus())
            QGuiApplication::inputMethod()->commit();
    });
    connect(m_state.get(), &MongolEditableTextState::focusMoveRequested, this,
            [this](bool forward) { QWidget::focusNextPrevChild(forward); });
    // The last reported selection is seeded with the current one, so the first change is compared
    // against a real value.
    m_accessibleSelection = m_state->controller().selection();
    // edited carries the changed range and removed and inserted text; changed fires on any change,
    // including caret-only moves.
    connect(&m_state->controller(), &TextEditingController::edited, this,
            &MongolEditableTextWidget::notifyAccessibleEdit);
    connect(&m_state->controller(), &TextEditingController::changed, this,
            &MongolEditableTextWidget::notifyAccessibility);
}

// Tells screen readers the range the text changed in, and what was removed and inserted there.
// Without a screen reader the update goes nowhere and costs nearly nothing.
void MongolEditableTextWidget::notifyAccessibleEdit(const Edit &edit)
{
    QAccessibleTextUpdateEvent update(this, edit.start, edit.removed, edit.inserted);
    QAccessible::updateAccessibility(&update);
}

// Tells screen readers where the caret or the selection now is.
void MongolEditableTextWidget::notifyAccessibility()
{
    const TextSelection selection = m_state->controller().selection();
    // The swap happens before the isActive check, so the remembered selection stays current with
    // no listener and a screen reader that starts later is not sent a stale difference.
    const TextSelection old = std::exchange(m_accessibleSelection, selection);
    if (!QAccessible::isActive())
        return;
    // Nothing is sent when the selection is unchanged or invalid.
    if (selection != old && selection.isValid()) {
        if (selection.isCollapsed()) {
            QAccessibleTextCursorEvent cursor(this, selection.extentOffset);
            QAccessible::updateAccessibility(&cursor);
        } else {
            QAccessibleTextSelectionEvent event(this, selection.start(), selection.end());
            event.setCursorPosition(selection.extentOffset);
            QAccessible::updateAccessibility(&event);
            // Extending a selection moves the caret too; screen readers follow the caret.
            QAccessibleTextCursorEvent cursor(this, selection.extentOffset);
            QAccessible::updateAccessibility(&cursor);
        }
    }
}

void MongolEditableTextWidget::setConfig(MongolEditableText config)
{
    setAttribute(Qt::WA_InputMethodEnabled, !config.readOnly);
    m_state->setConfig(std::move(config));
}

void MongolEditableTextWidget::layoutRenderObject()
{
    // Tight constraints fix the render box to exactly the widget's size, e.g. a 300x200 widget
    // gives a 300x200 box.
    m_state->renderEditable().layout(BoxConstraints::tight(QSizeF(size())));
}

void MongolEditableTextWidget::updateGlobalOrigin()
{
    MongolRenderEditable &render = m_state->renderEditable();
    // The widget's offset within its top-level window defines the render object's coordinate
    // frame, which toGlobal and the mouse handlers rely on; the pixel ratio is refreshed along
    // with it.
    render.setGlobalOrigin(QPointF(mapTo(window(), QPoint(0, 0))));
    render.setDevicePixelRatio(devicePixelRatioF());
}

QPointF MongolEditableTextWidget::toGlobal(QPointF local) const
{
    return local + m_state->renderEditable().globalOrigin();
}

QSize MongolEditableTextWidget::sizeHint() const
{
    MongolRenderEditable &render = m_state->renderEditable();
    // Height is at least 100, so a small or unsized widget still asks for a real column height.
    // The width is capped at 400 and rounded up: an intrinsic width of 123.2 gives 124, and the
    // height hint is always 200.
    const double height = std::max(100, this->height());
    const double width = render.computeMaxIntrinsicWidth(height);
    return {int(std::ceil(std::min(width, 400.0))), 200};
}

QSize MongolEditableTextWidget::minimumSizeHint() const
{
    const double lineWidth = m_state->renderEditable().preferredLineWidth();
    // A square one line wide is the least space that holds a single column.
    return {int(std::ceil(lineWidth)), int(std::ceil(lineWidth))};
}

bool MongolEditableTextWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim editing keys (Ctrl+C, Ctrl+Z, arrows, typed text) before window shortcuts.
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting ShortcutOverride makes Qt deliver the key here as a KeyPress instead of firing
        // a window shortcut.
        if (m_state->wantsKey(*key)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void MongolEditableTextWidget::paintEvent(QPaintEvent *)
{
    try {
        updateGlobalOrigin();
        MongolRenderEditable &render = m_state->renderEditable();
        // Layout is redone when it is flagged, was never done, or the constraints no longer match
        // the widget's size.
        if (render.needsLayout() || !render.constraints()
            || render.constraints()->maxWidth != width()
            || render.constraints()->maxHeight != height())
            layoutRenderObject();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        render.paint(painter, QPointF(0.0, 0.0));
        m_state->scheduleBackgroundLayout(); // the columns off screen come next
    } catch (const std::exception &error) {
        qWarning().noquote() << "MongolEditableTextWidget.paintEvent" << error.what();
    }
}

void MongolEditableTextWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    try {
        // Laying out on each resize keeps the render box matched to the widget before the next
        // paint.
        layoutRenderObject();
    } catch (const std::exception &error) {
        qWarning().noquote() << "MongolEditableTextWidget.resizeEvent" << error.what();
    }
}

void MongolEditableTextWidget::keyPressEvent(QKeyEvent *event)
{
    // The origin is refreshed first, so any position the key handling computes uses the widget's
    // current place in the window.
    updateGlobalOrigin();
    if (m_state->handleKeyPress(*event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MongolEditableTextWidget::inputMethodEvent(QInputMethodEvent *event)
{
    try {
        m_state->handleInputMethodEvent(*event);
    } catch (const std::exception &error) {
        qWarning().noquote() << "MongolEditableTextWidget.inputMethodEvent" << error.what();
    }
    // The event is accepted even if handling threw.
    event->accept();
}

QVariant MongolEditableTextWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    try {
        const QVariant answer = m_state->inputMethodQuery(query);
        // An invalid answer means the state does not handle this query, so QWidget answers it;
        // that also happens after an exception.
        if (answer.isValid())
            return answer;
    } catch (const std::exception &error) {
        qWarning().noquote() << "MongolEditableTextWidget.inputMethodQuery" << error.what();
    }
    return QWidget::inputMethodQuery(query);
}

void MongolEditableTextWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The origin is refreshed before the state learns of focus, so positions it reports use the
    // current window offset.
    updateGlobalOrigin();
    m_state->handleFocusChanged(true);
}

void MongolEditableTextWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_state->handleFocusChanged(false);
}

bool MongolEditableTextWidget::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}

void MongolEditableTextWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Autofocus runs at most once per widget, even across later hide and show.
    if (m_autofocusDone || !m_state->config().autofocus)
        return;
    m_autofocusDone = true;
    // Once, after the first layout.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            setFocus(Qt::OtherFocusReason);
    });
}

void MongolEditableTextWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // The right button only informs the render object of the tap; base handling then
        // continues.
        if (event->button() == Qt::RightButton)
            m_state->renderEditable().handleSecondaryTapDown(toGlobal(event->position()));
        QWidget::mousePressEvent(event);
        return;
    }
    updateGlobalOrigin();
    try {
        MongolRenderEditable &render = m_state->renderEditable();
        const QPointF global = toGlobal(event->position());
        m_state->ensureLayout();
        // Shift-click keeps the base and moves the extent to the clicked point, so selection 2..5
        // plus a shift-click at 9 becomes 2..9. With no valid selection it falls through to a
        // plain tap.
        if (event->modifiers() & Qt::ShiftModifier) {
            const TextSelection selection = m_state->textEditingValue().selection;
            const TextPosition position = render.getPositionForPoint(global);
            if (selection.isValid()) {
                TextEditingValue value = m_state->textEditingValue();
                value.selection = {selection.baseOffset, position.offset, position.affinity};
                m_state->userUpdateTextEditingValue(value, SelectionChangedCause::tap);
                return;
            }
        }
        render.handleTapDown(global);
        m_state->selectPositionAt(global, std::nullopt, SelectionChangedCause::tap);
        // The press point becomes the drag anchor; moves from it select by character.
        m_dragStart = global;
        m_dragSelectsWords = false;
    } catch (const std::exception &error) {
        qWarning().noquote() << "MongolEditableTextWidget.mousePressEvent" << error.what();
    }
}

void MongolEditableTextWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Only drags started by a left press in this widget, and still holding the left button,
    // select.
    if (!m_dragStart || !(event->buttons() & Qt::LeftButton))
        return;
    try {
        const QPointF to = toGlobal(event->position());
        // After a double-click the drag extends the selection in whole words.
        if (m_dragSelectsWords)
            m_state->selectWordsInRange(*m_dragStart, to, SelectionChangedCause::drag);
        else
            m_state->selectPositionAt(*m_dragStart, to, SelectionChangedCause::drag);
    } catch (const std::exception &error) {
        qWarning().noquote() << "MongolEditableTextWidget.mouseMoveEvent" << error.what();
    }
}

void MongolEditableTextWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Clearing the anchor ends the drag, so later moves without a press select nothing.
    if (event->button() == Qt::LeftButton)
        m_dragStart.reset();
    QWidget::mouseReleaseEvent(event);
}

void MongolEditableTextWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    try {
        const QPointF global = toGlobal(event->position());
        m_state->renderEditable().handleTapDown(global);
        m_state->selectWordsInRange(global, std::nullopt, SelectionChangedCause::doubleTap);
        m_dragStart = global;
        m_dragSelectsWords = true;
    } catch (const std::exception &error) {
        qWarning().noquote() << "MongolEditableTextWidget.mouseDoubleClickEvent" << error.what();
    }
}

void MongolEditableTextWidget::wheelEvent(QWheelEvent *event)
{
    // Columns advance horizontally: a vertical wheel scrolls them sideways too.
    double dx = 0.0;
    if (!event->pixelDelta().isNull()) {
        const QPoint pixels = event->pixelDelta();
        // The larger axis wins, and its sign is negated: pixelDelta (0, -30) gives dx = 30.
        dx = std::abs(pixels.x()) >= std::abs(pixels.y()) ? -pixels.x() : -pixels.y();
    } else {
        const QPoint angle = event->angleDelta();
        const int notches = std::abs(angle.x()) >= std::abs(angle.y()) ? angle.x() : angle.y();
        // One notch is 120 units: angleDelta y = -120 gives dx = 1 × 60 = 60 pixels.
        dx = -notches / 120.0 * wheelStepPixels;
    }
    const double before = m_state->renderEditable().scrollOffset();
    m_state->scrollBy(dx);
    // The event is accepted only if the view actually scrolled; at an edge it is ignored so that a
    // parent can handle it.
    if (m_state->renderEditable().scrollOffset() != before)
        event->accept();
    else
        event->ignore();
}

} // namespace quilvane
