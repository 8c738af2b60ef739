#!/usr/bin/env python3
"""Turns the sprites of the old JSON sprite files into one SVG file a sprite.

Usage: tools/sprites_json_to_svg.py JSON_FOLDER ASSETS_FOLDER

Each sprite of JSON_FOLDER/*.json becomes ASSETS_FOLDER/sprites/<folder>/<name>.svg. The folder
comes from the JSON file it was in; the level art of several levels goes to the folder of the
one level whose scene or prefabs use it (the art several levels share goes to Scenery). The JSON art is y-up with the origin at the bottom
left of the box; SVG is y-down from the top left, so every y becomes (height - y) and every
rotation changes its sign. Outlines were always drawn with round ends and joins, so the SVG
says so; an opacity is folded into fill-opacity and stroke-opacity, which reads the same in
the game and in any SVG viewer.
"""
import json
import math
import pathlib
import sys
from xml.sax.saxutils import quoteattr

FOLDERS = {
    "home": "Home",
    "levelui": "LevelUI",
    "scenery": "Scenery",
    "sheep": "Sheep",
    "sheep_rig": "Sheep/Rig",
    "sheeplooks": "Sheep/Looks",
    "shop": "Shop",
    "ui": "UI",
}


def num(v):
    v = round(float(v), 6)
    if v == 0:
        v = 0.0
    text = repr(v)
    return text[:-2] if text.endswith(".0") else text


def colour(c):
    """(svg colour, alpha)"""
    if isinstance(c, str):
        h = c.lower()
        alpha = int(h[7:9], 16) / 255 if len(h) == 9 else 1.0
        return h[:7], alpha
    parts = [float(x) for x in c] + [1.0] * (4 - len(c))
    return "rgb(%s, %s, %s)" % tuple(num(p * 255) for p in parts[:3]), parts[3]


class Converter:
    def __init__(self, size, pixels_per_unit):
        self.w, self.h = size
        self.ppu = pixels_per_unit
        self.defs = []
        self.body = []

    def flip(self, p):
        return (p[0], self.h - p[1])

    def rotation_about(self, degrees, centre):
        """The SVG transform of a y-up rotation by `degrees` about the y-up `centre`, and the
        inverse map for points, both in SVG coordinates."""
        cx, cy = self.flip(centre)
        a = math.radians(-degrees)
        c, s = math.cos(a), math.sin(a)

        def undo(p):  # rotate by +degrees (SVG sense: -a) about the centre
            dx, dy = p[0] - cx, p[1] - cy
            return (cx + dx * c + dy * s, cy - dx * s + dy * c)

        return "rotate(%s %s %s)" % (num(-degrees), num(cx), num(cy)), undo

    def paint(self, paint, opacity, undo):
        """Attributes for a fill or stroke: (paint value, opacity)."""
        if isinstance(paint, dict):
            gid = "g%d" % (len(self.defs) + 1)
            stops = sorted(paint["stops"], key=lambda s: s[0])
            stop_xml = []
            for at, c in stops:
                value, alpha = colour(c)
                extra = "" if alpha == 1 else ' stop-opacity="%s"' % num(alpha)
                stop_xml.append('<stop offset="%s" stop-color="%s"%s/>' % (num(at), value, extra))
            if "linear" in paint:
                (x1, y1), (x2, y2) = [undo(self.flip(p)) for p in paint["linear"]]
                head = '<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" y2="%s">' % (
                    gid, num(x1), num(y1), num(x2), num(y2))
                tail = "</linearGradient>"
            else:
                (cx, cy), r = paint["radial"]
                cx, cy = undo(self.flip((cx, cy)))
                head = '<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s">' % (
                    gid, num(cx), num(cy), num(r))
                tail = "</radialGradient>"
            self.defs.append("    " + head + "".join(stop_xml) + tail)
            return "url(#%s)" % gid, opacity
        value, alpha = colour(paint)
        return value, alpha * opacity

    def shape(self, s):
        kind = s["type"]
        opacity = min(max(float(s.get("opacity", 1)), 0.0), 1.0)
        attrs = []
        transform = None
        undo = lambda p: p  # noqa: E731
        rotation = float(s.get("rotation", 0))
        if kind == "circle":
            cx, cy = self.flip(s.get("center", [0, 0]))
            tag = "circle"
            attrs += [("cx", cx), ("cy", cy), ("r", s.get("radius", 1))]
        elif kind == "ellipse":
            cx, cy = self.flip(s.get("center", [0, 0]))
            rx, ry = s.get("radii", [1, 1])
            if "radius" in s and "radii" not in s:
                rx = ry = s["radius"]
            tag = "ellipse"
            attrs += [("cx", cx), ("cy", cy), ("rx", rx), ("ry", ry)]
            if rotation:
                transform, undo = self.rotation_about(rotation, s.get("center", [0, 0]))
        elif kind == "rect":
            cx, cy = self.flip(s.get("center", [0, 0]))
            w, h = s.get("size", [1, 1])
            corner = min(max(float(s.get("corner", 0)), 0.0), w / 2, h / 2)
            tag = "rect"
            attrs += [("x", cx - w / 2), ("y", cy - h / 2), ("width", w), ("height", h)]
            if corner > 0:
                attrs.append(("rx", corner))
            if rotation:
                transform, undo = self.rotation_about(rotation, s.get("center", [0, 0]))
        else:
            closed = kind == "polygon" or s.get("closed", False)
            tag = "polygon" if closed else "polyline"
            pts = " ".join("%s,%s" % (num(x), num(y)) for x, y in (self.flip(p) for p in s["points"]))
            attrs.append(("points", pts))
        out = ["<%s" % tag]
        for k, v in attrs:
            out.append(' %s="%s"' % (k, v if isinstance(v, str) else num(v)))
        if transform:
            out.append(' transform="%s"' % transform)
        fill = s.get("fill")
        filled = fill is not None and (kind != "path" or s.get("closed", False))
        if filled:
            value, alpha = self.paint(fill, opacity, undo)
            out.append(" fill=%s" % quoteattr(value))
            if alpha != 1:
                out.append(' fill-opacity="%s"' % num(alpha))
        else:
            out.append(' fill="none"')
        outline = s.get("outline")
        if outline and float(outline.get("width", 0)) > 0:
            value, alpha = self.paint(outline["color"], opacity, undo)
            out.append(" stroke=%s stroke-width=\"%s\"" % (quoteattr(value), num(outline["width"])))
            if alpha != 1:
                out.append(' stroke-opacity="%s"' % num(alpha))
            out.append(' stroke-linejoin="round" stroke-linecap="round"')
        if s.get("comment"):
            out.append(" data-comment=%s" % quoteattr(str(s["comment"])))
        out.append("/>")
        self.body.append("  " + "".join(out))


def svg(sprite):
    size = sprite["size"]
    ppu = float(sprite.get("pixelsPerUnit", 100))
    pivot = sprite.get("pivot", [0.5, 0.5])
    conv = Converter(size, ppu)
    for s in sprite["shapes"]:
        conv.shape(s)
    w, h = size
    root = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %s %s" width="%s" height="%s" '
            'data-ppu="%s" data-pivot="%s %s"') % (
        num(w), num(h), num(w * ppu), num(h * ppu), num(ppu), num(pivot[0] * w), num((1 - pivot[1]) * h))
    border = sprite.get("border")
    if border and any(b > 0 for b in border):
        left, bottom, right, top = border
        root += ' data-border="%s %s %s %s"' % (num(top), num(right), num(bottom), num(left))
    lines = [root + ">"]
    if conv.defs:
        lines += ["  <defs>"] + conv.defs + ["  </defs>"]
    lines += conv.body
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def level_users(assets, name):
    """The levels whose scene or prefabs name the sprite."""
    needle = json.dumps(name)
    users = set()
    for n in range(1, 21):
        files = [assets / "scenes" / ("Level%d.json" % n)]
        files += sorted((assets / "prefabs" / ("Level%d" % n)).glob("**/*.json"))
        files += sorted((assets / "anims" / ("Level%d" % n)).glob("**/*.json"))
        if any(f.exists() and needle in f.read_text() for f in files):
            users.add("Level%d" % n)
    return users


def main():
    src, assets = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out_root = assets / "sprites"
    count = 0
    for f in sorted(src.glob("*.json")):
        for name, sprite in json.loads(f.read_text())["sprites"].items():
            folder = FOLDERS.get(f.stem)
            if folder is None:
                users = level_users(assets, name)
                folder = users.pop() if len(users) == 1 else "Scenery"
            target = out_root / folder / (name + ".svg")
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(svg(sprite))
            count += 1
    print("%d sprites written under %s" % (count, out_root))


if __name__ == "__main__":
    main()
