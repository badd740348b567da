/*
 * Routes editing requests to handlers and computes the text and selection edits they need.
 * ActionTable maps each request kind to an action and can defer to an enclosing table.
 * MongolEditableTextActions fills its own table in build(), called from its constructor. Its
 * handlers read the target's current value and build a boundary for the direction asked, then send
 * the new selection or replacement back through that same table. replacedValue,
 * widenedToCharacters, transposedCharacters and expandedSelection are pure computations on values.
 * Vertical line moves keep a caret movement run between calls;
 * stopCurrentVerticalRunIfSelectionChanges drops it once the selection leaves the one the run last
 * set.
 */
#include "vertical_text/editing/text_editing_actions.h"

#include <algorithm>

namespace quilvane {

// A second add for the same kind replaces the first.
void ActionTable::add(IntentKind kind, EditingAction action)
{
    m_actions[kind] = std::move(action);
}

const EditingAction *ActionTable::findOwn(IntentKind kind) const
{
    const auto found = m_actions.find(kind);
    return found == m_actions.end() ? nullptr : &found->second;
}

// Walks outward from this table, and the nearest table that has the kind decides. The exception is
// an overridable action: it yields to whatever the enclosing chain finds for the same kind, and it
// is used only when that chain has nothing. E.g. if this table's overridable copy action meets an
// enclosing table that also handles copy, the enclosing one is returned.
const EditingAction *ActionTable::find(IntentKind kind) const
{
    for (const ActionTable *table = this; table; table = table->m_enclosing) {
        const EditingAction *action = table->findOwn(kind);
        if (!action)
            continue;
        if (action->overridable && table->m_enclosing) {
            if (const EditingAction *outer = table->m_enclosing->find(kind))
                return outer;
        }
        return action;
    }
    return nullptr;
}

// No action means disabled; an action without an isEnabled predicate counts as enabled for every
// request.
bool ActionTable::isEnabled(const EditingIntent &intent) const
{
    const EditingAction *action = find(intentKind(intent));
    return action && (!action->isEnabled || action->isEnabled(intent));
}

// Otherwise returns the handler's own result. False covers three cases alike: no handler, a
// disabled handler, and a handler that declined.
bool ActionTable::invoke(const EditingIntent &intent) const
{
    const EditingAction *action = find(intentKind(intent));
    if (!action || (action->isEnabled && !action->isEnabled(intent)))
        return false;
    return action->invoke(intent);
}

// The range is clamped to the text, and an end before the start becomes the start. Offsets before
// the range stay, and one at a non-empty range's start stays too. An offset after the start, up to
// the end, moves to the replacement's end. Offsets after the range shift by the length change, and
// an offset equal to a collapsed range moves past the inserted text. E.g. range [3,3] with "ab":
// offset 3 becomes 5 and 7 becomes 9; range [2,6] with "ab": offset 4 becomes 4, the replacement's
// end.
TextEditingValue replacedValue(const TextEditingValue &value, TextRange range,
                               const QString &replacement)
{
    const int length = int(value.text.size());
    range.start = std::clamp(range.start, 0, length);
    range.end = std::clamp(range.end, range.start, length);
    const auto adjust = [&](int index) {
        // Negative offsets mark an unset selection or composing range and pass through unchanged.
        if (index < 0)
            return index;
        const int inserted =
            (index <= range.start && index < range.end) ? 0 : int(replacement.size());
        const int removed = std::clamp(index, range.start, range.end) - range.start;
        return index + inserted - removed;
    };
    TextEditingValue result;
    result.text = value.text.left(range.start) + replacement + value.text.mid(range.end);
    // The selection's affinity is reset to downstream whatever the old one was.
    result.selection = {adjust(value.selection.baseOffset), adjust(value.selection.extentOffset),
                        TextAffinity::downstream};
    // An invalid composing range is not carried over; the result keeps its default composing
    // value.
    if (value.composing.isValid())
        result.composing = {adjust(value.composing.start), adjust(value.composing.end)};
    return result;
}

// Grows a selection to whole grapheme clusters. The start moves to its cluster's start, and the
// end to the end of the cluster holding the unit just before it. A selection ending at 0 gives end
// 0, and max keeps the range from inverting.
TextRange widenedToCharacters(const QString &text, TextSelection selection)
{
    const int start = graphemeClusterAt(text, selection.start()).start;
    const int end = selection.end() > 0 ? graphemeClusterAt(text, selection.end() - 1).end : 0;
    return {start, std::max(start, end)};
}

// Swaps the two clusters around a collapsed caret and puts the caret after the pair; at the text
// end the last two clusters swap instead. E.g. in "abc", caret 1 gives "bac" with caret 2, and
// caret 3 gives "acb" with caret 3. Gives none for a non-collapsed selection, caret 0, empty text,
// or text of a single cluster.
std::optional<TextEditingValue> transposedCharacters(const TextEditingValue &value)
{
    const QString &text = value.text;
    const TextSelection &selection = value.selection;
    if (!selection.isCollapsed() || selection.baseOffset <= 0 || text.isEmpty())
        return std::nullopt;
    const int length = int(text.size());
    const int caret = std::min(selection.baseOffset, length);
    int firstStart = 0;
    int pairEnd = 0;
    if (caret == length) {
        const TextRange last = graphemeClusterAt(text, length - 1);
        if (last.start == 0)
            return std::nullopt; // one user-perceived character
        firstStart = graphemeClusterAt(text, last.start - 1).start;
        pairEnd = length;
    } else {
        firstStart = graphemeClusterAt(text, caret - 1).start;
        pairEnd = graphemeClusterAt(text, caret).end;
    }
    // The end of the first cluster divides the pair.
    const int secondStart = graphemeClusterAt(text, firstStart).end;
    TextEditingValue result;
    result.text = text.left(firstStart) + text.mid(secondStart, pairEnd - secondStart)
                  + text.mid(firstStart, secondStart - firstStart) + text.mid(pairEnd);
    result.selection = TextSelection::collapsed(pairEnd);
    return result;
}

// A position already inside the selection changes nothing. Otherwise the selection's far end
// becomes the base and the position the extent, so the selection only grows. extentAtIndex chooses
// whether the affinity comes from the position or is kept from the old selection. E.g. selection
// [4,8] and position 2 give base 8 and extent 2.
TextSelection expandedSelection(const TextSelection &selection, TextPosition position,
                                bool extentAtIndex)
{
    if (position.offset >= selection.start() && position.offset <= selection.end())
        return selection;
    const bool normalized = selection.baseOffset <= selection.extentOffset;
    if (position.offset <= selection.start()) {
        if (extentAtIndex)
            return {selection.end(), position.offset, position.affinity};
        return {normalized ? selection.end() : selection.baseOffset, position.offset,
                selection.affinity};
    }
    if (extentAtIndex)
        return {selection.start(), position.offset, position.affinity};
    return {normalized ? selection.start() : selection.baseOffset, position.offset,
            selection.affinity};
}

namespace {

// Binds the same action to every listed intent type, e.g. a general request and its Mongol
// counterpart.
template <class... Intents>
void addAll(ActionTable &table, const EditingAction &action)
{
    (table.add<Intents>(action), ...);
}

} // namespace

// build() runs here, and its handlers capture this, so they act on this object and its target for
// as long as the table is used.
MongolEditableTextActions::MongolEditableTextActions(EditableTextActionTarget &target,
                                                     ActionTable *enclosing)
    : m_target(target), m_table(enclosing)
{
    build();
}

// Built on the value the layout shows, which may differ from textEditingValue(); characterBoundary
// is built on the latter.
TextBoundaryPtr MongolEditableTextActions::layoutCharacterBoundary() const
{
    return makeCharacterBoundary(m_target.textEditingValueForTextLayoutMetrics());
}

// Whitespace first, then the layout's words, so spaces are stepped over before a word edge is
// sought.
TextBoundaryPtr MongolEditableTextActions::expandedWordBoundary() const
{
    const TextEditingValue shown = m_target.textEditingValueForTextLayoutMetrics();
    return makeExpandedBoundary(makeWhitespaceBoundary(shown),
                                makeWordBoundary(m_target.textLayoutMetrics(), shown));
}

TextBoundaryPtr MongolEditableTextActions::characterBoundary(bool forward) const
{
    return makeCollapsedSelectionBoundary(makeCharacterBoundary(m_target.textEditingValue()),
                                          forward);
}

// Forward takes leading positions per character and trailing ones at the next word edge. Backward
// takes leading positions at the previous word edge and trailing ones per character. The collapsed
// wrapper makes backward queries look at the unit before the caret.
TextBoundaryPtr MongolEditableTextActions::nextWordBoundary(bool forward) const
{
    if (forward)
        return makeCollapsedSelectionBoundary(
            makeMixedBoundary(layoutCharacterBoundary(), expandedWordBoundary()), true);
    return makeCollapsedSelectionBoundary(
        makeMixedBoundary(expandedWordBoundary(), layoutCharacterBoundary()), false);
}

// Forward moves end at the trailing column edge, backward moves at the leading one, and the
// opposite side falls back to single characters.
TextBoundaryPtr MongolEditableTextActions::linebreak(bool forward) const
{
    const TextEditingValue shown = m_target.textEditingValueForTextLayoutMetrics();
    TextBoundaryPtr line = makeLineBreakBoundary(m_target.textLayoutMetrics(), shown);
    if (forward)
        return makeMixedBoundary(makeCollapsedSelectionBoundary(layoutCharacterBoundary(), true),
                                 line);
    return makeMixedBoundary(line,
                             makeCollapsedSelectionBoundary(layoutCharacterBoundary(), false));
}

// The direction is ignored, because the document has one start and one end.
TextBoundaryPtr MongolEditableTextActions::documentBoundary(bool) const
{
    return makeDocumentBoundary(m_target.textEditingValue());
}

// Goes through the table rather than straight to the target, so whichever action the table finds
// for UpdateSelectionIntent handles the change.
bool MongolEditableTextActions::dispatchUpdateSelection(const TextEditingValue &value,
                                                        const TextSelection &selection)
{
    return m_table.invoke(UpdateSelectionIntent{value, selection, SelectionChangedCause::keyboard});
}

bool MongolEditableTextActions::dispatchReplace(const TextEditingValue &value, TextRange range)
{
    return m_table.invoke(
        ReplaceTextIntent{value, QString(), range, SelectionChangedCause::keyboard});
}

// Builds a caret move over the boundary that factory makes. With ignoreNonCollapsed false, a
// collapsing move on a non-empty selection only collapses it toward the move's direction. With it
// true, the move starts from the extent directly. Requests that carry no caret movement return
// false.
EditingAction MongolEditableTextActions::updateTextSelectionAction(bool ignoreNonCollapsed,
                                                                   BoundaryFactory factory)
{
    EditingAction action;
    action.overridable = true;
    action.isEnabled = [this](const EditingIntent &) {
        return m_target.textEditingValue().selection.isValid();
    };
    action.invoke = [this, ignoreNonCollapsed, factory](const EditingIntent &intent) {
        const CaretMovement *movement = caretMovementOf(intent);
        if (!movement)
            return false;
        const TextEditingValue value = m_target.textEditingValue();
        const TextSelection selection = value.selection;
        const bool collapse = movement->collapseSelection;
        const bool forward = movement->forward;
        const auto collapsedToSide = [forward](const TextSelection &s) {
            return TextSelection::collapsed(forward ? s.end() : s.start());
        };
        // E.g. selection [2,6] and a forward collapsing move give a caret at 6 and go no further.
        if (!selection.isCollapsed() && !ignoreNonCollapsed && collapse)
            return dispatchUpdateSelection(value, collapsedToSide(selection));

        // Calls the member-function pointer: factory picks the boundary kind and forward the
        // direction.
        const TextBoundaryPtr boundary = (this->*factory)(forward);
        const TextSelection boundarySelection = boundary->value().selection;
        // An invalid selection on the boundary's value consumes the request without changing
        // anything.
        if (!boundarySelection.isValid())
            return true;
        // The same collapse, checked again on the boundary's selection, which can differ from the
        // value's.
        if (!boundarySelection.isCollapsed() && !ignoreNonCollapsed && collapse)
            return dispatchUpdateSelection(value, collapsedToSide(boundarySelection));

        TextPosition extent = boundarySelection.extent();
        // At a soft wrap one offset both ends one column (upstream) and starts the next
        // (downstream). Flipping the affinity puts the query in the column the move heads into, so
        // the line boundary answers for that column. A hard '\n' break and the text's own ends are
        // left as they are.
        if (movement->continuesAtWrap) {
            TextLayoutMetrics &layout = m_target.textLayoutMetrics();
            const QString &text = boundary->value().text;
            const int length = int(text.size());
            const TextSelection line = layout.getLineAtOffset(extent);
            if (forward && extent.affinity == TextAffinity::upstream && extent.offset == line.end()
                && line.end() != length && text.at(extent.offset).unicode() != u'\n')
                extent.affinity = TextAffinity::downstream;
            else if (!forward && extent.affinity == TextAffinity::downstream
                     && extent.offset == line.start() && line.start() != 0
                     && text.at(extent.offset - 1).unicode() != u'\n')
                extent.affinity = TextAffinity::upstream;
        }
        const TextPosition newExtent =
            forward ? boundary->trailing(extent) : boundary->leading(extent);
        // A collapsing move leaves a caret; otherwise the base stays and only the extent moves.
        const TextSelection result =
            collapse
                ? TextSelection::collapsed(newExtent.offset, newExtent.affinity)
                : TextSelection{boundarySelection.baseOffset, newExtent.offset, newExtent.affinity};
        const bool wasInOrder = selection.baseOffset < selection.extentOffset;
        const bool isInOrder = result.baseOffset < result.extentOffset;
        // Order uses strict <, so a collapsed selection counts as not in order. When
        // collapseAtReversal is set, a move that carries the extent across the base stops at the
        // base instead. E.g. base 5, extent 8 and a new extent 3 give a caret at 5.
        if (!selection.isCollapsed() && movement->collapseAtReversal && wasInOrder != isInOrder)
            return dispatchUpdateSelection(value, TextSelection::collapsed(selection.baseOffset));
        // Sent with the boundary's value, the one the layout shows.
        return dispatchUpdateSelection(boundary->value(), result);
    };
    return action;
}

// Deletes by replacing with an empty string. A non-empty selection is deleted whole, widened to
// complete clusters; a caret deletes the boundary's range around it. E.g. backward with the
// character boundary at caret 3 in "abc" removes [2,3]. Disabled for read-only targets and invalid
// selections.
EditingAction MongolEditableTextActions::deleteTextAction(BoundaryFactory factory)
{
    EditingAction action;
    action.overridable = true;
    action.isEnabled = [this](const EditingIntent &) {
        return !m_target.readOnly() && m_target.textEditingValue().selection.isValid();
    };
    action.invoke = [this, factory](const EditingIntent &intent) {
        const TextEditingValue value = m_target.textEditingValue();
        if (!value.selection.isCollapsed())
            return dispatchReplace(value, widenedToCharacters(value.text, value.selection));
        const TextBoundaryPtr boundary = (this->*factory)(isForward(intent));
        const TextSelection selection = boundary->value().selection;
        // An invalid selection on the boundary's value consumes the request without deleting.
        if (!selection.isValid())
            return true;
        if (!selection.isCollapsed())
            return dispatchReplace(value, widenedToCharacters(boundary->value().text, selection));
        // The range is taken at the base of the boundary's collapsed selection; the caret affinity
        // comes from that selection.
        return dispatchReplace(boundary->value(), boundary->range(selection.base()));
    };
    return action;
}

// Steps to the neighbouring column through a caret movement run that is reused between consecutive
// calls, so each step continues the previous one. When the run has no next or previous position,
// the caret goes to the text end or start.
bool MongolEditableTextActions::moveToAdjacentLine(const CaretMovement &movement)
{
    const TextEditingValue shown = m_target.textEditingValueForTextLayoutMetrics();
    const TextSelection selection = shown.selection;
    if (!selection.isValid())
        return true;
    // A run the layout reports as invalid is discarded, and a fresh one is started from the
    // current extent.
    if (m_verticalMovementRun && !m_verticalMovementRun->isValid()) {
        m_verticalMovementRun.reset();
        m_runSelection.reset();
    }
    std::shared_ptr<CaretMovementRun> run = m_verticalMovementRun;
    if (!run)
        run = m_target.textLayoutMetrics().startHorizontalCaretMovement(selection.extent());
    TextPosition position;
    if (movement.forward)
        position = run->moveNext() ? run->current()
                                   : TextPosition{int(shown.text.size()), TextAffinity::downstream};
    else
        position = run->movePrevious() ? run->current() : TextPosition{0, TextAffinity::downstream};
    const TextSelection result =
        movement.collapseSelection
            ? TextSelection::collapsed(position.offset, position.affinity)
            : TextSelection{selection.baseOffset, position.offset, position.affinity};
    dispatchUpdateSelection(shown, result);
    // The dispatch result is ignored. The run is kept only if the target's selection now equals
    // what was sent, so a rejected or altered update starts a new run next time.
    if (m_target.textEditingValue().selection == result) {
        m_verticalMovementRun = std::move(run);
        m_runSelection = result;
    }
    return true;
}

// Keeps the run only while the selection is collapsed at exactly the offsets the run last set.
// Anything else ends it, including the non-collapsed selection a non-collapsing step stores.
void MongolEditableTextActions::stopCurrentVerticalRunIfSelectionChanges()
{
    if (!m_verticalMovementRun)
        return;
    const TextSelection selection = m_target.textEditingValue().selection;
    const bool kept = m_runSelection && selection.isValid() && selection.isCollapsed()
                      && selection.baseOffset == m_runSelection->baseOffset
                      && selection.extentOffset == m_runSelection->extentOffset;
    if (!kept) {
        m_verticalMovementRun.reset();
        m_runSelection.reset();
    }
}

// Extends to the next word edge, but stops at the base with a caret when the step would cross it.
// crossing is negative when the new and old extents lie on opposite sides of the base. E.g. base
// 5, extent 8 and new extent 3 give -2 × 3 = -6, so the result is a caret at 5, downstream because
// the old selection ran forward. A collapsed selection gives 0 and extends normally, and long long
// keeps the product from overflowing.
bool MongolEditableTextActions::extendSelectionOrCaretPosition(bool forward)
{
    const TextBoundaryPtr boundary = nextWordBoundary(forward);
    const TextSelection selection = boundary->value().selection;
    if (!selection.isValid())
        return true;
    const TextPosition newExtent =
        forward ? boundary->trailing(selection.extent()) : boundary->leading(selection.extent());
    TextSelection result;
    const long long crossing = static_cast<long long>(newExtent.offset - selection.baseOffset)
                               * (selection.extentOffset - selection.baseOffset);
    if (crossing < 0)
        result = TextSelection::collapsed(selection.baseOffset,
                                          selection.baseOffset < selection.extentOffset
                                              ? TextAffinity::downstream
                                              : TextAffinity::upstream);
    else
        result = {selection.baseOffset, newExtent.offset, newExtent.affinity};
    return dispatchUpdateSelection(boundary->value(), result);
}

// Forward grows from the selection's end and backward from its start, whichever of base and extent
// holds it. A collapsed selection always puts the extent at the new index. The value goes straight
// to the target with a keyboard cause, bypassing the table, and the new extent is then brought
// into view.
void MongolEditableTextActions::expandSelection(bool forward, const TextBoundaryPtr &boundary,
                                                bool extentAtIndex)
{
    const TextSelection selection = boundary->value().selection;
    if (!selection.isValid())
        return;
    const bool inOrder = selection.baseOffset <= selection.extentOffset;
    const TextPosition from = forward == inOrder ? selection.extent() : selection.base();
    const TextPosition newExtent = forward ? boundary->trailing(from) : boundary->leading(from);
    const TextSelection expanded =
        expandedSelection(selection, newExtent, selection.isCollapsed() || extentAtIndex);
    TextEditingValue value = m_target.textEditingValue();
    value.selection = expanded;
    m_target.userUpdateTextEditingValue(value, SelectionChangedCause::keyboard);
    m_target.bringIntoView(expanded.extent());
}

// Registers every handler. Actions made by plain are overridable only when asked; each action
// built separately below sets overridable itself.
void MongolEditableTextActions::build()
{
    const auto plain = [](std::function<bool(const EditingIntent &)> invoke,
                          bool overridable = false) {
        EditingAction action;
        action.invoke = std::move(invoke);
        action.overridable = overridable;
        return action;
    };

    // Registered so the kind is found, but the handler always returns false.
    m_table.add<DoNothingAndStopPropagationTextIntent>(
        plain([](const EditingIntent &) { return false; }));
    m_table.add<ReplaceTextIntent>(plain([this](const EditingIntent &intent) {
        m_target.replaceText(std::get<ReplaceTextIntent>(intent));
        return true;
    }));
    m_table.add<UpdateSelectionIntent>(plain([this](const EditingIntent &intent) {
        m_target.updateSelection(std::get<UpdateSelectionIntent>(intent));
        return true;
    }));
    m_table.add<DirectionalFocusIntent>(plain([this](const EditingIntent &intent) {
        m_target.moveFocus(std::get<DirectionalFocusIntent>(intent).forward);
        return true;
    }));
    // Hides the toolbar if it is visible; otherwise hands the request outward, and gives false
    // when there is no enclosing table or it declines.
    m_table.add<DismissIntent>(plain([this](const EditingIntent &intent) {
        if (m_target.hideToolbarIfVisible())
            return true;
        return m_table.enclosing() && m_table.enclosing()->invoke(intent);
    }));

    m_table.add<DeleteCharacterIntent>(
        deleteTextAction(&MongolEditableTextActions::characterBoundary));
    m_table.add<DeleteToNextWordBoundaryIntent>(
        deleteTextAction(&MongolEditableTextActions::nextWordBoundary));
    m_table.add<DeleteToLineBreakIntent>(deleteTextAction(&MongolEditableTextActions::linebreak));

    // Character moves do not skip the collapse step, so a collapsing character move on a selection
    // only collapses it.
    addAll<ExtendSelectionByCharacterIntent, MongolExtendSelectionByCharacterIntent>(
        m_table, updateTextSelectionAction(false, &MongolEditableTextActions::characterBoundary));
    // No key produces a page extension here; it is accepted and changes nothing.
    m_table.add<ExtendSelectionByPageIntent>(
        plain([](const EditingIntent &) { return true; }, true));
    // Word, line and document moves ignore a non-collapsed selection and move from its extent.
    addAll<ExtendSelectionToNextWordBoundaryIntent, MongolExtendSelectionToNextWordBoundaryIntent>(
        m_table, updateTextSelectionAction(true, &MongolEditableTextActions::nextWordBoundary));
    addAll<ExtendSelectionToLineBreakIntent, MongolExtendSelectionToLineBreakIntent>(
        m_table, updateTextSelectionAction(true, &MongolEditableTextActions::linebreak));
    // Grows the selection to the column edge, keeping the old affinity unless the selection was
    // collapsed.
    addAll<ExpandSelectionToLineBreakIntent, MongolExpandSelectionToLineBreakIntent>(
        m_table, plain(
                     [this](const EditingIntent &intent) {
                         const bool forward = isForward(intent);
                         expandSelection(forward, linebreak(forward), false);
                         return true;
                     },
                     true));
    m_table.add<ExpandSelectionToDocumentBoundaryIntent>(plain(
        [this](const EditingIntent &intent) {
            const bool forward = isForward(intent);
            // extentAtIndex is true, so the affinity of the document edge is always used.
            expandSelection(forward, documentBoundary(forward), true);
            return true;
        },
        true));

    // Column-to-column moves, shared by the general and Mongol requests; the movement logic lives
    // in moveToAdjacentLine.
    EditingAction adjacentLine;
    adjacentLine.overridable = true;
    adjacentLine.isEnabled = [this](const EditingIntent &) {
        return m_target.textEditingValue().selection.isValid();
    };
    adjacentLine.invoke = [this](const EditingIntent &intent) {
        const CaretMovement *movement = caretMovementOf(intent);
        return movement && moveToAdjacentLine(*movement);
    };
    addAll<ExtendSelectionToAdjacentLineIntent,
           MongolExtendSelectionHorizontallyToAdjacentLineIntent>(m_table, adjacentLine);

    addAll<ExtendSelectionToDocumentBoundaryIntent, MongolExtendSelectionToDocumentBoundaryIntent>(
        m_table, updateTextSelectionAction(true, &MongolEditableTextActions::documentBoundary));

    // The word move that stops at the base instead of crossing it, handled by
    // extendSelectionOrCaretPosition.
    EditingAction orCaret;
    orCaret.overridable = true;
    orCaret.isEnabled = [this](const EditingIntent &) {
        return m_target.textEditingValue().selection.isValid();
    };
    orCaret.invoke = [this](const EditingIntent &intent) {
        return extendSelectionOrCaretPosition(isForward(intent));
    };
    addAll<ExtendSelectionToNextWordBoundaryOrCaretLocationIntent,
           MongolExtendSelectionToNextWordBoundaryOrCaretLocationIntent>(m_table, orCaret);

    m_table.add<ScrollToDocumentBoundaryIntent>(plain(
        [this](const EditingIntent &intent) {
            m_target.scrollToDocumentBoundary(isForward(intent));
            return true;
        },
        true));
    m_table.add<ScrollIntent>(plain([this](const EditingIntent &intent) {
        m_target.scroll(std::get<ScrollIntent>(intent));
        return true;
    }));
    // Selects [0, length) through the table, with the request's own cause rather than keyboard.
    m_table.add<SelectAllTextIntent>(plain(
        [this](const EditingIntent &intent) {
            const TextEditingValue value = m_target.textEditingValue();
            const TextSelection all{0, int(value.text.size()), TextAffinity::downstream};
            return m_table.invoke(
                UpdateSelectionIntent{value, all, std::get<SelectAllTextIntent>(intent).cause});
        },
        true));

    // Enabled only for a non-empty valid selection; a request with collapseSelection set cuts
    // instead of copying.
    EditingAction copy;
    copy.overridable = true;
    copy.isEnabled = [this](const EditingIntent &) {
        const TextSelection selection = m_target.textEditingValue().selection;
        return selection.isValid() && !selection.isCollapsed();
    };
    copy.invoke = [this](const EditingIntent &intent) {
        const auto &request = std::get<CopySelectionTextIntent>(intent);
        if (request.collapseSelection)
            m_target.cutSelection(request.cause);
        else
            m_target.copySelection(request.cause);
        return true;
    };
    m_table.add<CopySelectionTextIntent>(copy);

    m_table.add<PasteTextIntent>(plain(
        [this](const EditingIntent &intent) {
            m_target.pasteText(std::get<PasteTextIntent>(intent).cause);
            return true;
        },
        true));
    // The request carries nothing used here; the target transposes around its own caret.
    m_table.add<TransposeCharactersIntent>(plain(
        [this](const EditingIntent &) {
            m_target.transposeCharacters();
            return true;
        },
        true));
}

} // namespace quilvane
