#pragma once

#include <QKeyCombination>

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace quilvane {

// Where a key event's native codes come from; each platform numbers its physical keys
// differently.
enum class NativeKeySource { windowsScanCode, macVirtualKey, xkbKeycode };

// The one table of physical keys that shortcuts use: the key a US keyboard has at the position
// of a native key code (the letters, the digits, '-' and '='), or Qt::Key_unknown. Shortcuts
// match it when a layout whose letters are not Latin (a Mongolian keyboard) gives other key
// symbols for Ctrl+letter.
Qt::Key physicalLatinKey(NativeKeySource source, std::uint32_t nativeScanCode,
                         std::uint32_t nativeVirtualKey);

NativeKeySource platformKeySource();

// The event's keys with the key replaced by the US-layout key at its position, when the layout
// gave a key outside ASCII; none when it gave a Latin key (what the user meant) or the position
// holds no key of the table.
std::optional<QKeyCombination> physicalKeyCombination(const QKeyEvent &event,
                                                      NativeKeySource source = platformKeySource());

} // namespace quilvane
