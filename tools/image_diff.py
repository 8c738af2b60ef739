#!/usr/bin/env python3
"""Compares screenshots pixel by pixel.

Usage: tools/image_diff.py BEFORE AFTER [--max N]
  BEFORE and AFTER are two PNG files, or two folders (their PNG files compared by name).
Prints, per pair, the size, the largest difference of any colour channel (0..255), the mean
difference over all channels and how many pixels differ by more than 8 in some channel.
Exit 1 when the sizes differ, a file is missing, or the largest difference is above N
(default 255: report only).

Reads 8-bit RGBA or RGB PNG files without interlacing (what the game writes).
"""
import pathlib
import struct
import sys
import zlib


def _bytewise_add(a, b, mask_low, mask_high):
    """a + b per byte, modulo 256, on big integers holding rows of bytes."""
    return ((a & mask_low) + (b & mask_low)) ^ ((a ^ b) & mask_high)


def read_png(path):
    data = pathlib.Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG file" % path)
    pos, idat, width, height, channels = 8, [], 0, 0, 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour_type not in (2, 6) or interlace:
                raise ValueError("%s: only 8-bit RGB(A) without interlacing" % path)
            channels = 4 if colour_type == 6 else 3
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    n = stride
    mask_low = int.from_bytes(b"\x7f" * n, "big")
    mask_high = int.from_bytes(b"\x80" * n, "big")
    rows = []
    above = bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], raw[start + 1:start + 1 + stride]
        if kind == 0:
            row = line
        elif kind == 2:
            row = _bytewise_add(int.from_bytes(line, "big"), int.from_bytes(above, "big"), mask_low,
                                mask_high).to_bytes(n, "big")
        elif kind == 1:
            # A running sum along the row, one pixel apart, by doubling steps.
            acc = int.from_bytes(line, "big")
            shift = channels * 8
            while shift < n * 8:
                acc = _bytewise_add(acc, (acc >> shift), mask_low, mask_high)
                shift *= 2
            row = acc.to_bytes(n, "big")
        else:
            out = bytearray(line)
            for i in range(stride):
                left = out[i - channels] if i >= channels else 0
                up = above[i]
                ul = above[i - channels] if i >= channels else 0
                if kind == 3:
                    pred = (left + up) // 2
                else:
                    p = left + up - ul
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - ul)
                    pred = left if pa <= pb and pa <= pc else (up if pb <= pc else ul)
                out[i] = (out[i] + pred) & 255
            row = bytes(out)
        rows.append(row)
        above = row
    return width, height, channels, b"".join(rows)


def compare(a_path, b_path):
    wa, ha, ca, a = read_png(a_path)
    wb, hb, cb, b = read_png(b_path)
    if (wa, ha) != (wb, hb):
        return None, "size %dx%d against %dx%d" % (wa, ha, wb, hb)
    if ca != cb:
        return None, "channels %d against %d" % (ca, cb)
    worst, total, differing = 0, 0, 0
    for y in range(ha):
        ra = a[y * wa * ca:(y + 1) * wa * ca]
        rb = b[y * wa * ca:(y + 1) * wa * ca]
        if ra == rb:
            continue
        diffs = [abs(p - q) for p, q in zip(ra, rb)]
        total += sum(diffs)
        worst = max(worst, max(diffs))
        differing += sum(1 for i in range(0, len(diffs), ca) if max(diffs[i:i + ca]) > 8)
    mean = total / (wa * ha * ca)
    return worst, "%dx%d  max %3d  mean %.4f  pixels > 8: %d" % (wa, ha, worst, mean, differing)


def main(argv):
    args = [x for x in argv if not x.startswith("--")]
    limit = 255
    if "--max" in argv:
        limit = int(argv[argv.index("--max") + 1])
        args.remove(str(limit))
    if len(args) != 2:
        print(__doc__.strip())
        return 2
    before, after = pathlib.Path(args[0]), pathlib.Path(args[1])
    pairs = ([(before / f.name, after / f.name) for f in sorted(before.glob("*.png"))]
             if before.is_dir() else [(before, after)])
    failed = False
    for a, b in pairs:
        if not b.exists():
            print("%-22s missing in %s" % (a.name, after))
            failed = True
            continue
        worst, text = compare(a, b)
        print("%-22s %s" % (a.name, text))
        failed |= worst is None or worst > limit
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
