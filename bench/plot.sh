#!/usr/bin/env bash
# Plots time against texture side, ours and the one-byte reference, on log
# scales, from the benchmark's JSON output.
# Usage: bench/plot.sh BENCH.json OUT.png   (needs python3 and gnuplot)
set -euo pipefail
json=$1
out=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

python3 - "$json" "$data" <<'PY'
import json
import sys

runs = json.load(open(sys.argv[1]))["benchmarks"]
series = {}
for run in runs:
    if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "mean":
        continue
    name = run["run_name"] if "run_name" in run else run["name"]
    parts = name.split("/")
    operation = parts[0]
    side = next((p.split(":")[1] for p in parts[1:] if p.startswith("side:")), None)
    # One curve per operation: the bottom-up write-back, the preview at 1:1.
    zoomed = any(p.startswith("zoom:") and p != "zoom:1" for p in parts[1:])
    if side is None or "topdown:1" in name or zoomed:
        continue
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[run["time_unit"]]
    series.setdefault(operation, []).append((int(side), run["real_time"] * scale))
for operation, points in series.items():
    with open(f"{sys.argv[2]}/{operation}.dat", "w") as f:
        for side, ms in sorted(points):
            f.write(f"{side} {ms}\n")
PY

gnuplot <<GP
set terminal pngcairo size 900,560 font "DejaVu Sans,10"
set output "$out"
set logscale xy
set xlabel "texture side (pixels)"
set ylabel "time per operation (ms)"
set xtics (64, 400, 1024, 4096)
set grid
set key top left
set title "Skinloft: block I/O against one byte per call"
plot "$data/Export.dat" with linespoints lw 2 pt 7 title "export", \
     "$data/ExportOneByte.dat" with linespoints lw 2 dt 2 pt 7 title "export, one byte per call", \
     "$data/WriteBack.dat" with linespoints lw 2 pt 5 title "write-back (with fsync)", \
     "$data/WriteBackOneByte.dat" with linespoints lw 2 dt 2 pt 5 title "write-back, one byte per call", \
     "$data/PreviewVisible.dat" with linespoints lw 2 pt 9 title "preview of the visible 300 x 250", \
     "$data/PreviewOneByte.dat" with linespoints lw 2 dt 2 pt 9 title "preview, one byte per call (whole texture)"
GP
echo "Wrote $out"
