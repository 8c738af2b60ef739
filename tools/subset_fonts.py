#!/usr/bin/python3
"""Cuts the fonts for the texts the game's table holds that Comfortaa cannot draw.

    tools/subset_fonts.py assets/texts/texts.json OUT_DIR

A text is drawn in one face: Comfortaa when it has every letter of the text, else the first
Noto Sans CJK face (Japanese, Korean, Simplified Chinese forms, in the order the text's
language prefers) that has them all; platform/sdl/FontCache picks the same way. So each face
is cut to the letters of the texts that fall to it, regular and bold, and written to OUT_DIR
as NotoSansCJK{JP,KR,SC}-{Regular,Bold}.otf. The places "{0}" count as the digits the game
puts there. A face no text falls to is still written, with the space alone, so that the set of
files does not change with the table.
"""
import json
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

COMFORTAA = "/usr/share/fonts/truetype/comfortaa/Comfortaa-{}.ttf"
CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-{}.ttc"
FACES = {"JP": 0, "KR": 1, "SC": 2}  # their place in Debian's collection
# The faces each language tries, in order (the same table as FontCache::facesFor).
ORDER = {"ja": ["JP", "SC", "KR"], "ko": ["KR", "JP", "SC"]}
DEFAULT_ORDER = ["SC", "JP", "KR"]
# What the game puts into a text's "{0}" places: numbers (a sheep's name is a text of its own).
FILLED = "0123456789"


def filled(text):
    return re.sub(r"\{[0-9]{1,2}\}", FILLED, text)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: subset_fonts.py TEXTS_JSON OUT_DIR")
    table, out = sys.argv[1], sys.argv[2]
    with open(table, encoding="utf-8") as f:
        texts = json.load(f)["texts"]
    os.makedirs(out, exist_ok=True)
    for weight in ("Regular", "Bold"):
        comfortaa = set(TTFont(COMFORTAA.format(weight)).getBestCmap())
        collection = TTCollection(CJK.format(weight))
        cmaps = {face: set(collection.fonts[i].getBestCmap()) for face, i in FACES.items()}
        wanted = {face: {0x20} for face in FACES}
        for by_language in texts.values():
            for language, text in by_language.items():
                points = {ord(c) for c in filled(text)}
                if points <= comfortaa:
                    continue
                for face in ORDER.get(language, DEFAULT_ORDER):
                    if points <= cmaps[face]:
                        wanted[face] |= points
                        break
        for face, index in FACES.items():
            options = subset.Options()
            options.font_number = index
            options.notdef_outline = True
            font = subset.load_font(CJK.format(weight), options)
            subsetter = subset.Subsetter(options)
            subsetter.populate(unicodes=sorted(wanted[face]))
            subsetter.subset(font)
            path = os.path.join(out, "NotoSansCJK{}-{}.otf".format(face, weight))
            subset.save_font(font, path + ".part", options)
            os.replace(path + ".part", path)


if __name__ == "__main__":
    main()
