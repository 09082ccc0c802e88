#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs one of them.
# Usage: fuzz/run.sh TARGET [SECONDS [BUILD_DIR]]
#   TARGET   directory, writeback, raster-export, image-import or journal
#   SECONDS  how long to run (default 600)
# The corpus grows in BUILD_DIR/corpus/TARGET (seeded by make-seeds, built
# from fuzz/MakeSeeds.cpp);
# a crashing input lands in BUILD_DIR/artifacts/TARGET/ and replays with
# BUILD_DIR/fuzz/replay-TARGET FILE. Put it into tests/corpus/TARGET/ once
# the fault is fixed. One process, one job: the machine is shared. To
# fuzz one target on more cores, run it several times at once, started
# some seconds apart (each builds first): the runs share the corpus.
# Needs: apt-get install clang libclang-rt-14-dev
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?give the target: directory, writeback, raster-export, image-import or journal}
seconds=${2:-600}
build=${3:-$root/build-fuzz}

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DSKINLOFT_FUZZ=ON \
  -DSKINLOFT_SANITIZE=ON -DSKINLOFT_APP=OFF -DSKINLOFT_TESTS=OFF >/dev/null
cmake --build "$build" --target "fuzz-$target" "replay-$target" make-seeds --parallel 2

"$build/fuzz/make-seeds" "$build/seeds"
mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
# The scratch files live in memory: the write-back flushes every save to
# disk. libFuzzer ends without running destructors, so the folder goes here.
TMPDIR=$(mktemp -d "${TMPDIR:-/dev/shm}/skinloft-fuzz-run.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
TIMEFORMAT="fuzz-$target: %R s elapsed, %U s user, %S s system"
time "$build/fuzz/fuzz-$target" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/$target/" \
  "$build/corpus/$target" "$build/seeds/$target" "$root/tests/corpus/$target"
