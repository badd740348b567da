#pragma once

#include "vertical_text/widgets/selection/text_selection_geometry.h"

#include <QColor>
#include <QPropertyAnimation>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace quilvane {

// One selection handle floating over the window: the teardrop of its type inside a touch area
// of at least 48 × 48, placed so that its anchor sits on a selection end point. It fades in and
// out over 150 ms. Only touch and stylus drags move a handle (a mouse selects by dragging over
// the text instead); drags are reported in window coordinates for the overlay to act on.
class MongolSelectionHandle : public QWidget {
    Q_OBJECT

public:
    MongolSelectionHandle(selection::HandleType type, qreal lineWidth, QWidget *window);

    selection::HandleType type() const { return m_type; }
    void setType(selection::HandleType type, qreal lineWidth);
    void setColor(const QColor &color);
    // Places the handle so its anchor sits on `endPoint`, in the window's coordinates.
    void setEndPoint(QPointF endPoint);
    QPointF endPoint() const { return m_endPoint; }
    // Fades in or out; a faded-out handle stays in place but takes no input.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    qreal opacity() const;
    // The handle's box (where the picture is) in the window's coordinates.
    QRectF handleBox() const;

signals:
    void dragStarted(QPointF windowPoint);
    void dragUpdated(QPointF windowPoint);
    void dragEnded();
    void tapped();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    selection::HandleType m_type;
    qreal m_lineWidth;
    QColor m_color = QColor(0xFF6750A4);
    QPointF m_endPoint;
    bool m_shown = false;
    bool m_dragging = false;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QPropertyAnimation m_fade;
};

} // namespace quilvane
