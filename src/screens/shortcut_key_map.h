#pragma once

#include "screens/app_action.h"

#include <QKeyCombination>

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace quilvane {

// Where a key event's native codes come from; each platform numbers its physical keys
// differently.
enum class NativeKeySource { windowsVirtualKey, macVirtualKey, xkbKeycode, none };

// The home screen's window-wide key map: a key combination to an application action. A
// combination matches only when its modifier set is exactly Ctrl or Meta, with Shift only
// where the key has a shifted action.
class ShortcutKeyMap {
public:
    // The action of a combination, or none.
    static std::optional<AppAction> actionFor(QKeyCombination combination);

    // The action of a key event. When the active keyboard layout gives a key that is not one
    // of the map's keys (a Mongolian layout gives Mongolian letters for Ctrl+letter), the
    // physical key is matched through the event's native codes.
    static std::optional<AppAction> actionFor(const QKeyEvent &event,
                                              NativeKeySource source = platformKeySource());

    // The key at the US-layout position of a native key code, for the map's keys only;
    // Qt::Key_unknown for any other code.
    static Qt::Key physicalKey(NativeKeySource source, std::uint32_t nativeVirtualKey,
                               std::uint32_t nativeScanCode);

    static NativeKeySource platformKeySource();
};

} // namespace quilvane
