#!/usr/bin/env bash
# Builds static libspng and libimagequant for the Windows builds, from
# Debian's own source packages, with Debian's mingw-w64 compilers (zlib
# comes from libz-mingw-w64-dev), and installs them into a cache folder
# outside the repository. Prints that folder's path on its last line.
#
# Usage: scripts/build-imagelibs-mingw.sh x86_64|i686
#
# The folder is named after the source versions, the compiler version and
# the flags, so any change among them builds anew; a complete build (marked
# by a file written last) is reused. SKINLOFT_CACHE sets where the cache
# lives (default ~/.cache/skinloft).
set -euo pipefail
arch=${1:?usage: build-imagelibs-mingw.sh x86_64|i686}
case "$arch" in x86_64 | i686) ;; *) echo "build-imagelibs-mingw.sh: unknown architecture $arch" >&2; exit 2 ;; esac
triplet=$arch-w64-mingw32
log() { echo "build-imagelibs-mingw: $*" >&2; }

"$(dirname "$0")/apt-install.sh" dpkg-dev "gcc-mingw-w64-${arch/_/-}-posix" libz-mingw-w64-dev
# shellcheck source=scripts/debian-source.bash
source "$(dirname "$0")/debian-source.bash"

cflags=(-O2 -DNDEBUG -DSPNG_STATIC -fno-math-errno -w)
# libimagequant's intrinsics headers need SSE2 on 32-bit x86.
[ "$arch" = x86_64 ] || cflags+=(-msse2 -mfpmath=sse)
spng_version=$(source_version libspng)
liq_version=$(source_version libimagequant)
compiler=$("$triplet-gcc-posix" -dumpfullversion)
key=$(printf '%s\n' "$spng_version" "$liq_version" "$compiler" "${cflags[@]}" | sha256sum | cut -c1-12)
prefix=$skinloft_cache/imagelibs-$arch-gcc$compiler-$key
if [ -f "$prefix/.complete" ]; then
  log "reusing $prefix"
  echo "$prefix"
  exit 0
fi

log "building libspng $spng_version and libimagequant $liq_version for $triplet into $prefix"
rm -rf "$prefix"
mkdir -p "$skinloft_cache" "$prefix/include" "$prefix/lib"
work=$(mktemp -d "$skinloft_cache/build-XXXXXX")
trap 'rm -rf "$work"' EXIT
unpack_source libspng "$spng_version" "$work/spng"
unpack_source libimagequant "$liq_version" "$work/liq"

# Each library is its C files and one header; their own build systems
# would add nothing the programs use.
build_library() {
  local name=$1 header=$2
  shift 2
  local objects=()
  for source in "$@"; do
    "$triplet-gcc-posix" "${cflags[@]}" -std=c99 -c "$source" -o "$work/$(basename "$source" .c).o"
    objects+=("$work/$(basename "$source" .c).o")
  done
  "$triplet-ar" rcs "$prefix/lib/lib$name.a" "${objects[@]}"
  cp "$header" "$prefix/include/"
}
build_library spng "$work/spng/spng/spng.h" "$work/spng/spng/spng.c"
build_library imagequant "$work/liq/libimagequant.h" \
  "$work/liq"/{blur,kmeans,libimagequant,mediancut,mempool,nearest,pam}.c
touch "$prefix/.complete"
log "built $prefix"
echo "$prefix"
