#!/usr/bin/env python3
"""Makes the pictures under docs/ that tools/docs_pictures.txt lists from a folder of shots.

Usage: tools/docs_pictures.py SHOTS_DIR DOCS_DIR
One shot is boxed down to a 960 x 540 copy; several make a 960 x 540 contact sheet, three a
row (tools/level_sheet.py). Exit 1 when a listed shot is missing.
"""
import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from contact_sheet import write_png  # noqa: E402
from image_diff import read_png  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent


def half(path):
    width, height, channels, px = read_png(path)
    w, h = width // 2, height // 2
    out = bytearray(w * h * 3)
    stride = width * channels
    for y in range(h):
        a = px[2 * y * stride:(2 * y + 1) * stride]
        b = px[(2 * y + 1) * stride:(2 * y + 2) * stride]
        col = [p + q for p, q in zip(a, b)]
        for x in range(w):
            for c in range(3):
                i = 2 * x * channels + c
                out[(y * w + x) * 3 + c] = (col[i] + col[i + channels] + 2) // 4
    return w, h, out


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip())
        return 2
    shots, docs = pathlib.Path(argv[0]), pathlib.Path(argv[1])
    missing = False
    for line in (HERE / "docs_pictures.txt").read_text().splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        picture, *names = line.split()
        files = [shots / (n + ".png") for n in names]
        absent = [f.name for f in files if not f.exists()]
        if absent:
            print("docs pictures: %s needs %s" % (picture, ", ".join(absent)), file=sys.stderr)
            missing = True
            continue
        if len(files) == 1:
            w, h, px = half(files[0])
            write_png(str(docs / picture), w, h, px)
        else:
            subprocess.run([sys.executable, str(HERE / "level_sheet.py"), str(docs / picture)] + [str(f) for f in files],
                           check=True)
        print("docs/%s" % picture)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
