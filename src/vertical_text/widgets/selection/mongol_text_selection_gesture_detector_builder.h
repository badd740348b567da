#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>

#include <optional>

class QMouseEvent;
class QTouchEvent;
class QWidget;

namespace quilvane {

class MongolEditableTextState;
class MongolRenderEditable;

// Turns clicks, drags, long presses and right clicks on an editable vertical text into
// selection changes and toolbar requests. It watches the editable's widget as an event filter
// and takes its pointer events; what it changes goes through the render object and the editing
// state. Consecutive clicks count as one, two or three and then alternate between word and
// paragraph. A text field derives from it to add what a single tap and a long press do there.
class MongolTextSelectionGestureDetectorBuilder : public QObject {
    Q_OBJECT

public:
    MongolTextSelectionGestureDetectorBuilder(MongolEditableTextState &state, QWidget *editable);
    ~MongolTextSelectionGestureDetectorBuilder() override;

    bool shouldShowSelectionToolbar() const { return m_showToolbar; }
    bool forcePressEnabled() const { return m_forcePressEnabled; }
    void setForcePressEnabled(bool enabled) { m_forcePressEnabled = enabled; }
    bool selectionEnabled() const { return m_selectionEnabled; }
    void setSelectionEnabled(bool enabled) { m_selectionEnabled = enabled; }
    // Consecutive clicks of the latest press, before alternation.
    int clickCount() const { return m_clicks; }

    static constexpr int longPressMs = 500;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    MongolEditableTextState &state() const { return m_state; }
    MongolRenderEditable &render() const;

    virtual void onTapDown(QPointF point, bool touch);
    virtual void onSingleTapUp(QPointF point);
    virtual void onDoubleTapDown(QPointF point);
    virtual void onTripleTapDown(QPointF point);
    virtual void onDragStart(QPointF point, bool touch);
    virtual void onDragUpdate(QPointF point);
    virtual void onDragEnd();
    virtual void onLongPressStart(QPointF point);
    virtual void onLongPressMove(QPointF point, QPointF origin);
    virtual void onLongPressEnd();
    virtual void onSecondaryTapDown(QPointF point);
    virtual void onSecondaryTap();

    QPointF m_lastTapDownPosition;

private:
    bool handleMouse(QMouseEvent &event);
    bool handleTouch(QTouchEvent &event);
    void press(QPointF point, bool touch);
    void move(QPointF point, bool touch);
    void release(QPointF point);
    void selectParagraphs(QPointF from, QPointF to);
    QPointF toWindow(QPointF local) const;
    double ownScrollOffset() const;

    MongolEditableTextState &m_state;
    QPointer<QWidget> m_editable;
    bool m_showToolbar = true;
    bool m_forcePressEnabled = false;
    bool m_selectionEnabled = true;

    int m_clicks = 0;
    QElapsedTimer m_sinceLastPress;
    QPointF m_lastPressPoint;
    std::optional<QPointF> m_pressPoint; // a primary press is down
    bool m_dragging = false;
    bool m_longPressed = false;
    double m_dragStartScrollOffset = 0;
    QTimer m_longPressTimer;
    bool m_pressIsTouch = false;
};

} // namespace quilvane
