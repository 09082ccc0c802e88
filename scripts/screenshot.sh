#!/usr/bin/env bash
# Takes a screenshot of the dialog program's window under a virtual X
# server. Usage: scripts/screenshot.sh OUT.png [PROGRAM [ARGUMENTS...]]
# Needs xvfb, xdotool and imagemagick (import).
set -euo pipefail
out=$1
shift
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/app/skinloft}
[ $# -gt 0 ] && shift

export SKINLOFT_SHOT_OUT=$out
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" bash -c '
  "$0" "$@" &
  pid=$!
  for _ in $(seq 50); do
    window=$(xdotool search --onlyvisible --name "^Skinloft" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.2
  done
  sleep 1
  import -window "$window" "$SKINLOFT_SHOT_OUT"
  kill "$pid"
' "$program" "$@"
echo "Wrote $out"
