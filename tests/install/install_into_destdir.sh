#!/usr/bin/env bash
# Installs a build into a temporary DESTDIR the way a package would (prefix /usr) and checks the
# result: every file is in place, the desktop entry and the AppStream metainfo validate, the
# installed program answers --version and --help, and the installed converter converts a sample.
# Usage: install_into_destdir.sh BUILD_FOLDER WORK_FOLDER
set -uo pipefail

build=$1
work=$2
fail() { echo "FAILED: $*"; exit 1; }

for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps installs it)"
done

rm -rf "$work"
mkdir -p "$work"
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    fail "cmake --install: $(tail -n 5 "$work/install.log")"

usr=$root/usr
for file in bin/quilvane bin/quilvane-convert bin/quilvane-render \
            share/applications/quilvane.desktop \
            share/metainfo/example.quilvane.Quilvane.metainfo.xml \
            share/icons/hicolor/scalable/apps/quilvane.svg \
            share/quilvane/fonts/NotoSansMongolian-Regular.ttf share/quilvane/fonts/OFL.txt; do
    [ -f "$usr/$file" ] || fail "not installed: /usr/$file"
done

desktop-file-validate "$usr/share/applications/quilvane.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/example.quilvane.Quilvane.metainfo.xml" ||
    fail "appstreamcli validate"

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Standard output only: Qt may write notes about the environment to standard error.
version=$("$usr/bin/quilvane" --version 2>>"$work/stderr.log") || fail "quilvane --version failed"
[[ "$version" =~ ^Quilvane\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "quilvane --version said: $version"
help=$("$usr/bin/quilvane" --help 2>>"$work/stderr.log") || fail "quilvane --help failed"
[[ "$help" == *"Usage: "*"[options] [file]"* ]] || fail "quilvane --help said: $help"
if "$usr/bin/quilvane" --no-such-option >/dev/null 2>&1; then
    fail "quilvane accepted an unknown option"
fi

# ᠨᠠ ᠮᠠ and its Menksoft codes.
printf '\xE1\xA0\xA8\xE1\xA0\xA0 \xE1\xA0\xAE\xE1\xA0\xA0\n' >"$work/sample.txt"
printf '\xEE\x8A\xB3\xEE\x89\xA8 \xEE\x8B\xB2\xEE\x89\xA8\n' >"$work/expected.txt"
"$usr/bin/quilvane-convert" to-menksoft "$work/sample.txt" -o "$work/menksoft.txt" ||
    fail "quilvane-convert to-menksoft"
cmp -s "$work/menksoft.txt" "$work/expected.txt" || fail "quilvane-convert wrote other codes"
"$usr/bin/quilvane-convert" to-unicode <"$work/menksoft.txt" >"$work/back.txt" ||
    fail "quilvane-convert to-unicode"
cmp -s "$work/back.txt" "$work/sample.txt" || fail "the round trip changed the text"

rm -rf "$work"
echo "installed and checked"
