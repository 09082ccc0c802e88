#!/usr/bin/env bash
# Installs what is needed, builds Skinloft and runs every test: once in a
# plain build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

# The core's layers: no include from a lower one to a higher one, no circle.
python3 "$root/scripts/include-graph.py"

jobs=$(nproc)
# The dialog tests need an X server: one virtual server for the whole run.
run_tests() {
  xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
    ctest --test-dir "$1" --output-on-failure --parallel "$jobs"
}

# The plain build is the Release build users and packagers make. The
# benchmarks are built (so they keep building) but never run here.
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release -DSKINLOFT_WERROR=ON -DSKINLOFT_BENCH=ON
run_tests "$root/build"

"$root/scripts/build.sh" "$root/build-sanitize" -DSKINLOFT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  -DSKINLOFT_WERROR=ON
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$root/scripts/lsan-suppressions.txt" \
  run_tests "$root/build-sanitize"

# The Debian package, installed on this machine and run from there.
"$root/scripts/test-package.sh"

# The core and the command line as 32-bit x86 programs, under qemu-i386.
"$root/scripts/test-i386.sh"

# The Windows build: mingw-w64 cross builds, with the core tests and a
# command-line round trip under Wine.
"$root/scripts/test-windows.sh"
