#pragma once

#include "vertical_text/base/text_style.h"
#include "vertical_text/widgets/sideline_input_border.h"

#include <QMarginsF>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;

namespace quilvane {

class MongolText;

// What decorates a vertical text field: its hint, padding and border.
struct InputDecoration {
    QString hintText;
    TextStyle hintStyle;
    bool isDense = false;
    bool isCollapsed = false;
    std::optional<QMarginsF> contentPadding;
    // None: the default sideline border. A border whose side is not drawn shows nothing.
    std::optional<SidelineInputBorder> border;
    bool enabled = true;
};

// The colours the decorator resolves its border and hint with.
struct DecoratorColors {
    QColor primary = QColor(0xFF6750A4);
    QColor onSurface = QColor(0xFF1C1B1F);
    QColor hover = QColor(0, 0, 0, 10);
    QColor hint = QColor(0, 0, 0, 153);
    QColor disabled = QColor(0, 0, 0, 97);
};

// The padding the field's text keeps from the decoration's edges: the decoration's own, or 8
// left and right for a dense decoration and 12 for a normal one; none for a collapsed one.
QMarginsF effectiveContentPadding(const InputDecoration &decoration);
// The border drawn for the field's state: focused fields get a 2-wide primary line, others a
// 1-wide faint one, blended towards the hover colour while hovered.
SidelineInputBorder resolvedBorder(const InputDecoration &decoration, bool isFocused,
                                   bool isHovering, const DecoratorColors &colors);

// Lays a vertical text field out inside its decoration: the input in the content padding, the
// hint over it while the field is empty (fading in 20 ms), and the border along the right. The
// input is any widget; the decorator owns neither the text nor the focus, it is told of them.
class MongolInputDecorator : public QWidget {
    Q_OBJECT

public:
    MongolInputDecorator(QWidget *input, InputDecoration decoration, QWidget *parent = nullptr);

    const InputDecoration &decoration() const { return m_decoration; }
    void setDecoration(InputDecoration decoration);
    void setColors(const DecoratorColors &colors);
    void setFocused(bool focused);
    void setHovering(bool hovering);
    void setEmpty(bool empty);
    bool isEmpty() const { return m_empty; }

    QWidget *input() const { return m_input; }
    MongolText *hint() const { return m_hint; }
    qreal hintOpacity() const;
    // How long the hint takes to fade in or out, in milliseconds.
    int hintFadeDuration() const;
    SidelineInputBorder currentBorder() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();
    void updateHint();

    QPointer<QWidget> m_input;
    InputDecoration m_decoration;
    DecoratorColors m_colors;
    MongolText *m_hint = nullptr;
    QGraphicsOpacityEffect *m_hintOpacity = nullptr;
    QPropertyAnimation m_hintFade;
    bool m_focused = false;
    bool m_hovering = false;
    bool m_empty = true;
};

} // namespace quilvane
