#!/usr/bin/env bash
# Proves the Windows build on Linux. Cross-compiles the core, skinloft-cli
# and the core's tests with mingw-w64 for x86-64 and runs them under Wine,
# with a round trip of the command line; compiles the i686 build too (this
# kernel runs no 32-bit Windows programs) and the dialog program's resource
# script for both. Installs the Debian packages it needs.
# Usage: scripts/test-windows.sh   (builds in build-win64 and build-win32)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
started=$SECONDS
step() { echo "== [$((SECONDS - started))s] $*"; }

packages=(cmake make googletest g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64)
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  step "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

jobs=$(nproc)
cross_build() {
  local build=$1 toolchain=$2
  shift 2
  step "Building $build with $toolchain"
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" -DSKINLOFT_WERROR=ON "$@" >/dev/null
  cmake --build "$build" --parallel "$jobs"
}
# With Wine as the emulator, ctest in build-win64 runs the tests too (as a
# user other than root: see below).
cross_build "$root/build-win64" mingw-w64-x86_64.cmake -DCMAKE_CROSSCOMPILING_EMULATOR="$wine"
cross_build "$root/build-win32" mingw-w64-i686.cmake

work=$(mktemp -d)
# Wine keeps Windows' read-only attribute as the Unix write bits, which root
# ignores: run by root, Wine would let every program write read-only files.
# The Windows programs run as nobody, so the attribute binds as on Windows.
run_as=()
if [ "$(id -u)" -eq 0 ]; then
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chown nobody:nogroup "$work"
fi
as_runner() { "${run_as[@]}" env HOME="$work" WINEPREFIX="$work/prefix" WINEDEBUG=-all "$@"; }
cleanup() {
  as_runner "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The resource script needs the manifest that the Windows build of the
# dialog program configures from res/skinloft.manifest.in.
for target in x86_64:amd64 i686:x86; do
  triplet=${target%%:*}-w64-mingw32
  arch=${target#*:}
  step "Compiling res/skinloft.rc with $triplet-windres"
  mkdir -p "$work/rc-$arch"
  sed "s/@SKINLOFT_MANIFEST_ARCH@/$arch/g" "$root/res/skinloft.manifest.in" >"$work/rc-$arch/skinloft.manifest"
  "$triplet-windres" --preprocessor="$triplet-gcc-posix" --preprocessor-arg=-E \
    --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED \
    -I "$work/rc-$arch" -I "$root/res" -O res -i "$root/res/skinloft.rc" -o "$work/rc-$arch/skinloft.res"
  grep -aq "processorArchitecture=\"$arch\"" "$work/rc-$arch/skinloft.res"
done

# The programs run from a copy the runner can reach, wherever the build is,
# in a folder of the runner's own.
mkdir "$work/bin"
cp "$root/build-win64/tests/windows/core_tests.exe" "$root/build-win64/tests/windows/operations_tests.exe" \
  "$root/build-win64/cli/skinloft-cli.exe" "$work/bin/"
chmod -R a+rX "$work/bin"
as_runner mkdir "$work/run"
in_wine() { (cd "$work/run" && as_runner WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" "$@"); }

step "Making a Wine prefix"
in_wine wineboot --init >/dev/null 2>&1
for tests in core_tests operations_tests; do
  step "$tests under Wine"
  in_wine "$work/bin/$tests.exe"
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

# A failure names the file in the file object's words.
status=0
cli list missing.zqm 2>"$work/missing.txt" || status=$?
[ "$status" -eq 2 ] || fail "a missing file gave exit code $status"
grep -q "missing.zqm was not found." "$work/missing.txt" || fail "a missing file said: $(cat "$work/missing.txt")"

step "Windows: core_tests, operations_tests and the skinloft-cli round trip passed under Wine; the i686 build and the resources compiled"
