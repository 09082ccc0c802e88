#!/usr/bin/env bash
# Proves the Windows build on Linux. Builds it (scripts/build-windows.sh:
# the programs for x86-64 and i686, the tests, the installer and the zip),
# then runs under Wine, with a virtual X server: the core tests, the dialog
# tests, a round trip of the command line, and the installer (installed,
# used and uninstalled again). The i686 build is only compiled and linked:
# this kernel runs no 32-bit Windows programs. Installs the Debian packages
# it needs.
# Usage: scripts/test-windows.sh   (builds in build-win64 and build-win32)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
started=$SECONDS
step() { echo "== [$((SECONDS - started))s] $*"; }

# The builds, the installer and the portable zip. Wine is the emulator, so
# that ctest in build-win64 can run the tests by hand; here they run as a
# user other than root (see below).
"$root/scripts/build-windows.sh" -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/lib/wine/wine64

"$root/scripts/apt-install.sh" wine64 xvfb xauth xdotool x11-utils imagemagick
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

work=$(mktemp -d)
# Wine keeps Windows' read-only attribute as the Unix write bits, which root
# ignores: run by root, Wine would let every program write read-only files.
# The Windows programs run as nobody, so the attribute binds as on Windows.
run_as=()
if [ "$(id -u)" -eq 0 ]; then
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chown nobody:nogroup "$work"
fi
runner=("${run_as[@]}" env HOME="$work" WINEPREFIX="$work/prefix" WINEDEBUG=-all)
as_runner() { "${runner[@]}" "$@"; }
xvfb=""  # the virtual X server's process, once started
cleanup() {
  as_runner "$wineserver" -k 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Each program carries its manifest, naming the processor it is built for,
# and needs no DLL beside it.
for target in win64:amd64 win32:x86; do
  exe=$root/build-${target%%:*}/app/skinloft.exe
  grep -aq "processorArchitecture=\"${target#*:}\"" "$exe" || { echo "$exe: no manifest for ${target#*:}" >&2; exit 1; }
done

# The programs run from a copy the runner can reach, wherever the build is,
# in a folder of the runner's own.
mkdir "$work/bin"
cp "$root/build-win64/tests/windows/core_tests.exe" "$root/build-win64/tests/windows/operations_tests.exe" \
  "$root/build-win64/tests/windows/gui_tests.exe" "$root/build-win64/cli/skinloft-cli.exe" \
  "$root/build-win64/app/skinloft.exe" "$root/build-win64/tests/windows/drive_installer.exe" \
  "$root"/build-win64/skinloft-*-win64-setup.exe "$work/bin/"
chmod -R a+rX "$work/bin"
as_runner mkdir "$work/run"

# A virtual X server of the runner's own for Wine's windows, without access
# control so that the runner reaches it.
display=90
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -ac -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:$display
# Runs a Windows program in the runner's folder, ended after a time limit
# in seconds (0: none).
in_wine_within() {
  local seconds=$1
  shift
  (cd "$work/run" && timeout "$seconds" "${runner[@]}" DISPLAY=":$display" WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" "$@")
}
in_wine() { in_wine_within 0 "$@"; }

step "Making a Wine prefix"
in_wine wineboot --init >/dev/null 2>&1
for tests in core_tests operations_tests gui_tests; do
  step "$tests under Wine"
  # A dialog no test answers must not hold CI up for good.
  in_wine_within 900 "$work/bin/$tests.exe"
done

step "skinloft-cli round trip under Wine"
cli() { in_wine "$work/bin/skinloft-cli.exe" "$@"; }
fail() {
  echo "skinloft-cli round trip: $*" >&2
  exit 1
}
run=$work/run
cli sample demo.zqm
cp "$run/demo.zqm" "$work/before.zqm"
cli list demo.zqm | tr -d '\r' >"$work/list-before.txt"
[ "$(wc -l <"$work/list-before.txt")" -eq 4 ] || fail "list did not give 4 textures"

# Replacing a texture with its own export changes no byte.
cli export demo.zqm 3 t3.bmp
cli check demo.zqm 3 t3.bmp
cli replace demo.zqm 3=t3.bmp
cmp "$run/demo.zqm" "$work/before.zqm" || fail "replacing with the export changed the file"

# An edit of four pixels comes back byte for byte, and nothing else is written.
at=$(($(od -An -tu4 -j10 -N4 "$run/t3.bmp") + 200))
read -r -a pixels <<<"$(od -An -tu1 -j "$at" -N4 "$run/t3.bmp")"
for pixel in "${pixels[@]}"; do
  # shellcheck disable=SC2059  # the format is the escaped byte itself
  printf "\\$(printf %03o $((255 - pixel)))"
done | dd of="$run/t3.bmp" bs=1 seek="$at" conv=notrunc status=none
cli replace demo.zqm 3=t3.bmp
[ "$(cmp -l "$run/demo.zqm" "$work/before.zqm" | wc -l)" -eq 4 ] || fail "the write-back did not change exactly 4 bytes"
cli export demo.zqm 3 again.bmp
cmp "$run/t3.bmp" "$run/again.bmp" || fail "the edited texture did not come back"
cli list demo.zqm | tr -d '\r' | cmp - "$work/list-before.txt" || fail "the directory changed"

# PNG through libspng and libimagequant as linked into the Windows program:
# an exported PNG comes back byte for byte, and so does the same texture
# made true-colour by ImageMagick, matched to the texture's palette.
cp "$work/before.zqm" "$run/demo.zqm"
cli export demo.zqm 3 t3.png
convert "$run/t3.png" "PNG24:$run/t3-rgb.png"
cli replace demo.zqm 3=t3.png
cmp "$run/demo.zqm" "$work/before.zqm" || fail "replacing with the exported PNG changed the file"
cli replace demo.zqm 3=t3-rgb.png --palette keep --dither
cmp "$run/demo.zqm" "$work/before.zqm" || fail "the true-colour PNG in the texture's palette changed the file"
cli replace demo.zqm 3=t3-rgb.png --palette new
cli export demo.zqm 3 new.png
[ "$(compare -metric AE "$run/t3.png" "$run/new.png" null: 2>&1)" = 0 ] || fail "a new palette changed the colours"

# A failure names the file in the file object's words.
status=0
cli list missing.zqm 2>"$work/missing.txt" || status=$?
[ "$status" -eq 2 ] || fail "a missing file gave exit code $status"
grep -q "missing.zqm was not found." "$work/missing.txt" || fail "a missing file said: $(cat "$work/missing.txt")"
# A missing folder is "not found" too, for the ZQM file (never its journal)
# and for an export's target.
for command in 'list C:\nofolder\demo.zqm' 'export demo.zqm 1 C:\nofolder\x.bmp'; do
  status=0
  # shellcheck disable=SC2086  # the command's words
  cli $command 2>"$work/missing.txt" || status=$?
  [ "$status" -eq 2 ] && [ "$(tr -d '\r' <"$work/missing.txt")" = "skinloft-cli: ${command##* } was not found." ] ||
    fail "$command said: $(cat "$work/missing.txt")"
done

step "The installer under Wine: install (clicked through), use, uninstall"
installed="$work/prefix/drive_c/Program Files/Skinloft"
bin='C:\Program Files\Skinloft\bin'
# Clicked through as a person would, with the desktop shortcut's box ticked
# and "Run Skinloft" left ticked; the driver prints what the pages show.
in_wine "$work/bin/$(basename "$work"/bin/skinloft-*-win64-setup.exe)" &
setup=$!
in_wine_within 180 "$work/bin/drive_installer.exe" "Skinloft " | tr -d '\r' >"$work/install-pages.txt" ||
  fail "the installer could not be clicked through: $(cat "$work/install-pages.txt")"
wait "$setup"
[ "$(grep '^title|' "$work/install-pages.txt" | sort -u)" = 'title|Skinloft Setup|' ] ||
  fail "the installer's titles: $(grep '^title|' "$work/install-pages.txt")"
grep -qx 'text|Create Skinloft Desktop Icon|' "$work/install-pages.txt" || fail "no desktop shortcut offered"
grep -qx 'text|&Run Skinloft|' "$work/install-pages.txt" || fail "the last page offers no Run Skinloft"
# The product's name, never the package's, wherever a page names it.
if grep -P 'skinloft(?![.-])' "$work/install-pages.txt"; then fail "a page names the product in lower case"; fi
[ -f "$installed/bin/skinloft.exe" ] && [ -f "$installed/bin/skinloft-cli.exe" ] || fail "the installer installed no programs"
[ -f "$installed/LICENSE.txt" ] && [ -f "$installed/README.txt" ] || fail "the installer installed no licence or readme"
# The users' desktops (Wine links a user's to a folder of its own).
desktop_link() { find -L "$work/prefix/drive_c/users" -maxdepth 3 -ipath '*/desktop/skinloft.lnk' 2>/dev/null | head -n 1; }
[ -n "$(desktop_link)" ] || fail "no desktop shortcut, though its box was ticked"
run_window=
for _ in $(seq 60); do
  run_window=$(xdotool search --name '^Skinloft$' 2>/dev/null | head -n 1 || true)
  [ -n "$run_window" ] && break
  sleep 0.5
done
[ -n "$run_window" ] || fail "Run Skinloft started no program"
find "$work/prefix/drive_c" -path '*Start Menu/Programs/Skinloft/Skinloft.lnk' | grep -q . ||
  fail "the installer made no Start-menu shortcut"
in_wine reg query 'HKEY_CLASSES_ROOT\.zqm' | grep -q Skinloft.ZQM || fail ".zqm does not open in Skinloft"
in_wine "$bin\skinloft-cli.exe" --version | grep -q "^skinloft-cli " || fail "the installed skinloft-cli gave no version"
in_wine "$bin\skinloft-cli.exe" sample mods.zqm
[ "$(in_wine "$bin\skinloft-cli.exe" list mods.zqm | wc -l)" -eq 4 ] || fail "the installed skinloft-cli listed no sample"

# The installed dialog program opens the file it is given (a name short
# enough for the title to show whole).
in_wine "$bin\skinloft.exe" mods.zqm &
program=$!
title=
for _ in $(seq 60); do
  title=$(xdotool search --name "Skinloft - mods.zqm" getwindowname 2>/dev/null || true)
  [ -n "$title" ] && break
  sleep 0.5
done
[ "$title" = "Skinloft - mods.zqm [4]" ] || fail "the installed skinloft.exe showed no window titled for the file"
as_runner "$wineserver" -k
wait "$program" 2>/dev/null || true

# Clicked through too: the title is read on its way.
in_wine "C:\Program Files\Skinloft\Uninstall.exe" &
in_wine_within 180 "$work/bin/drive_installer.exe" "Skinloft " | tr -d '\r' >"$work/uninstall-pages.txt" ||
  fail "the uninstaller could not be clicked through: $(cat "$work/uninstall-pages.txt")"
# (On its last page NSIS itself gives the title a blank "completed"
# subcaption.)
[ "$(grep -m 1 '^title|' "$work/uninstall-pages.txt")" = 'title|Skinloft Uninstall|' ] ||
  fail "the uninstaller's title: $(grep '^title|' "$work/uninstall-pages.txt")"
# The uninstaller copies itself away and runs from there: every Wine
# process is waited for.
as_runner "$wineserver" -w
[ -z "$(desktop_link)" ] || fail "the uninstaller left the desktop shortcut"
[ ! -e "$installed" ] || fail "the uninstaller left $(find "$installed" | head -n 5)"
if in_wine reg query 'HKEY_CLASSES_ROOT\.zqm' >/dev/null 2>&1; then fail "the uninstaller left the .zqm association"; fi
find "$work/prefix/drive_c" -path '*Start Menu/Programs/Skinloft*' | grep -q . && fail "the uninstaller left the shortcut"

step "Windows: the core, dialog and command-line tests, the round trip and the installer passed under Wine; the i686 build compiled and linked"
