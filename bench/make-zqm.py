#!/usr/bin/env python3
"""Writes a ZQM file of one side x side texture with a patterned palette and
pixels, for the whole-program timings. Usage: make-zqm.py OUT.zqm SIDE"""
import struct
import sys


def main():
    out, side = sys.argv[1], int(sys.argv[2])
    with open(out, "wb") as f:
        f.write(bytes(16) + bytes([1]) + bytes(7))
        f.write(struct.pack("<ii", side, side) + b"big".ljust(31, b"\0") + b"\0")
        f.write(bytes((i * 7) & 0xFF for i in range(768)))
        row = bytes(range(256)) * (side // 256 + 1)
        for y in range(side):
            f.write(row[y % 256:y % 256 + side])
        f.write(bytes(4))


if __name__ == "__main__":
    main()
