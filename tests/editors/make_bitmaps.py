#!/usr/bin/env python3
"""Makes the bitmaps that image editors write, for the editors' tests.

Usage: make_bitmaps.py OUT_DIR WIDTH HEIGHT

Pillow draws a WIDTH x HEIGHT picture with 200 colours and saves it as an
8-bit BMP (pillow.bmp); ImageMagick then saves the same picture in the
forms a modder may meet:

  magick-bmp3.bmp       -type Palette -compress none BMP3:  (40-byte header)
  magick-bmp.bmp        -type Palette -compress none BMP:   (124-byte header)
  magick-default.bmp    -type Palette BMP:                  (RLE8)
  magick-rle.bmp        -type Palette -compress RLE BMP3:   (RLE8)
  magick-24bit.bmp      -type TrueColor BMP3:
  magick-4bit.bmp       -colors 16 -type Palette -compress none BMP3:
  magick-1bit.bmp       -monochrome -compress none BMP3:
"""
import random
import subprocess
import sys

from PIL import Image

VARIANTS = {
    "magick-bmp3.bmp": ["-type", "Palette", "-compress", "none", "BMP3:"],
    "magick-bmp.bmp": ["-type", "Palette", "-compress", "none", "BMP:"],
    "magick-default.bmp": ["-type", "Palette", "BMP:"],
    "magick-rle.bmp": ["-type", "Palette", "-compress", "RLE", "BMP3:"],
    "magick-24bit.bmp": ["-type", "TrueColor", "BMP3:"],
    "magick-4bit.bmp": ["-colors", "16", "-type", "Palette", "-compress", "none", "BMP3:"],
    "magick-1bit.bmp": ["-monochrome", "-compress", "none", "BMP3:"],
}


def main():
    out_dir, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(width * 1000 + height)
    image = Image.new("P", (width, height))
    palette = []
    for _ in range(200):
        palette += [rng.randrange(256), rng.randrange(256), rng.randrange(256)]
    image.putpalette(palette)
    # Diagonal bands with some noise: neighbouring rows differ, so a row
    # read from the wrong place shows.
    image.putdata([((x + 3 * y) // 2 + rng.randrange(3)) % 200
                   for y in range(height) for x in range(width)])
    image.save(f"{out_dir}/pillow.bmp")
    for name, options in VARIANTS.items():
        target = options[-1] + f"{out_dir}/{name}"
        subprocess.run(["convert", f"{out_dir}/pillow.bmp"] + options[:-1] + [target], check=True)


if __name__ == "__main__":
    main()
