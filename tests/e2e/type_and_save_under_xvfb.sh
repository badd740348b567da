#!/usr/bin/env bash
# End-to-end test of the real program under Xvfb: traditional Mongolian is typed through the X
# keyboard layout (cn mon_trad first, us second), key by key as keycodes, saved with Ctrl+S
# while the Mongolian layout is active, and the saved file's bytes are checked.
# Usage: type_and_save_under_xvfb.sh QUILVANE_BINARY WORK_FOLDER [SCREENSHOT_FOLDER]
# Exits 77 (skipped) with the reason printed when Xvfb or the X tools are missing.
set -uo pipefail

binary=$1
work=$2
shots=${3:-}
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

for tool in Xvfb xdotool setxkbmap xkbcomp; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps installs it)"
done
[ -f /usr/share/X11/xkb/symbols/cn ] || skip "xkb-data has no cn layout"
[ -x "$binary" ] || fail "no program at $binary"

rm -rf "$work"
mkdir -p "$work/home" "$work/config"
document="$work/document.txt"
: > "$document"

pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
}
trap cleanup EXIT

# A display number nobody uses.
display=
for n in $(seq 140 199); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=:$n
        break
    fi
done
[ -n "$display" ] || skip "no free X display number"
Xvfb "$display" -screen 0 1280x800x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || skip "Xvfb could not start: $(tail -n 3 "$work/xvfb.log")"

setxkbmap -layout cn,us -variant mon_trad, || fail "setxkbmap cannot set the cn mon_trad layout"

start_editor() {
    HOME="$work/home" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
        "$binary" "$@" >>"$work/quilvane.log" 2>&1 &
    editor_pid=$!
    pids+=("$editor_pid")
    window=
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name 'Quilvane' 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no Quilvane window appeared: $(tail -n 5 "$work/quilvane.log")"
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    sleep 0.5
}

# Keycodes (evdev + 8) of the US positions; in the Mongolian layout they type the letters named.
m=58 q=24 n=57 g=42 l=46 b=56 i=31 c=54 space=65 s=39 return=36
press() { xdotool key --delay 20 "$@"; }

start_editor "$document"
# ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ: M Q Shift+N G Q L, space, B I C I G
press $m $q shift+$n $g $q $l $space $b $i $c $i $g
sleep 0.3
press ctrl+$s
expected=$(printf 'ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ')
for _ in $(seq 30); do
    [ "$(cat "$document")" = "$expected" ] && break
    sleep 0.1
done
actual=$(od -An -tx1 "$document" | tr -s ' \n' ' ')
wanted=$(printf '%s' "$expected" | od -An -tx1 | tr -s ' \n' ' ')
if [ "$actual" != "$wanted" ]; then
    echo "quilvane log:"; tail -n 20 "$work/quilvane.log"
    fail "saved bytes are [$actual], expected [$wanted]"
fi
title=$(xdotool getwindowname "$window")
[ "$title" = "document.txt - Quilvane" ] || fail "the title after saving is '$title'"
echo "typed through the Mongolian layout and saved with Ctrl+S: [$actual]"

# Ctrl+Z on the Mongolian layout undoes a typed letter instead of typing ᠽ; saved again, the
# file is unchanged.
a=38 z=52
press $a
sleep 0.2
press ctrl+$z
sleep 0.2
press ctrl+$s
sleep 0.5
again=$(od -An -tx1 "$document" | tr -s ' \n' ' ')
[ "$again" = "$wanted" ] || fail "after typing ᠠ and Ctrl+Z the saved bytes are [$again]"
echo "Ctrl+Z on the Mongolian layout undid the typed letter"

# A click on the menu bar's undo button (right of the title, the fourth button from the right
# edge of the 1024-pixel window) undoes a typed letter and leaves the keyboard with the
# document: the next letter is typed, and saved with Ctrl+S.
press $a
sleep 0.2
xdotool mousemove --window "$window" 913 22 click 1
sleep 0.3
press $i
sleep 0.2
press ctrl+$s
sleep 0.5
clicked=$(cat "$document")
[ "$clicked" = "${expected}ᠢ" ] || fail "after typing ᠠ, clicking undo and typing ᠢ the file holds '$clicked'"
echo "a click on the undo button left the keyboard with the document"
press ctrl+$z
sleep 0.2
press ctrl+$s
sleep 0.5
[ "$(cat "$document")" = "$expected" ] || fail "Ctrl+Z after the click did not undo the letter"

# Unsaved work survives kill -9: typed, killed, started again, restored, saved.
# Waits for the restore question, answers it with Return (恢复) and gives the seconds it took.
restore_after_kill() {
    kill -9 "$editor_pid" 2>/dev/null; wait "$editor_pid" 2>/dev/null
    start_editor "$@"
    local dialog=
    for _ in $(seq 100); do
        dialog=$(xdotool search --onlyvisible --name '恢复未保存的文档' 2>/dev/null | head -n 1)
        [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "no restore question after kill -9: $(tail -n 5 "$work/quilvane.log")"
    # Return answers the focused question with its default button; repeated until it is gone.
    for _ in $(seq 20); do
        sleep 0.3
        dialog=$(xdotool search --onlyvisible --name '恢复未保存的文档' 2>/dev/null | head -n 1)
        [ -n "$dialog" ] || break
        xdotool windowfocus --sync "$dialog" >/dev/null 2>&1
        xdotool key Return >/dev/null 2>&1
    done
    [ -z "$dialog" ] || fail "the restore question did not close"
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    sleep 0.3
}
# Saves with Ctrl+S and checks the document holds EXPECTED; WHAT names the case.
save_and_expect() {
    press ctrl+$s
    sleep 0.5
    local recovered
    recovered=$(cat "$document")
    [ "$recovered" = "$1" ] || fail "after $2 and restore the document holds '$recovered'"
    echo "$2: the text was restored"
}
press $a $a $a
sleep 2  # the recovery file is written at most a second after an edit
restore_after_kill "$document"
save_and_expect "${expected}ᠠᠠᠠ" "kill -9 after typing"

# SIGTERM right after a keystroke, before the timer: the letter is written on the way out. A
# restored document opens with the caret at its start, where the letter goes.
press $a
sleep 0.2
kill -TERM "$editor_pid"; wait "$editor_pid" 2>/dev/null
restore_after_kill "$document"
save_and_expect "ᠠ${expected}ᠠᠠᠠ" "SIGTERM right after typing"

# The same with a 20 MB document.
large="$work/large.txt"
yes 'ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ' | head -n 300000 > "$large"
kill "$editor_pid"; wait "$editor_pid" 2>/dev/null
# Waits until the window's title is TITLE (the document is loaded or marked modified).
wait_for_title() {
    for _ in $(seq 600); do
        [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "the window's title never became '$1'"
}
start_editor "$large"
wait_for_title "large.txt - Quilvane"
press ctrl+End $a
wait_for_title "large.txt * - Quilvane"
sleep 2
restore_after_kill "$large"
wait_for_title "large.txt * - Quilvane"
press ctrl+$s
for _ in $(seq 50); do
    [ "$(tail -c 3 "$large")" = "ᠠ" ] && break
    sleep 0.2
done
[ "$(tail -c 3 "$large")" = "ᠠ" ] || fail "the 20 MB document was not restored with its typed letter"
size=$(stat -c %s "$large")
[ "$size" = $((300000 * 70 + 3)) ] || fail "the restored 20 MB document has $size bytes"
echo "kill -9 with a 20 MB document: restored ($size bytes)"

if [ -n "$shots" ]; then
    command -v import >/dev/null || skip "ImageMagick's import is not installed"
    mkdir -p "$shots"
    # Several columns of text and a selection, in the light and the dark theme.
    for _ in 1 2 3; do
        press $return $m $q shift+$n $g $q $l $space $b $i $c $i $g $space $m $q shift+$n $g $q $l
    done
    press shift+Up shift+Up shift+Up shift+Up shift+Up
    sleep 0.6
    import -window root "$shots/editor_light.png"
    xdotool key ctrl+$s
    kill "$editor_pid"; wait "$editor_pid" 2>/dev/null
    mkdir -p "$work/config/Quilvane"
    printf '[General]\ntheme_mode=2\n' > "$work/config/Quilvane/settings.ini"
    start_editor "$document"
    press ctrl+End shift+Up shift+Up shift+Up shift+Up shift+Up
    sleep 0.6
    import -window root "$shots/editor_dark.png"
    echo "screenshots in $shots"
fi
exit 0
