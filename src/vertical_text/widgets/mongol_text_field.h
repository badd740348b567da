#pragma once

#include "vertical_text/widgets/mongol_editable_text.h"
#include "vertical_text/widgets/mongol_input_decorator.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace quilvane {

class MongolEditableTextWidget;
class MongolTextSelectionGestureDetectorBuilder;

// What a vertical text field is given: the shared controller, the decoration and the editing
// options. The field's focus is Qt's.
struct MongolTextFieldConfig {
    TextEditingController *controller = nullptr;
    InputDecoration decoration;
    TextStyle style;
    bool readOnly = false;
    std::optional<bool> showCursor;
    bool autofocus = false;
    std::function<void(const QString &)> onChanged;
    std::function<void()> onTap; // after a single click has placed the caret
    double cursorWidth = 2.0;
    int cursorBlinkIntervalMs = 500;
    std::optional<QColor> cursorColor;
    QMarginsF scrollPadding{20.0, 20.0, 20.0, 20.0};
    bool enableInteractiveSelection = true;
    ToolbarOptions toolbarOptions;
    // The theme's primary colour gives the caret, the selection and the handles their colour.
    QColor primaryColor = QColor(0xFF6750A4);
    bool darkTheme = false;
    // Handed to the editable text: builds the spans shown (for example with search matches).
    std::function<TextSpan(const TextEditingValue &, const TextStyle &, bool markComposing)>
        buildTextSpan;
    std::function<std::vector<TextHighlight>()> highlights; // painted behind the text
};

// The ready-made vertical text field: the editable vertical text inside its decoration, with
// mouse and touch selection, handles and the selection toolbar. Tracks hovering and whether
// handles are shown; everything about the text itself lives in the editable's state.
class MongolTextField : public QWidget {
    Q_OBJECT

public:
    explicit MongolTextField(MongolTextFieldConfig config, QWidget *parent = nullptr);
    ~MongolTextField() override;

    const MongolTextFieldConfig &config() const { return m_config; }
    void setConfig(MongolTextFieldConfig config);

    MongolEditableTextWidget &editable() const { return *m_editable; }
    MongolEditableTextState &editableState() const;
    MongolInputDecorator &decorator() const { return *m_decorator; }
    bool showsSelectionHandles() const { return m_showSelectionHandles; }
    bool isHovering() const { return m_hovering; }
    MongolTextSelectionGestureDetectorBuilder &gestures() const { return *m_gestures; }

    void requestKeyboard();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class GestureBuilder;

    MongolEditableText editableConfig();
    void handleSelectionChanged(const TextSelection &selection, SelectionChangedCause cause);
    void handleSelectionHandleTapped();
    bool shouldShowSelectionHandles(SelectionChangedCause cause) const;
    void updateDecorator();

    MongolTextFieldConfig m_config;
    MongolInputDecorator *m_decorator = nullptr;
    MongolEditableTextWidget *m_editable = nullptr;
    MongolTextSelectionGestureDetectorBuilder *m_gestures = nullptr;
    bool m_hovering = false;
    bool m_showSelectionHandles = false;
};

} // namespace quilvane
