#!/usr/bin/env bash
# Importing true colour, side by side in one run: skinloft-cli against the
# tools a modder uses today, on a photo-like true-colour PNG of each size.
#
#   into the texture's palette: skinloft-cli replace --palette keep, against
#     ImageMagick's convert IN.png -remap PALETTE.png -type Palette BMP3:OUT
#   a new palette: skinloft-cli replace --palette new, against pngquant
#
# each without and with dithering. The texture's palette is the picture's
# own, quantized to 256 colours, as for an exported texture painted on in
# RGB. Time is the median of 3 runs of the whole program; the error is
# ImageMagick's mean absolute error (MAE, of 65535 per channel) of the
# result against the picture, in RGB and in CIELAB (skinloft-cli matches
# colours by a perceptual distance, ImageMagick by RGB); memory is the
# peak resident size. Prints
# Markdown tables to stdout.
#
# Last, the goal: the keep-palette import of the largest side (4096² by
# default) in at most a second, with its error beside ImageMagick's.
#
# Usage: bench/compare-images.sh [SKINLOFT_CLI] [SIDES...]
#   SKINLOFT_CLI  default: build-bench/cli/skinloft-cli; its build folder also
#                 has bench/make-zqm (-DSKINLOFT_BENCH=ON), which writes
#                 the textures
#   SIDES         default: 1024 4096
# Needs ImageMagick, pngquant and GNU time (Debian packages imagemagick,
# pngquant, time).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$root/build-bench/cli/skinloft-cli}")
make_zqm=$(realpath "$(dirname "$cli")/../bench/make-zqm")
shift || true
sides=("${@:-1024 4096}")
read -r -a sides <<<"${sides[*]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The originals a first save keeps, and the work files, go with the
# benchmark's files instead of staying in the user's folders.
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"

# Median wall time in seconds of 3 runs of a command, each into the
# texture as it was (a keep-palette import keeps the indices of the pixels
# it finds unchanged: over its own result, it would start from another
# texture).
median_time() {
  local times=()
  for _ in 1 2 3; do
    local start end
    fresh_texture
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    times+=("$(awk "BEGIN { printf \"%.2f\", $end - $start }")")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 2p
}
peak_mib() {
  fresh_texture
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1 | awk '{printf "%.0f", $1 / 1024}'
}
# compare exits with 1 when the images differ, as they do here.
error() { { compare -metric MAE "$1" "$2" null: 2>&1 || true; } | awk '{print $1}'; }
# The same in CIELAB, a perceptual space: both images are converted first.
lab_error() {
  convert "$1" -colorspace Lab lab-a.miff
  convert "$2" -colorspace Lab lab-b.miff
  error lab-a.miff lab-b.miff
}

for side in "${sides[@]}"; do
  # The picture, and a texture of its size whose palette is its own 256.
  convert -seed 7 -size "${side}x$side" plasma:fractal -blur 0x1 -depth 8 "PNG24:in-$side.png"
  convert "in-$side.png" -dither None -colors 256 "PNG8:indexed-$side.png"
  "$make_zqm" "t-$side.zqm" "$side"
  "$cli" replace "t-$side.zqm" "0=indexed-$side.png" 2>/dev/null
  "$cli" export "t-$side.zqm" 0 "palette-$side.png"
  fresh_texture() { cp "t-$side.zqm" "z-$side.zqm"; }

  ours=("$cli" replace "z-$side.zqm" "0=in-$side.png")
  result() { "$cli" export "z-$side.zqm" 0 "$1"; }
  echo
  echo "### $side x $side"
  echo
  echo "| way | program | time (s) | error, RGB (MAE) | error, CIELAB (MAE) | peak memory (MiB) |"
  echo "| --- | --- | ---: | ---: | ---: | ---: |"
  row() {  # way program result-file command...
    local way=$1 program=$2 out=$3
    shift 3
    local seconds mib rgb lab
    seconds=$(median_time "$@")
    mib=$(peak_mib "$@")
    rgb=$(error "in-$side.png" "$out")
    lab=$(lab_error "in-$side.png" "$out")
    echo "| $way | $program | $seconds | $rgb | $lab | $mib |"
    last=("$seconds" "$rgb" "$lab")
  }
  keep=(--palette keep)
  fresh_texture
  "${ours[@]}" "${keep[@]}" >/dev/null 2>&1 && result ours-keep.png
  row "texture's palette" "skinloft-cli" ours-keep.png "${ours[@]}" "${keep[@]}"
  keep_ours=("${last[@]}")
  row "texture's palette" "convert -remap -dither None" im-keep.bmp \
    convert "in-$side.png" -dither None -remap "palette-$side.png" -type Palette BMP3:im-keep.bmp
  keep_peer=("${last[@]}")
  fresh_texture
  "${ours[@]}" "${keep[@]}" --dither >/dev/null 2>&1 && result ours-keep-dither.png
  row "texture's palette, dithered" "skinloft-cli --dither" ours-keep-dither.png "${ours[@]}" "${keep[@]}" --dither
  row "texture's palette, dithered" "convert -remap" im-keep-dither.bmp \
    convert "in-$side.png" -remap "palette-$side.png" -type Palette BMP3:im-keep-dither.bmp
  new=(--palette new)
  fresh_texture
  "${ours[@]}" "${new[@]}" >/dev/null 2>&1 && result ours-new.png
  row "new palette" "skinloft-cli" ours-new.png "${ours[@]}" "${new[@]}"
  row "new palette" "pngquant --nofs" pq-new.png pngquant --force --nofs --output pq-new.png 256 "in-$side.png"
  fresh_texture
  "${ours[@]}" "${new[@]}" --dither >/dev/null 2>&1 && result ours-new-dither.png
  row "new palette, dithered" "skinloft-cli --dither" ours-new-dither.png "${ours[@]}" "${new[@]}" --dither
  row "new palette, dithered" "pngquant" pq-new-dither.png pngquant --force --output pq-new-dither.png 256 "in-$side.png"
done

# The goal, at the last side measured.
met=$(awk "BEGIN { print (${keep_ours[0]} <= 1.0) ? \"met\" : \"not met\" }")
echo
echo "### Goal"
echo
echo "| work | ours (s) | error, RGB / CIELAB | convert -remap (s) | its error, RGB / CIELAB | goal | met |"
echo "| --- | ---: | ---: | ---: | ---: | --- | --- |"
echo "| keep-palette import of a $side² RGB PNG | ${keep_ours[0]} | ${keep_ours[1]} / ${keep_ours[2]} |" \
  "${keep_peer[0]} | ${keep_peer[1]} / ${keep_peer[2]} | ≤ 1 s | $met |"
