#!/usr/bin/env bash
# Runs the core's and the command line's tests as a 32-bit x86 program:
# 32-bit size_t, pointers and long, as in the i686 Windows build (what that
# proves is in docs/windows.md). Builds the core, skinloft-cli and their
# tests, without the dialog, with cmake/linux-i386.cmake and runs them
# under qemu-i386, so that they run whether or not the kernel runs 32-bit
# programs itself. Installs the Debian packages it needs, the i386 ones
# through multiarch.
# Usage: scripts/test-i386.sh   (builds in build-i386)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
started=$SECONDS
step() { echo "== [$((SECONDS - started))s] $*"; }

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # apt-install.sh updates the package lists before it installs.
  $sudo dpkg --add-architecture i386
fi
"$root/scripts/apt-install.sh" g++-multilib qemu-user \
  libspng-dev:i386 libimagequant-dev:i386 zlib1g-dev:i386 libgtest-dev:i386

step "Building build-i386"
"$root/scripts/build.sh" "$root/build-i386" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/linux-i386.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DSKINLOFT_WERROR=ON
step "The tests under qemu-i386"
ctest --test-dir "$root/build-i386" --output-on-failure --parallel "$(nproc)"
step "32-bit x86: the core and command-line tests passed under qemu-i386"
