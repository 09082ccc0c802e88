#!/usr/bin/env bash
# Installs what is needed, builds Skinloft and starts it on a demo file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DSKINLOFT_TESTS=OFF
demo="$root/build/demo.zqm"
"$root/build/cli/skinloft-cli" sample "$demo"
echo "Demo file: $demo"
"$root/build/cli/skinloft-cli" list "$demo"
