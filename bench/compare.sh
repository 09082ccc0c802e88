#!/usr/bin/env bash
# Whole-program timings, side by side in one run: skinloft-cli against the
# copy floor of the same bytes, and the peak memory of each command.
# Prints Markdown tables to stdout.
#
# Usage: bench/compare.sh [SKINLOFT_CLI] [SIDE]
#   SKINLOFT_CLI  default: build-bench/cli/skinloft-cli; its build folder
#                 also has bench/make-zqm (-DSKINLOFT_BENCH=ON), which
#                 writes the ZQM file
#   SIDE          texture side in pixels, default 4096
# Needs hyperfine and GNU time (Debian packages hyperfine, time).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$root/build-bench/cli/skinloft-cli}")
make_zqm=$(realpath "$(dirname "$cli")/../bench/make-zqm")
side=${2:-4096}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$make_zqm" big.zqm "$side"
"$cli" export big.zqm 0 staged.bmp
bitmap_bytes=$(stat -c %s staged.bmp)
texture_bytes=$((768 + side * side))
head -c "$bitmap_bytes" /dev/urandom > same-size.bin
head -c "$texture_bytes" /dev/urandom > texture.bin

hyperfine --style none --warmup 2 --runs 15 --export-json export.json \
  -n "skinloft-cli export" "$cli export big.zqm 0 out.bmp" \
  -n "cp (same size)" "cp same-size.bin copy.bin" > /dev/null
hyperfine --style none --warmup 2 --runs 15 --export-json replace.json \
  -n "skinloft-cli replace" "$cli replace big.zqm 0=staged.bmp" \
  -n "dd conv=fsync,notrunc (same bytes)" \
  "dd if=texture.bin of=big.zqm bs=1M seek=64 oflag=seek_bytes conv=fsync,notrunc status=none" \
  > /dev/null

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
export_kib=$(peak "$cli" export big.zqm 0 out.bmp)
cp_kib=$(peak cp same-size.bin copy.bin)
replace_kib=$(peak "$cli" replace big.zqm 0=staged.bmp)
dd_kib=$(peak dd if=texture.bin of=big.zqm bs=1M seek=64 oflag=seek_bytes conv=fsync,notrunc status=none)

python3 - "$side" "$export_kib" "$cp_kib" "$replace_kib" "$dd_kib" <<'PY'
import json
import sys

side, export_kib, cp_kib, replace_kib, dd_kib = sys.argv[1:]


def table(title, path):
    results = json.load(open(path))["results"]
    floor = results[1]["mean"]
    print(f"\n### {title}, {side} x {side}\n")
    print("| command | mean (ms) | ± (ms) | ratio to the floor |")
    print("| --- | ---: | ---: | ---: |")
    for r in results:
        print(f"| {r['command']} | {r['mean'] * 1000:.1f} | {r['stddev'] * 1000:.1f} | "
              f"{r['mean'] / floor:.2f} |")


table("Export against a copy of the same size", "export.json")
table("Replace against writing the same bytes in place", "replace.json")
print(f"\n### Peak memory, {side} x {side}\n")
print("| command | peak resident (MiB) |")
print("| --- | ---: |")
for name, kib in (("skinloft-cli export", export_kib), ("cp (same size)", cp_kib),
                  ("skinloft-cli replace", replace_kib), ("dd conv=fsync,notrunc", dd_kib)):
    print(f"| {name} | {int(kib) / 1024:.1f} |")
PY
