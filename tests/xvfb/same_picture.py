#!/usr/bin/env python3
"""Compares the game's screenshot (PNG, 8-bit RGBA) with a window's picture (PNG, 8-bit RGB, as
xwd_to_png.py writes it), colour channel by channel. Prints where they first differ and how
many pixels do; exit status 0 when every pixel is the same."""
import struct
import sys
import zlib


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def read_png(path):
    data = open(path, "rb").read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                sys.exit(f"{path}: only 8-bit RGB or RGBA is read")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride = zlib.decompress(idat), width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
            line[i] = (line[i] + (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 255
        rows.append(bytes(line))
        prev = line
    rgb = [bytes(r[i] for i in range(len(r)) if i % channels < 3) for r in rows]
    return width, height, rgb


def main(shot, window):
    w1, h1, a = read_png(shot)
    w2, h2, b = read_png(window)
    if (w1, h1) != (w2, h2):
        sys.exit(f"sizes differ: {w1}x{h1} and {w2}x{h2}")
    differing, first = 0, None
    for y in range(h1):
        if a[y] == b[y]:
            continue
        for x in range(w1):
            if a[y][3 * x:3 * x + 3] != b[y][3 * x:3 * x + 3]:
                differing += 1
                first = first or (x, y, a[y][3 * x:3 * x + 3].hex(), b[y][3 * x:3 * x + 3].hex())
    if differing:
        print(f"{differing} pixels differ; the first at {first[:2]}: {first[2]} and {first[3]}")
        return 1
    print(f"the same picture: {w1}x{h1}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
