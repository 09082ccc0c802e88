#!/usr/bin/env python3
"""Writes a ZQM file of COUNT side x side textures (one by default) with a
patterned palette and pixels, for the whole-program timings.
Usage: make-zqm.py OUT.zqm SIDE [COUNT]"""
import struct
import sys


def main():
    out, side = sys.argv[1], int(sys.argv[2])
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    row = bytes(range(256)) * (side // 256 + 1)
    pixels = b"".join(row[y % 256:y % 256 + side] for y in range(side))
    with open(out, "wb") as f:
        f.write(bytes(16) + bytes([count]) + bytes(7))
        for k in range(count):
            name = b"big" if count == 1 else b"tex%03d" % k
            f.write(struct.pack("<ii", side, side) + name.ljust(31, b"\0") + b"\0")
            f.write(bytes((i * 7 + k) & 0xFF for i in range(768)))
            f.write(pixels)
            f.write(bytes(4))


if __name__ == "__main__":
    main()
