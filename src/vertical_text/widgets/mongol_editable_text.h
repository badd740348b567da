#pragma once

#include "vertical_text/base/mongol_text_align.h"
#include "vertical_text/base/text_span.h"
#include "vertical_text/base/text_style.h"
#include "vertical_text/editing/caret_blink.h"
#include "vertical_text/editing/caret_reveal.h"
#include "vertical_text/editing/editing_intents.h"
#include "vertical_text/editing/text_editing_actions.h"
#include "vertical_text/editing/text_editing_history.h"
#include "vertical_text/editing/text_editing_value.h"
#include "vertical_text/editing/text_layout_metrics.h"
#include "vertical_text/render/mongol_render_editable.h"
#include "vertical_text/widgets/editable_text_clipboard.h"
#include "vertical_text/widgets/text_selection_overlay.h"

#include <QColor>
#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QInputMethodEvent;
class QKeyEvent;
class QTimer;
class QVariantAnimation;

namespace quilvane {

class MongolRenderEditable;
class TextEditingController;

// Which toolbar entries are allowed.
struct ToolbarOptions {
    bool copy = true;
    bool cut = true;
    bool paste = true;
    bool selectAll = true;
};

// Turns a user edit (old value, new value) into the value to apply.
using TextInputFormatter =
    std::function<TextEditingValue(const TextEditingValue &, const TextEditingValue &)>;

// The configuration of an editable vertical text. The controller belongs to the caller and
// must outlive the state built on them.
struct MongolEditableText {
    TextEditingController *controller = nullptr;
    TextStyle style;
    QColor cursorColor = Qt::black;
    bool readOnly = false;
    std::optional<bool> showCursor; // unset: shown unless readOnly
    bool autofocus = false;
    bool showSelectionHandles = false;
    std::optional<QColor> selectionColor = QColor(0x33, 0x99, 0xFF, 0x66);
    Qt::InputMethodHints keyboardType = Qt::ImhMultiLine;
    std::function<void(const QString &)> onChanged;
    std::function<void(const TextSelection &, SelectionChangedCause)> onSelectionChanged;
    std::function<void()> onSelectionHandleTapped;
    std::vector<TextInputFormatter> inputFormatters;
    MongolTextAlign textAlign = MongolTextAlign::top;
    bool obscureText = false;
    QString obscuringCharacter = QStringLiteral("\u2022");
    double cursorWidth = 2.0;
    int cursorBlinkIntervalMs = 500; // how long the caret shows and hides
    std::optional<double> cursorRadius;
    std::optional<QPointF> cursorOffset;
    bool cursorOpacityAnimates = false;
    QMarginsF scrollPadding{20.0, 20.0, 20.0, 20.0};
    ToolbarOptions toolbarOptions;
    // Builds the selection overlay; unset: an overlay that shows nothing.
    TextSelectionOverlayFactory selectionOverlayFactory;
    // Builds the styled text shown for a value (for example with search matches highlighted);
    // `markComposing` asks for the composing range to be underlined. Unset: the style over the
    // whole text, the composing range underlined.
    std::function<TextSpan(const TextEditingValue &, const TextStyle &, bool markComposing)>
        buildTextSpan;
    // The ranges painted behind the text (search matches), asked for after every change of the
    // value and whenever the controller announces highlightsChanged(); unset: none.
    std::function<std::vector<TextHighlight>()> highlights;

    bool effectiveShowCursor() const { return showCursor.value_or(!readOnly); }
    bool cutEnabled() const { return !readOnly && toolbarOptions.cut; }
    bool pasteEnabled() const { return !readOnly && toolbarOptions.paste; }
    bool copyEnabled() const { return toolbarOptions.copy; }
    bool selectAllEnabled() const { return toolbarOptions.selectAll; }
};

// The long-lived state of an editable vertical text: keeps the controller's value, the render
// object, the input method, the caret blink, the field's horizontal scroll, the selection
// overlay, the undo history and the clipboard consistent. What stands on its own lives beside
// it and is tested without a window: the input method's events and typed keys as edits
// (input_method_edit.h), the blink (CaretBlink), where to scroll to show the caret
// (CaretReveal), copy, cut, paste and the toolbar (EditableTextClipboard); the render object
// answers geometry and never changes the selection. Not a widget: the widget that shows it forwards
// focus, key, input-method, pointer and wheel events here and paints the render object; the state
// asks it through signals to lay out, repaint and update the input method.
class MongolEditableTextState : public QObject,
                                public TextSelectionDelegate,
                                public EditableTextActionTarget,
                                private EditableTextClipboard::Host {
    Q_OBJECT

public:
    static constexpr int caretRevealDurationMs = 100;

    // Test seams: the clipboard and the undo throttle timer (null: the real ones).
    struct Services {
        std::unique_ptr<TextClipboard> clipboard;
        std::unique_ptr<OneShotTimer> historyTimer;
    };

    explicit MongolEditableTextState(MongolEditableText config, QObject *parent = nullptr);
    MongolEditableTextState(MongolEditableText config, Services services,
                            QObject *parent = nullptr);
    ~MongolEditableTextState() override;

    const MongolEditableText &config() const { return m_config; }
    void setConfig(MongolEditableText config);
    MongolRenderEditable &renderEditable() { return *m_render; }
    TextEditingController &controller() const { return *m_config.controller; }
    bool hasFocus() const { return m_hasFocus; }

    // The single entry for every change the user makes (gestures, handles, toolbar, keys).
    void userUpdateTextEditingValue(const TextEditingValue &value,
                                    SelectionChangedCause cause) override;
    const TextEditingValue &textEditingValue() const override;
    TextEditingValue textEditingValueForTextLayoutMetrics() const override;

    // Scrolls so that the caret rectangle of `position` is visible, without animation.
    void bringIntoView(TextPosition position) override;
    void requestKeyboard();
    void copySelection(SelectionChangedCause cause) override;
    void cutSelection(SelectionChangedCause cause) override;
    void pasteText(SelectionChangedCause cause) override;
    void selectAll(SelectionChangedCause cause);
    // Beside the selection, or at `pointer` (the widget's coordinates), as a right click opens it.
    bool showToolbar(std::optional<QPointF> pointer = std::nullopt);
    void hideToolbar(bool hideHandles = true);
    void toggleToolbar(std::optional<QPointF> pointer = std::nullopt);
    // Gestures from `from` to `to` (points in the render object's global frame; unset: `from`
    // alone): the selection the render object finds there, applied as a user update.
    void selectPositionAt(QPointF from, std::optional<QPointF> to, SelectionChangedCause cause);
    void selectWordsInRange(QPointF from, std::optional<QPointF> to, SelectionChangedCause cause);
    void beginBatchEdit();
    void endBatchEdit();
    void undo();
    void redo();

    // Runs an editing request through the undo history's table and then the action table.
    bool invokeIntent(const EditingIntent &intent);
    ActionTable &actionTable();
    // Lets an enclosing element override actions (null: none). When the enclosing table owns
    // undo and redo, the field keeps no history of its own: there is one history, the
    // enclosing element's.
    void setEnclosingActions(ActionTable *enclosing);
    bool hasOwnHistory() const { return m_history != nullptr; }

    // Event entry points for the widget.
    // A key press: the key map first, then typed text. False when the key is not handled.
    bool handleKeyPress(QKeyEvent &event);
    // Whether a key press would be handled, so the widget claims it before shortcuts.
    bool wantsKey(const QKeyEvent &event) const;
    void handleInputMethodEvent(const QInputMethodEvent &event);
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const;
    // The input method's value arrives (typed text, preedit, commit).
    void updateEditingValue(TextEditingValue value);
    // The widget gained or lost Qt's keyboard focus.
    void handleFocusChanged(bool focused);
    // Scrolls the columns by `dx` pixels (wheel and trackpad).
    void scrollBy(double dx);
    // Makes sure the render object is laid out at its current constraints.
    void ensureLayout();

    // Caret blink, for painting and tests.
    double cursorOpacity() const { return m_caretBlink->opacity(); }
    bool isCursorTimerActive() const { return m_caretBlink->isTimerActive(); }
    bool isCaretRevealScheduled() const { return m_showCaretOnScreenScheduled; }
    TextSelectionOverlay *selectionOverlay() const override { return m_selectionOverlay.get(); }
    bool isComposing() const;

    // A long text is laid out a stretch at a time: what is on screen first, the rest in slices
    // of at most this long while the event loop is idle. Started whenever a layout leaves
    // columns to lay out; stops when none remain.
    static constexpr int backgroundLayoutSliceMs = 4;
    void scheduleBackgroundLayout();
    bool isBackgroundLayoutActive() const;

signals:
    // More columns were laid out in the background; the scroll extent grew.
    void backgroundLayoutProgressed();
    // The render object needs a new layout (and so a repaint).
    void needsLayout();
    // Repaint this local rectangle (empty: everything).
    void needsPaint(QRectF rect);
    // The input method should ask again for these properties (the caret moved, text changed).
    void inputMethodUpdateRequested(Qt::InputMethodQueries queries);
    // Enclosing views should show this local rectangle (the caret with its margin).
    void showRectRequested(QRectF rect);
    // The field should take Qt's keyboard focus (a gesture or an edit on an unfocused field).
    void focusRequested();
    // The field gained or lost Qt's keyboard focus.
    void focusChanged(bool focused);
    // The input method should drop what it is composing: the text changed under it.
    void inputMethodResetRequested();
    // The input method should commit what it is composing now (the caret is about to move).
    void inputMethodCommitRequested();
    // The field's horizontal scroll position changed.
    void scrollOffsetChanged(double offset);
    // Focus should move to the next (previous) field.
    void focusMoveRequested(bool forward);

private:
    // EditableTextActionTarget
    TextLayoutMetrics &textLayoutMetrics() override;
    bool readOnly() const override { return m_config.readOnly; }
    void replaceText(const ReplaceTextIntent &intent) override;
    void updateSelection(const UpdateSelectionIntent &intent) override;
    void transposeCharacters() override;
    void scroll(const ScrollIntent &intent) override;
    void scrollToDocumentBoundary(bool forward) override;
    bool hideToolbarIfVisible() override;
    void moveFocus(bool forward) override;

    void connectController();
    void disconnectController();
    void formatAndSetValue(TextEditingValue value, SelectionChangedCause cause,
                           bool userInteraction = false);
    // An input-method edit applied as updateEditingValue applies the value it makes, without
    // making that value: a long text is neither copied nor compared whole.
    void applyInputMethodEdit(Edit edit, TextRange composing);
    // The known edit given to the controller, as formatAndSetValue does with a value.
    void setValueByEdit(const Edit &edit, TextRange composing, bool textChanges);
    void notifyOnChanged();
    // The input method's value, as whether it changes the text, its length and the selection
    // and composing range it leaves: a change of the selection alone is applied here, a change
    // of the text goes to `setText` with the two clamped to the text. The caret then shows
    // steadily and is brought into view.
    void takeInputMethodValue(bool textChanges, int newLength, TextSelection selection,
                              TextRange composing,
                              const std::function<void(const TextEditingValue &marks)> &setText);
    void handleSelectionChanged(const TextSelection &selection, SelectionChangedCause cause);
    void didChangeTextEditingValue();
    // Commits the preedit where it stands: asks the input method, or ends the composition here.
    void finishComposing();
    void didEditText(const Edit &edit);
    void createHistory(std::unique_ptr<OneShotTimer> timer);
    // EditableTextClipboard::Host
    void replaceRange(const ReplaceTextIntent &intent, EditKind kind) override;
    TextSelectionOverlay &ensureSelectionOverlay() override;

    void updateRemoteEditingValueIfNeeded();
    // Shows the controller's value; `configChanged`: the span is built again even for the same
    // text.
    void rebuild(bool configChanged = false);
    void showHighlights();
    TextSpan buildTextSpan() const;
    // Applies a selection a gesture made, within the controller's text.
    void selectFromGesture(TextSelection selection, SelectionChangedCause cause);

    void continueBackgroundLayout();

    bool wantsCursorBlink() const;
    void startOrStopCursorTimerIfNeeded();
    void onCursorColorTick();

    void scheduleShowCaretOnScreen(bool withAnimation);
    void showCaretOnScreen(bool withAnimation);
    CaretReveal::Viewport revealViewport() const;
    void jumpTo(double offset);
    void animateTo(double offset);

    MongolEditableText m_config;
    std::unique_ptr<MongolRenderEditable> m_render;
    std::unique_ptr<EditableTextClipboard> m_clipboard; // copy, cut, paste and the toolbar
    std::unique_ptr<MongolEditableTextActions> m_actions;
    ActionTable m_historyActions;
    std::unique_ptr<TextEditingHistory> m_history;
    std::unique_ptr<TextSelectionOverlay> m_selectionOverlay;
    std::array<QMetaObject::Connection, 3> m_controllerConnections;
    EditKind m_pendingEditKind = EditKind::other; // of the next change of the text
    bool m_hasFocus = false;                      // Qt's focus, as the widget reports it
    TextEditingValue m_displayedValue;
    // The controller's text version the render object shows (-1: another controller's).
    int m_displayedTextVersion = -1;
    // What the input method was last told of, or sent itself: the controller's text version
    // with the selection and composing range, compared instead of whole texts.
    struct RemoteValue {
        int textVersion = 0;
        TextSelection selection = TextSelection::invalid();
        TextRange composing = TextRange::empty();
        friend bool operator==(const RemoteValue &, const RemoteValue &) = default;
    };
    RemoteValue remoteValueOfController() const;
    std::optional<RemoteValue> m_lastKnownRemoteValue;
    int m_batchEditDepth = 0;

    QTimer *m_backgroundLayoutTimer = nullptr; // zero-interval while columns remain
    CaretBlink *m_caretBlink = nullptr;        // runs only while the caret is drawn

    bool m_showCaretOnScreenScheduled = false;
    QVariantAnimation *m_scrollAnimation = nullptr;
};

} // namespace quilvane
