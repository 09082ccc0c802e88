#!/usr/bin/env python3
"""Makes the images that image editors write, for the editors' tests.

Usage: make_bitmaps.py OUT_DIR WIDTH HEIGHT

Pillow draws a WIDTH x HEIGHT picture with 200 colours and saves it as an
8-bit BMP (pillow.bmp) and in the PNG forms it writes; ImageMagick and GIMP
(in batch mode) then save the same picture in the forms a modder may meet:

  pillow-8bit.png       palette PNG, 8 bits per index
  pillow-4bit.png       palette PNG of 16 colours, 4 bits per index
  pillow-1bit.png       palette PNG of 2 colours, 1 bit per index
  pillow-rgb.png        true-colour PNG
  pillow-rgba.png       true-colour PNG with opacity: a see-through band
  magick-bmp3.bmp       -type Palette -compress none BMP3:  (40-byte header)
  magick-bmp.bmp        -type Palette -compress none BMP:   (124-byte header)
  magick-default.bmp    -type Palette BMP:                  (RLE8)
  magick-rle.bmp        -type Palette -compress RLE BMP3:   (RLE8)
  magick-24bit.bmp      -type TrueColor BMP3:
  magick-32bit.bmp      -type TrueColorAlpha BMP:           (bit fields with alpha)
  magick-4bit.bmp       -colors 16 -type Palette -compress none BMP3:
  magick-1bit.bmp       -monochrome -compress none BMP3:
  magick-8bit.png       -type Palette PNG8:
  magick-grey16.png     16-bit grey PNG
  gimp-rle8.bmp         RLE8
  gimp-rle4.bmp         RLE4, the picture in 16 colours
  gimp-rgb.png          true-colour PNG
  gimp-rgb565.bmp       16-bit BMP, bit fields 5-6-5

GIMP also saves what it decodes from each of its files as a true-colour
PNG, NAME.decoded.png.
"""
import random
import subprocess
import sys

from PIL import Image

MAGICK_VARIANTS = {
    "magick-bmp3.bmp": ["-type", "Palette", "-compress", "none", "BMP3:"],
    "magick-bmp.bmp": ["-type", "Palette", "-compress", "none", "BMP:"],
    "magick-default.bmp": ["-type", "Palette", "BMP:"],
    "magick-rle.bmp": ["-type", "Palette", "-compress", "RLE", "BMP3:"],
    "magick-24bit.bmp": ["-type", "TrueColor", "BMP3:"],
    "magick-32bit.bmp": ["-type", "TrueColorAlpha", "BMP:"],
    "magick-4bit.bmp": ["-colors", "16", "-type", "Palette", "-compress", "none", "BMP3:"],
    "magick-1bit.bmp": ["-monochrome", "-compress", "none", "BMP3:"],
    "magick-8bit.png": ["-type", "Palette", "PNG8:"],
    # Grey levels of 8 bits stored in 16 (each level times 257), which
    # every editor reads back alike: they differ in how they round others.
    "magick-grey16.png": ["-colorspace", "Gray", "-depth", "8", "-define", "png:bit-depth=16",
                          "-define", "png:color-type=0", "PNG:"],
}

GIMP_SCRIPT = """
(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE "{dir}/pillow-8bit.png" "pillow-8bit.png")))
       (drawable (car (gimp-image-get-active-layer image))))
  (file-bmp-save2 RUN-NONINTERACTIVE image drawable "{dir}/gimp-rle8.bmp" "gimp-rle8.bmp" 1 1 0)
  (gimp-image-convert-rgb image)
  (file-png-save-defaults RUN-NONINTERACTIVE image drawable "{dir}/gimp-rgb.png" "gimp-rgb.png")
  (file-bmp-save2 RUN-NONINTERACTIVE image drawable "{dir}/gimp-rgb565.bmp" "gimp-rgb565.bmp" 0 1 0)
  (gimp-image-convert-indexed image CONVERT-DITHER-NONE CONVERT-PALETTE-GENERATE 16 FALSE FALSE "")
  (file-bmp-save2 RUN-NONINTERACTIVE image drawable "{dir}/gimp-rle4.bmp" "gimp-rle4.bmp" 1 1 0))
(for-each
  (lambda (name)
    (let* ((image (car (gimp-file-load RUN-NONINTERACTIVE (string-append "{dir}/" name) name)))
           (drawable (car (gimp-image-get-active-layer image))))
      (if (= (car (gimp-image-base-type image)) INDEXED) (gimp-image-convert-rgb image))
      (file-png-save-defaults RUN-NONINTERACTIVE image drawable
                              (string-append "{dir}/" name ".decoded.png") name)))
  '("gimp-rle8.bmp" "gimp-rgb.png" "gimp-rgb565.bmp" "gimp-rle4.bmp"))
"""


def save_pillow_forms(image, out_dir):
    image.save(f"{out_dir}/pillow.bmp")
    image.save(f"{out_dir}/pillow-8bit.png")
    image.quantize(16).save(f"{out_dir}/pillow-4bit.png", bits=4)
    image.quantize(2).save(f"{out_dir}/pillow-1bit.png", bits=1)
    rgb = image.convert("RGB")
    rgb.save(f"{out_dir}/pillow-rgb.png")
    # A band a quarter of the height across the middle: fully see-through,
    # then 40% and 60% opaque in turn (under and over half).
    rgba = rgb.convert("RGBA")
    width, height = rgba.size
    for y in range(height // 4, height // 2):
        for x in range(width):
            r, g, b, _ = rgba.getpixel((x, y))
            rgba.putpixel((x, y), (r, g, b, (0, 102, 153)[x % 3]))
    rgba.save(f"{out_dir}/pillow-rgba.png")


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
    save_pillow_forms(image, out_dir)
    for name, options in MAGICK_VARIANTS.items():
        target = options[-1] + f"{out_dir}/{name}"
        subprocess.run(["convert", f"{out_dir}/pillow.bmp"] + options[:-1] + [target], check=True)
    subprocess.run(["gimp", "-i", "-d", "-f", "-b", GIMP_SCRIPT.format(dir=out_dir), "-b", "(gimp-quit 0)"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


if __name__ == "__main__":
    main()
