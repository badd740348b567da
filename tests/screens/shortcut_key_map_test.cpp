/*
 * Checks the table that turns key combinations into app actions, using both Qt key codes and
 * native per-platform key codes. Each case builds a combination or a key event and compares the
 * action's key string (or "(none)") with the expected one. The cases cover exact modifier
 * matching, the mapping of each platform's native codes to US key positions, and key events from
 * non-Latin layouts that match by the physical key.
 */
#include "screens/shortcut_key_map.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace quilvane {
namespace {

constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers meta = Qt::MetaModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers alt = Qt::AltModifier;

// Turns the result into the action's key string or "(none)", so a failed comparison prints
// readable names.
QString describe(const std::optional<AppAction> &action)
{
    return action ? actionKey(*action) : QStringLiteral("(none)");
}

// A binding matches with Ctrl or with Meta, but only when no other held modifier is added or
// missing; a group switch is not treated as a held key. Unlike the home screen test, Ctrl++ and
// keypad minus have no entry here.
TEST(ShortcutKeyMapTest, EveryEntryMatchesWithCtrlOrMetaAndExactlyItsModifiers)
{
    const struct {
        const char *keys;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        const char *action; // nullptr: no entry
    } cases[] = {
        {"Ctrl+N", ctrl, Qt::Key_N, "new"},
        {"Meta+N", meta, Qt::Key_N, "new"},
        {"Ctrl+O", ctrl, Qt::Key_O, "open"},
        {"Meta+O", meta, Qt::Key_O, "open"},
        {"Ctrl+S", ctrl, Qt::Key_S, "save"},
        {"Meta+S", meta, Qt::Key_S, "save"},
        {"Ctrl+Shift+S", ctrl | shift, Qt::Key_S, "save_as"},
        {"Meta+Shift+S", meta | shift, Qt::Key_S, "save_as"},
        {"Ctrl+F", ctrl, Qt::Key_F, "find"},
        {"Meta+F", meta, Qt::Key_F, "find"},
        {"Ctrl+H", ctrl, Qt::Key_H, "replace"},
        {"Meta+H", meta, Qt::Key_H, "replace"},
        {"Ctrl+=", ctrl, Qt::Key_Equal, "zoom_in"},
        {"Meta+=", meta, Qt::Key_Equal, "zoom_in"},
        {"Ctrl+-", ctrl, Qt::Key_Minus, "zoom_out"},
        {"Meta+-", meta, Qt::Key_Minus, "zoom_out"},
        // A key set must match exactly: no extra and no missing modifiers.
        {"Ctrl+Alt+S", ctrl | alt, Qt::Key_S, nullptr},
        {"Ctrl+Meta+S", ctrl | meta, Qt::Key_S, nullptr},
        {"Ctrl+Shift+N", ctrl | shift, Qt::Key_N, nullptr},
        {"Ctrl+Shift+=", ctrl | shift, Qt::Key_Equal, nullptr},
        {"Ctrl+keypad -", ctrl | Qt::KeypadModifier, Qt::Key_Minus, nullptr},
        {"Shift+S", shift, Qt::Key_S, nullptr},
        {"S", Qt::NoModifier, Qt::Key_S, nullptr},
        {"Ctrl+Z", ctrl, Qt::Key_Z, nullptr},
        {"Ctrl++", ctrl, Qt::Key_Plus, nullptr},
        // Switching layout groups is no held key.
        {"Ctrl+S in another layout group", ctrl | Qt::GroupSwitchModifier, Qt::Key_S, "save"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        const std::optional<AppAction> action =
            ShortcutKeyMap::actionFor(QKeyCombination(c.modifiers, c.key));
        EXPECT_EQ(describe(action),
                  c.action ? QString::fromLatin1(c.action) : QStringLiteral("(none)"));
    }
}

// Windows codes are looked up by virtual key, mac codes by virtual key alone, and xkb codes by
// scan code only; a source of none, or a key outside the table (Z here), gives Key_unknown.
TEST(ShortcutKeyMapTest, PhysicalKeysOfEachPlatformMapToTheirUsPositions)
{
    const struct {
        const char *name;
        NativeKeySource source;
        std::uint32_t virtualKey, scanCode;
        Qt::Key key;
    } cases[] = {
        {"Windows N", NativeKeySource::windowsVirtualKey, 0x4E, 0x31, Qt::Key_N},
        {"Windows S", NativeKeySource::windowsVirtualKey, 0x53, 0x1F, Qt::Key_S},
        {"Windows =", NativeKeySource::windowsVirtualKey, 0xBB, 0x0D, Qt::Key_Equal},
        {"Windows -", NativeKeySource::windowsVirtualKey, 0xBD, 0x0C, Qt::Key_Minus},
        {"Windows Z", NativeKeySource::windowsVirtualKey, 0x5A, 0x2C, Qt::Key_unknown},
        {"mac O", NativeKeySource::macVirtualKey, 0x1F, 0, Qt::Key_O},
        {"mac H", NativeKeySource::macVirtualKey, 0x04, 0, Qt::Key_H},
        {"mac S is code 1", NativeKeySource::macVirtualKey, 0x01, 0, Qt::Key_S},
        {"xkb F", NativeKeySource::xkbKeycode, 0x1820, 41, Qt::Key_F},
        {"xkb N", NativeKeySource::xkbKeycode, 0x1828, 57, Qt::Key_N},
        {"xkb =", NativeKeySource::xkbKeycode, 0, 21, Qt::Key_Equal},
        {"xkb looks at the scan code only", NativeKeySource::xkbKeycode, 57, 0, Qt::Key_unknown},
        {"no native codes", NativeKeySource::none, 0x4E, 57, Qt::Key_unknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShortcutKeyMap::physicalKey(c.source, c.virtualKey, c.scanCode), c.key);
    }
}

// The event's key may be a non-Latin letter or Key_unknown; the action is then found from the scan
// code's key position. A Latin letter is used as it is, so its own letter wins over where it sits.
TEST(ShortcutKeyMapTest, KeyEventsOfANonLatinLayoutMatchByThePhysicalKey)
{
    // Ctrl+N under a Mongolian layout: the layout gives the letter ᠨ (U+1828).
    const auto event = [](int key, Qt::KeyboardModifiers modifiers, quint32 scanCode) {
        // The scan code goes into the native scan code slot, which is what the xkb source reads;
        // the native virtual key and modifiers are left at 0.
        return QKeyEvent(QEvent::KeyPress, key, modifiers, scanCode, 0, 0);
    };
    const struct {
        const char *name;
        QKeyEvent event;
        const char *action;
    } cases[] = {
        {"Mongolian letter on the N key", event(0x1828, ctrl, 57), "new"},
        {"Mongolian letter on the S key with Shift", event(0x1830, ctrl | shift, 39), "save_as"},
        {"unknown key on the - key", event(Qt::Key_unknown, ctrl, 20), "zoom_out"},
        {"Mongolian letter with Alt", event(0x1830, ctrl | alt, 39), nullptr},
        {"Mongolian letter elsewhere", event(0x1820, ctrl, 38), nullptr},
        // A Latin layout's own letter wins over its position (Dvorak puts B on the N key).
        {"Latin letter on the N key", event(Qt::Key_B, ctrl, 57), nullptr},
        {"Latin S on another key", event(Qt::Key_S, ctrl, 32), "save"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<AppAction> action =
            ShortcutKeyMap::actionFor(c.event, NativeKeySource::xkbKeycode);
        EXPECT_EQ(describe(action),
                  c.action ? QString::fromLatin1(c.action) : QStringLiteral("(none)"));
    }
}

} // namespace
} // namespace quilvane
