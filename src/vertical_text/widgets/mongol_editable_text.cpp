/*
 * Keeps a vertical text field's editing state. It shows a TextEditingController's value in a
 * MongolRenderEditable and turns input method events, key shortcuts, gestures and clipboard
 * actions into changes of that value. User changes pass through userUpdateTextEditingValue and
 * formatAndSetValue, which run the input formatters and set the controller's value inside a batch
 * edit. The controller's changed signal then calls didChangeTextEditingValue, which rebuilds the
 * render object's span, selection and highlights. While a batch is open, input method updates
 * wait, and m_lastKnownRemoteValue records what the input method was last told so that an
 * unchanged value is not sent again. Revealing the caret waits on a zero-delay timer so it runs
 * after layout.
 */
#include "vertical_text/widgets/mongol_editable_text.h"

#include "vertical_text/base/state_error.h"
#include "vertical_text/editing/caret_blink.h"
#include "vertical_text/editing/caret_reveal.h"
#include "vertical_text/editing/input_method_edit.h"
#include "vertical_text/editing/mongol_text_editing_shortcuts.h"
#include "vertical_text/editing/text_editing_controller.h"
#include "vertical_text/editing/text_editing_history.h"
#include "vertical_text/render/mongol_render_editable.h"
#include "vertical_text/widgets/editable_text_clipboard.h"

#include <QDebug>
#include <QEasingCurve>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <functional>

namespace quilvane {

namespace {

QEasingCurve easeOutCurve()
{
    // The standard ease-out: cubic (0.4, 0.0, 0.2, 1.0).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// Whether two selections cover the same range, whatever their direction and affinity.
bool sameRange(const TextSelection &a, const TextSelection &b)
{
    return a.isCollapsed() == b.isCollapsed() && a.start() == b.start() && a.end() == b.end();
}

} // namespace

// Delegates with default Services: the clipboard pointer is empty, so the system clipboard is
// used.
MongolEditableTextState::MongolEditableTextState(MongolEditableText config, QObject *parent)
    : MongolEditableTextState(std::move(config), Services{}, parent)
{
}

MongolEditableTextState::MongolEditableTextState(MongolEditableText config, Services services,
                                                 QObject *parent)
    : QObject(parent), m_config(std::move(config))
{
    // A controller is required because every read of the value goes through it. Without one this
    // throws before the render object or the clipboard helper exist.
    if (!m_config.controller)
        throw StateError(QStringLiteral("MongolEditableText needs a controller."));
    // The clipboard helper sees this state only through its Host interface.
    EditableTextClipboard::Host &clipboardHost = *this;
    m_clipboard = std::make_unique<EditableTextClipboard>(
        clipboardHost, services.clipboard ? std::move(services.clipboard) : makeSystemClipboard());

    // The shown value and text version start equal to the controller's, so rebuild can tell later
    // edits apart from the starting text.
    m_displayedValue = controller().value();
    m_displayedTextVersion = controller().textVersion();
    m_render = std::make_unique<MongolRenderEditable>(buildTextSpan(), m_displayedValue.selection);
    m_render->setReadOnly(m_config.readOnly);
    m_render->setSelectionColor(m_config.selectionColor);
    m_render->setCursorRadius(m_config.cursorRadius);
    m_render->setCursorOffset(m_config.cursorOffset.value_or(QPointF()));
    // The caret starts hidden. onCursorColorTick below then sets its colour and visibility from
    // the blink opacity and the config.
    m_render->setShowCursor(false);
    m_render->setOnNeedsLayout([this] { emit needsLayout(); });
    m_render->setOnNeedsPaint([this](QRectF rect) { emit needsPaint(rect); });
    m_caretBlink =
        new CaretBlink(m_config.cursorBlinkIntervalMs, m_config.cursorOpacityAnimates, this);
    connect(m_caretBlink, &CaretBlink::opacityChanged, this,
            &MongolEditableTextState::onCursorColorTick);
    onCursorColorTick();

    m_actions = std::make_unique<MongolEditableTextActions>(*this);
    // invokeIntent uses m_historyActions, and the editing actions table is set as its enclosing
    // table.
    m_historyActions.setEnclosing(&m_actions->table());
    EditingAction undoAction;
    // Undo and redo can be overridden and always report the intent as handled, even when there is
    // no history.
    undoAction.overridable = true;
    undoAction.invoke = [this](const EditingIntent &) {
        undo();
        return true;
    };
    EditingAction redoAction = undoAction;
    redoAction.invoke = [this](const EditingIntent &) {
        redo();
        return true;
    };
    m_historyActions.add<UndoTextIntent>(undoAction);
    m_historyActions.add<RedoTextIntent>(redoAction);
    createHistory(std::move(services.historyTimer));

    m_backgroundLayoutTimer = new QTimer(this);
    // A zero interval makes continueBackgroundLayout run on every turn of the event loop while
    // there is layout left to do.
    m_backgroundLayoutTimer->setInterval(0);
    connect(m_backgroundLayoutTimer, &QTimer::timeout, this,
            &MongolEditableTextState::continueBackgroundLayout);

    // The controller is connected last, after the render object, the blink and the history that
    // its slots use.
    connectController();
}

MongolEditableTextState::~MongolEditableTextState()
{
    // Disconnecting first keeps controller signals from reaching this object while its members are
    // torn down.
    disconnectController();
    m_history.reset();
    m_selectionOverlay.reset();
}

void MongolEditableTextState::connectController()
{
    TextEditingController *controller = m_config.controller;
    m_controllerConnections = {connect(controller, &TextEditingController::changed, this,
                                       &MongolEditableTextState::didChangeTextEditingValue),
                               connect(controller, &TextEditingController::edited, this,
                                       &MongolEditableTextState::didEditText),
                               connect(controller, &TextEditingController::highlightsChanged, this,
                                       &MongolEditableTextState::showHighlights)};
}

void MongolEditableTextState::disconnectController()
{
    for (const QMetaObject::Connection &connection : m_controllerConnections)
        disconnect(connection);
}

void MongolEditableTextState::setConfig(MongolEditableText config)
{
    // A config without a controller is ignored whole, and the current one stays.
    if (!config.controller)
        return;
    const MongolEditableText old = std::exchange(m_config, std::move(config));
    if (old.controller != m_config.controller) {
        disconnectController();
        connectController();
        if (m_history)
            m_history->setController(m_config.controller);
        // With a new controller, version −1 matches no real version, so rebuild sets the span
        // again. The remote value is forgotten and the input method is asked to query everything
        // again.
        m_displayedTextVersion = -1;
        m_lastKnownRemoteValue.reset();
        emit inputMethodUpdateRequested(Qt::ImQueryAll);
    }
    if (old.showSelectionHandles != m_config.showSelectionHandles && m_selectionOverlay)
        m_selectionOverlay->setHandlesVisible(m_config.showSelectionHandles);
    if (old.readOnly != m_config.readOnly)
        emit inputMethodUpdateRequested(Qt::ImEnabled | Qt::ImReadOnly);
    // Render and blink settings are applied every time without comparing, and rebuild(true) builds
    // the span again because the style or span builder may differ.
    m_render->setReadOnly(m_config.readOnly);
    m_render->setSelectionColor(m_config.selectionColor);
    m_render->setCursorRadius(m_config.cursorRadius);
    m_render->setCursorOffset(m_config.cursorOffset.value_or(QPointF()));
    onCursorColorTick();
    m_caretBlink->setIntervalMs(m_config.cursorBlinkIntervalMs);
    m_caretBlink->setAnimates(m_config.cursorOpacityAnimates);
    startOrStopCursorTimerIfNeeded();
    rebuild(true);
}

const TextEditingValue &MongolEditableTextState::textEditingValue() const
{
    return controller().value();
}

TextEditingValue MongolEditableTextState::textEditingValueForTextLayoutMetrics() const
{
    // Layout metrics answer for the value the render object shows, which can lag behind the
    // controller's until the next rebuild.
    return m_displayedValue;
}

TextLayoutMetrics &MongolEditableTextState::textLayoutMetrics()
{
    ensureLayout();
    return *m_render;
}

bool MongolEditableTextState::isComposing() const
{
    const TextRange composing = controller().composing();
    return composing.isValid() && !composing.isCollapsed();
}

void MongolEditableTextState::ensureLayout()
{
    // Lays out only when the layout is stale and constraints are known. Before the widget's first
    // layout nothing happens here except the background check.
    if (m_render->needsLayout() && m_render->constraints())
        m_render->layout(*m_render->constraints());
    scheduleBackgroundLayout();
}

void MongolEditableTextState::scheduleBackgroundLayout()
{
    if (m_render->hasPendingLayout() && !m_backgroundLayoutTimer->isActive())
        m_backgroundLayoutTimer->start();
}

bool MongolEditableTextState::isBackgroundLayoutActive() const
{
    return m_backgroundLayoutTimer->isActive();
}

void MongolEditableTextState::continueBackgroundLayout()
{
    using Clock = std::chrono::steady_clock;
    // Each tick lays out until a deadline backgroundLayoutSliceMs ahead. The timer stops once
    // continueLayout reports nothing more or nothing is pending. The progress signal is sent on
    // every tick, the last one included.
    const bool more = m_render->hasPendingLayout()
                      && m_render->continueLayout(
                          Clock::now() + std::chrono::milliseconds(backgroundLayoutSliceMs));
    if (!more)
        m_backgroundLayoutTimer->stop();
    emit backgroundLayoutProgressed();
}

// The text the render object shows: the style over the whole text, with the composing range
// underlined while the input method composes.
TextSpan MongolEditableTextState::buildTextSpan() const
{
    const TextEditingValue &value = controller().value();
    // The caller's span builder is skipped for obscured text, so it never receives the real
    // characters.
    if (m_config.buildTextSpan && !m_config.obscureText)
        return m_config.buildTextSpan(value, m_config.style, !m_config.readOnly);
    QString text = value.text;
    // Each character is replaced, so the length and therefore every offset still match. An empty
    // obscuringCharacter falls back to a fixed character.
    if (m_config.obscureText)
        text = QString(text.size(), m_config.obscuringCharacter.isEmpty()
                                        ? QChar(0x2022)
                                        : m_config.obscuringCharacter.at(0));
    const TextRange composing = value.composing;
    // There is no underline in read-only fields, without a non-empty composing range, or when the
    // range reaches past the text.
    if (m_config.readOnly || !composing.isValid() || composing.isCollapsed()
        || composing.end > text.size())
        return TextSpan{text, m_config.style, {}};
    TextStyle underlined;
    underlined.underline = true;
    // The root carries the style and the children inherit it; only the middle child adds an
    // underline. For example, text "abcd" composing over 1..3 would give "a", an underlined "bc"
    // and "d".
    TextSpan span{std::nullopt, m_config.style, {}};
    span.children.push_back(TextSpan{composing.textBefore(text), std::nullopt, {}});
    span.children.push_back(TextSpan{composing.textInside(text), underlined, {}});
    span.children.push_back(TextSpan{composing.textAfter(text), std::nullopt, {}});
    return span;
}

void MongolEditableTextState::rebuild(bool configChanged)
{
    // Read before m_displayedValue is overwritten, so a moved composing range can be noticed.
    const TextRange shownComposing = m_displayedValue.composing;
    m_displayedValue = controller().value();
    const int version = controller().textVersion();
    // A span builder of the caller's may show another text than the controller's.
    const bool ownSpan = !m_config.buildTextSpan || m_config.obscureText;
    // The text and the composing range shown are the controller's: the span is the same, and
    // comparing it would only read the whole text again (a caret move, new highlights).
    const bool sameSpan = ownSpan && !configChanged && version == m_displayedTextVersion
                          && shownComposing == m_displayedValue.composing;
    if (!sameSpan) {
        // One edit since the text shown: the render object rebuilds around its range.
        std::optional<TextChange> change;
        // A version exactly one ahead means the controller's last edit is the only difference, so
        // its range is handed on. Any larger gap, or a caller's span, sends no change.
        if (ownSpan && version == m_displayedTextVersion + 1) {
            const Edit &edit = controller().lastEdit();
            change = TextChange{edit.start, edit.removedLength, edit.insertedLength()};
        }
        m_render->setText(buildTextSpan(), change);
        m_displayedTextVersion = version;
    }
    // Highlights, selection and focus are pushed on every rebuild, even when the span stays the
    // same.
    showHighlights();
    m_render->setSelection(m_displayedValue.selection);
    m_render->setHasFocus(hasFocus());
}

// Only repaints: the highlights are ranges painted over the laid-out text.
void MongolEditableTextState::showHighlights()
{
    m_render->setHighlights(m_config.highlights ? m_config.highlights()
                                                : std::vector<TextHighlight>());
}

// The caret moves away while the input method composes: the preedit is committed where it stands
// first, so the next input follows the caret (Qt's own editors do the same).
void MongolEditableTextState::userUpdateTextEditingValue(const TextEditingValue &requested,
                                                         SelectionChangedCause cause)
{
    TextEditingValue value = requested;
    // Only a move of the caret or selection over unchanged text ends composing. A value that
    // changes the text keeps the composition.
    if (isComposing() && value.text == textEditingValue().text
        && value.selection != textEditingValue().selection) {
        finishComposing();
        // The text is read again because the commit asked for by finishComposing may have changed
        // it. The requested composing range no longer applies.
        value.text = textEditingValue().text;
        value.composing = TextRange::empty();
    }
    const TextEditingValue &current = textEditingValue();
    // A read-only field reveals the caret only when the selection moves; an editable field does so
    // for any change.
    const bool shouldShowCaret =
        m_config.readOnly ? value.selection != current.selection : value != current;
    if (shouldShowCaret)
        scheduleShowCaretOnScreen(true);
    // An unchanged value is not set again. If the field has no focus, the gesture asks for focus
    // and prepares the overlay.
    if (value == current) {
        if (!hasFocus()) {
            emit focusRequested();
            ensureSelectionOverlay();
        }
        return;
    }
    formatAndSetValue(value, cause, true);
}

void MongolEditableTextState::formatAndSetValue(TextEditingValue value, SelectionChangedCause cause,
                                                bool userInteraction)
{
    const TextEditingValue oldValue = textEditingValue();
    const bool oldComposing = oldValue.composing.isValid() && !oldValue.composing.isCollapsed();
    const bool newComposing = value.composing.isValid() && !value.composing.isCollapsed();
    // Ending a composition counts as a text change even when the characters stay the same, so
    // formatters and onChanged still run.
    const bool textChanged = oldValue.text != value.text || (oldComposing && !newComposing);
    const bool selectionChanged = oldValue.selection != value.selection;
    if (textChanged) {
        // Each formatter gets the controller's current value as the old value and the previous
        // formatter's output as the new one, in config order.
        for (const TextInputFormatter &formatter : m_config.inputFormatters)
            value = formatter(textEditingValue(), value);
    }
    // The batch holds back input method updates until the value, the selection handling and
    // onChanged are all done. endBatchEdit then sends one update.
    beginBatchEdit();
    controller().setValue(value, m_pendingEditKind);
    // The pending kind is used for this one set and then reset, so a later change does not reuse
    // it.
    m_pendingEditKind = EditKind::other;
    // Keyboard and long-press causes run the selection handling even when the selection did not
    // change, so the keyboard and the handles come back.
    if (selectionChanged
        || (userInteraction
            && (cause == SelectionChangedCause::longPress
                || cause == SelectionChangedCause::keyboard)))
        handleSelectionChanged(controller().selection(), cause);
    if (textChanged)
        notifyOnChanged();
    endBatchEdit();
}

void MongolEditableTextState::setValueByEdit(const Edit &edit, TextRange composing,
                                             bool textChanges)
{
    const bool endsComposing = isComposing() && (!composing.isValid() || composing.isCollapsed());
    // Compared before applying, because afterwards the controller already holds the new selection.
    const bool selectionChanged = controller().selection() != edit.selectionAfter;
    beginBatchEdit();
    controller().applyEdit(edit, composing);
    m_pendingEditKind = EditKind::other;
    if (selectionChanged)
        handleSelectionChanged(controller().selection(), SelectionChangedCause::keyboard);
    if (textChanges || endsComposing)
        notifyOnChanged();
    endBatchEdit();
}

void MongolEditableTextState::notifyOnChanged()
{
    if (!m_config.onChanged)
        return;
    try {
        m_config.onChanged(controller().text());
    } catch (const std::exception &error) {
        qWarning().noquote() << "while calling onChanged:" << error.what();
    } catch (...) {
        qWarning().noquote() << "while calling onChanged";
    }
}

void MongolEditableTextState::handleSelectionChanged(const TextSelection &selection,
                                                     SelectionChangedCause cause)
{
    // A selection past the end of the text is ignored whole; offsets 5..7 in a 6-character text
    // change nothing.
    const int length = int(controller().text().size());
    if (selection.start() > length || selection.end() > length)
        return;
    controller().setSelection(selection);
    // Keyboard changes ask for the keyboard only when the field has focus. Any other cause asks
    // for focus if it is missing.
    switch (cause) {
    case SelectionChangedCause::keyboard:
        if (hasFocus())
            requestKeyboard();
        break;
    default:
        requestKeyboard();
        break;
    }
    // A missing overlay is created, and an existing one gets the new value. The handles are shown
    // either way.
    if (!m_selectionOverlay)
        ensureSelectionOverlay();
    else
        m_selectionOverlay->update(controller().value());
    m_selectionOverlay->setHandlesVisible(m_config.showSelectionHandles);
    m_selectionOverlay->showHandles();
    // Errors from the callback are logged, not passed on, so the selection change still completes.
    if (m_config.onSelectionChanged) {
        try {
            m_config.onSelectionChanged(selection, cause);
        } catch (const std::exception &error) {
            qWarning().noquote() << "Error while calling onSelectionChanged for "
                                        + QString::fromLatin1(selectionChangedCauseName(cause))
                                 << error.what();
        } catch (...) {
            qWarning().noquote() << "Error while calling onSelectionChanged for "
                                        + QString::fromLatin1(selectionChangedCauseName(cause));
        }
    }
    // Restarting a running blink keeps the caret solid for a while after the selection moves.
    if (m_caretBlink->isTimerActive()) {
        m_caretBlink->start();
    }
}

TextSelectionOverlay &MongolEditableTextState::ensureSelectionOverlay()
{
    if (m_selectionOverlay)
        return *m_selectionOverlay;
    // The config's factory is used when there is one. A null result from it falls back to the
    // default overlay.
    m_selectionOverlay = m_config.selectionOverlayFactory
                             ? m_config.selectionOverlayFactory(*this)
                             : std::make_unique<TextSelectionOverlay>();
    if (!m_selectionOverlay)
        m_selectionOverlay = std::make_unique<TextSelectionOverlay>();
    return *m_selectionOverlay;
}

void MongolEditableTextState::finishComposing()
{
    if (!isComposing())
        return;
    // An input method that keeps the preedit answers with a commit of it, at once.
    emit inputMethodCommitRequested();
    // If the input method's commit already ended composing, nothing more is done. Otherwise the
    // composing range is dropped here as typing and the input method is reset.
    if (!isComposing())
        return;
    TextEditingValue value = textEditingValue();
    value.composing = TextRange::empty();
    controller().setValue(value, EditKind::typing);
    emit inputMethodResetRequested();
}

void MongolEditableTextState::didChangeTextEditingValue()
{
    // The program moved the caret out of the preedit (a search, a replacement): the preedit stays
    // where it stands, committed, and the input method starts afresh at the caret.
    if (isComposing() && m_batchEditDepth == 0) {
        const TextRange composing = controller().composing();
        const TextSelection selection = controller().selection();
        // For example, with composing over 4..8, a caret at 10 lies outside, so the composition
        // ends; a caret at 6 lies inside and keeps it.
        if (selection.isValid()
            && (selection.start() < composing.start || selection.end() > composing.end)) {
            TextEditingValue value = controller().value();
            value.composing = TextRange::empty();
            emit inputMethodResetRequested();
            controller().setValue(value, EditKind::typing);
            return; // the change above comes back here
        }
    }
    // A change that did not come from the input method and ended its composition (the text was
    // replaced from outside) leaves nothing for the input method to compose on.
    if (m_lastKnownRemoteValue && *m_lastKnownRemoteValue != remoteValueOfController()) {
        const TextRange was = m_lastKnownRemoteValue->composing;
        if (was.isValid() && !was.isCollapsed() && !isComposing())
            emit inputMethodResetRequested();
    }
    updateRemoteEditingValueIfNeeded();
    // After any change the caret shows steadily for a period before it blinks again.
    if (m_caretBlink->isTimerActive() && wantsCursorBlink())
        m_caretBlink->start();
    startOrStopCursorTimerIfNeeded();
    if (m_selectionOverlay) {
        // Losing focus drops the overlay; with focus the overlay follows the new value.
        if (!hasFocus())
            m_selectionOverlay.reset();
        else
            m_selectionOverlay->update(controller().value());
    }
    rebuild();
    m_actions->stopCurrentVerticalRunIfSelectionChanges();
}

// A change of the text from outside the field (undo and redo of an enclosing history, a
// replacement) shows the caret where it now stands.
void MongolEditableTextState::didEditText(const Edit &)
{
    if (m_batchEditDepth == 0 && hasFocus())
        scheduleShowCaretOnScreen(true);
}

void MongolEditableTextState::createHistory(std::unique_ptr<OneShotTimer> timer)
{
    // The history applies undo and redo values as keyboard user updates, so formatters, selection
    // handling and caret reveal run as for typing.
    m_history = std::make_unique<TextEditingHistory>(
        m_config.controller,
        [this](const TextEditingValue &value) {
            userUpdateTextEditingValue(value, SelectionChangedCause::keyboard);
        },
        std::move(timer));
}

void MongolEditableTextState::updateRemoteEditingValueIfNeeded()
{
    // Nothing is sent while a batch is open, without focus, or in a read-only field.
    if (m_batchEditDepth > 0 || !hasFocus() || m_config.readOnly)
        return;
    const RemoteValue now = remoteValueOfController();
    // An unchanged value is not sent again, which also drops the echo of a value the input method
    // itself just gave.
    if (m_lastKnownRemoteValue == now)
        return;
    m_lastKnownRemoteValue = now;
    emit inputMethodUpdateRequested(Qt::ImQueryAll);
}

MongolEditableTextState::RemoteValue MongolEditableTextState::remoteValueOfController() const
{
    // The text version stands in for the text, so the comparison needs no string comparison.
    return {controller().textVersion(), controller().selection(), controller().composing()};
}

void MongolEditableTextState::selectPositionAt(QPointF from, std::optional<QPointF> to,
                                               SelectionChangedCause cause)
{
    selectFromGesture(m_render->selectionBetween(from, to), cause);
}

void MongolEditableTextState::selectWordsInRange(QPointF from, std::optional<QPointF> to,
                                                 SelectionChangedCause cause)
{
    selectFromGesture(m_render->wordsBetween(from, to), cause);
}

void MongolEditableTextState::selectFromGesture(TextSelection selection,
                                                SelectionChangedCause cause)
{
    TextEditingValue value = textEditingValue();
    // Offsets are clamped to the text length, so a drag past the end selects up to the end. An
    // invalid selection is passed on as it is.
    if (selection.isValid()) {
        const int length = int(value.text.size());
        selection.baseOffset = std::min(selection.baseOffset, length);
        selection.extentOffset = std::min(selection.extentOffset, length);
    }
    value.selection = selection;
    userUpdateTextEditingValue(value, cause);
}

void MongolEditableTextState::beginBatchEdit()
{
    ++m_batchEditDepth;
}

void MongolEditableTextState::endBatchEdit()
{
    // The depth never goes below zero, so an extra end call does not hold back later updates. Only
    // the outermost end sends the input method update.
    m_batchEditDepth = std::max(0, m_batchEditDepth - 1);
    if (m_batchEditDepth == 0)
        updateRemoteEditingValueIfNeeded();
}

void MongolEditableTextState::requestKeyboard()
{
    if (hasFocus())
        emit inputMethodUpdateRequested(Qt::ImQueryAll);
    else
        emit focusRequested();
}

void MongolEditableTextState::updateEditingValue(TextEditingValue value)
{
    if (m_config.readOnly)
        return;
    // Only the selection and composing range come back from takeInputMethodValue; the text stays
    // the input method's.
    takeInputMethodValue(value.text != textEditingValue().text, int(value.text.size()),
                         value.selection, value.composing, [&](const TextEditingValue &marks) {
                             value.selection = marks.selection;
                             value.composing = marks.composing;
                             formatAndSetValue(value, SelectionChangedCause::keyboard, false);
                         });
}

void MongolEditableTextState::applyInputMethodEdit(Edit edit, TextRange composing)
{
    const TextEditingValue &current = textEditingValue();
    // The replaced slice is compared with the inserted text, so replacing "ab" with "ab" does not
    // count as a text change.
    const bool textChanges =
        QStringView(current.text).sliced(edit.start, edit.removedLength) != edit.inserted;
    // For example, a 10-character text with 2 removed and 3 inserted becomes 11 characters long.
    const int newLength = int(current.text.size()) - edit.removedLength + edit.insertedLength();
    takeInputMethodValue(textChanges, newLength, edit.selectionAfter, composing,
                         [&](const TextEditingValue &marks) {
                             edit.selectionAfter = marks.selection;
                             setValueByEdit(edit, marks.composing, textChanges);
                         });
}

void MongolEditableTextState::takeInputMethodValue(
    bool textChanges, int newLength, TextSelection selection, TextRange composing,
    const std::function<void(const TextEditingValue &marks)> &setText)
{
    const TextEditingValue &current = textEditingValue();
    // For the same range with no text change, the field keeps its own affinity, so a caret at a
    // soft wrap stays in its column.
    if (!textChanges && sameRange(selection, current.selection))
        selection.affinity = current.selection.affinity;
    const TextEditingValue marks =
        TextEditingValue{{}, selection, composing}.clampedToLength(newLength);
    // The controller's text version once it has the value.
    m_lastKnownRemoteValue = RemoteValue{controller().textVersion() + (textChanges ? 1 : 0),
                                         marks.selection, marks.composing};
    // With nothing changed, the method returns after recording the remote value, so the input
    // method's echo of the field's own state is dropped.
    if (!textChanges && marks.selection == current.selection
        && marks.composing == current.composing)
        return;
    // A move of the selection alone goes through selection handling. Anything that touches the
    // text or the composing range hides the toolbar and sets the value.
    if (!textChanges && marks.composing == current.composing) {
        handleSelectionChanged(marks.selection, SelectionChangedCause::keyboard);
    } else {
        hideToolbar(false);
        setText(marks);
    }
    scheduleShowCaretOnScreen(true);
    // Every input method change restarts the blink while focused, so the caret stays solid as the
    // user types.
    if (hasFocus())
        m_caretBlink->start();
}

// Preedit and commit map onto the editing value: the composing range holds the preedit, and a
// commit is a typing edit at the caret.
void MongolEditableTextState::handleInputMethodEvent(const QInputMethodEvent &event)
{
    if (m_config.readOnly)
        return;
    const std::optional<InputMethodEdit> change = inputMethodEdit(textEditingValue(), event);
    if (!change)
        return;
    // Without formatters the edit is applied directly, and the controller can record it as an edit
    // of a range.
    if (m_config.inputFormatters.empty()) {
        applyInputMethodEdit(change->edit, change->composing);
        return;
    }
    // A formatter may change the value the edit makes: the value is made and handed over whole.
    TextEditingValue value{textEditingValue().text, change->edit.selectionAfter, change->composing};
    change->edit.applyTo(value.text);
    m_pendingEditKind = EditKind::typing; // input-method commits are typing
    updateEditingValue(value);
    m_pendingEditKind = EditKind::other;
}

QVariant MongolEditableTextState::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const TextEditingValue &value = textEditingValue();
    // An invalid selection is answered as a caret at the end of the text.
    const TextSelection selection = value.selection.isValid()
                                        ? value.selection
                                        : TextSelection::collapsed(int(value.text.size()));
    // const_cast because answering a geometry query may need a layout.
    auto *self = const_cast<MongolEditableTextState *>(this);
    // The selection's affinity says which column a position at a soft wrap is drawn in.
    const auto caretRect = [self, &selection](int offset) -> QRectF {
        // Before the first layout there is no geometry, so a unit rectangle at the origin is
        // returned.
        if (!self->m_render->constraints())
            return QRectF(0.0, 0.0, 1.0, 1.0);
        self->ensureLayout();
        return self->m_render->getLocalRectForCaret({offset, selection.affinity});
    };
    const auto surrounding = [&value] { return surroundingTextOf(value); };
    switch (query) {
    case Qt::ImEnabled:
        return !m_config.readOnly;
    case Qt::ImReadOnly:
        return m_config.readOnly;
    case Qt::ImHints:
        // Multiline is always added to the configured hints.
        return int(m_config.keyboardType | Qt::ImhMultiLine);
    case Qt::ImFont:
        return m_config.style.toFont();
    case Qt::ImCursorRectangle:
        // For a range the cursor rectangle is at the extent, while the anchor rectangle below is
        // at the base.
        return caretRect(selection.isCollapsed() ? selection.baseOffset : selection.extentOffset);
    case Qt::ImAnchorRectangle:
        return caretRect(selection.baseOffset);
    case Qt::ImSurroundingText:
        return surrounding().text;
    case Qt::ImCursorPosition:
        return surrounding().cursor;
    case Qt::ImAnchorPosition:
        return surrounding().anchor;
    case Qt::ImAbsolutePosition:
        return selection.extentOffset;
    case Qt::ImCurrentSelection:
        return value.text.mid(selection.start(), selection.end() - selection.start());
    case Qt::ImTextBeforeCursor: {
        const SurroundingText around = surrounding();
        return around.text.left(around.cursor);
    }
    case Qt::ImTextAfterCursor: {
        const SurroundingText around = surrounding();
        return around.text.mid(around.cursor);
    }
    case Qt::ImMaximumTextLength:
        return QVariant();
    default:
        return QVariant();
    }
}

void MongolEditableTextState::handleFocusChanged(bool focused)
{
    if (m_hasFocus == focused)
        return;
    m_hasFocus = focused;
    m_render->setHasFocus(focused);
    if (focused) {
        // Forgetting the remote value forces a full update to the input method when focus arrives.
        m_lastKnownRemoteValue.reset();
        updateRemoteEditingValueIfNeeded();
        startOrStopCursorTimerIfNeeded();
        if (m_selectionOverlay)
            m_selectionOverlay->update(controller().value());
        if (!m_config.readOnly)
            scheduleShowCaretOnScreen(true);
        // A field focused without a valid selection gets a caret at the end of its text.
        if (!controller().selection().isValid())
            handleSelectionChanged(TextSelection::collapsed(int(controller().text().size())),
                                   SelectionChangedCause::none);
    } else {
        m_lastKnownRemoteValue.reset();
        // Losing focus keeps the preedit text but ends the composition.
        if (isComposing()) {
            TextEditingValue value = controller().value();
            value.composing = TextRange::empty();
            controller().setValue(value);
        }
        m_caretBlink->stop();
        if (m_selectionOverlay) {
            m_selectionOverlay->hide();
            m_selectionOverlay.reset();
        }
        // rebuild here drops the composing underline and passes the lost focus to the render
        // object.
        rebuild();
    }
    emit focusChanged(focused);
}

// Caret blink.

// The caret blinks only while it is drawn: with the focus, for a collapsed selection, in a field
// that shows its caret. A hidden caret runs no timer and asks for no layout.
bool MongolEditableTextState::wantsCursorBlink() const
{
    const TextSelection &selection = controller().selection();
    return m_config.effectiveShowCursor() && hasFocus() && selection.isValid()
           && selection.isCollapsed();
}

void MongolEditableTextState::startOrStopCursorTimerIfNeeded()
{
    // The blink starts only if it is not already running, and stops only if it was wanted and is
    // no longer wanted.
    if (!m_caretBlink->isTimerActive() && wantsCursorBlink())
        m_caretBlink->start();
    else if (m_caretBlink->isWanted() && !wantsCursorBlink())
        m_caretBlink->stop();
}

void MongolEditableTextState::onCursorColorTick()
{
    QColor color = m_config.cursorColor;
    // The colour's alpha is scaled by the blink opacity: alpha 0.8 at opacity 0.5 gives 0.4.
    color.setAlphaF(float(color.alphaF() * m_caretBlink->opacity()));
    m_render->setCursorColor(color);
    // At zero opacity the caret is hidden, not just drawn transparent.
    m_render->setShowCursor(m_config.effectiveShowCursor() && m_caretBlink->opacity() > 0.0);
}

// Scrolling the caret into view.

void MongolEditableTextState::scheduleShowCaretOnScreen(bool withAnimation)
{
    // Requests before the timer fires are merged into one, which keeps the first call's
    // withAnimation.
    if (m_showCaretOnScreenScheduled)
        return;
    m_showCaretOnScreenScheduled = true;
    QTimer::singleShot(0, this, [this, withAnimation] { showCaretOnScreen(withAnimation); });
}

CaretReveal::Viewport MongolEditableTextState::revealViewport() const
{
    return {m_render->size().width(), m_render->scrollOffset(), m_render->maxScrollExtent(),
            m_render->preferredLineWidth()};
}

void MongolEditableTextState::showCaretOnScreen(bool withAnimation)
{
    m_showCaretOnScreenScheduled = false;
    if (!m_render->constraints())
        return;
    ensureLayout();
    const TextSelection selection = m_render->selection();
    if (!selection.isValid())
        return;
    QMarginsF margin = m_config.scrollPadding;
    if (m_selectionOverlay) {
        const double handleCenter =
            TextSelectionOverlay::handleSize / 2.0 - TextSelectionOverlay::collapsedHandleAnchorX;
        const double interactive = std::max(TextSelectionOverlay::handleSize,
                                            TextSelectionOverlay::interactiveHandleWidth);
        // With an overlay, the right margin grows to at least the distance to the handle's centre
        // plus half its touchable width, so the handle is scrolled into view along with the caret.
        margin.setRight(std::max(margin.right(), handleCenter + interactive / 2.0));
    }
    const QRectF caret = m_render->getLocalRectForCaret(selection.extent());
    const CaretReveal::Viewport viewport = revealViewport();
    const CaretReveal::Target target = CaretReveal::offsetToReveal(caret, viewport);
    QRectF reveal = target.rect;
    const TextSelection controllerSelection = controller().selection();
    // A range is revealed at its extent: the last box for a forward selection, the first for a
    // backward one. The box is moved into the frame of the target offset.
    if (!controllerSelection.isCollapsed()) {
        const std::vector<QRectF> boxes = m_render->getBoxesForSelection(controllerSelection);
        if (!boxes.empty()) {
            const QRectF box = controllerSelection.baseOffset < controllerSelection.extentOffset
                                   ? boxes.back()
                                   : boxes.front();
            reveal = box.translated(m_render->scrollOffset() - target.offset, 0.0);
        }
    }
    const QRectF inflated = reveal.marginsAdded(margin);
    // The field's own scroll view is the first of the enclosing views that show the margin.
    const double finalOffset = CaretReveal::offsetShowing(inflated, target.offset, viewport);
    const QRectF shown = inflated.translated(target.offset - finalOffset, 0.0);
    // An animated reveal always asks enclosing views to show the rectangle. An instant jump asks
    // only for a collapsed selection.
    if (withAnimation) {
        animateTo(finalOffset);
        emit showRectRequested(shown);
    } else {
        jumpTo(finalOffset);
        if (controllerSelection.isCollapsed())
            emit showRectRequested(shown);
    }
}

void MongolEditableTextState::jumpTo(double offset)
{
    // Stopping the animation keeps its remaining frames from overwriting the jump.
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    if (m_render->scrollOffset() == offset)
        return;
    m_render->setScrollOffset(offset);
    if (m_selectionOverlay)
        m_selectionOverlay->updateForScroll();
    emit scrollOffsetChanged(offset);
    // The caret and anchor rectangles move with the scroll, so the input method is asked for them
    // again.
    emit inputMethodUpdateRequested(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
}

void MongolEditableTextState::animateTo(double offset)
{
    const double from = m_render->scrollOffset();
    if (from == offset) {
        if (m_scrollAnimation)
            m_scrollAnimation->stop();
        return;
    }
    if (!m_scrollAnimation) {
        m_scrollAnimation = new QVariantAnimation(this);
        m_scrollAnimation->setDuration(caretRevealDurationMs);
        m_scrollAnimation->setEasingCurve(easeOutCurve());
        connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) {
                    // Clamped on every frame so the animation never sets an offset past the
                    // current extent.
                    const double pixels =
                        std::clamp(value.toDouble(), 0.0, m_render->maxScrollExtent());
                    if (m_render->scrollOffset() == pixels)
                        return;
                    m_render->setScrollOffset(pixels);
                    if (m_selectionOverlay)
                        m_selectionOverlay->updateForScroll();
                    emit scrollOffsetChanged(pixels);
                    emit inputMethodUpdateRequested(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
                });
    }
    // Stopped and restarted from the current offset, so a new target replaces the old animation
    // instead of queueing after it.
    m_scrollAnimation->stop();
    m_scrollAnimation->setStartValue(from);
    m_scrollAnimation->setEndValue(offset);
    m_scrollAnimation->start();
}

void MongolEditableTextState::bringIntoView(TextPosition position)
{
    if (!m_render->constraints())
        return;
    ensureLayout();
    const CaretReveal::Target target =
        CaretReveal::offsetToReveal(m_render->getLocalRectForCaret(position), revealViewport());
    jumpTo(target.offset);
    emit showRectRequested(target.rect);
}

void MongolEditableTextState::scrollBy(double dx)
{
    if (!m_render->constraints())
        return;
    ensureLayout();
    // Layout is asked for at the target offset before maxScrollExtent is read for the clamp.
    m_render->layOutForScrollOffset(m_render->scrollOffset() + dx);
    jumpTo(std::clamp(m_render->scrollOffset() + dx, 0.0, m_render->maxScrollExtent()));
}

void MongolEditableTextState::scroll(const ScrollIntent &intent)
{
    if (intent.type != ScrollIncrementType::page || !m_render->constraints())
        return;
    ensureLayout();
    // A page is the box's width, as a Qt scroll area steps.
    const double page = m_render->size().width();
    // Only paging forward asks for layout ahead of the current offset.
    if (intent.forward)
        m_render->layOutForScrollOffset(m_render->scrollOffset() + page);
    const double extent = m_render->maxScrollExtent();
    // With no extent there is nothing to scroll, and no jump is made.
    if (extent == 0.0)
        return;
    const double target =
        std::clamp(m_render->scrollOffset() + (intent.forward ? page : -page), 0.0, extent);
    if (target != m_render->scrollOffset())
        jumpTo(target);
}

void MongolEditableTextState::scrollToDocumentBoundary(bool forward)
{
    // The boundary is shown by moving the view to a caret at offset 0 or at the text length; the
    // selection stays where it is.
    bringIntoView({forward ? int(controller().text().size()) : 0, TextAffinity::downstream});
}

// Clipboard and toolbar: EditableTextClipboard.

void MongolEditableTextState::copySelection(SelectionChangedCause cause)
{
    m_clipboard->copySelection(cause);
}

void MongolEditableTextState::cutSelection(SelectionChangedCause cause)
{
    m_clipboard->cutSelection(cause);
}

void MongolEditableTextState::pasteText(SelectionChangedCause cause)
{
    m_clipboard->pasteText(cause);
}

void MongolEditableTextState::selectAll(SelectionChangedCause cause)
{
    m_clipboard->selectAll(cause);
}

bool MongolEditableTextState::showToolbar(std::optional<QPointF> pointer)
{
    return m_clipboard->showToolbar(pointer);
}

void MongolEditableTextState::hideToolbar(bool hideHandles)
{
    m_clipboard->hideToolbar(hideHandles);
}

void MongolEditableTextState::toggleToolbar(std::optional<QPointF> pointer)
{
    m_clipboard->toggleToolbar(pointer);
}

bool MongolEditableTextState::hideToolbarIfVisible()
{
    return m_clipboard->hideToolbarIfVisible();
}

void MongolEditableTextState::moveFocus(bool forward)
{
    emit focusMoveRequested(forward);
}

void MongolEditableTextState::replaceText(const ReplaceTextIntent &intent)
{
    // An empty replacement counts as deleting; any other replacement is of kind other.
    replaceRange(intent, intent.replacementText.isEmpty() ? EditKind::deleting : EditKind::other);
}

void MongolEditableTextState::replaceRange(const ReplaceTextIntent &intent, EditKind kind)
{
    m_pendingEditKind = kind;
    const TextEditingValue before = textEditingValue();
    const TextEditingValue value = replacedValue(intent.currentTextEditingValue,
                                                 intent.replacementRange, intent.replacementText);
    userUpdateTextEditingValue(value, intent.cause);
    m_pendingEditKind = EditKind::other;
    // When the replacement left the value as it was, the refresh is run directly, so the display
    // and overlay are still updated.
    if (textEditingValue() == before)
        didChangeTextEditingValue();
}

void MongolEditableTextState::updateSelection(const UpdateSelectionIntent &intent)
{
    // The view is moved to the new extent before the selection is set, so reveal uses the caret's
    // position in the laid-out text.
    bringIntoView(intent.newSelection.extent());
    TextEditingValue value = intent.currentTextEditingValue;
    value.selection = intent.newSelection;
    userUpdateTextEditingValue(value, SelectionChangedCause::keyboard);
}

void MongolEditableTextState::transposeCharacters()
{
    if (m_config.readOnly)
        return;
    // transposedCharacters gives nothing when there is nothing to swap, and then the value is left
    // alone.
    if (const std::optional<TextEditingValue> value = transposedCharacters(textEditingValue()))
        userUpdateTextEditingValue(*value, SelectionChangedCause::keyboard);
}

void MongolEditableTextState::undo()
{
    if (m_history)
        m_history->undo();
}

void MongolEditableTextState::redo()
{
    if (m_history)
        m_history->redo();
}

ActionTable &MongolEditableTextState::actionTable()
{
    return m_actions->table();
}

void MongolEditableTextState::setEnclosingActions(ActionTable *enclosing)
{
    m_actions->table().setEnclosing(enclosing);
    // When the enclosing table handles both undo and redo, its history is used and this field's
    // own is dropped. Otherwise one is created again, with a null timer.
    const bool enclosingOwnsHistory = enclosing && enclosing->find(intentKind<UndoTextIntent>())
                                      && enclosing->find(intentKind<RedoTextIntent>());
    if (enclosingOwnsHistory)
        m_history.reset();
    else if (!m_history)
        createHistory(nullptr);
}

bool MongolEditableTextState::invokeIntent(const EditingIntent &intent)
{
    try {
        // Errors from an action are logged and the intent is reported unhandled.
        return m_historyActions.invoke(intent);
    } catch (const std::exception &error) {
        qWarning().noquote() << "MongolEditableTextState.invokeIntent" << error.what();
        return false;
    }
}

bool MongolEditableTextState::wantsKey(const QKeyEvent &event) const
{
    if (const std::optional<EditingIntent> intent = MongolTextEditingShortcuts::intentFor(event)) {
        // Escape is the window's unless there is a toolbar to close.
        if (std::holds_alternative<DismissIntent>(*intent))
            return m_selectionOverlay && m_selectionOverlay->toolbarIsVisible();
        // A shortcut is wanted only when its action is enabled, so disabled shortcuts reach the
        // window.
        return m_historyActions.isEnabled(*intent);
    }
    return !m_config.readOnly && typedText(event).has_value();
}

bool MongolEditableTextState::handleKeyPress(QKeyEvent &event)
{
    if (const std::optional<EditingIntent> intent = MongolTextEditingShortcuts::intentFor(event))
        return invokeIntent(*intent);
    const std::optional<QString> text = typedText(event);
    if (m_config.readOnly || !text)
        return false;
    // A typed key is a commit of its text.
    QInputMethodEvent commit;
    commit.setCommitString(*text);
    // Errors while handling the typed text are logged, and the key is still reported as handled.
    try {
        handleInputMethodEvent(commit);
    } catch (const std::exception &error) {
        qWarning().noquote() << "MongolEditableTextState.handleKeyPress" << error.what();
    }
    return true;
}

} // namespace quilvane
