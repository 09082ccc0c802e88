#!/usr/bin/env bash
# Kills saves at random moments, many more times than the test run does,
# and checks after each that the next open leaves the file wholly as before
# or wholly as after the save.
#
# Usage: scripts/stress-saves.sh [KILLS] [BUILD_DIR]
#   KILLS      default 2000
#   BUILD_DIR  default build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kills=${1:-2000}
build=${2:-$root/build}
cmake --build "$build" --target reliability_tests
SKINLOFT_RANDOM_KILLS=$kills "$build/tests/reliability_tests" \
  --gtest_filter=CrashInjection.ASaveKilledAtARandomMomentIsWhollyBeforeOrAfter
