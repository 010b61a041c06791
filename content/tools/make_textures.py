#!/usr/bin/env python3
"""Draws the game's small textures (PNG, RGBA) into content/textures.

Run from the repository root: python3 content/tools/make_textures.py [--out=DIR]
(--out=DIR stands in for the content folder, for comparing against the committed files: the
textures go to DIR/textures and the desktop icon to DIR/../packaging/icons.)
Only the standard library is used; the images are drawn from simple shapes so that they can be
re-made and tuned here instead of being edited by hand.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "textures")


def write_png(name, w, h, pixel, out=None):
    """pixel(x, y) -> (r, g, b, a) in 0..1; y = 0 is the first row of the file."""
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            r, g, b, a = pixel(x, y)
            rows += bytes(int(max(0.0, min(1.0, c)) * 255 + 0.5) for c in (r, g, b, a))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(out or OUT, name), "wb") as f:
        f.write(png)


def smooth(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def ground(x, y):
    # One floor repeat: two by two soft tiles with darker seams (the material tiles it).
    n = 64
    u, v = ((x + 0.5) / n * 2) % 1.0, ((y + 0.5) / n * 2) % 1.0
    edge = min(u, v, 1 - u, 1 - v)
    seam = 1 - smooth(0.0, 0.05, edge)
    alt = ((x * 2 // n) + (y * 2 // n)) % 2
    base = 0.9 if alt else 0.98
    base -= 0.16 * seam
    return (base, base, base, 1)


# The game camera looks down on the enemies, so the features sit high on the head.
EYE_V, MOUTH_V = 0.66, 0.47


def face(kind):
    # Faces are drawn for a sphere head: u runs round the head with the front (+Z) at u = 0.25,
    # and the first row of the file is the bottom of the sphere (v = 0).
    def pixel(x, y):
        w, h = 128, 64
        u, v = (x + 0.5) / w, (y + 0.5) / h
        du = (u - 0.25) * 4.0  # about -1..1 across the front half
        col = (1, 1, 1, 1)
        ink = (0.1, 0.08, 0.12, 1)
        def dot(cx, cy, rx, ry):
            d = math.hypot((du - cx) / rx, (v - cy) / ry)
            return 1 - smooth(0.85, 1.0, d)
        eyes = max(dot(-0.3, EYE_V, 0.12, 0.09), dot(0.3, EYE_V, 0.12, 0.09))
        if kind == "damaged":
            # crossed-out eyes
            eyes = 0
            for sx in (-0.28, 0.28):
                a = abs((du - sx) - (v - EYE_V) * 1.3)
                b = abs((du - sx) + (v - EYE_V) * 1.3)
                inside = abs(du - sx) < 0.13 and abs(v - EYE_V) < 0.1
                if inside:
                    eyes = max(eyes, 1 - smooth(0.02, 0.04, min(a, b)))
        mouth = 0.0
        if kind == "happy":
            # a smile: arc opening upwards
            d = math.hypot(du / 0.34, (v - MOUTH_V - 0.1) / 0.16)
            if v < MOUTH_V + 0.1:
                mouth = 1 - smooth(0.0, 0.12, abs(d - 1.0))
        elif kind == "unhappy":
            # an angry, open mouth and brows
            d = math.hypot(du / 0.28, (v - MOUTH_V) / 0.09)
            mouth = 1 - smooth(0.85, 1.0, d)
            for sx, sgn in ((-0.28, 1), (0.28, -1)):
                along = (du - sx)
                line = abs((v - EYE_V - 0.12) + sgn * along * 0.35)
                if abs(along) < 0.16:
                    mouth = max(mouth, 1 - smooth(0.012, 0.025, line))
        else:
            d = math.hypot(du / 0.13, (v - MOUTH_V) / 0.08)
            mouth = 1 - smooth(0.85, 1.0, d)
        a = max(eyes, mouth)
        return mix(col, ink, a)
    return pixel


def ring(inner, outer, soft=0.03):
    def pixel(x, y):
        n = 128
        d = math.hypot((x + 0.5) / n - 0.5, (y + 0.5) / n - 0.5) * 2
        a = smooth(inner - soft, inner, d) * (1 - smooth(outer - soft, outer, d))
        return (1, 1, 1, a)
    return pixel


def star(x, y):
    # A five-pointed star, point up in the picture, white with a soft edge.
    n = 128
    px, py = (x + 0.5) / n - 0.5, 0.5 - (y + 0.5) / n - 0.03
    ang = math.atan2(px, py)
    r = math.hypot(px, py)
    k = (ang % (2 * math.pi / 5)) / (2 * math.pi / 5)
    # distance to the star's edge along this direction, between outer point and inner notch
    outer, inner = 0.47, 0.2
    t = abs(k - 0.5) * 2  # 1 at the points, 0 at the notches
    edge = inner + (outer - inner) * t ** 1.6
    a = 1 - smooth(edge - 0.02, edge, r)
    # gold, lighter towards the centre; the result screen dims the stars not awarded by colour
    glow = 1 - smooth(0.0, edge, r) * 0.25
    return (1.0, 0.8 * glow + 0.1, 0.2 * glow, a)


def coin(x, y):
    n = 64
    d = math.hypot((x + 0.5) / n - 0.5, (y + 0.5) / n - 0.5) * 2
    rim = smooth(0.7, 0.76, d)
    a = 1 - smooth(0.94, 1.0, d)
    shade = 1 - 0.25 * rim
    return (1.0 * shade, 0.82 * shade, 0.25 * shade, a)


def arrow(x, y):
    # The finish-line pointer: a chevron pointing to the top of the picture (+V).
    n = 64
    u, v = (x + 0.5) / n, 1 - (y + 0.5) / n
    cx = abs(u - 0.5)
    head = v > 0.45 and cx < (1.0 - v) * 0.9
    shaft = v <= 0.5 and cx < 0.14 and v > 0.05
    return (1, 1, 1, 1.0 if (head or shaft) else 0.0)


def softdot(x, y):
    n = 32
    d = math.hypot((x + 0.5) / n - 0.5, (y + 0.5) / n - 0.5) * 2
    a = (1 - smooth(0.0, 1.0, d)) ** 1.5
    return (1, 1, 1, a)


def checker(x, y):
    # The finish line's flag pattern: two by two squares, dark and white.
    return (0.12, 0.1, 0.2, 1) if ((x // 8) + (y // 8)) % 2 else (1, 1, 1, 1)


def square(x, y):
    return (1, 1, 1, 1)


if __name__ == "__main__":
    import sys
    import icon  # the desktop icon (packaging/icons), drawn with the same tools
    icons = icon.OUT
    for a in sys.argv[1:]:
        if a.startswith("--out="):
            OUT = os.path.join(os.path.abspath(a[len("--out="):]), "textures")
            icons = os.path.join(os.path.abspath(a[len("--out="):]), "..", "packaging", "icons")
    os.makedirs(OUT, exist_ok=True)
    write_png("ground_tile.png", 64, 64, ground)
    import ground_texture  # the arranged ground planes' texture
    ground_texture.write(write_png, smooth)
    write_png("face_happy.png", 128, 64, face("happy"))
    write_png("face_unhappy.png", 128, 64, face("unhappy"))
    write_png("face_damaged.png", 128, 64, face("damaged"))
    write_png("ring.png", 128, 128, ring(0.78, 0.98))
    write_png("circle.png", 128, 128, ring(-1.0, 0.98))
    write_png("star.png", 128, 128, star)
    write_png("coin.png", 64, 64, coin)
    write_png("arrow.png", 64, 64, arrow)
    write_png("spark.png", 32, 32, softdot)
    write_png("confetti.png", 8, 8, square)
    write_png("checker.png", 16, 16, checker)
    icon.write_all(icons)
