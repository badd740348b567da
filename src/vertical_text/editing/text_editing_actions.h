#pragma once

#include "vertical_text/editing/editing_intents.h"
#include "vertical_text/editing/text_boundaries.h"
#include "vertical_text/editing/text_editing_value.h"
#include "vertical_text/editing/text_layout_metrics.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace quilvane {

// One entry of an action table. `invoke` answers whether it consumed the request (a consumed
// key is not passed on). A null `isEnabled` means always enabled.
struct EditingAction {
    std::function<bool(const EditingIntent &)> isEnabled;
    std::function<bool(const EditingIntent &)> invoke;
    // An overridable action gives way to an action for the same kind in an enclosing table.
    bool overridable = false;
};

// Requests to actions, looked up from the innermost table outwards. Tables do not own their
// enclosing table; the enclosing one must outlive this one (or be unset first).
class ActionTable {
public:
    explicit ActionTable(ActionTable *enclosing = nullptr) : m_enclosing(enclosing) {}

    ActionTable *enclosing() const { return m_enclosing; }
    void setEnclosing(ActionTable *enclosing) { m_enclosing = enclosing; }

    void add(IntentKind kind, EditingAction action);
    template <class Intent>
    void add(EditingAction action)
    {
        add(intentKind<Intent>(), action);
    }

    // The action that would run for a kind, overrides applied; null when none.
    const EditingAction *find(IntentKind kind) const;
    // Runs the request if an enabled action is found; false when none ran or it did not consume
    // the request.
    bool invoke(const EditingIntent &intent) const;
    bool isEnabled(const EditingIntent &intent) const;

private:
    const EditingAction *findOwn(IntentKind kind) const;

    ActionTable *m_enclosing;
    std::unordered_map<IntentKind, EditingAction> m_actions;
};

// The value with `range` replaced by `replacement`; the selection and composing offsets after
// the range move with the text, those inside it land after the replacement.
TextEditingValue replacedValue(const TextEditingValue &value, TextRange range,
                               const QString &replacement);

// The selection widened to whole user-perceived characters of `text`.
TextRange widenedToCharacters(const QString &text, TextSelection selection);

// The value with the two user-perceived characters around the caret swapped (the last two at
// the end of the text) and the caret after them; none when nothing can be swapped.
std::optional<TextEditingValue> transposedCharacters(const TextEditingValue &value);

// `selection` grown to include `position` (the base stays when it can).
TextSelection expandedSelection(const TextSelection &selection, TextPosition position,
                                bool extentAtIndex);

// What the editing actions change and ask: the editable text state implements it.
class EditableTextActionTarget {
public:
    virtual ~EditableTextActionTarget() = default;
    // The controller's value.
    virtual const TextEditingValue &textEditingValue() const = 0;
    // The value the render object currently shows.
    virtual TextEditingValue textEditingValueForTextLayoutMetrics() const = 0;
    virtual TextLayoutMetrics &textLayoutMetrics() = 0;
    virtual bool readOnly() const = 0;

    virtual void replaceText(const ReplaceTextIntent &intent) = 0;
    virtual void updateSelection(const UpdateSelectionIntent &intent) = 0;
    virtual void userUpdateTextEditingValue(const TextEditingValue &value,
                                            SelectionChangedCause cause) = 0;
    virtual void bringIntoView(TextPosition position) = 0;
    virtual void copySelection(SelectionChangedCause cause) = 0;
    virtual void cutSelection(SelectionChangedCause cause) = 0;
    virtual void pasteText(SelectionChangedCause cause) = 0;
    virtual void transposeCharacters() = 0;
    virtual void scroll(const ScrollIntent &intent) = 0;
    virtual void scrollToDocumentBoundary(bool forward) = 0;
    // False when no toolbar was visible, so the dismiss goes on to the enclosing tables.
    virtual bool hideToolbarIfVisible() = 0;
    virtual void moveFocus(bool forward) = 0;
};

// The action table of an editable vertical text: it turns every editing request into a change
// of the target's value, through the update-selection and replace-text requests (which an
// enclosing table could intercept). Owned by the editable text state.
class MongolEditableTextActions {
public:
    explicit MongolEditableTextActions(EditableTextActionTarget &target,
                                       ActionTable *enclosing = nullptr);
    MongolEditableTextActions(const MongolEditableTextActions &) = delete;
    MongolEditableTextActions &operator=(const MongolEditableTextActions &) = delete;

    ActionTable &table() { return m_table; }
    bool invoke(const EditingIntent &intent) { return m_table.invoke(intent); }

    // Called after every change of the controller: a Left or Right movement run is kept only
    // while the caret stays where that run put it.
    void stopCurrentVerticalRunIfSelectionChanges();

    // The boundaries the actions move and delete by.
    TextBoundaryPtr characterBoundary(bool forward) const;
    TextBoundaryPtr nextWordBoundary(bool forward) const;
    TextBoundaryPtr linebreak(bool forward) const;
    TextBoundaryPtr documentBoundary(bool forward) const;

private:
    using BoundaryFactory = TextBoundaryPtr (MongolEditableTextActions::*)(bool) const;

    void build();
    bool dispatchUpdateSelection(const TextEditingValue &value, const TextSelection &selection);
    bool dispatchReplace(const TextEditingValue &value, TextRange range);
    EditingAction updateTextSelectionAction(bool ignoreNonCollapsed, BoundaryFactory factory);
    EditingAction deleteTextAction(BoundaryFactory factory);
    bool moveToAdjacentLine(const CaretMovement &movement);
    bool extendSelectionOrCaretPosition(bool forward);
    void expandSelection(bool forward, const TextBoundaryPtr &boundary, bool extentAtIndex);
    TextBoundaryPtr expandedWordBoundary() const;
    TextBoundaryPtr layoutCharacterBoundary() const;

    EditableTextActionTarget &m_target;
    ActionTable m_table;
    std::shared_ptr<CaretMovementRun> m_verticalMovementRun;
    std::optional<TextSelection> m_runSelection;
};

} // namespace quilvane
