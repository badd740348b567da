#include "screens/shortcut_key_map.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <array>

namespace quilvane {

namespace {

struct KeyEntry {
    Qt::Key key;
    bool shift;
    const char *action;
};

constexpr std::array<KeyEntry, 8> keyEntries{{
    {Qt::Key_N, false, "new"},
    {Qt::Key_O, false, "open"},
    {Qt::Key_S, false, "save"},
    {Qt::Key_S, true, "save_as"},
    {Qt::Key_F, false, "find"},
    {Qt::Key_H, false, "replace"},
    {Qt::Key_Equal, false, "zoom_in"},
    {Qt::Key_Minus, false, "zoom_out"},
}};

// Native codes of the map's keys on each platform, at their US-layout positions.
struct NativeKey {
    Qt::Key key;
    std::uint32_t windowsVirtualKey; // VK_* codes
    std::uint32_t macVirtualKey;     // kVK_ANSI_* codes
    std::uint32_t xkbKeycode;        // evdev scan code + 8
};

constexpr std::array<NativeKey, 7> nativeKeys{{
    {Qt::Key_N, 0x4E, 0x2D, 57},
    {Qt::Key_O, 0x4F, 0x1F, 32},
    {Qt::Key_S, 0x53, 0x01, 39},
    {Qt::Key_F, 0x46, 0x03, 41},
    {Qt::Key_H, 0x48, 0x04, 43},
    {Qt::Key_Equal, 0xBB, 0x18, 21},
    {Qt::Key_Minus, 0xBD, 0x1B, 20},
}};

bool isMapKey(int key)
{
    for (const NativeKey &entry : nativeKeys) {
        if (entry.key == key)
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> ShortcutKeyMap::actionFor(QKeyCombination combination)
{
    // Group switch is a layout state, not a held key.
    const Qt::KeyboardModifiers modifiers =
        combination.keyboardModifiers() & ~Qt::GroupSwitchModifier;
    const Qt::KeyboardModifiers command = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    // Exactly one of Ctrl and Meta; nothing else but an optional Shift.
    if (command != Qt::ControlModifier && command != Qt::MetaModifier)
        return std::nullopt;
    const Qt::KeyboardModifiers rest = modifiers & ~command;
    if (rest != Qt::NoModifier && rest != Qt::ShiftModifier)
        return std::nullopt;
    const bool shift = rest == Qt::ShiftModifier;
    for (const KeyEntry &entry : keyEntries) {
        if (entry.key == combination.key() && entry.shift == shift)
            return QString::fromLatin1(entry.action);
    }
    return std::nullopt;
}

std::optional<QString> ShortcutKeyMap::actionFor(const QKeyEvent &event, NativeKeySource source)
{
    const auto key = Qt::Key(event.key());
    if (isMapKey(key))
        return actionFor(QKeyCombination(event.modifiers(), key));
    // A letter or digit of a Latin layout is what the user meant; only keys outside ASCII (a
    // Mongolian or other non-Latin layout) fall back to the physical position.
    if (key != Qt::Key_unknown && key < 0x80)
        return std::nullopt;
    const Qt::Key physical =
        physicalKey(source, event.nativeVirtualKey(), event.nativeScanCode());
    if (physical == Qt::Key_unknown)
        return std::nullopt;
    return actionFor(QKeyCombination(event.modifiers(), physical));
}

Qt::Key ShortcutKeyMap::physicalKey(NativeKeySource source, std::uint32_t nativeVirtualKey,
                                    std::uint32_t nativeScanCode)
{
    for (const NativeKey &entry : nativeKeys) {
        switch (source) {
        case NativeKeySource::windowsVirtualKey:
            if (entry.windowsVirtualKey == nativeVirtualKey)
                return entry.key;
            break;
        case NativeKeySource::macVirtualKey:
            if (entry.macVirtualKey == nativeVirtualKey)
                return entry.key;
            break;
        case NativeKeySource::xkbKeycode:
            if (entry.xkbKeycode == nativeScanCode)
                return entry.key;
            break;
        case NativeKeySource::none:
            break;
        }
    }
    return Qt::Key_unknown;
}

NativeKeySource ShortcutKeyMap::platformKeySource()
{
#if defined(Q_OS_WIN)
    return NativeKeySource::windowsVirtualKey;
#elif defined(Q_OS_MACOS)
    return NativeKeySource::macVirtualKey;
#else
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")))
        return NativeKeySource::xkbKeycode;
    return NativeKeySource::none;
#endif
}

} // namespace quilvane
