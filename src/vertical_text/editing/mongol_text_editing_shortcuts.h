#pragma once

#include "vertical_text/editing/editing_intents.h"

#include <QKeyCombination>

#include <optional>
#include <vector>

class QKeyEvent;

namespace quilvane {

// One key binding: keys with exactly these modifiers (Num Lock and the keypad flag ignored,
// key repeat included) produce the request.
struct KeyBinding {
    QKeyCombination keys;
    EditingIntent intent;
};

// The key map of vertical text: Up and Down move along a column, Left and Right between
// columns. Keys it does not bind fall through to the platform's standard editing keys
// (QKeySequence::StandardKey), which produce the general requests.
class MongolTextEditingShortcuts {
public:
    // The twenty vertical bindings, in table order.
    static const std::vector<KeyBinding> &bindings();

    // The request for `keys` from the vertical bindings alone.
    static std::optional<EditingIntent> verticalIntentFor(QKeyCombination keys);
    // The request of a standard editing key (Backspace, Ctrl+C, Home, Page Down, ...).
    static std::optional<EditingIntent> standardIntentFor(const QKeyEvent &event);
    // The vertical bindings first, then the standard keys. A Ctrl shortcut typed on a layout
    // whose letters are not Latin (a Mongolian keyboard) is matched by its physical key.
    static std::optional<EditingIntent> intentFor(const QKeyEvent &event);
};

} // namespace quilvane
