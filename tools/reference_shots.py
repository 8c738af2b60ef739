#!/usr/bin/env python3
"""Holds the look of the game against reference screenshots, so that a change to it is made on
purpose.

Usage:
  tools/reference_shots.py check  WOOLLY_TEST REFDIR [--assets DIR] [--only NAME ...]
  tools/reference_shots.py update WOOLLY_TEST REFDIR

The shots are taken by the runner scripts of tools/shots/ (the same ones the pictures under
docs/ come from). Each is boxed down to 480 x 270 (the mean of every 4 x 4 pixels) and compared
with REFDIR/NAME.png. A shot fails when more than 0.2 % of its pixels differ by more than 24 in
some channel, or when the mean difference is above 1.0 (antialiasing and rounding stay far
below both; a sprite moved by a tenth of a unit does not). On a failure the boxed shot and a
picture of the difference are left in a folder named on standard error. `update` writes the
references anew from the current game. Exit 1 when a shot fails, 2 on a usage error.
"""
import os
import pathlib
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from image_diff import read_png  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
SHOTS = {"level1": "level1", "level4": "level4", "home": "home", "shop": "shop", "ui_clear": "popups"}
BOX = 4
FAR, MOST_FAR, MOST_MEAN = 24, 0.002, 1.0


def boxed(path):
    width, height, channels, data = read_png(path)
    w, h = width // BOX, height // BOX
    stride = width * channels
    out = bytearray()
    for by in range(h):
        rows = [data[(by * BOX + k) * stride:(by * BOX + k + 1) * stride] for k in range(BOX)]
        column = [sum(v) for v in zip(*rows)]
        for bx in range(w):
            base = bx * BOX * channels
            for c in range(3):
                total = sum(column[base + k * channels + c] for k in range(BOX))
                out.append((total + BOX * BOX // 2) // (BOX * BOX))
    return w, h, bytes(out)


def write_png(path, w, h, rgb):
    raw = b"".join(b"\x00" + rgb[y * w * 3:(y + 1) * w * 3] for y in range(h))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    pathlib.Path(path).write_bytes(png)


def take(woolly, names, out, assets):
    scripts = sorted({SHOTS[n] for n in names})
    for script in scripts:
        text = (HERE / "shots" / (script + ".txt")).read_text().replace("$OUT", str(out))
        args = []
        for line in text.splitlines():
            if line.startswith("# args: "):
                args = line[len("# args: "):].split()
        with tempfile.TemporaryDirectory() as data:
            script_file = pathlib.Path(data) / "script.txt"
            script_file.write_text(text)
            extra = ["--assets", assets] if assets else []
            run = subprocess.run([woolly, "--headless", "--data-dir", data, "--script", str(script_file)] +
                                 extra + args, capture_output=True, text=True)
            if run.returncode != 0:
                sys.stderr.write("reference shots: %s.txt failed: %s" % (script, run.stderr))
                return False
    return True


def main(argv):
    if len(argv) < 3 or argv[0] not in ("check", "update"):
        print(__doc__.strip())
        return 2
    mode, woolly, refdir = argv[0], argv[1], pathlib.Path(argv[2])
    rest = argv[3:]
    assets = None
    if "--assets" in rest:
        assets = rest[rest.index("--assets") + 1]
    names = rest[rest.index("--only") + 1:] if "--only" in rest else sorted(SHOTS)
    unknown = [n for n in names if n not in SHOTS]
    if unknown:
        print("reference shots: no shot named %s" % ", ".join(unknown), file=sys.stderr)
        return 2
    work = pathlib.Path(tempfile.mkdtemp(prefix="reference-shots-"))
    if not take(woolly, names, work, assets):
        return 1
    if mode == "update":
        refdir.mkdir(parents=True, exist_ok=True)
        for n in names:
            w, h, rgb = boxed(work / (n + ".png"))
            write_png(refdir / (n + ".png"), w, h, rgb)
            print("%s.png written" % n)
        return 0
    failed = []
    for n in names:
        w, h, rgb = boxed(work / (n + ".png"))
        rw, rh, rc, ref = read_png(refdir / (n + ".png"))
        if (rw, rh) != (w, h):
            failed.append("%s: size %dx%d against the reference's %dx%d" % (n, w, h, rw, rh))
            continue
        ref = bytes(v for i, v in enumerate(ref) if rc == 3 or i % 4 != 3)
        diff = bytearray()
        far, total = 0, 0
        for i in range(0, len(rgb), 3):
            d = max(abs(rgb[i + c] - ref[i + c]) for c in range(3))
            total += sum(abs(rgb[i + c] - ref[i + c]) for c in range(3))
            far += d > FAR
            diff += bytes([min(255, d * 8)] * 3)
        share, mean = far / (w * h), total / (w * h * 3)
        line = "%s: %.2f %% of pixels far off, mean difference %.3f" % (n, 100 * share, mean)
        print(line)
        if share > MOST_FAR or mean > MOST_MEAN:
            write_png(work / (n + "-boxed.png"), w, h, rgb)
            write_png(work / (n + "-diff.png"), w, h, bytes(diff))
            failed.append(line)
    if failed:
        sys.stderr.write("reference shots differ (see %s):\n  %s\n" % (work, "\n  ".join(failed)))
        return 1
    for f in work.iterdir():
        f.unlink()
    work.rmdir()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
