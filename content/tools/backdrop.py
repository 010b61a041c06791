"""The backdrop plane under the level: drawn unlit in the colour the scene's sun and sky light would
give it. It is flat and faces up, so lit it is one colour everywhere, and it only shows beyond the
ground's edges; lit, every pixel of it paid for lighting and four shadow-map lookups. mc is
make_content, whose SUN and SUN_ROTATION light the game scene."""
import math


def lit_colour(albedo, light, pitch_degrees):
    """What the renderer's lit shader gives a surface facing straight up: albedo × (the sky
    ambient + the sun's colour × intensity × the cosine of its height)."""
    direct = max(math.sin(math.radians(pitch_degrees)), 0.0)
    return [round(min(a * (s + c * light["intensity"] * direct), 1.0), 4)
            for a, s, c in zip(albedo, light["ambientSky"], light["color"])]


def register(mc):
    m = mc.MATERIALS["backdrop"]
    m["baseColor"] = lit_colour(m["baseColor"][:3], mc.SUN, mc.SUN_ROTATION[0]) + [1]
    m["lit"] = False
