#!/usr/bin/env python3
# WindowShot.py <window id | root> <png> [frame png] -- what the X server shows of a window (or
# of the whole screen) written as an RGB PNG, with nothing but libX11. Prints "width height" of
# the picture, then the box of its lit pixels (any channel above 24) as "x1 y1 x2 y2"
# (inclusive), or "none" when every pixel is dark. Given the game's own frame, a third line
# "fit x y w h diff D bars B": the frame's place when it is scaled whole into the picture,
# centred, keeping its shape; D the mean difference (0 to 255) between the frame and that part
# of the picture, compared as 32 x 24 block averages; B the brightest channel outside it.
import ctypes
import os
import re
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from WindowFrame import read_png  # noqa: E402

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                             ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint),
                             ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint)]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

ZPIXMAP = 2
BRIGHT = re.compile(rb"[\x19-\xff]")  # a channel above 24


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    raw = b"".join(b"\0" + r for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def block_means(pixel, x, y, w, h, columns=32, rows=24, samples=4):
    means = []
    for by in range(rows):
        for bx in range(columns):
            total = [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    px = x + int((bx + (sx + 0.5) / samples) * w / columns)
                    py = y + int((by + (sy + 0.5) / samples) * h / rows)
                    c = pixel(px, py)
                    for k in range(3):
                        total[k] += c[k]
            means.append([t / (samples * samples) for t in total])
    return means


def compare(width, height, rows, frame_path):
    frame = read_png(frame_path)
    if frame is None:
        return None
    fw, fh, channels, frame_rows = frame
    w, h = width, height
    if width * fh > height * fw:
        w = height * fw // fh
    else:
        h = width * fh // fw
    # centred as OpenGL counts, from the bottom: an odd remainder leaves the extra row on top
    x, y = (width - w) // 2, height - h - (height - h) // 2
    shot = block_means(lambda px, py: rows[py][3 * px:3 * px + 3], x, y, w, h)
    own = block_means(lambda px, py: frame_rows[py][channels * px:channels * px + 3], 0, 0, fw, fh)
    diff = sum(abs(a - b) for sa, sb in zip(shot, own) for a, b in zip(sa, sb)) / (3 * len(shot))
    bars = 0
    for py in range(0, height, 4):
        for px in range(0, width, 4):
            if x <= px < x + w and y <= py < y + h:
                continue
            bars = max(bars, max(rows[py][3 * px:3 * px + 3]))
    return "fit %d %d %d %d diff %.1f bars %d" % (x, y, w, h, diff, bars)


def main():
    display = x11.XOpenDisplay(None)
    if not display:
        return 2
    window = x11.XDefaultRootWindow(display) if sys.argv[1] == "root" else int(sys.argv[1], 0)
    root = ctypes.c_ulong()
    x, y = ctypes.c_int(), ctypes.c_int()
    w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    if not x11.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                            ctypes.byref(w), ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth)):
        return 3
    pointer = x11.XGetImage(display, window, 0, 0, w.value, h.value, 0xffffffff, ZPIXMAP)
    if not pointer:
        return 4
    image = ctypes.cast(pointer, ctypes.POINTER(XImage)).contents
    if image.bits_per_pixel != 32:
        return 5
    width, height, stride = image.width, image.height, image.bytes_per_line
    data = ctypes.string_at(image.data, stride * height)
    rows = []
    box = [width, height, -1, -1]
    for row in range(height):
        line = data[row * stride:row * stride + width * 4]
        # 32-bit TrueColor, little end first: blue, green, red, unused
        rgb = bytearray(width * 3)
        rgb[0::3] = line[2::4]
        rgb[1::3] = line[1::4]
        rgb[2::3] = line[0::4]
        rgb = bytes(rgb)
        rows.append(rgb)
        first = BRIGHT.search(rgb)
        if first:
            last = BRIGHT.search(rgb[::-1])
            box[0] = min(box[0], first.start() // 3)
            box[2] = max(box[2], (len(rgb) - 1 - last.start()) // 3)
            box[1] = min(box[1], row)
            box[3] = row
    x11.XCloseDisplay(display)
    write_png(sys.argv[2], width, height, rows)
    print(width, height)
    print("none" if box[2] < 0 else "%d %d %d %d" % tuple(box))
    if len(sys.argv) > 3:
        result = compare(width, height, rows, sys.argv[3])
        if result is None:
            return 6
        print(result)
    return 0


sys.exit(main())
