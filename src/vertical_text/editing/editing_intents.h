#pragma once

#include "vertical_text/base/text_range.h"
#include "vertical_text/editing/selection_changed_cause.h"
#include "vertical_text/editing/text_editing_value.h"

#include <QString>

#include <cstddef>
#include <type_traits>
#include <variant>

namespace quilvane {

// Editing requests: a key map turns keys into one of these, and an action table carries it out.
// Directional requests move towards the end of the text when `forward` is set. Caret-movement
// requests move the caret (collapseSelection) or the selection's extent, may collapse instead
// of reversing the selection (collapseAtReversal), and may first cross a soft wrap
// (continuesAtWrap).
struct CaretMovement {
    bool forward = true;
    bool collapseSelection = true;
    bool collapseAtReversal = false;
    bool continuesAtWrap = false;

    friend bool operator==(const CaretMovement &, const CaretMovement &) = default;
};

// The general requests, as the platform's standard editing keys produce them.
struct DoNothingAndStopPropagationTextIntent {};
struct ReplaceTextIntent {
    TextEditingValue currentTextEditingValue;
    QString replacementText;
    TextRange replacementRange;
    SelectionChangedCause cause = SelectionChangedCause::keyboard;
};
struct UpdateSelectionIntent {
    TextEditingValue currentTextEditingValue;
    TextSelection newSelection;
    SelectionChangedCause cause = SelectionChangedCause::keyboard;
};
struct DirectionalFocusIntent {
    bool forward = true;
};
struct DismissIntent {};
struct DeleteCharacterIntent {
    bool forward = false;
};
struct DeleteToNextWordBoundaryIntent {
    bool forward = false;
};
struct DeleteToLineBreakIntent {
    bool forward = false;
};
struct ExtendSelectionByCharacterIntent : CaretMovement {};
struct ExtendSelectionByPageIntent {
    bool forward = true;
};
struct ExtendSelectionToNextWordBoundaryIntent : CaretMovement {};
struct ExtendSelectionToLineBreakIntent : CaretMovement {};
struct ExpandSelectionToLineBreakIntent {
    bool forward = true;
};
struct ExpandSelectionToDocumentBoundaryIntent {
    bool forward = true;
};
struct ExtendSelectionToAdjacentLineIntent : CaretMovement {};
struct ExtendSelectionToDocumentBoundaryIntent : CaretMovement {};
struct ExtendSelectionToNextWordBoundaryOrCaretLocationIntent {
    bool forward = true;
};
struct ScrollToDocumentBoundaryIntent {
    bool forward = true;
};
enum class ScrollIncrementType { line, page };
struct ScrollIntent {
    bool forward = true;
    ScrollIncrementType type = ScrollIncrementType::page;
};
struct SelectAllTextIntent {
    SelectionChangedCause cause = SelectionChangedCause::keyboard;
};
// Copies the selection; with collapseSelection it cuts.
struct CopySelectionTextIntent {
    bool collapseSelection = false;
    SelectionChangedCause cause = SelectionChangedCause::keyboard;
};
struct PasteTextIntent {
    SelectionChangedCause cause = SelectionChangedCause::keyboard;
};
struct TransposeCharactersIntent {};
struct UndoTextIntent {
    SelectionChangedCause cause = SelectionChangedCause::keyboard;
};
struct RedoTextIntent {
    SelectionChangedCause cause = SelectionChangedCause::keyboard;
};

// The vertical requests: up and down move along a column, left and right between columns.
struct MongolExtendSelectionByCharacterIntent : CaretMovement {};
struct MongolExtendSelectionHorizontallyToAdjacentLineIntent : CaretMovement {};
struct MongolExtendSelectionToLineBreakIntent : CaretMovement {};
struct MongolExtendSelectionToDocumentBoundaryIntent : CaretMovement {};
struct MongolExtendSelectionToNextWordBoundaryIntent : CaretMovement {};
struct MongolExtendSelectionToNextWordBoundaryOrCaretLocationIntent {
    bool forward = true;
};
struct MongolExpandSelectionToLineBreakIntent {
    bool forward = true;
};

using EditingIntent = std::variant<
    DoNothingAndStopPropagationTextIntent, ReplaceTextIntent, UpdateSelectionIntent,
    DirectionalFocusIntent, DismissIntent, DeleteCharacterIntent, DeleteToNextWordBoundaryIntent,
    DeleteToLineBreakIntent, ExtendSelectionByCharacterIntent, ExtendSelectionByPageIntent,
    ExtendSelectionToNextWordBoundaryIntent, ExtendSelectionToLineBreakIntent,
    ExpandSelectionToLineBreakIntent, ExpandSelectionToDocumentBoundaryIntent,
    ExtendSelectionToAdjacentLineIntent, ExtendSelectionToDocumentBoundaryIntent,
    ExtendSelectionToNextWordBoundaryOrCaretLocationIntent, ScrollToDocumentBoundaryIntent,
    ScrollIntent, SelectAllTextIntent, CopySelectionTextIntent, PasteTextIntent,
    TransposeCharactersIntent, UndoTextIntent, RedoTextIntent,
    MongolExtendSelectionByCharacterIntent, MongolExtendSelectionHorizontallyToAdjacentLineIntent,
    MongolExtendSelectionToLineBreakIntent, MongolExtendSelectionToDocumentBoundaryIntent,
    MongolExtendSelectionToNextWordBoundaryIntent,
    MongolExtendSelectionToNextWordBoundaryOrCaretLocationIntent,
    MongolExpandSelectionToLineBreakIntent>;

namespace detail {
template <class T, class Variant>
struct VariantIndex;
template <class T, class... Types>
struct VariantIndex<T, std::variant<Types...>> {
    static constexpr std::size_t value = [] {
        constexpr bool matches[] = {std::is_same_v<T, Types>...};
        for (std::size_t i = 0; i < sizeof...(Types); ++i)
            if (matches[i])
                return i;
        return sizeof...(Types);
    }();
};
} // namespace detail

// The kind of a request, as action tables key their entries.
using IntentKind = std::size_t;
template <class T>
constexpr IntentKind intentKind()
{
    constexpr IntentKind kind = detail::VariantIndex<T, EditingIntent>::value;
    static_assert(kind < std::variant_size_v<EditingIntent>, "not an editing request");
    return kind;
}
inline IntentKind intentKind(const EditingIntent &intent)
{
    return intent.index();
}

// The caret movement of a request that carries one.
inline const CaretMovement *caretMovementOf(const EditingIntent &intent)
{
    return std::visit(
        [](const auto &request) -> const CaretMovement * {
            if constexpr (std::is_base_of_v<CaretMovement, std::decay_t<decltype(request)>>)
                return &request;
            else
                return nullptr;
        },
        intent);
}

// The direction of a request that has one; true for those that have none.
inline bool isForward(const EditingIntent &intent)
{
    return std::visit(
        [](const auto &request) -> bool {
            if constexpr (requires { request.forward; })
                return request.forward;
            else
                return true;
        },
        intent);
}

} // namespace quilvane
