#!/usr/bin/env bash
# Whole-program timings of one texture, side by side in one run
# (bench/side-by-side.py): skinloft-cli export against cp of a file of the
# same size, the start of the program against cp's, and the peak memory of
# each. Prints Markdown tables to stdout, each row with its goal.
#
# Usage: bench/compare.sh [SKINLOFT_CLI] [SIDE]
#   SKINLOFT_CLI  default: build-bench/cli/skinloft-cli; its build folder
#                 also has bench/make-zqm (-DSKINLOFT_BENCH=ON), which
#                 writes the ZQM file
#   SIDE          texture side in pixels, default 4096
#   SKINLOFT_BENCH_ROUNDS  rounds of each pair, default 15
#   SKINLOFT_BENCH_DIR     where the files are made, default $TMPDIR
# Needs python3 and GNU time (Debian packages python3, time).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$root/build-bench/cli/skinloft-cli}")
make_zqm=$(realpath "$(dirname "$cli")/../bench/make-zqm")
side=${2:-4096}
rounds=${SKINLOFT_BENCH_ROUNDS:-15}
work=$(mktemp -d ${SKINLOFT_BENCH_DIR:+-p "$SKINLOFT_BENCH_DIR"})
trap 'rm -rf "$work"' EXIT
cd "$work"
side_by_side() { python3 "$root/bench/side-by-side.py" --rounds "$rounds" "$@"; }

"$make_zqm" big.zqm "$side"
"$cli" export big.zqm 0 out.bmp
head -c "$(stat -c %s out.bmp)" /dev/urandom > same-size.bin
cp same-size.bin copy.bin  # both commands write over a file of the same size

echo "### One texture of $side × $side"
echo
side_by_side --header --goal-ratio 1.15 "export, against cp of the same size" \
  --peer-name cp "$cli export big.zqm 0 out.bmp" "cp same-size.bin copy.bin"
side_by_side --rounds 100 --goal-ms 2 --peer-name "cp --version" "start (\`--version\`), against cp's" \
  "$cli --version" "cp --version"

peak_mib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1 | awk '{printf "%.1f", $1 / 1024}'; }
echo
echo "| command | peak resident (MiB) |"
echo "| --- | ---: |"
echo "| skinloft-cli export | $(peak_mib "$cli" export big.zqm 0 out.bmp) |"
echo "| cp (same size) | $(peak_mib cp same-size.bin copy.bin) |"
echo "| skinloft-cli --version | $(peak_mib "$cli" --version) |"
