#!/usr/bin/env python3
"""Draws the program's icon, a green cash book with a gold yen coin, and writes res/app.ico:
four sizes (16, 24, 32, 48), each as a 256-colour image and as a 32-bit image with alpha.

Standard library only. Run from anywhere: tools/make-icons.py
"""
import os
import struct

SIZES = (16, 24, 32, 48)
SUBSAMPLES = 4

COVER = (0x2E, 0x7D, 0x32)
SPINE = (0x1B, 0x5E, 0x20)
PAGE = (0xFA, 0xFA, 0xF5)
RULE = (0x42, 0x8F, 0xD6)
COIN = (0xF9, 0xB8, 0x25)
RIM = (0xC1, 0x79, 0x00)
MARK = (0x5D, 0x3A, 0x00)
PALETTE = [COVER, SPINE, PAGE, RULE, COIN, RIM, MARK]


def in_rounded_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def near_segment(x, y, x0, y0, x1, y1, half_width):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    px, py = x0 + t * dx, y0 + t * dy
    return (x - px) ** 2 + (y - py) ** 2 <= half_width ** 2


COIN_X, COIN_Y, COIN_R = 0.70, 0.71, 0.26
YEN_STROKES = [
    (0.60, 0.56, 0.70, 0.70),
    (0.80, 0.56, 0.70, 0.70),
    (0.70, 0.70, 0.70, 0.87),
    (0.61, 0.73, 0.79, 0.73),
    (0.61, 0.80, 0.79, 0.80),
]


def colour_at(x, y):
    """The colour of the topmost shape at a point of the unit square, or None."""
    colour = None
    if in_rounded_rect(x, y, 0.10, 0.06, 0.80, 0.90, 0.07):
        colour = COVER
        if x < 0.21:
            colour = SPINE
    if 0.27 <= x <= 0.74 and 0.14 <= y <= 0.82:
        colour = PAGE
        for rule_y in (0.29, 0.42, 0.55):
            if abs(y - rule_y) <= 0.022 and 0.33 <= x <= 0.68:
                colour = RULE
    d2 = (x - COIN_X) ** 2 + (y - COIN_Y) ** 2
    if d2 <= COIN_R ** 2:
        colour = RIM if d2 > (COIN_R - 0.04) ** 2 else COIN
        if any(near_segment(x, y, *s, 0.028) for s in YEN_STROKES):
            colour = MARK
    return colour


def render(size):
    """Rows top to bottom of (r, g, b, a) pixels, averaged over a grid of samples."""
    rows = []
    n = SUBSAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = hits = 0
            for sy in range(n):
                for sx in range(n):
                    c = colour_at((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    if c:
                        r, g, b, hits = r + c[0], g + c[1], b + c[2], hits + 1
            if hits:
                row.append((r // hits, g // hits, b // hits, 255 * hits // (n * n)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def nearest(pixel):
    return min(range(len(PALETTE)),
               key=lambda i: sum((pixel[k] - PALETTE[i][k]) ** 2 for k in range(3)))


def mask_bits(rows, size):
    """The AND mask, bottom row first: 1 where the pixel is transparent."""
    stride = ((size + 31) // 32) * 4
    out = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] < 128:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def dib(size, bits, palette, pixels):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0,
                         len(palette) if palette else 0, 0)
    return header + b"".join(struct.pack("<BBBB", c[2], c[1], c[0], 0) for c in palette) + pixels


def image_8bit(size, rows):
    palette = PALETTE + [(0, 0, 0)] * (256 - len(PALETTE))
    stride = (size + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, p in enumerate(row):
            line[x] = nearest(p) if p[3] >= 128 else 0
        pixels += line
    return dib(size, 8, palette, bytes(pixels) + mask_bits(rows, size))


def image_32bit(size, rows):
    pixels = b"".join(struct.pack("<BBBB", p[2], p[1], p[0], p[3])
                      for row in reversed(rows) for p in row)
    return dib(size, 32, [], pixels + mask_bits(rows, size))


def icon_file(images):
    """images: (size, bits, data) in directory order."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, bits, data in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, bits, len(data),
                               offset)
        blobs += data
        offset += len(data)
    return out + entries + blobs


def main():
    images = []
    for size in SIZES:
        rows = render(size)
        images.append((size, 8, image_8bit(size, rows)))
        images.append((size, 32, image_32bit(size, rows)))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "app.ico")
    with open(path, "wb") as f:
        f.write(icon_file(images))
    print("wrote %s (%d images)" % (os.path.normpath(path), len(images)))


if __name__ == "__main__":
    main()
