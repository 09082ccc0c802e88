#!/usr/bin/env bash
# Save timings, side by side in one run: skinloft-cli replace of one large
# texture and of many small ones at once, against dd writing the same number
# of bytes in place once and flushing them (a copy of the file takes dd's
# writes, so the directory replace reads stays whole). Prints a Markdown
# table to stdout.
#
# Usage: bench/compare-saves.sh [SKINLOFT_CLI] [RUNS]
#   SKINLOFT_CLI  default: build-bench/cli/skinloft-cli; its build folder
#                 also has bench/make-zqm (-DSKINLOFT_BENCH=ON), which
#                 writes the ZQM files
#   RUNS          hyperfine runs per command, default 10
#   SKINLOFT_BENCH_DIR  where the files are made (a file system to measure), default $TMPDIR
# Needs hyperfine and GNU time (Debian packages hyperfine, time).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$root/build-bench/cli/skinloft-cli}")
make_zqm=$(realpath "$(dirname "$cli")/../bench/make-zqm")
runs=${2:-10}
work=$(mktemp -d ${SKINLOFT_BENCH_DIR:+-p "$SKINLOFT_BENCH_DIR"})
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "| textures | skinloft-cli replace (ms) | dd conv=fsync,notrunc (ms) | ratio | replace peak (MiB) |"
echo "| --- | ---: | ---: | ---: | ---: |"
for shape in 1x4096 64x512 200x128; do
  count=${shape%x*}
  side=${shape#*x}
  "$make_zqm" "$shape.zqm" "$side" "$count"
  cp "$shape.zqm" "floor-$shape.zqm"
  mkdir "$shape"
  "$cli" export-all "$shape.zqm" "$shape" > /dev/null 2>&1
  pairs=()
  for ((k = 0; k < count; ++k)); do
    pairs+=("$k=$(ls "$shape"/"$(printf %03d "$k")"_*.bmp)")
  done
  bytes=$((count * (768 + side * side)))
  head -c "$bytes" /dev/urandom > "$shape.bin"
  hyperfine --style none --warmup 2 --runs "$runs" --export-json "$shape.json" \
    -n replace "$cli replace $shape.zqm ${pairs[*]}" \
    -n dd "dd if=$shape.bin of=floor-$shape.zqm bs=1M seek=64 oflag=seek_bytes conv=fsync,notrunc status=none" \
    > /dev/null
  kib=$(/usr/bin/time -f %M "$cli" replace "$shape.zqm" "${pairs[@]}" 2>&1 >/dev/null | tail -n 1)
  python3 - "$shape.json" "$count × $side²" "$kib" <<'PY'
import json
import sys

path, label, kib = sys.argv[1:]
replace, floor = (r["mean"] for r in json.load(open(path))["results"])
print(f"| {label} | {replace * 1000:.1f} | {floor * 1000:.1f} | {replace / floor:.2f} | {int(kib) / 1024:.1f} |")
PY
done
