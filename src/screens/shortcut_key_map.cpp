#include "screens/shortcut_key_map.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <array>

namespace quilvane {

namespace {

// One row per key: its actions without and with Shift, and its native codes at the key's
// US-layout position on each platform.
struct KeyEntry {
    Qt::Key key;
    std::optional<AppAction> plain;
    std::optional<AppAction> shifted;
    std::uint32_t windowsVirtualKey; // VK_* codes
    std::uint32_t macVirtualKey;     // kVK_ANSI_* codes
    std::uint32_t xkbKeycode;        // evdev scan code + 8
};

const std::array<KeyEntry, 8> keyEntries{{
    {Qt::Key_N, AppAction::newDocument, std::nullopt, 0x4E, 0x2D, 57},
    {Qt::Key_O, AppAction::open, std::nullopt, 0x4F, 0x1F, 32},
    {Qt::Key_S, AppAction::save, AppAction::saveAs, 0x53, 0x01, 39},
    {Qt::Key_P, AppAction::print, std::nullopt, 0x50, 0x23, 33},
    {Qt::Key_F, AppAction::find, std::nullopt, 0x46, 0x03, 41},
    {Qt::Key_H, AppAction::replace, std::nullopt, 0x48, 0x04, 43},
    {Qt::Key_Equal, AppAction::zoomIn, std::nullopt, 0xBB, 0x18, 21},
    {Qt::Key_Minus, AppAction::zoomOut, std::nullopt, 0xBD, 0x1B, 20},
}};

const KeyEntry *entryFor(int key)
{
    for (const KeyEntry &entry : keyEntries) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

} // namespace

std::optional<AppAction> ShortcutKeyMap::actionFor(QKeyCombination combination)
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
    const KeyEntry *entry = entryFor(combination.key());
    if (!entry)
        return std::nullopt;
    return rest == Qt::ShiftModifier ? entry->shifted : entry->plain;
}

std::optional<AppAction> ShortcutKeyMap::actionFor(const QKeyEvent &event, NativeKeySource source)
{
    const auto key = Qt::Key(event.key());
    if (entryFor(key))
        return actionFor(QKeyCombination(event.modifiers(), key));
    // A letter or digit of a Latin layout is what the user meant; only keys outside ASCII (a
    // Mongolian or other non-Latin layout) fall back to the physical position.
    if (key != Qt::Key_unknown && key < 0x80)
        return std::nullopt;
    const Qt::Key physical = physicalKey(source, event.nativeVirtualKey(), event.nativeScanCode());
    if (physical == Qt::Key_unknown)
        return std::nullopt;
    return actionFor(QKeyCombination(event.modifiers(), physical));
}

Qt::Key ShortcutKeyMap::physicalKey(NativeKeySource source, std::uint32_t nativeVirtualKey,
                                    std::uint32_t nativeScanCode)
{
    for (const KeyEntry &entry : keyEntries) {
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
