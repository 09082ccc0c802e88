#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets, made here byte by byte.

Usage: fuzz/make-seeds.py OUT_DIR
       fuzz/make-seeds.py --hostile tests/corpus
Writes OUT_DIR/directory, OUT_DIR/writeback, OUT_DIR/raster-export and
OUT_DIR/image-import, one file per seed; the buffer layouts are those of fuzz/Targets.h. The seeds are
small well-formed files and the near misses around them, so that the fuzzer
starts from every branch of the readers rather than finding the formats by
chance. With --hostile it writes the hostile inputs instead: sizes at the
edges of 32 bits, products that wrap, directories longer than their file or
pointing backwards, headers that point anywhere. They live in tests/corpus,
where the corpus test replays them for ever beside every input that once
broke something.
"""
import os
import struct
import sys
import zlib


def palette(seed):
    return bytes((seed + 7 * c + k) & 0xFF for c in range(256) for k in range(3))


def record(width, height, name, pixels=None, seed=0):
    """One ZQM record: sizes, 31-byte name, one spare byte, palette, pixels, trailer."""
    if pixels is None:
        product = (width * height) & 0xFFFFFFFF
        count = product if 0 < width and 0 < height and product < 0x80000000 else 0
        pixels = bytes((seed + i) & 0xFF for i in range(min(count, 4096)))
    name = name.encode() if isinstance(name, str) else name
    return (struct.pack("<ii", width, height) + name[:31].ljust(31, b"\0") + b"\0" +
            palette(seed) + pixels + b"\xCC" * 4)


def zqm(records, count=None):
    count = len(records) if count is None else count
    return b"Z" * 16 + bytes([count & 0xFF]) + b"\0" * 7 + b"".join(records)


def bitmap(width, height, entries=256, info_size=40, bits=8, compression=0, rows=None,
           off_bits=None):
    """An 8-bit BMP with a colour table of entries and rows padded to 4 bytes."""
    stride = (abs(width) + 3) & ~3
    if rows is None:
        rows = bytes((x * 3 + y) & 0xFF for y in range(abs(height)) for x in range(stride))
    table = bytes(v for c in range(entries) for v in (c, 255 - c, c ^ 0x33, 0))
    if off_bits is None:
        off_bits = 14 + info_size + len(table)
    info = struct.pack("<iiiHHi", info_size, width, height, 1, bits, compression)
    info = info.ljust(info_size, b"\0")
    return b"BM" + struct.pack("<IHHI", off_bits + len(rows), 0, 0, off_bits) + info + table + rows


def directory_seeds():
    return {
        "empty": b"",
        "header-only": zqm([]),
        "one-4x4": zqm([record(4, 4, "four")]),
        "three": zqm([record(3, 2, "a"), record(5, 1, "b" * 31), record(1, 7, "c")]),
        "cut-in-name": zqm([record(2, 2, "first")], count=3) + struct.pack("<ii", 7, 8) + b"sho",
        "count-255-bare": zqm([], count=255),
        "zero-and-negative": zqm([record(0, 9, "z"), record(9, 0, "y"), record(-3, 0, "n")]),
        "wrap-to-zero": zqm([record(0x10000, 0x10000, "wrap", b""), record(1, 1, "next")]),
        "skip-backwards-loop": zqm([record(-812, 1, "loop", b"")], count=3),
        "skip-before-start": zqm([record(1, 1, "ok"), record(-1, 1000, "back", b"")]),
        "huge-46341": zqm([record(46341, 46341, "huge", b"\x01\x02")]),
    }


def writeback_seed(selector, zqm_bytes, bitmap_bytes):
    return bytes([selector]) + struct.pack("<H", len(zqm_bytes)) + zqm_bytes + bitmap_bytes


def writeback_seeds():
    small = zqm([record(4, 2, "a", seed=1), record(3, 3, "b", seed=2), record(5, 1, "c", seed=3)])
    return {
        "bottom-up": writeback_seed(0, small, bitmap(4, 2)),
        "top-down": writeback_seed(0, small, bitmap(4, -2)),
        "odd-width": writeback_seed(1, small, bitmap(3, 3)),
        "sixteen-colours": writeback_seed(2, small, bitmap(5, 1, entries=16)),
        "no-colour-table": writeback_seed(0, small, bitmap(4, 2, entries=0)),
        "header-124": writeback_seed(1, small, bitmap(3, -3, info_size=124)),
        "cut-mid-pixels": writeback_seed(0, small, bitmap(4, 2)[:1078 + 5]),
        "cut-in-table": writeback_seed(0, small, bitmap(4, 2)[:200]),
        "rle-unchecked": writeback_seed(0x80, small, bitmap(4, 2, compression=1)),
        "wrong-size-unchecked": writeback_seed(0x81, small, bitmap(7, 7)),
        "pixels-far-away": writeback_seed(0x80, small, bitmap(4, 2, off_bits=0x7FFFFFF0)),
        "zqm-cut-in-pixels": writeback_seed(2, small[:-10], bitmap(5, 1)),
        "zero-size": writeback_seed(0, zqm([record(0, 0, "z")]), bitmap(0, 0)),
        "wrap-to-one-row": writeback_seed(
            0, zqm([record(65536, (1 << 30) + 1, "far", b"\x22" * 64)]),
            bitmap(65536, (1 << 30) + 1, rows=b"")),
    }


def raster_seed(selector, left, top, columns, rows, zqm_bytes):
    return bytes([selector]) + struct.pack("<iiii", left, top, columns, rows) + zqm_bytes


def raster_export_seeds():
    small = zqm([record(4, 2, "a", seed=1), record(3, 3, "b", seed=2), record(5, 1, "c", seed=3)])
    huge = zqm([record(46341, 46341, "huge", b"\x01\x02\x03")])
    return {
        "whole": raster_seed(0, 0, 0, 300, 250, small),
        "part": raster_seed(1, 1, 1, 1, 2, small),
        "negative-origin": raster_seed(2, -3, -1, 4, 4, small),
        "outside": raster_seed(0, 10, 10, 4, 4, small),
        "cut-in-palette": raster_seed(0, 0, 0, 8, 8, small[:64 + 100]),
        "cut-in-pixels": raster_seed(1, 0, 0, 8, 8, small[:64 + 812 + 64 + 768 + 4]),
        "huge-visible": raster_seed(0, 0, 0, 300, 250, huge),
        "huge-far-corner": raster_seed(0, 46000, 46000, 400, 400, huge),
        "negative-size": raster_seed(0, 0, 0, 8, 8, zqm([record(-4, 4, "neg", b"")])),
        "wide-zero-height": raster_seed(0, 0, 0, 8, 8, zqm([record(0x7FFFFFFF, 0, "w", b"")])),
        "odd-stride": raster_seed(0, 0, 0, 8, 8, zqm([record(7, 5, "odd")])),
    }


INT32_MAX = 0x7FFFFFFF
INT32_MIN = -0x80000000


def one(width, height, pixels=b"\0\1\2\3\4\5\6\7"):
    return zqm([record(width, height, "h", pixels)])


def hostile_directory():
    return {
        "count-255-over-24-bytes": zqm([], count=255),
        "skip-back-to-own-record": zqm([record(-812, 1, "loop", b"")], count=3),
        "skip-before-start": zqm([record(1, 1, "ok"), record(-1, 1000, "back", b"")]),
        "width-int32-max": one(INT32_MAX, 1),
        "width-int32-min": one(INT32_MIN, 1),
        "height-minus-1": one(1, -1),
        "sides-int32-max-wrap-to-1": one(INT32_MAX, INT32_MAX),
        "sides-int32-min-wrap-to-0": one(INT32_MIN, INT32_MIN),
        "65536-squared-wraps-to-0": one(65536, 65536),
        "46341-squared-wraps-negative": one(46341, 46341),
        "name-of-31-bytes-without-zero": one(1, 1, b"\1").replace(b"h" + b"\0" * 30, b"N" * 31),
        "cut-inside-second-name": zqm([record(2, 2, "longname")], count=2) + struct.pack("<ii", 7, 8) + b"ab",
    }


def hostile_writeback():
    def fields(width, height, off_bits, info_size, bits=8, compression=0):
        return (b"BM" + struct.pack("<IHHi", 0, 0, 0, off_bits) +
                struct.pack("<iiiHHi", info_size, width, height, 1, bits, compression))
    small = zqm([record(4, 2, "a", seed=1), record(3, 3, "b", seed=2)])
    return {
        "sides-zero": writeback_seed(0, one(0, 0), bitmap(0, 0)),
        "sides-minus-1-unchecked": writeback_seed(0x80, one(-1, -1), bitmap(-1, -1)),
        "sides-int32-max-wrap-to-1": writeback_seed(0, one(INT32_MAX, INT32_MAX),
                                                    bitmap(INT32_MAX, -INT32_MAX, rows=b"AB")),
        "product-wraps-to-2": writeback_seed(0, one(3, 0x55555556), bitmap(3, -0x55555556, rows=b"ABCD")),
        "product-wraps-to-0": writeback_seed(0, one(65536, 65536), bitmap(65536, 65536, rows=b"")),
        "offsets-int32-max-unchecked": writeback_seed(0x80, small, fields(4, 2, INT32_MAX, INT32_MAX)),
        "info-size-negative-unchecked": writeback_seed(0x80, small, fields(4, 2, 1078, INT32_MIN)),
        "pixels-before-start-unchecked": writeback_seed(0x80, small, fields(4, -2, INT32_MIN, 40)),
        "zqm-cut-before-the-row": writeback_seed(1, small[:100], bitmap(3, 3)),
        "row-past-the-end-of-255": writeback_seed(126, zqm([], count=255), bitmap(0, 0)),
        "bitmap-empty-unchecked": writeback_seed(0x81, small, b""),
    }


def hostile_raster_export():
    return {
        "int32-max-square-visible": raster_seed(0, 0, 0, 300, 250, one(INT32_MAX, INT32_MAX)),
        "65536-square-far-corner": raster_seed(0, 65536 - 300, 65536 - 250, 300, 250, one(65536, 65536)),
        "rows-past-16-tib": raster_seed(0, 0, (1 << 21) + 1, 4, 4, one(1 << 23, 1 << 23)),
        "left-int32-min": raster_seed(0, INT32_MIN, 0, 1024, 4, one(65537, 65535)),
        "left-int32-max": raster_seed(0, INT32_MAX, 0, 1024, 4, one(INT32_MAX, INT32_MAX)),
        "columns-int32-max": raster_seed(0, 0, 0, INT32_MAX, INT32_MAX, one(4, 4)),
        "columns-negative": raster_seed(0, 0, 0, -5, 3, one(4, 4)),
        "export-zero-wide-int32-max-high": raster_seed(0, 0, 0, 8, 8, one(0, INT32_MAX)),
        "export-int32-max-wide-zero-high": raster_seed(0, 0, 0, 8, 8, one(INT32_MAX, 0)),
        "export-from-a-palette-past-the-end": raster_seed(200, 0, 0, 8, 8, zqm([], count=255)),
    }


def png(width, height, colour_type, bit_depth, rows, plte=None, trns=None, interlace=0):
    """A PNG of the given header, the rows (each without its filter byte)
    compressed as one IDAT."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, interlace)
    body = chunk(b"IHDR", header)
    if plte is not None:
        body += chunk(b"PLTE", plte)
    if trns is not None:
        body += chunk(b"tRNS", trns)
    data = zlib.compress(b"".join(b"\0" + row for row in rows))
    return b"\x89PNG\r\n\x1a\n" + body + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def bmp_any(width, height, bits, compression, pixels, table=b"", masks=b"", info_size=40):
    """A BMP of any depth: the headers, masks, colour table and pixel bytes as given."""
    off_bits = 14 + info_size + len(masks) + len(table)
    info = struct.pack("<iiiHHi", info_size, width, height, 1, bits, compression).ljust(info_size, b"\0")
    return b"BM" + struct.pack("<IHHI", off_bits + len(pixels), 0, 0, off_bits) + info + masks + table + pixels


def image_seed(width, height, conversion, image):
    return bytes([width - 1, height - 1, conversion]) + image


def grey_table(entries):
    return b"".join(bytes([c * 255 // max(entries - 1, 1)] * 3 + [0]) for c in range(entries))


def image_import_seeds():
    rgb_rows = [bytes((x * 40 + y * 7 + k * 90) & 0xFF for x in range(8) for k in range(3)) for y in range(4)]
    rgba_rows = [bytes(v for x in range(8) for v in ((x * 40) & 0xFF, y * 50, 99, 60 * (x % 5)))
                 for y in range(4)]
    index_rows = [bytes((x + y) % 6 for x in range(8)) for y in range(4)]
    plte = bytes(v for c in range(6) for v in (c * 40, 255 - c * 40, 128))
    rle8 = bytes([3, 1, 0, 3, 2, 3, 4, 0, 2, 5, 0, 0, 0, 2, 1, 1, 8, 5, 0, 1])
    rle4 = bytes([4, 0x12, 0, 3, 0x34, 0x50, 0, 0, 8, 0x21, 0, 1])
    return {
        "png-rgb": image_seed(8, 4, 1, png(8, 4, 2, 8, rgb_rows)),
        "png-rgba-new-transparent": image_seed(8, 4, 2 | 8, png(8, 4, 6, 8, rgba_rows)),
        "png-indexed-8": image_seed(8, 4, 0, png(8, 4, 3, 8, index_rows, plte=plte)),
        "png-indexed-4": image_seed(8, 4, 0, png(8, 4, 3, 4, [b"\x01\x23\x45\x01"] * 4, plte=plte)),
        "png-grey16": image_seed(8, 4, 1 | 4, png(8, 4, 0, 16, [bytes(16)] * 4)),
        "bmp-24": image_seed(8, 4, 2, bmp_any(8, 4, 24, 0, bytes(range(96)))),
        "bmp-16-bitfields": image_seed(8, 4, 1, bmp_any(8, 4, 16, 3, bytes(range(64)),
                                                        masks=struct.pack("<III", 0xF800, 0x07E0, 0x1F))),
        "bmp-1": image_seed(8, 4, 0, bmp_any(8, 4, 1, 0, b"\xA5\0\0\0" * 4, table=grey_table(2))),
        "bmp-rle8": image_seed(8, 4, 0, bmp_any(8, 4, 8, 1, rle8, table=grey_table(6))),
        "bmp-rle4": image_seed(8, 4, 0, bmp_any(8, 4, 4, 2, rle4, table=grey_table(16))),
    }


def hostile_image_import():
    rows16 = [bytes(48)] * 16
    rgb16 = png(16, 16, 2, 8, rows16)
    return {
        "png-claims-65535-squared-with-a-tiny-body": image_seed(16, 16, 1, png(65535, 65535, 2, 8, [b"\0" * 3])),
        "png-idat-cut-short": image_seed(16, 16, 1, rgb16[:-30]),
        "png-header-crc-wrong": image_seed(16, 16, 1, rgb16[:29] + b"\0\0\0\0" + rgb16[33:]),
        "png-indices-past-a-2-entry-palette": image_seed(
            16, 16, 0, png(16, 16, 3, 8, [bytes(range(240, 256))] * 16, plte=b"\1\2\3\4\5\6")),
        "png-grey16-with-trns": image_seed(16, 16, 2 | 8, png(16, 16, 0, 16, [bytes(32)] * 16, trns=b"\0\0")),
        "bmp-rle8-runs-past-the-row-and-a-delta-past-the-end": image_seed(
            4, 2, 0, bmp_any(4, 2, 8, 1, bytes([200, 1, 0, 2, 255, 255, 5, 2, 0, 1]), table=grey_table(4))),
        "bmp-rle4-absolute-run-cut-off": image_seed(
            4, 2, 0, bmp_any(4, 2, 4, 2, bytes([0, 255, 0x12]), table=grey_table(16))),
        "bmp-rle8-without-an-end": image_seed(4, 2, 0, bmp_any(4, 2, 8, 1, bytes([0, 2, 0, 0] * 64), table=grey_table(4))),
        "bmp-rle8-top-down": image_seed(4, 2, 0, bmp_any(4, -2, 8, 1, bytes([8, 1, 0, 1]), table=grey_table(4))),
        "bmp-16-masks-zero": image_seed(4, 2, 1, bmp_any(4, 2, 16, 3, bytes(16), masks=bytes(12))),
        "bmp-32-masks-all-ones": image_seed(4, 2, 2, bmp_any(4, 2, 32, 3, bytes(range(32)),
                                                            masks=b"\xff" * 12, info_size=56)),
        "bmp-1-cut-short": image_seed(64, 64, 0, bmp_any(64, 64, 1, 0, b"\xff" * 20, table=grey_table(2))),
        "bmp-24-height-int32-min": image_seed(4, 2, 1, bmp_any(4, -0x80000000, 24, 0, bytes(24))),
        "bmp-4-table-past-the-end": image_seed(4, 2, 0, bmp_any(4, 2, 4, 0, b"", table=b"")[:-2]),
    }


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--hostile":
        groups = (("directory", hostile_directory()), ("writeback", hostile_writeback()),
                  ("raster-export", hostile_raster_export()), ("image-import", hostile_image_import()))
        out = sys.argv[2]
    elif len(sys.argv) == 2:
        groups = (("directory", directory_seeds()), ("writeback", writeback_seeds()),
                  ("raster-export", raster_export_seeds()), ("image-import", image_import_seeds()))
        out = sys.argv[1]
    else:
        sys.exit(__doc__)
    for target, seeds in groups:
        folder = os.path.join(out, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
