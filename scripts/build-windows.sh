#!/usr/bin/env bash
# Builds Skinloft for Windows on Debian 12, in one command:
#
#   bash scripts/build-windows.sh
#
# skinloft.exe and skinloft-cli.exe for x86-64 (build-win64, with the
# Windows tests) and i686 (build-win32), each linked statically; and, from
# the x86-64 build, the installer skinloft-VERSION-win64-setup.exe and the
# portable skinloft-VERSION-win64-portable.zip in build-win64. The static
# wxMSW each build needs comes from scripts/build-wxmsw.sh, libspng and
# libimagequant from scripts/build-imagelibs-mingw.sh, both cached outside
# the repository. Further arguments go to the x86-64 build's cmake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
started=$SECONDS
step() { echo "== [$((SECONDS - started))s] $*"; }

"$root/scripts/apt-install.sh" cmake make ccache googletest g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix nsis

cross_build() {
  local build=$1 arch=$2
  shift 2
  step "wxMSW for $arch"
  local wx imagelibs
  wx=$("$root/scripts/build-wxmsw.sh" "$arch" | tail -n 1)
  step "libspng and libimagequant for $arch"
  imagelibs=$("$root/scripts/build-imagelibs-mingw.sh" "$arch" | tail -n 1)
  step "Building $build"
  # Through ccache, as the Linux builds (scripts/build.sh).
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-$arch.cmake" \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DCMAKE_BUILD_TYPE=Release -DSKINLOFT_WERROR=ON -DSKINLOFT_APP=ON -DSKINLOFT_WXMSW_PREFIX="$wx" \
    -DSKINLOFT_IMAGELIBS_PREFIX="$imagelibs" "$@" >/dev/null
  cmake --build "$build" --parallel "$(nproc)"
}
cross_build "$root/build-win64" x86_64 "$@"
# 32-bit programs cannot run here: the i686 build is the programs alone.
cross_build "$root/build-win32" i686 -DSKINLOFT_TESTS=OFF

step "Packaging the installer and the portable zip"
rm -f "$root"/build-win64/skinloft-*-win64-*.{exe,zip}  # an earlier version's
(cd "$root/build-win64" && cpack -G NSIS >/dev/null && cpack -G ZIP >/dev/null)
ls -1 "$root"/build-win64/skinloft-*-win64-*.{exe,zip}
step "Done"
