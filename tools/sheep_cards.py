#!/usr/bin/env python3
"""Draws the shop's sheep cards from the sheep rig, so a card shows the sheep exactly as it
walks in the levels: the rig's rest pose in the sheep's own skin (wool and face colours and
what it wears), over the card's sky and grass.

Usage: tools/sheep_cards.py [--check] [ASSETS]   (default: the assets/ folder beside tools/)

Writes, for every card of the shop prefab (Home/Shop), the card's own sprite (named as the
sheep, "Cotton Cloud.svg") and its owned look ("ShopOwned1.svg": a golden frame, sun rays and
a tick) into ASSETS/sprites/Shop/. Run it again after a change to the rig or its sprites.
With --check it writes nothing and exits 1 naming each card that is not what the rig draws now.
"""
import json
import math
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
CHECK = "--check" in sys.argv[1:]
ARGS = [a for a in sys.argv[1:] if a != "--check"]
ASSETS = pathlib.Path(ARGS[0]) if ARGS else HERE.parent / "assets"

# The card's sky for each of the sheep's wools: gradient top and bottom, and what is in it.
SKIES = {
    "cloud": ("#bfe6ff", "#7cc3f0", "clouds"),
    "caramel": ("#ffe2b8", "#f2a864", "clouds"),
    "midnight": ("#6b5fa8", "#2f2a5c", "stars"),
}
# A sheep whose name promises stars gets them in a day sky too.
STARRY = {"Starry Puff"}

W, H = 2.4, 2.8  # the card, in sprite units (100 pixels each)
SHEEP_SCALE = 0.68  # rig units to card units
SHEEP_FOOT = (1.02, 2.25)  # where the sheep's feet stand on the card


# --- affine maps as (a, b, c, d, e, f): x' = a x + c y + e, y' = b x + d y + f -------------
def mul(m, n):
    a, b, c, d, e, f = m
    p, q, r, s, t, u = n
    return (a * p + c * q, b * p + d * q, a * r + c * s, b * r + d * s, a * t + c * u + e, b * t + d * u + f)


def trs(pos, rot, scale):
    co, si = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    sx, sy = scale
    return (co * sx, si * sx, -si * sy, co * sy, pos[0], pos[1])


def vec2(v, default):
    if v is None:
        return default
    return (v, v) if isinstance(v, (int, float)) else tuple(v)


# --- colours ---------------------------------------------------------------------------------
NAMED = {"white": "#ffffff", "black": "#000000"}


def rgba(text):
    if isinstance(text, list):
        r, g, b = text[:3]
        return r, g, b, text[3] if len(text) > 3 else 1.0
    text = NAMED.get(text, text)
    h = text.lstrip("#")
    if len(h) == 3:
        h = "".join(ch * 2 for ch in h)
    vals = [int(h[i:i + 2], 16) / 255 for i in range(0, len(h), 2)]
    return vals[0], vals[1], vals[2], vals[3] if len(vals) > 3 else 1.0


def hexa(r, g, b):
    return "#%02x%02x%02x" % tuple(max(0, min(255, round(v * 255))) for v in (r, g, b))


def tinted(svg_colour, tint):
    r, g, b, _ = rgba(svg_colour)
    return hexa(r * tint[0], g * tint[1], b * tint[2])


# --- the rig ---------------------------------------------------------------------------------
def sprite_files():
    files = {}
    for path in (ASSETS / "sprites").rglob("*.svg"):
        files[path.stem] = path
    return files


def figure(rig, skin_name, files, prefix):
    """The SVG of the rig's rest pose in a skin, in rig units with y up (the caller flips)."""
    skin = rig["skins"][skin_name]
    palette = dict(rig["palette"])
    palette.update({k: v for k, v in skin.items() if k != "show"})
    shown = set(skin.get("show", []))
    bones = {}
    for bone in rig["bones"]:
        local = trs(vec2(bone.get("position"), (0, 0)), bone.get("rotation", 0), vec2(bone.get("scale"), (1, 1)))
        parent = bone.get("parent")
        bones[bone["name"]] = mul(bones[parent], local) if parent else local
    defs, body = [], []
    for part in rig["parts"]:
        if not part.get("visible", True) and part["name"] not in shown:
            continue
        colour = part.get("color", "#ffffff")
        tint = rgba(palette[colour]) if isinstance(colour, str) and colour in palette else rgba(colour)
        svg = files[part["sprite"]].read_text()
        root = re.search(r"<svg\b[^>]*>", svg).group(0)
        px, py = map(float, re.search(r'data-pivot="([^"]+)"', root).group(1).split())
        # The sprite's drawing (y down, pivot at the part's origin) into the bone's frame.
        to_part = (1, 0, 0, -1, -px, py)
        place = mul(bones[part["bone"]], mul(trs(vec2(part.get("position"), (0, 0)), part.get("rotation", 0),
                                                 vec2(part.get("scale"), (1, 1))), to_part))
        inner = svg[svg.index(root) + len(root):svg.rindex("</svg>")]
        tag = "%s-%s-" % (prefix, part["name"])
        inner = re.sub(r'id="([^"]+)"', lambda m: 'id="%s%s"' % (tag, m.group(1)), inner)
        inner = re.sub(r'(url\(#|href="#)([^)"]+)', lambda m: m.group(1) + tag + m.group(2), inner)
        inner = re.sub(r'((?:fill|stroke|stop-color)=")(#[0-9a-fA-F]{3,6}|white|black)"',
                       lambda m: m.group(1) + tinted(m.group(2), tint) + '"', inner)
        inner = re.sub(r"<!--.*?-->", "", inner, flags=re.S)
        found = re.search(r"<defs>(.*?)</defs>", inner, re.S)
        if found:
            defs.append(found.group(1).strip())
            inner = inner[:found.start()] + inner[found.end():]
        opacity = ' opacity="%g"' % round(tint[3], 3) if tint[3] < 0.999 else ""
        lines = [l.strip() for l in inner.strip().splitlines() if l.strip()]
        body.append('<g transform="matrix(%s)"%s>' % (" ".join("%.5g" % v for v in place), opacity))
        body += ["  " + l for l in lines]
        body.append("</g>")
    return defs, body


# --- the card --------------------------------------------------------------------------------
def rays(reach=1.12):
    # Short enough to stay on the card (there is no clipping to cut them at its edge).
    out = []
    for i in range(12):
        a0, a1 = math.radians(i * 30), math.radians(i * 30 + 12)
        out.append('<polygon points="1.2,1.3 %.3f,%.3f %.3f,%.3f" fill="#fff7c8" fill-opacity="0.35"/>'
                   % (1.2 + reach * math.cos(a0), 1.3 - reach * math.sin(a0), 1.2 + reach * math.cos(a1),
                      1.3 - reach * math.sin(a1)))
    return out


def card(name, skin_name, rig, files, owned):
    wool = next(k for k, v in rig["skins"].items() if k in SKIES and
                all(rig["skins"][skin_name].get(c) == v.get(c) for c in ("wool", "face")))
    top, bottom, sky = SKIES[wool]
    prefix = "o" if owned else "c"
    defs, sheep = figure(rig, skin_name, files, prefix)
    frame = "#ffd65a" if owned else "#ffffff"
    out = ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %g %g" width="%g" height="%g" data-ppu="100" '
           'data-pivot="%g %g">' % (W, H, W * 100, H * 100, W / 2, H / 2),
           "  <!-- made by tools/sheep_cards.py from the sheep rig: edit the rig, then run it again -->",
           "  <defs>",
           '    <linearGradient id="sky" gradientUnits="userSpaceOnUse" x1="0" y1="0.1" x2="0" y2="2.7">'
           '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>' % (top, bottom),
           '    <linearGradient id="grass" gradientUnits="userSpaceOnUse" x1="0" y1="2.02" x2="0" y2="2.7">'
           '<stop offset="0" stop-color="#8fd867"/><stop offset="1" stop-color="#4e9b3a"/></linearGradient>',
           '    <linearGradient id="tick" gradientUnits="userSpaceOnUse" x1="0" y1="0.05" x2="0" y2="0.5">'
           '<stop offset="0" stop-color="#8ee05a"/><stop offset="1" stop-color="#3f9a34"/></linearGradient>']
    out += ["    " + d for d in defs]
    out.append("  </defs>")
    body = ['<rect x="0.02" y="0.06" width="2.36" height="2.72" rx="0.3" fill="#000000" fill-opacity="0.25"/>',
            '<rect x="0.05" y="0.03" width="2.3" height="2.7" rx="0.28" fill="url(#sky)" stroke="%s" '
            'stroke-width="%s"/>' % (frame, "0.09" if owned else "0.06")]
    if owned:
        body += rays()
    if sky == "stars" or name in STARRY:
        for x, y, r in ((0.35, 0.35, 0.04), (0.7, 0.6, 0.025), (1.3, 0.2, 0.02), (0.5, 1.0, 0.02), (2.05, 0.85, 0.025),
                        (1.75, 0.55, 0.03)):
            body.append('<circle cx="%g" cy="%g" r="%g" fill="#fff6c0"/>' % (x, y, r))
    if sky == "clouds":
        body += ['<ellipse cx="0.55" cy="0.45" rx="0.32" ry="0.12" fill="#ffffff" fill-opacity="0.7"/>',
                 '<ellipse cx="0.78" cy="0.38" rx="0.2" ry="0.12" fill="#ffffff" fill-opacity="0.7"/>']
    body += ['<ellipse cx="1.2" cy="2.38" rx="1.1" ry="0.36" fill="url(#grass)"/>',
             '<ellipse cx="1.2" cy="2.22" rx="0.78" ry="0.1" fill="#2e5a22" fill-opacity="0.3"/>']
    k = SHEEP_SCALE
    body.append('<g transform="matrix(%g 0 0 %g %g %g)">' % (k, -k, SHEEP_FOOT[0], SHEEP_FOOT[1]))
    body += ["  " + l for l in sheep]
    body.append("</g>")
    if owned:
        body += ['<circle cx="2.02" cy="0.3" r="0.27" fill="#2f7a2a"/>',
                 '<circle cx="2.02" cy="0.27" r="0.24" fill="url(#tick)" stroke="#ffffff" stroke-width="0.05"/>',
                 '<polyline points="1.9,0.27 1.99,0.37 2.15,0.16" fill="none" stroke="#ffffff" stroke-width="0.08" '
                 'stroke-linejoin="round" stroke-linecap="round"/>']
    out += ["  " + l for l in body]
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    rig = json.loads((ASSETS / "rigs" / "sheep.json").read_text())
    files = sprite_files()
    shop = json.loads((ASSETS / "prefabs" / "Home" / "Shop.json").read_text())

    def items(node):
        for child in node.get("children", []):
            kinds = {c["type"]: c.get("fields", {}) for c in child.get("components", [])}
            if "SelfController" in kinds:
                yield child["name"], kinds["Image"]["sprite"]
            yield from items(child)

    folder = ASSETS / "sprites" / "Shop"
    stale = []
    for number, name in items(shop["object"]):
        skin = "Sheep" + number
        for path, text in ((folder / (name + ".svg"), card(name, skin, rig, files, owned=False)),
                           (folder / ("ShopOwned%s.svg" % number), card(name, skin, rig, files, owned=True))):
            if CHECK:
                if not path.exists() or path.read_text() != text:
                    stale.append(path.name)
            else:
                path.write_text(text)
                print(path.name)
    if stale:
        print("sheep cards: not what the sheep rig draws now (run tools/sheep_cards.py): " + ", ".join(stale),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
