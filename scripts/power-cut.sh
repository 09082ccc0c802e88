#!/usr/bin/env bash
# Checks many more of the states a power cut may leave of a save than the
# test run does: more samples for each moment of the saves whose states
# are too many to check them all, from a seed of its own.
#
# Usage: scripts/power-cut.sh [SAMPLES [SEED [BUILD_DIR]]]
#   SAMPLES    per moment, default 400 (the test run takes 6)
#   SEED       default the time; printed, so that a failure can be run again
#   BUILD_DIR  default build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
samples=${1:-400}
seed=${2:-$(date +%s)}
build=${3:-$root/build}
cmake --build "$build" --target power_loss_tests
echo "power cut: $samples samples per moment, seed $seed"
SKINLOFT_POWER_CUT_SAMPLES=$samples SKINLOFT_POWER_CUT_SEED=$seed "$build/tests/power_loss_tests" \
  --gtest_filter='Shapes/PowerCut.*'
