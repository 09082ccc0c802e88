# Debian source packages for the Windows builds, shared by the scripts
# that build libraries with mingw-w64 (source this file).
#
#   source_version PACKAGE         the newest source version apt knows
#   unpack_source PACKAGE VERSION DIR
#                                  downloads it into the cache (kept, so a
#                                  later build fetches nothing) and unpacks
#                                  it, patches applied, into DIR
#
# apt-get source needs a deb-src entry for Debian 12; one is added when
# apt has none. SKINLOFT_CACHE sets where the cache lives.

skinloft_cache=${SKINLOFT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/skinloft}

ensure_deb_src() {
  local package=$1 sudo="" list=/etc/apt/sources.list.d/skinloft-deb-src.sources
  apt-get source --print-uris "$package" >/dev/null 2>&1 && return 0
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "adding $list" >&2
  $sudo tee "$list" >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  $sudo apt-get update -qq
}

source_version() {
  ensure_deb_src "$1"
  apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -n 1
}

unpack_source() {
  local package=$1 version=$2 target=$3
  mkdir -p "$skinloft_cache/sources"
  (
    cd "$skinloft_cache/sources"
    apt-get source --download-only "$package=$version" >&2
    dpkg-source --no-check -x "${package}_${version#*:}.dsc" "$target" >&2
  )
}
