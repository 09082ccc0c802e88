#!/usr/bin/env bash
# Builds a static wxMSW (wxWidgets for Windows) for the dialog program's
# Windows build, from Debian's own wxWidgets source package, with Debian's
# mingw-w64 compilers, and installs it into a cache folder outside the
# repository. Prints that folder's path on its last line.
#
# Usage: scripts/build-wxmsw.sh x86_64|i686
#
# The folder is named after the source version, the compiler version and
# the option list, so any change among them builds anew; a complete build
# (marked by a file written last) is reused, an interrupted one is redone.
# SKINLOFT_CACHE sets where the cache lives (default ~/.cache/skinloft).
set -euo pipefail
arch=${1:?usage: build-wxmsw.sh x86_64|i686}
case "$arch" in x86_64 | i686) ;; *) echo "build-wxmsw.sh: unknown architecture $arch" >&2; exit 2 ;; esac
triplet=$arch-w64-mingw32
log() { echo "build-wxmsw: $*" >&2; }

"$(dirname "$0")/apt-install.sh" dpkg-dev make "g++-mingw-w64-${arch/_/-}-posix" libz-mingw-w64-dev

# Only what the programs and their tests use; everything else stays out.
# With --disable-all-features wxWidgets 3.2 builds only with OLE and
# variant (accessibility and ActiveX need them), menubar (for menus), intl
# (an include it needs), and the check box, radio button, choice and tree
# controls that its file dialog's code refers to. Drag and drop, spin
# controls and scroll bars are for the dialog's image and zoom features,
# the folder dialog for the list's Export all and Import all, the file
# system watcher (which needs threads on Windows) and the text question
# for the image-editor loop.
options=(
  --host="$triplet" --disable-shared --disable-all-features --disable-debug_info
  --enable-button --enable-listbox --enable-textctrl --enable-stattext
  --enable-statbox --enable-statbmp --enable-filedlg --enable-dirdlg --enable-msgdlg --enable-menus
  --enable-menubar --enable-tooltips --enable-image --enable-ico_cur --enable-cmdline
  --enable-timer --enable-uiactionsim --enable-variant --enable-intl --enable-checkbox
  --enable-radiobtn --enable-choice --enable-treectrl --enable-filesystem --enable-file
  --enable-ffile --enable-stdpaths --enable-config --enable-longlong --enable-datetime
  --enable-dynlib --enable-dynamicloader --enable-stopwatch
  --enable-popupwin --enable-xpm --enable-ole --enable-dataobj --enable-dnd --enable-clipboard
  --enable-spinctrl --enable-spinbtn --enable-scrollbar --enable-statline --enable-validators
  --enable-regkey --enable-log --enable-wxdib --enable-uxtheme --enable-display --enable-imaglist
  --enable-streams --enable-textfile --enable-textbuf --enable-exceptions --enable-mousewheel
  --enable-accel --enable-caret --enable-sysoptions --enable-threads --enable-fswatcher --enable-textdlg
  --with-zlib=sys --without-libpng --without-libjpeg
  --without-libtiff --without-expat --without-regex --without-opengl --without-liblzma
)

# shellcheck source=scripts/debian-source.bash
source "$(dirname "$0")/debian-source.bash"
version=$(source_version wxwidgets3.2)
compiler=$("$triplet-g++-posix" -dumpfullversion)
key=$(printf '%s\n' "$version" "$compiler" "${options[@]}" | sha256sum | cut -c1-12)
prefix=$skinloft_cache/wxmsw-${version//[:+~]/_}-$arch-gcc$compiler-$key
if [ -f "$prefix/.complete" ]; then
  log "reusing $prefix"
  echo "$prefix"
  exit 0
fi

log "building wxWidgets $version for $triplet into $prefix"
rm -rf "$prefix"
mkdir -p "$skinloft_cache"
work=$(mktemp -d "$skinloft_cache/build-XXXXXX")
trap 'rm -rf "$work"' EXIT
unpack_source wxwidgets3.2 "$version" "$work/src"
mkdir "$work/build"
cd "$work/build"
# The posix thread model is the one whose C++ library has std::thread,
# as for the programs themselves.
CC=$triplet-gcc-posix CXX=$triplet-g++-posix \
  "$work/src/configure" --prefix="$prefix" "${options[@]}" >"$work/configure.log" 2>&1 ||
  { tail -n 40 "$work/configure.log" >&2; exit 1; }
make -j"$(nproc)" >"$work/make.log" 2>&1 || { tail -n 60 "$work/make.log" >&2; exit 1; }
make install >/dev/null
touch "$prefix/.complete"
log "built $prefix"
echo "$prefix"
