#!/usr/bin/env bash
# Installs the Debian 12 packages Skinloft needs to build and test.
# Does nothing when they are all there already.
set -euo pipefail

packages=(
  g++ cmake make ccache
  googletest libgtest-dev libbenchmark-dev
  libwxgtk3.2-dev libspng-dev libimagequant-dev zlib1g-dev
  # the dialog tests run under a virtual X server; the tests make images
  # with Pillow, ImageMagick and GIMP as users' image editors would, and
  # the benchmarks compare with ImageMagick and pngquant, and read peak
  # memory with GNU time
  xvfb xauth xdotool python3 python3-pil imagemagick gimp pngquant time
  # the Debian package: built, validated, installed
  dpkg-dev file desktop-file-utils appstream lintian shared-mime-info man-db
)

"$(dirname "$0")/apt-install.sh" "${packages[@]}"
