#!/usr/bin/env bash
# Builds the Debian package, validates its desktop entry, metainfo and the
# package itself, installs it and runs both programs from the installation.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

build="$root/build-deb"
"$root/scripts/build.sh" "$build" -DSKINLOFT_TESTS=OFF -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr
rm -f "$build"/skinloft_*.deb
(cd "$build" && cpack -G DEB > /dev/null)
deb=$(ls "$build"/skinloft_*.deb)
echo "Package: $deb"

desktop-file-validate "$root/res/linux/org.skinloft.Skinloft.desktop"
appstreamcli validate --no-net "$root/res/linux/org.skinloft.Skinloft.metainfo.xml"
# Errors fail the run; warnings and notes are shown. (CI runs as root, which
# lintian remarks on.)
lintian_status=0
lintian_output=$(lintian --fail-on error "$deb" 2>&1) || lintian_status=$?
printf '%s\n' "$lintian_output" | grep -v "running with root privileges" || true
[ "$lintian_status" -eq 0 ] || { echo "lintian found errors in $deb"; exit 1; }

$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall "$deb" > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
/usr/bin/skinloft-cli --version
/usr/bin/skinloft-cli sample demo.zqm
/usr/bin/skinloft-cli list demo.zqm
test -f /usr/share/applications/org.skinloft.Skinloft.desktop
test -f /usr/share/icons/hicolor/256x256/apps/org.skinloft.Skinloft.png
test -f /usr/share/mime/application/x-zqm.xml  # the MIME type is registered
man -w skinloft-cli > /dev/null

# The installed dialog program opens a file given on its command line, and
# ends with success when the user closes it (Escape, as Cancel).
xvfb-run --auto-servernum bash -c '
  /usr/bin/skinloft demo.zqm &
  pid=$!
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^Skinloft - demo.zqm \[4\]$" > /dev/null 2>&1 && break
    sleep 0.2
  done
  found=$(xdotool search --onlyvisible --name "^Skinloft - demo.zqm \[4\]$" 2>/dev/null || true)
  [ -n "$found" ] || { kill "$pid"; echo "the installed skinloft did not open demo.zqm"; exit 1; }
  xdotool windowfocus --sync "$found" key Escape
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || { echo "the installed skinloft ended with status $status on a normal close"; exit 1; }
'
echo "The package installs and both programs run."
