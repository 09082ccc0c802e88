#!/usr/bin/env bash
# Many textures and saves, side by side in one run (bench/side-by-side.py):
#   skinloft-cli export-all of 64 × 512² and of 200 × 128² into a folder of
#     earlier exports, against cp -rT of the same files over copies of them;
#   skinloft-cli replace of one 4096² texture, and of 64 × 512² and
#     200 × 128² at once, each from its own exported bitmap, against dd
#     writing the same number of bytes in place once and flushing them (into
#     a copy of the file, so that the directory replace reads stays whole);
# and the peak memory of each replace. Prints Markdown tables to stdout,
# each row with its goal.
#
# Usage: bench/compare-saves.sh [SKINLOFT_CLI]
#   SKINLOFT_CLI  default: build-bench/cli/skinloft-cli; its build folder
#                 also has bench/make-zqm (-DSKINLOFT_BENCH=ON), which
#                 writes the ZQM files
#   SKINLOFT_BENCH_ROUNDS  rounds of each pair, default 15
#   SKINLOFT_BENCH_DIR     where the files are made (a file system to
#                          measure), default $TMPDIR
# Needs python3 and GNU time (Debian packages python3, time).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$root/build-bench/cli/skinloft-cli}")
make_zqm=$(realpath "$(dirname "$cli")/../bench/make-zqm")
rounds=${SKINLOFT_BENCH_ROUNDS:-15}
work=$(mktemp -d ${SKINLOFT_BENCH_DIR:+-p "$SKINLOFT_BENCH_DIR"})
trap 'rm -rf "$work"' EXIT
cd "$work"
# The originals a first save keeps, and the work files, go with the
# benchmark's files instead of staying in the user's folders.
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
side_by_side() { python3 "$root/bench/side-by-side.py" --rounds "$rounds" "$@"; }

shapes=(1x4096 64x512 200x128)
for shape in "${shapes[@]}"; do
  count=${shape%x*}
  side=${shape#*x}
  "$make_zqm" "$shape.zqm" "$side" "$count"
  cp "$shape.zqm" "floor-$shape.zqm"
  mkdir "$shape" "copies-$shape"
  "$cli" export-all "$shape.zqm" "$shape" > /dev/null
  cp -rT "$shape" "copies-$shape"
  head -c $((count * (768 + side * side))) /dev/urandom > "$shape.bin"
done
label() { echo "${1%x*} × ${1#*x}²"; }

echo "### Export all"
echo
header=--header
for shape in 64x512 200x128; do
  goal=$([ "$shape" = 64x512 ] && echo 1.3 || echo 1.5)
  side_by_side $header --goal-ratio "$goal" --peer-name "cp -rT" "$(label "$shape"), against cp -rT of the files" \
    "$cli export-all $shape.zqm $shape" "cp -rT copies-$shape $shape-copied"
  header=
done

echo
echo "### Replace, with the journal"
echo
header=--header
for shape in "${shapes[@]}"; do
  count=${shape%x*}
  pairs=()
  for ((k = 0; k < count; ++k)); do
    pairs+=("$k=$(ls "$shape"/"$(printf %03d "$k")"_*.bmp)")
  done
  goal=$([ "$shape" = 1x4096 ] && echo 2.2 || echo 2.5)
  side_by_side $header --goal-ratio "$goal" --peer-name "dd conv=fsync,notrunc" \
    "$(label "$shape"), against dd of the same bytes with one flush" \
    "$cli replace $shape.zqm ${pairs[*]}" \
    "dd if=$shape.bin of=floor-$shape.zqm bs=1M seek=64 oflag=seek_bytes conv=fsync,notrunc status=none"
  header=
  peaks+=("| $(label "$shape") | $(/usr/bin/time -f %M "$cli" replace "$shape.zqm" "${pairs[@]}" 2>&1 >/dev/null |
    tail -n 1 | awk '{printf "%.1f", $1 / 1024}') |")
done

echo
echo "| replace of | peak resident (MiB) |"
echo "| --- | ---: |"
printf '%s\n' "${peaks[@]}"
