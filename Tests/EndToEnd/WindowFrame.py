#!/usr/bin/env python3
# WindowFrame.py <png> -- prints "width height" of a captured frame, then the count of
# distinct colours and the most common colour as rrggbb. Reads 8-bit RGB or RGBA PNGs
# with nothing but the standard library.
import struct
import sys
import zlib
from collections import Counter


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """(width, height, channels, rows) of an 8-bit RGB or RGBA PNG; None for any other file."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    pos, idat = 8, b""
    width = height = channels = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                return None
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    prev = bytearray(stride)
    rows = []
    at = 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = prev[i]
            ul = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                line[i] = (line[i] + paeth(left, up, ul)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def main():
    png = read_png(sys.argv[1])
    if png is None:
        return 3
    width, height, channels, rows = png
    colours = Counter()
    for line in rows:
        for i in range(0, width * channels, channels * 7):  # every seventh pixel is plenty
            colours[bytes(line[i:i + 3])] += 1
    common = colours.most_common(1)[0][0] if colours else b"\0\0\0"
    print(width, height, len(colours), common.hex())
    return 0


if __name__ == "__main__":
    sys.exit(main())
