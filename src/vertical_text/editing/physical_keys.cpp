/*
 * Maps a key event to the US-layout key at the same physical position, so shortcuts still match on
 * layouts without Latin letters. A fixed table pairs each letter, digit, '-' and '=' with its code
 * in three native numbering schemes. physicalLatinKey scans that table for the scheme the caller
 * names, and platformKeySource picks the scheme at compile time. physicalKeyCombination uses the
 * lookup only when the layout itself produced a key outside ASCII, and it keeps the event's
 * modifiers.
 */
#include "vertical_text/editing/physical_keys.h"

#include <QKeyEvent>

#include <array>

namespace quilvane {

namespace {

// One row per key position: its key on a US keyboard and its native codes.
struct PhysicalKey {
    Qt::Key key;
    std::uint32_t xkbKeycode;      // evdev scan code + 8
    std::uint32_t windowsScanCode; // set-1 scan code, the same in every layout
    std::uint32_t macVirtualKey;   // kVK_ANSI_* code
};

// Rows are searched in order and the first row whose code matches wins, so a code may appear at
// most once per column for the lookup to be unambiguous.
constexpr std::array<PhysicalKey, 38> physicalKeys{{
    {Qt::Key_A, 38, 0x1E, 0x00},     {Qt::Key_B, 56, 0x30, 0x0B},     {Qt::Key_C, 54, 0x2E, 0x08},
    {Qt::Key_D, 40, 0x20, 0x02},     {Qt::Key_E, 26, 0x12, 0x0E},     {Qt::Key_F, 41, 0x21, 0x03},
    {Qt::Key_G, 42, 0x22, 0x05},     {Qt::Key_H, 43, 0x23, 0x04},     {Qt::Key_I, 31, 0x17, 0x22},
    {Qt::Key_J, 44, 0x24, 0x26},     {Qt::Key_K, 45, 0x25, 0x28},     {Qt::Key_L, 46, 0x26, 0x25},
    {Qt::Key_M, 58, 0x32, 0x2E},     {Qt::Key_N, 57, 0x31, 0x2D},     {Qt::Key_O, 32, 0x18, 0x1F},
    {Qt::Key_P, 33, 0x19, 0x23},     {Qt::Key_Q, 24, 0x10, 0x0C},     {Qt::Key_R, 27, 0x13, 0x0F},
    {Qt::Key_S, 39, 0x1F, 0x01},     {Qt::Key_T, 28, 0x14, 0x11},     {Qt::Key_U, 30, 0x16, 0x20},
    {Qt::Key_V, 55, 0x2F, 0x09},     {Qt::Key_W, 25, 0x11, 0x0D},     {Qt::Key_X, 53, 0x2D, 0x07},
    {Qt::Key_Y, 29, 0x15, 0x10},     {Qt::Key_Z, 52, 0x2C, 0x06},     {Qt::Key_0, 19, 0x0B, 0x1D},
    {Qt::Key_1, 10, 0x02, 0x12},     {Qt::Key_2, 11, 0x03, 0x13},     {Qt::Key_3, 12, 0x04, 0x14},
    {Qt::Key_4, 13, 0x05, 0x15},     {Qt::Key_5, 14, 0x06, 0x17},     {Qt::Key_6, 15, 0x07, 0x16},
    {Qt::Key_7, 16, 0x08, 0x1A},     {Qt::Key_8, 17, 0x09, 0x1C},     {Qt::Key_9, 18, 0x0A, 0x19},
    {Qt::Key_Minus, 20, 0x0C, 0x1B}, {Qt::Key_Equal, 21, 0x0D, 0x18},
}};

} // namespace

// Linear scan of at most 38 rows. nativeScanCode is compared for the xkb and Windows sources, and
// nativeVirtualKey only for the Mac source, so the argument the source does not use is never read.
Qt::Key physicalLatinKey(NativeKeySource source, std::uint32_t nativeScanCode,
                         std::uint32_t nativeVirtualKey)
{
    for (const PhysicalKey &entry : physicalKeys) {
        const bool matches =
            (source == NativeKeySource::xkbKeycode && entry.xkbKeycode == nativeScanCode)
            || (source == NativeKeySource::windowsScanCode
                && entry.windowsScanCode == nativeScanCode)
            || (source == NativeKeySource::macVirtualKey
                && entry.macVirtualKey == nativeVirtualKey);
        if (matches)
            return entry.key;
    }
    // No row at this position, e.g. a function key, an arrow or punctuation outside the table.
    return Qt::Key_unknown;
}

// Chosen at compile time; every platform that is neither Windows nor macOS is treated as reporting
// XKB keycodes.
NativeKeySource platformKeySource()
{
#if defined(Q_OS_WIN)
    return NativeKeySource::windowsScanCode;
#elif defined(Q_OS_MACOS)
    return NativeKeySource::macVirtualKey;
#else
    return NativeKeySource::xkbKeycode;
#endif
}

std::optional<QKeyCombination> physicalKeyCombination(const QKeyEvent &event,
                                                      NativeKeySource source)
{
    const int key = event.key();
    // A key of a Latin layout is what the user meant; only keys outside ASCII fall back to
    // the position.
    if (key != Qt::Key_unknown && key < 0x80)
        return std::nullopt;
    // Key_unknown also reaches this point, so a key the layout could not name still gets its
    // position looked up.
    const Qt::Key physical =
        physicalLatinKey(source, event.nativeScanCode(), event.nativeVirtualKey());
    if (physical == Qt::Key_unknown)
        return std::nullopt;
    // Only the key is swapped; the modifiers come from the event unchanged, so Ctrl plus the
    // non-Latin key at the US C position becomes Ctrl+C.
    return QKeyCombination(event.modifiers(), physical);
}

} // namespace quilvane
