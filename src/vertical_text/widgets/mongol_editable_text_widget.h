#pragma once

#include "vertical_text/widgets/mongol_editable_text.h"

#include <QWidget>

namespace quilvane {

// The widget that shows an editable vertical text and lets a user focus it, type into it
// through key presses and the input method, move the caret and select with the keyboard and
// the pointer, and scroll the columns with the wheel. It adapts Qt's events to its
// MongolEditableTextState and paints the state's render object; it holds no editing logic.
class MongolEditableTextWidget : public QWidget {
    Q_OBJECT

public:
    explicit MongolEditableTextWidget(MongolEditableText config, QWidget *parent = nullptr);
    MongolEditableTextWidget(MongolEditableText config, MongolEditableTextState::Services services,
                             QWidget *parent = nullptr);
    ~MongolEditableTextWidget() override;

    MongolEditableTextState &state() { return *m_state; }
    MongolRenderEditable &renderEditable() { return m_state->renderEditable(); }
    void setConfig(MongolEditableText config);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;

private:
    void connectState();
    void notifyAccessibility();
    void notifyAccessibleEdit(const Edit &edit);
    void layoutRenderObject();
    void updateGlobalOrigin();
    QPointF toGlobal(QPointF local) const;

    std::unique_ptr<MongolEditableTextState> m_state;
    std::optional<QPointF> m_dragStart;
    bool m_dragSelectsWords = false;
    bool m_autofocusDone = false;
    TextSelection m_accessibleSelection; // what screen readers were last told
};

} // namespace quilvane
