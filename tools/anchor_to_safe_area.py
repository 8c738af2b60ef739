#!/usr/bin/env python3
"""Re-anchors the UI of screen canvases to the nearest edge of the screen.

Screen canvases lay out inside the safe area (the screen above the banner strip, inside a
notch's margins). UI that was placed from the bottom-left corner of a full 1920 x 1080 canvas
is re-anchored once, by where it sits: a thing in the top third keeps its distance from the
top, one in the bottom third from the bottom, one in the middle from the middle (and the same
across). Rectangles that stretch over the whole canvas (pop-up roots, dims) and fixed
full-screen panels become stretching containers, and their children are re-anchored the same
way. Anything already anchored elsewhere is left as it is.

Usage: tools/anchor_to_safe_area.py FILE.json ...   (rewrites the files in place)
"""
import json
import re
import sys

W, H = 1920.0, 1080.0


def component(obj, kind):
    for c in obj.get("components", []):
        if c.get("type") == kind:
            return c
    return None


def is_screen_canvas(obj):
    c = component(obj, "Canvas")
    return c is not None and c.get("fields", {}).get("renderMode", "screen") == "screen"


def third(v, span):
    return 0.0 if v < span / 3 else (1.0 if v > 2 * span / 3 else 0.5)


def number(v):
    return int(v) if float(v).is_integer() else round(v, 3)


def reanchor_children(obj, changed):
    for child in obj.get("children", []):
        rect = component(child, "UIRect")
        if rect is None:
            continue
        f = rect.setdefault("fields", {})
        amin = f.get("anchorMin", [0.5, 0.5])
        amax = f.get("anchorMax", [0.5, 0.5])
        pos = f.get("anchoredPosition", [0, 0])
        size = f.get("sizeDelta", [0, 0])
        if amin == [0, 0] and amax == [1, 1] and pos == [0, 0] and size == [0, 0]:
            reanchor_children(child, changed)
        elif amin == [0, 0] and amax == [0, 0] and size == [W, H] and pos == [W / 2, H / 2]:
            f.update(anchorMin=[0, 0], anchorMax=[1, 1], anchoredPosition=[0, 0], sizeDelta=[0, 0])
            changed.append(child.get("name", "?"))
            reanchor_children(child, changed)
        elif amin == [0, 0] and amax == [0, 0]:
            ax, ay = third(pos[0], W), third(pos[1], H)
            if (ax, ay) == (0.0, 0.0):
                continue
            f["anchorMin"] = [number(ax), number(ay)]
            f["anchorMax"] = [number(ax), number(ay)]
            f["anchoredPosition"] = [number(pos[0] - ax * W), number(pos[1] - ay * H)]
            changed.append(child.get("name", "?"))


def walk(obj, changed):
    if is_screen_canvas(obj):
        reanchor_children(obj, changed)
    for child in obj.get("children", []):
        walk(child, changed)


def dump(value, indent, inline_scalars, depth=0):
    """JSON in the file's own layout: its indent, and lists of plain values on one line where
    the file writes them so."""
    pad, inner = " " * (indent * depth), " " * (indent * (depth + 1))
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f"{inner}{json.dumps(k)}: {dump(v, indent, inline_scalars, depth + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if inline_scalars and all(not isinstance(v, (dict, list)) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        items = [inner + dump(v, indent, inline_scalars, depth + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value)


def layout_of(text):
    second = text.splitlines()[1] if "\n" in text else ""
    indent = len(second) - len(second.lstrip(" ")) or 2
    inline = re.search(r"\[-?[0-9.]+, -?[0-9.]+", text) is not None
    return indent, inline


def main(paths):
    for path in paths:
        with open(path) as f:
            text = f.read()
        data = json.loads(text)
        indent, inline = layout_of(text)
        changed = []
        for root in data.get("objects", []) + ([data["object"]] if "object" in data else []):
            walk(root, changed)
        if changed:
            with open(path, "w") as f:
                f.write(dump(data, indent, inline) + "\n")
            print(f"{path}: {len(changed)} re-anchored")


if __name__ == "__main__":
    main(sys.argv[1:])
