#!/usr/bin/env python3
"""Draws the program icon: the letters ZQM in heavy black italic capitals
with a vertical motion blur, on a transparent background.

Writes res/icons/skinloft-<size>.png for 16 to 256 pixels and
res/icons/skinloft.ico (16, 32, 48). Needs Debian's python3-pil and
fonts-dejavu-core.
"""
import pathlib

from PIL import Image, ImageChops, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf"
SIZES = (16, 32, 48, 64, 128, 256)
ICO_SIZES = (16, 32, 48)
MASTER = 1024
OUT = pathlib.Path(__file__).resolve().parent.parent / "res" / "icons"


def letters_mask(size):
    """A white-on-black mask of the letters, filling the width of the square."""
    mask = Image.new("L", (size, size), 0)
    draw = ImageDraw.Draw(mask)
    font = ImageFont.truetype(FONT, size)
    left, top, right, bottom = draw.textbbox((0, 0), "ZQM", font=font)
    scale = 0.94 * size / (right - left)
    font = ImageFont.truetype(FONT, int(size * scale))
    left, top, right, bottom = draw.textbbox((0, 0), "ZQM", font=font)
    x = (size - (right - left)) / 2 - left
    y = (size - (bottom - top)) / 2 - top
    draw.text((x, y), "ZQM", font=font, fill=255)
    return mask


def motion_blurred(mask, reach):
    """Smears the mask up and down: fainter copies shifted vertically."""
    blurred = mask.copy()
    steps = 12
    for step in range(1, steps + 1):
        strength = int(160 * (1 - step / (steps + 1)))
        offset = int(reach * step / steps)
        for dy in (offset, -offset):
            shifted = ImageChops.offset(mask, 0, dy).point(lambda v, s=strength: v * s // 255)
            blurred = ImageChops.lighter(blurred, shifted)
    return blurred


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    mask = motion_blurred(letters_mask(MASTER), MASTER * 0.09)
    master = Image.new("RGBA", (MASTER, MASTER), (0, 0, 0, 0))
    master.putalpha(mask)
    for size in SIZES:
        master.resize((size, size), Image.LANCZOS).save(OUT / f"skinloft-{size}.png", optimize=True)
    master.resize((256, 256), Image.LANCZOS).save(
        OUT / "skinloft.ico", sizes=[(s, s) for s in ICO_SIZES])


if __name__ == "__main__":
    main()
