#!/usr/bin/env python3
"""A 960 x 540 contact sheet of one level: up to nine 1920 x 1080 screenshots, three a row.

Usage: tools/level_sheet.py OUT.png SHOT.png [SHOT.png ...]
Each shot is shrunk to 320 x 180 and placed left to right, top to bottom.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from contact_sheet import CELL_H, CELL_W, shrink, write_png  # noqa: E402
from image_diff import read_png  # noqa: E402


def main(argv):
    if len(argv) < 2 or len(argv) > 10:
        print(__doc__.strip())
        return 2
    sheet = bytearray(960 * 540 * 3)
    for i, shot in enumerate(argv[1:]):
        width, _, channels, px = read_png(shot)
        cell = shrink(width, channels, px)
        row, col = divmod(i, 3)
        for y in range(CELL_H):
            dst = ((row * CELL_H + y) * 960 + col * CELL_W) * 3
            sheet[dst:dst + CELL_W * 3] = cell[y * CELL_W * 3:(y + 1) * CELL_W * 3]
    write_png(argv[0], 960, 540, sheet)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
