#!/usr/bin/env python3
"""Pictures every stop after a continue by video against the same stop as the sheep first
reached it, for the levels with more than one stop.

Usage:
  tools/continued_stops.py shoot WOOLLY OUTDIR [--assets DIR]
      Plays each level of 5 to 20 headless: every stop is reached by choosing right at the
      ones before and pictured 1.25 s after the halt (OUTDIR/first-PHASE.png); every stop but
      the first is then failed, continued by a video and pictured 1.25 s after the sheep
      stands there again (OUTDIR/continued-PHASE.png).
  tools/continued_stops.py sheets FIRST_DIR BEFORE_DIR AFTER_DIR OUT_PREFIX
      960 x 540 sheets OUT_PREFIX-1.png, -2.png, ...: per stop, the first arrival (from
      FIRST_DIR), the continue of BEFORE_DIR and the continue of AFTER_DIR, 160 x 90 each;
      two stops a row, six rows a sheet.
"""
import json
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from contact_sheet import paste, shrink, write_png  # noqa: E402
from image_diff import read_png  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent


def stops_of(assets, level):
    scene = json.loads((assets / "scenes" / f"Level{level}.json").read_text())
    for obj in scene["objects"]:
        if obj.get("tag") == "Level":
            return [child["name"] for child in obj.get("children", [])]
    return []


def scripts_for(level, stops, out):
    """Two runs: the first arrivals choosing right all the way, then the continues (a level
    loaded again in the same run would start at its last stop)."""
    head = ["pref set DefaultPref int 1", "pref set CurrentSheep string Sheep1", f"load Level{level}"]

    def halt(stop):
        return [f"until stop phase={stop} within 40", "wait 1.25"]

    first = list(head)
    for stop in stops:
        first += halt(stop) + [f"screenshot {out}/first-{stop}.png", "choose right"]
    again = head + halt(stops[0]) + ["choose right"]
    for stop in stops[1:]:
        again += halt(stop) + ["choose wrong", "until ui name=continue shown=true within 20", "tap ContinueBtn",
                               f"until scene name=Level{level} within 10", f"until stop phase={stop} within 1",
                               "wait 1.25", f"screenshot {out}/continued-{stop}.png", "choose right"]
    return ["\n".join(first) + "\n", "\n".join(again) + "\n"]


def shoot(woolly, out, assets):
    out.mkdir(parents=True, exist_ok=True)
    for level in range(5, 21):
        stops = stops_of(assets, level)
        if len(stops) < 2:
            continue
        for text in scripts_for(level, stops, out.resolve()):
            with tempfile.TemporaryDirectory() as data:
                script = pathlib.Path(data) / "script.txt"
                script.write_text(text)
                args = [woolly, "--headless", "--data-dir", data, "--script", str(script)]
                if assets_given:
                    args += ["--assets", str(assets)]
                done = subprocess.run(args, capture_output=True, text=True)
                if done.returncode != 0:
                    raise SystemExit(f"Level{level}: {done.stderr.strip()}")
        print(f"Level{level}: {', '.join(stops[1:])}")


def sheets(first, before, after, prefix):
    names = sorted((p.name[len("continued-"):-4] for p in after.glob("continued-*.png")),
                   key=lambda s: [int(x) for x in s.split(".")])
    per_sheet = 12
    for page in range(0, len(names), per_sheet):
        sheet = bytearray(960 * 540 * 3)
        for i, stop in enumerate(names[page:page + per_sheet]):
            row, half = divmod(i, 2)
            shots = (first / f"first-{stop}.png", before / f"continued-{stop}.png", after / f"continued-{stop}.png")
            for col, shot in enumerate(shots):
                width, _, channels, px = read_png(shot)
                paste(sheet, shrink(width, channels, px, 12), 160, 90, half * 480 + col * 160, row * 90)
        out = f"{prefix}-{page // per_sheet + 1}.png"
        write_png(out, 960, 540, sheet)
        print(out)


if __name__ == "__main__":
    argv = sys.argv[1:]
    if len(argv) >= 3 and argv[0] == "shoot":
        assets_given = "--assets" in argv
        assets = pathlib.Path(argv[argv.index("--assets") + 1]) if assets_given else HERE.parent / "assets"
        shoot(argv[1], pathlib.Path(argv[2]), assets)
    elif len(argv) == 5 and argv[0] == "sheets":
        sheets(pathlib.Path(argv[1]), pathlib.Path(argv[2]), pathlib.Path(argv[3]), argv[4])
    else:
        print(__doc__.strip())
        sys.exit(2)
