#!/usr/bin/env python3
"""Draws the game's desktop icon into packaging/icons: a glowing saber spinning over a dark tile.

Run from the repository root: python3 content/tools/icon.py (make_textures.py runs it too).
The picture is a function of the position in the tile, so every size is drawn, not scaled.
"""
import math
import os

from make_textures import mix, smooth, write_png

OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging",
                                    "icons"))
SIZES = (48, 128, 256)

BACK_TOP, BACK_BOTTOM = (0.22, 0.12, 0.42), (0.07, 0.04, 0.16)
BLADE, GLOW, HILT = (0.85, 1.0, 1.0), (0.2, 0.85, 1.0), (0.75, 0.75, 0.8)


def rounded_square(u, v, radius=0.18, soft=0.01):
    # Signed distance to a square of side 0.92 with round corners, centred in the tile.
    half = 0.46
    qx, qy = abs(u - 0.5) - half + radius, abs(v - 0.5) - half + radius
    d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
    return 1 - smooth(-soft, soft, d)


def segment_distance(u, v, ax, ay, bx, by):
    px, py, dx, dy = u - ax, v - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t)


def pixel_at(n):
    def pixel(x, y):
        u, v = (x + 0.5) / n, (y + 0.5) / n
        tile = rounded_square(u, v, soft=1.5 / n)
        color = mix(BACK_TOP, BACK_BOTTOM, v)
        cx, cy = u - 0.5, v - 0.5
        r, ang = math.hypot(cx, cy), math.atan2(cy, cx)
        # The spin: a bright arc that fades behind the blade, like a motion trail.
        trail = (ang + math.pi * 0.25) % (2 * math.pi) / (2 * math.pi)
        ring = 1 - smooth(0.0, 0.035, abs(r - 0.33))
        color = mix(color, GLOW, ring * trail ** 2 * 0.9)
        # The saber across the tile: hilt bottom left, blade to the top right.
        ax, ay, bx, by = 0.27, 0.73, 0.74, 0.26
        d = segment_distance(u, v, ax + 0.1, ay - 0.1, bx, by)
        color = mix(color, GLOW, (1 - smooth(0.0, 0.09, d)) * 0.8)
        color = mix(color, BLADE, 1 - smooth(0.018, 0.03, d))
        hilt = segment_distance(u, v, ax, ay, ax + 0.1, ay - 0.1)
        color = mix(color, HILT, 1 - smooth(0.03, 0.04, hilt))
        return (color[0], color[1], color[2], tile)
    return pixel


def write_all(out=OUT):
    os.makedirs(out, exist_ok=True)
    for n in SIZES:
        write_png(f"boomblade-{n}.png", n, n, pixel_at(n), out=out)


if __name__ == "__main__":
    write_all()
