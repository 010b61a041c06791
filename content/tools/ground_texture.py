"""The arranged ground's texture: one repeat holds 25 × 25 one-unit floor tiles (a plane tiled by
GroundTextureArranger repeats once per 25 world units), soft tiles with darker seams and a light,
fixed per-tile shade so that the floor does not read as a flat grid. Called from make_textures.py.
"""

TILES = 25
PIXELS_PER_TILE = 32
SIZE = TILES * PIXELS_PER_TILE


def _shade(tx, ty):
    # A fixed hash of the tile, 0 … 1: the same every run.
    h = (tx * 73856093) ^ (ty * 19349663)
    return ((h * 2654435761) & 0xFFFF) / 65535.0


def pixel(smooth):
    def at(x, y):
        tx, ty = x // PIXELS_PER_TILE, y // PIXELS_PER_TILE
        u = (x % PIXELS_PER_TILE + 0.5) / PIXELS_PER_TILE
        v = (y % PIXELS_PER_TILE + 0.5) / PIXELS_PER_TILE
        edge = min(u, v, 1 - u, 1 - v)
        seam = 1 - smooth(0.0, 0.06, edge)
        base = 0.9 + 0.08 * _shade(tx, ty) - 0.16 * seam
        return (base, base, base, 1)
    return at


def write(write_png, smooth):
    write_png("ground_field.png", SIZE, SIZE, pixel(smooth))
