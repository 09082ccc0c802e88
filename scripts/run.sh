#!/usr/bin/env bash
# Installs what is needed, builds Skinloft, writes a demo ZQM file beside
# the program and starts it: choose "Open .ZQM" and pick the demo file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DSKINLOFT_TESTS=OFF
demo="$root/build/demo.zqm"
[ -e "$demo" ] || "$root/build/cli/skinloft-cli" sample "$demo"
echo "Demo file to open: $demo"
cd "$root/build"
exec "$root/build/app/skinloft"
