/*
 * Builds a vertical text field out of three parts. An editable vertical text widget sits inside an
 * input decorator that fills this widget, and a gesture builder filters the editable's mouse and
 * touch events. editableConfig turns the field's config into the editable's config and wires the
 * selection callbacks back to the field. Those callbacks decide whether selection handles show,
 * then push that choice into the editable's config on a later pass of the event loop. The
 * decorator follows focus, hovering and whether the controller's text is empty; it is refreshed on
 * focus changes, controller changes, enter and leave events, and config changes.
 */
#include "vertical_text/widgets/mongol_text_field.h"

#include "vertical_text/editing/text_editing_controller.h"
#include "vertical_text/render/mongol_render_editable.h"
#include "vertical_text/widgets/mongol_editable_text_widget.h"
#include "vertical_text/widgets/selection/mongol_text_selection_gesture_detector_builder.h"
#include "vertical_text/widgets/selection/mongol_text_selection_overlay.h"

#include <QEnterEvent>

namespace quilvane {

// What a click and a long press do in a text field beyond placing the caret: a single click
// opens the keyboard and tells the field; a long press selects the word under it and drags
// select word by word.
class MongolTextField::GestureBuilder : public MongolTextSelectionGestureDetectorBuilder {
public:
    // Takes the field's editable state and widget, so the field must create its editable before
    // this builder, as the constructor does.
    GestureBuilder(MongolTextField &field)
        : MongolTextSelectionGestureDetectorBuilder(field.editableState(), &field.editable()),
          m_field(field)
    {
    }

protected:
    void onSingleTapUp(QPointF point) override
    {
        MongolTextSelectionGestureDetectorBuilder::onSingleTapUp(point);
        // The press already ran the base onTapDown, which places the caret when selection is
        // enabled, so onTap sees the caret at the clicked point.
        m_field.requestKeyboard();
        if (m_field.m_config.onTap)
            m_field.m_config.onTap();
    }

    void onLongPressStart(QPointF point) override
    {
        // With interactive selection off, a long press does nothing here, not even a caret move.
        if (!selectionEnabled())
            return;
        render().handleTapDown(point);
        // The longPress cause makes shouldShowSelectionHandles answer true unless the toolbar is
        // not wanted, or the field is read-only with a collapsed selection.
        state().selectWordsInRange(point, std::nullopt, SelectionChangedCause::longPress);
    }

    void onLongPressMove(QPointF point, QPointF origin) override
    {
        if (selectionEnabled())
            state().selectWordsInRange(origin, point, SelectionChangedCause::longPress);
    }

private:
    MongolTextField &m_field;
};

MongolTextField::MongolTextField(MongolTextFieldConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    setAttribute(Qt::WA_Hover);
    // editableConfig reads m_showSelectionHandles, still false here, and its callbacks capture
    // this.
    m_editable = new MongolEditableTextWidget(editableConfig());
    m_decorator = new MongolInputDecorator(m_editable, m_config.decoration, this);
    // Keyboard focus given to the field goes straight to the editable.
    setFocusProxy(m_editable);
    m_gestures = new GestureBuilder(*this);
    // The builder's selection switch mirrors the config; setConfig keeps it in step later.
    m_gestures->setSelectionEnabled(m_config.enableInteractiveSelection);

    connect(&m_editable->state(), &MongolEditableTextState::focusChanged, this,
            [this] { updateDecorator(); });
    // Without a controller there is no change signal to follow, and updateDecorator treats the
    // text as empty.
    if (m_config.controller)
        connect(m_config.controller, &TextEditingController::changed, this,
                [this] { updateDecorator(); });
    // Sets the decorator's focus, hover, empty and colour state once, before any signal has fired.
    updateDecorator();
}

MongolTextField::~MongolTextField()
{
    // The editable, a child, is destroyed after this body and may move the focus or change the
    // controller on its way out; this half-destroyed field must not update its decorator then.
    disconnect(&m_editable->state(), nullptr, this, nullptr);
    if (m_config.controller)
        disconnect(m_config.controller, nullptr, this, nullptr);
}

MongolEditableTextState &MongolTextField::editableState() const
{
    return m_editable->state();
}

MongolEditableText MongolTextField::editableConfig()
{
    MongolEditableText editable;
    editable.controller = m_config.controller;
    editable.style = m_config.style;
    editable.readOnly = m_config.readOnly;
    editable.showCursor = m_config.showCursor;
    editable.autofocus = m_config.autofocus;
    editable.showSelectionHandles = m_showSelectionHandles;
    // Without an explicit cursor colour, the caret takes the primary colour.
    editable.cursorColor = m_config.cursorColor.value_or(m_config.primaryColor);
    QColor selection = m_config.primaryColor;
    // The selection uses the primary colour at 40 % opacity; an opaque primary's alpha of 255
    // becomes about 102.
    selection.setAlphaF(0.4f);
    editable.selectionColor = selection;
    editable.onChanged = m_config.onChanged;
    editable.cursorWidth = m_config.cursorWidth;
    editable.cursorBlinkIntervalMs = m_config.cursorBlinkIntervalMs;
    editable.scrollPadding = m_config.scrollPadding;
    editable.toolbarOptions = m_config.toolbarOptions;
    editable.buildTextSpan = m_config.buildTextSpan;
    editable.highlights = m_config.highlights;
    // The editable reports selection changes back here; the field then decides the handle
    // visibility.
    editable.onSelectionChanged = [this](const TextSelection &s, SelectionChangedCause cause) {
        handleSelectionChanged(s, cause);
    };
    editable.onSelectionHandleTapped = [this] { handleSelectionHandleTapped(); };
    // The look is captured by value. setConfig builds a fresh config, so overlays made after it
    // get the new colours and theme.
    const SelectionOverlayLook look{m_config.primaryColor, m_config.darkTheme};
    editable.selectionOverlayFactory = [this, look](MongolEditableTextState &state) {
        return std::make_unique<MongolTextSelectionOverlay>(state, m_editable, look);
    };
    return editable;
}

void MongolTextField::setConfig(MongolTextFieldConfig config)
{
    // Compared before the move, because m_config is overwritten next.
    const bool readOnlyChanged = config.readOnly != m_config.readOnly;
    m_config = std::move(config);
    // When writability flips while focused with only a caret, the handles follow it: they hide
    // when the field becomes read-only and show when it becomes editable.
    if (readOnlyChanged && m_editable->state().hasFocus()
        && editableState().textEditingValue().selection.isCollapsed())
        m_showSelectionHandles = !m_config.readOnly;
    // Rebuilds the editable's whole config from the new field config, including the handle flag
    // just decided.
    m_editable->setConfig(editableConfig());
    m_decorator->setDecoration(m_config.decoration);
    m_gestures->setSelectionEnabled(m_config.enableInteractiveSelection);
    updateDecorator();
}

bool MongolTextField::shouldShowSelectionHandles(SelectionChangedCause cause) const
{
    // m_gestures is still null while the constructor builds the editable, so selection changes
    // reported then never show handles.
    if (!m_gestures || !m_gestures->shouldShowSelectionToolbar())
        return false;
    if (cause == SelectionChangedCause::keyboard)
        return false;
    const TextEditingValue &value = editableState().textEditingValue();
    // For example, a tap in a read-only field leaves only a caret, so no handles show; a
    // long-press word selection there does show them.
    if (m_config.readOnly && value.selection.isCollapsed())
        return false;
    if (cause == SelectionChangedCause::longPress)
        return true;
    // For other causes, handles need some text: a tap in an empty editable field shows none.
    return !value.text.isEmpty();
}

void MongolTextField::handleSelectionChanged(const TextSelection &, SelectionChangedCause cause)
{
    const bool show = shouldShowSelectionHandles(cause);
    // Leaves the editable alone when the decision is unchanged, so no queued reconfiguration is
    // posted.
    if (show == m_showSelectionHandles)
        return;
    m_showSelectionHandles = show;
    // Applied after this change has settled, so the state is not reconfigured mid-update.
    QMetaObject::invokeMethod(
        this,
        [this, show] {
            // Reads the editable's config as it is when the queued call runs, so only the handle
            // flag changes and any other setting made meanwhile is kept.
            MongolEditableText current = editableState().config();
            current.showSelectionHandles = show;
            m_editable->setConfig(std::move(current));
        },
        Qt::QueuedConnection);
}

void MongolTextField::handleSelectionHandleTapped()
{
    // Tapping a handle toggles the toolbar only for a collapsed caret; with a range selected it
    // does nothing.
    if (editableState().textEditingValue().selection.isCollapsed())
        editableState().toggleToolbar();
}

void MongolTextField::requestKeyboard()
{
    editableState().requestKeyboard();
}

void MongolTextField::updateDecorator()
{
    m_decorator->setFocused(m_editable->state().hasFocus());
    m_decorator->setHovering(m_hovering);
    // Empty means no controller or empty controller text; the decorator is told whenever the
    // controller reports a change.
    m_decorator->setEmpty(!m_config.controller || m_config.controller->text().isEmpty());
    // Only the primary colour is set; the other decorator colours keep their defaults.
    DecoratorColors colors;
    colors.primary = m_config.primaryColor;
    m_decorator->setColors(colors);
}

void MongolTextField::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    setCursor(Qt::IBeamCursor);
    updateDecorator();
}

void MongolTextField::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    updateDecorator();
}

void MongolTextField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The decorator, and the editable inside it, always covers the whole field.
    m_decorator->setGeometry(rect());
}

QSize MongolTextField::sizeHint() const
{
    // The field is as big as its decorator wants.
    return m_decorator->sizeHint();
}

QSize MongolTextField::minimumSizeHint() const
{
    return m_decorator->minimumSizeHint();
}

} // namespace quilvane
