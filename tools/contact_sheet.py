#!/usr/bin/env python3
"""A 960 x 540 contact sheet of before/after screenshot pairs.

Usage: tools/contact_sheet.py BEFORE_DIR AFTER_DIR OUT.png NAME [NAME [NAME]]
Each row is one screenshot NAME.png (1920 x 1080) shrunk to 320 x 180: before, after, and
where they differ (the largest channel difference in each 6 x 6 block, times 64, white on
black; black everywhere means no difference at all).

       tools/contact_sheet.py --grid OUT.png A.png B.png C.png D.png
Four screenshots (1920 x 1080, or 960 x 540) shrunk to 480 x 270, two by two.

       tools/contact_sheet.py --zoom BEFORE_DIR AFTER_DIR OUT.png NAME@X,Y [NAME@X,Y [NAME@X,Y]]
Up to three close-ups, the 640 x 540 pixels of NAME.png from (X, Y) (from the top left) halved
to 320 x 270: before in the top row, after in the bottom row.
"""
import pathlib
import struct
import sys
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from image_diff import read_png  # noqa: E402

CELL_W, CELL_H, STEP = 320, 180, 6


def shrink(width, channels, px, step=STEP):
    cell_w, cell_h = width // step, len(px) // (width * channels) // step
    out = bytearray(cell_w * cell_h * 3)
    stride = width * channels
    for cy in range(cell_h):
        rows = [px[(cy * step + k) * stride:(cy * step + k + 1) * stride] for k in range(step)]
        for cx in range(cell_w):
            for ch in range(3):
                total = 0
                for row in rows:
                    base = cx * step * channels + ch
                    total += sum(row[base:base + step * channels:channels])
                out[(cy * cell_w + cx) * 3 + ch] = total // (step * step)
    return out


def paste(sheet, cell, cell_w, cell_h, x0, y0):
    for y in range(cell_h):
        dst = ((y0 + y) * 960 + x0) * 3
        sheet[dst:dst + cell_w * 3] = cell[y * cell_w * 3:(y + 1) * cell_w * 3]


def difference(width, channels, a, b):
    out = bytearray(CELL_W * CELL_H * 3)
    stride = width * channels
    for cy in range(CELL_H):
        lo, hi = cy * STEP * stride, (cy + 1) * STEP * stride
        if a[lo:hi] == b[lo:hi]:
            continue
        for cx in range(CELL_W):
            worst = 0
            for k in range(STEP):
                start = (cy * STEP + k) * stride + cx * STEP * channels
                ra, rb = a[start:start + STEP * channels], b[start:start + STEP * channels]
                if ra != rb:
                    worst = max(worst, max(abs(p - q) for p, q in zip(ra, rb)))
            v = min(255, worst * 64)
            out[(cy * CELL_W + cx) * 3:(cy * CELL_W + cx) * 3 + 3] = bytes((v, v, v))
    return out


def write_png(path, width, height, rgb):
    raw = b"".join(b"\x00" + bytes(rgb[y * width * 3:(y + 1) * width * 3]) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    pathlib.Path(path).write_bytes(data)


def close_up(path, x0, y0):
    width, height, channels, px = read_png(path)
    if not (0 <= x0 <= width - 640 and 0 <= y0 <= height - 540):
        raise SystemExit("contact sheet: %s@%d,%d reaches outside the %d x %d shot" % (path, x0, y0, width, height))
    stride = width * channels
    crop = b"".join(px[(y0 + y) * stride + x0 * channels:(y0 + y) * stride + (x0 + 640) * channels] for y in range(540))
    return shrink(640, channels, crop, 2)


def zoom(before, after, out, close_ups):
    sheet = bytearray(960 * 540 * 3)
    for col, close_up_at in enumerate(close_ups):
        name, _, at = close_up_at.partition("@")
        x0, y0 = (int(v) for v in at.split(","))
        for row, folder in enumerate((before, after)):
            paste(sheet, close_up(folder / (name + ".png"), x0, y0), 320, 270, col * 320, row * 270)
    write_png(out, 960, 540, sheet)


def main(argv):
    if 5 <= len(argv) <= 7 and argv[0] == "--zoom":
        zoom(pathlib.Path(argv[1]), pathlib.Path(argv[2]), argv[3], argv[4:])
        return 0
    if len(argv) == 6 and argv[0] == "--grid":
        sheet = bytearray(960 * 540 * 3)
        for i, name in enumerate(argv[2:]):
            w, _, c, px = read_png(name)
            paste(sheet, shrink(w, c, px, w // 480), 480, 270, 480 * (i % 2), 270 * (i // 2))
        write_png(argv[1], 960, 540, sheet)
        return 0
    if len(argv) < 4:
        print(__doc__.strip())
        return 2
    before, after, out, names = pathlib.Path(argv[0]), pathlib.Path(argv[1]), argv[2], argv[3:6]
    sheet = bytearray(960 * 540 * 3)
    for row, name in enumerate(names):
        wa, _, ca, a = read_png(before / (name + ".png"))
        _, _, _, b = read_png(after / (name + ".png"))
        cells = [shrink(wa, ca, a), shrink(wa, ca, b), difference(wa, ca, a, b)]
        for col, cell in enumerate(cells):
            paste(sheet, cell, CELL_W, CELL_H, col * CELL_W, row * CELL_H)
    write_png(out, 960, 540, sheet)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
