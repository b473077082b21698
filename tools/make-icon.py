#!/usr/bin/env python3
"""Draws Kestrin's icon and writes it as a Windows .ico and as PNG files.

The artwork: a kestrel hovering, seen from below, wings spread wide, against
a round patch of sky. It is described below as a few flat-coloured shapes on a
unit square (x to the right, y downwards), painted in order, and rasterised
with supersampling at every size asked for.

    tools/make-icon.py --ico Kestrin.ico --png-dir DIR --png-sizes 48 256

The .ico holds nine images: 48, 32 and 16 pixels, each at 4, 8 and 24 bits
per pixel, in the classic BMP form with an AND mask. The PNGs are RGBA with
smooth edges, named kestrin-<size>.png. Only the standard library is used.
"""

import argparse
import math
import os
import struct
import sys
import zlib

# --- The artwork -------------------------------------------------------------

RIM = (0x1F, 0x3A, 0x5A)
SKY = (0x9C, 0xCF, 0xEE)
RUST = (0xC0, 0x5A, 0x28)
BUFF = (0xEE, 0xB8, 0x7C)
SLATE = (0x5A, 0x6E, 0x8C)
DARK = (0x2A, 0x20, 0x1C)
BEAK = (0xF2, 0xC2, 0x3A)

ARTWORK_COLOURS = [RIM, SKY, RUST, BUFF, SLATE, DARK, BEAK]


def mirrored(points):
    return [(1.0 - x, y) for x, y in points]


LEFT_WING = [(0.46, 0.38), (0.05, 0.27), (0.09, 0.36), (0.22, 0.45), (0.36, 0.51), (0.46, 0.55)]
LEFT_WING_TIP = [(0.05, 0.27), (0.19, 0.31), (0.17, 0.40), (0.09, 0.36)]
TAIL = [(0.44, 0.60), (0.56, 0.60), (0.63, 0.84), (0.50, 0.88), (0.37, 0.84)]
TAIL_BAND = [(0.385, 0.79), (0.615, 0.79), (0.63, 0.84), (0.50, 0.88), (0.37, 0.84)]
BEAK_SHAPE = [(0.47, 0.225), (0.53, 0.225), (0.50, 0.165)]

# (kind, geometry, colour, smallest size in pixels that shows the shape)
SHAPES = [
    ("circle", (0.5, 0.5, 0.48), RIM, 0),
    ("circle", (0.5, 0.5, 0.43), SKY, 0),
    ("polygon", TAIL, SLATE, 0),
    ("polygon", TAIL_BAND, DARK, 32),
    ("polygon", LEFT_WING, RUST, 0),
    ("polygon", mirrored(LEFT_WING), RUST, 0),
    ("polygon", LEFT_WING_TIP, DARK, 24),
    ("polygon", mirrored(LEFT_WING_TIP), DARK, 24),
    ("ellipse", (0.5, 0.49, 0.085, 0.17), BUFF, 0),
    ("circle", (0.5, 0.30, 0.085), SLATE, 0),
    ("polygon", BEAK_SHAPE, BEAK, 32),
]


# --- Rasterising -------------------------------------------------------------

def spans(kind, geometry, y):
    """The x intervals where the shape covers the horizontal line at y."""
    if kind == "circle":
        cx, cy, r = geometry
        kind, geometry = "ellipse", (cx, cy, r, r)
    if kind == "ellipse":
        cx, cy, rx, ry = geometry
        t = 1.0 - ((y - cy) / ry) ** 2
        if t <= 0.0:
            return []
        half = rx * math.sqrt(t)
        return [(cx - half, cx + half)]
    crossings = []
    count = len(geometry)
    for i in range(count):
        (x0, y0), (x1, y1) = geometry[i], geometry[(i + 1) % count]
        if (y0 <= y < y1) or (y1 <= y < y0):
            crossings.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
    crossings.sort()
    return list(zip(crossings[0::2], crossings[1::2]))


def render(size, samples=None):
    """Returns rows of (r, g, b, coverage) with coverage in 0..1."""
    if samples is None:
        samples = 8 if size <= 64 else 4
    grid = size * samples
    shapes = [s for s in SHAPES if size >= s[3]]
    sums = [[[0, 0, 0, 0] for _ in range(size)] for _ in range(size)]
    for sy in range(grid):
        y = (sy + 0.5) / grid
        row = [None] * grid
        for kind, geometry, colour, _ in shapes:
            for x0, x1 in spans(kind, geometry, y):
                first = max(0, math.ceil(x0 * grid - 0.5))
                last = min(grid, math.ceil(x1 * grid - 0.5))
                if last > first:
                    row[first:last] = [colour] * (last - first)
        out = sums[sy // samples]
        for sx, colour in enumerate(row):
            if colour is not None:
                cell = out[sx // samples]
                cell[0] += colour[0]
                cell[1] += colour[1]
                cell[2] += colour[2]
                cell[3] += 1
    full = samples * samples
    image = []
    for row in sums:
        pixels = []
        for r, g, b, n in row:
            if n == 0:
                pixels.append((0, 0, 0, 0.0))
            else:
                pixels.append((round(r / n), round(g / n), round(b / n), n / full))
        image.append(pixels)
    return image


# --- Palettes ------------------------------------------------------------------

def palette_for(bits):
    """Black first (the colour under the AND mask), then the artwork's own
    colours. 4 bits add the halfway blends with the sky (the edges), 8 bits a
    colour cube and greys. Every table is full: 16 or 256 entries."""
    palette = [(0, 0, 0)] + ARTWORK_COLOURS
    if bits == 4:
        palette += [tuple((a + b) // 2 for a, b in zip(SKY, c)) for c in ARTWORK_COLOURS if c != SKY]
        palette += [(0xFF, 0xFF, 0xFF), (0x80, 0x80, 0x80)]
    if bits == 8:
        levels = (0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF)
        cube = [(r, g, b) for r in levels for g in levels for b in levels]
        palette += [c for c in cube if c not in palette]
        grey = 0x08
        while len(palette) < 256:
            if (grey, grey, grey) not in palette:
                palette.append((grey, grey, grey))
            grey += 0x06
    assert len(palette) == 1 << bits
    return palette


def nearest(palette, colour, cache):
    index = cache.get(colour)
    if index is None:
        r, g, b = colour
        index = min(range(len(palette)),
                    key=lambda i: (palette[i][0] - r) ** 2 + (palette[i][1] - g) ** 2 + (palette[i][2] - b) ** 2)
        cache[colour] = index
    return index


# --- .ico ------------------------------------------------------------------------

def padded_row(data):
    return data + b"\0" * (-len(data) % 4)


def pack_bits(values, bits):
    out = bytearray()
    per_byte = 8 // bits
    for i in range(0, len(values), per_byte):
        byte = 0
        for j, value in enumerate(values[i:i + per_byte]):
            byte |= value << (8 - bits * (j + 1))
        out.append(byte)
    return bytes(out)


def ico_image(image, bits):
    """One icon image: BITMAPINFOHEADER, palette, XOR bitmap, AND mask."""
    size = len(image)
    palette = palette_for(bits) if bits <= 8 else None
    cache = {}
    xor_rows = []
    and_rows = []
    for row in reversed(image):  # bitmaps are stored bottom-up
        opaque = [p[3] >= 0.5 for p in row]
        colours = [(p[0], p[1], p[2]) if o else (0, 0, 0) for p, o in zip(row, opaque)]
        if palette is None:
            xor = b"".join(bytes((b, g, r)) for r, g, b in colours)
        else:
            xor = pack_bits([nearest(palette, c, cache) for c in colours], bits)
        xor_rows.append(padded_row(xor))
        and_rows.append(padded_row(pack_bits([0 if o else 1 for o in opaque], 1)))
    pixels = b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, len(pixels), 0, 0, 0, 0)
    colour_table = b"" if palette is None else b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return header + colour_table + pixels


def write_ico(path, sizes=(48, 32, 16), depths=(4, 8, 24)):
    entries = []
    for size in sizes:
        image = render(size)
        for bits in depths:
            entries.append((size, bits, ico_image(image, bits)))
    directory = struct.pack("<HHH", 0, 1, len(entries))
    offset = len(directory) + 16 * len(entries)
    body = b""
    for size, bits, data in entries:
        colour_count = 16 if bits == 4 else 0
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, colour_count, 0, 1, bits,
                                 len(data), offset + len(body))
        body += data
    write_bytes(path, directory + body)


# --- PNG -------------------------------------------------------------------------

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_png(path, size):
    raw = bytearray()
    for row in render(size):
        raw.append(0)  # filter: none
        for r, g, b, coverage in row:
            raw += bytes((r, g, b, round(coverage * 255)))
    data = (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + png_chunk(b"IEND", b""))
    write_bytes(path, data)


def write_bytes(path, data):
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def main(argv):
    parser = argparse.ArgumentParser(description="Draws Kestrin's icon.")
    parser.add_argument("--ico", help="the .ico file to write")
    parser.add_argument("--png-dir", help="the folder for kestrin-<size>.png")
    parser.add_argument("--png-sizes", type=int, nargs="+", default=[48, 256])
    args = parser.parse_args(argv)
    if not args.ico and not args.png_dir:
        parser.error("nothing to write: give --ico and/or --png-dir")
    if args.ico:
        write_ico(args.ico)
    if args.png_dir:
        for size in args.png_sizes:
            write_png(os.path.join(args.png_dir, "kestrin-%d.png" % size), size)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
