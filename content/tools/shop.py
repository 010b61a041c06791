"""The shop: the two catalogues (saber looks and outfits), the tile template, the shop panel over the
main menu, the shop button on the menu, and the look components on the saber and the character.

make_content builds the scene; dress_scene adds these parts to it. The catalogues are the one place
where the looks and their prices live: the first item of each is the free default (today's look),
and the prices rise with the rank, as `boomblade validate` checks.
"""

SABERS_FILE = "shop/catalogue.sabers.json"
OUTFITS_FILE = "shop/catalogue.outfits.json"
TILE_FILE = "prefabs/ShopTile.prefab.json"


def saber(id_, name, price, blade, glow, trail, width, hilt, hilt_length=1.0):
    return {"id": id_, "name": name, "price": price, "bladeColor": blade, "glowColor": glow,
            "trailColor": trail, "trailWidth": width, "hiltColor": hilt, "hiltLength": hilt_length}


SABERS = [
    saber("cyan", "Cyan Ray", 0, [0.85, 1, 1, 1], [0.2, 0.8, 1, 0.5], [0.15, 0.8, 1, 0.85], 0.3, [0.25, 0.25, 0.3, 1]),
    saber("ember", "Ember", 100, [1, 0.9, 0.75, 1], [1, 0.45, 0.1, 0.55], [1, 0.5, 0.15, 0.85], 0.3,
          [0.35, 0.2, 0.15, 1]),
    saber("toxic", "Toxic", 200, [0.9, 1, 0.8, 1], [0.35, 1, 0.2, 0.5], [0.4, 1, 0.25, 0.85], 0.35,
          [0.2, 0.3, 0.2, 1]),
    saber("violet", "Violet Storm", 350, [0.95, 0.85, 1, 1], [0.65, 0.3, 1, 0.55], [0.7, 0.35, 1, 0.85], 0.4,
          [0.3, 0.22, 0.4, 1], 1.2),
    saber("gold", "Gold Rush", 500, [1, 0.97, 0.8, 1], [1, 0.8, 0.2, 0.55], [1, 0.8, 0.25, 0.85], 0.4,
          [0.75, 0.55, 0.15, 1]),
    saber("crimson", "Crimson Fang", 750, [1, 0.8, 0.8, 1], [1, 0.12, 0.15, 0.6], [1, 0.15, 0.2, 0.9], 0.45,
          [0.15, 0.12, 0.14, 1], 1.5),
    saber("frost", "Frost Bite", 1000, [1, 1, 1, 1], [0.7, 0.9, 1, 0.6], [0.85, 0.95, 1, 0.9], 0.6,
          [0.75, 0.82, 0.9, 1], 1.3),
    saber("void", "Void Edge", 1500, [0.25, 0.1, 0.35, 1], [0.85, 0.2, 1, 0.65], [0.6, 0.1, 0.9, 0.9], 0.7,
          [0.08, 0.06, 0.1, 1], 1.8),
]

SKIN = [1.0, 0.8, 0.62, 1]


def piece(limb, mesh, position, scale, color, rotation=None):
    p = {"limb": limb, "mesh": "builtin:" + mesh, "position": position, "scale": scale, "color": color}
    if rotation:
        p["rotation"] = rotation
    return p


def outfit(id_, name, price, shirt, pants, attachments=(), skin=SKIN):
    return {"id": id_, "name": name, "price": price, "shirtColor": shirt, "pantsColor": pants,
            "skinColor": skin, "attachments": list(attachments)}


# Placements are in the limb's own space: the head box spans y 0.03 … 0.37 and z ±0.17 (the face is
# at +z); the torso box spans y 0.03 … 0.58 and z ±0.15.
OUTFITS = [
    outfit("classic", "Classic", 0, [0.2, 0.55, 0.95, 1], [0.18, 0.2, 0.32, 1]),
    outfit("sporty", "Sporty", 150, [0.95, 0.25, 0.3, 1], [0.95, 0.95, 0.98, 1], [
        piece("Head", "box", [0, 0.3, 0], [0.37, 0.06, 0.37], [1, 1, 1, 1]),
        piece("HandL", "box", [0, 0.06, 0], [0.17, 0.06, 0.17], [1, 1, 1, 1]),
        piece("HandR", "box", [0, 0.06, 0], [0.17, 0.06, 0.17], [1, 1, 1, 1])]),
    outfit("ninja", "Ninja", 300, [0.12, 0.12, 0.16, 1], [0.1, 0.1, 0.13, 1], [
        piece("Head", "box", [0, 0.3, 0], [0.37, 0.07, 0.37], [0.9, 0.12, 0.15, 1]),
        piece("Head", "box", [0, 0.3, -0.24], [0.05, 0.05, 0.16], [0.9, 0.12, 0.15, 1], [20, 0, 0]),
        piece("Head", "box", [0, 0.13, 0.172], [0.35, 0.14, 0.02], [0.12, 0.12, 0.16, 1])]),
    outfit("pirate", "Pirate", 600, [0.95, 0.93, 0.85, 1], [0.35, 0.22, 0.12, 1], [
        piece("Head", "cylinder", [0, 0.39, 0], [0.56, 0.02, 0.56], [0.1, 0.1, 0.12, 1]),
        piece("Head", "cylinder", [0, 0.46, 0], [0.34, 0.07, 0.34], [0.1, 0.1, 0.12, 1]),
        piece("Head", "box", [0.07, 0.24, 0.175], [0.09, 0.09, 0.02], [0.08, 0.08, 0.1, 1]),
        piece("Torso", "box", [0, 0.05, 0], [0.52, 0.08, 0.32], [0.8, 0.15, 0.15, 1])]),
    outfit("knight", "Knight", 900, [0.62, 0.65, 0.72, 1], [0.42, 0.44, 0.5, 1], [
        piece("Head", "box", [0, 0.21, 0], [0.38, 0.38, 0.38], [0.7, 0.73, 0.8, 1]),
        piece("Head", "box", [0, 0.24, 0.19], [0.3, 0.05, 0.02], [0.1, 0.1, 0.14, 1]),
        piece("Head", "cone", [0, 0.5, -0.05], [0.08, 0.22, 0.22], [0.9, 0.15, 0.2, 1]),
        piece("ArmL", "sphere", [0, -0.02, 0], [0.24, 0.2, 0.24], [0.7, 0.73, 0.8, 1]),
        piece("ArmR", "sphere", [0, -0.02, 0], [0.24, 0.2, 0.24], [0.7, 0.73, 0.8, 1])]),
    outfit("wizard", "Wizard", 1300, [0.4, 0.22, 0.7, 1], [0.3, 0.16, 0.52, 1], [
        piece("Head", "cone", [0, 0.6, 0], [0.44, 0.5, 0.44], [0.35, 0.2, 0.65, 1]),
        piece("Head", "cylinder", [0, 0.37, 0], [0.6, 0.02, 0.6], [0.35, 0.2, 0.65, 1]),
        piece("Head", "cone", [0, 0.02, 0.14], [0.3, 0.3, 0.12], [0.95, 0.95, 0.95, 1], [180, 0, 0])]),
    outfit("royal", "Royal", 1800, [0.85, 0.15, 0.25, 1], [0.95, 0.85, 0.55, 1], [
        piece("Head", "cylinder", [0, 0.42, 0], [0.32, 0.05, 0.32], [1, 0.8, 0.2, 1]),
        piece("Head", "cone", [-0.1, 0.5, 0], [0.07, 0.12, 0.07], [1, 0.8, 0.2, 1]),
        piece("Head", "cone", [0, 0.52, 0], [0.08, 0.14, 0.08], [1, 0.8, 0.2, 1]),
        piece("Head", "cone", [0.1, 0.5, 0], [0.07, 0.12, 0.07], [1, 0.8, 0.2, 1]),
        piece("Torso", "box", [0, 0.25, -0.17], [0.5, 0.62, 0.03], [0.55, 0.1, 0.75, 1], [8, 0, 0])]),
]


def files(mc):
    return {SABERS_FILE: {"items": SABERS}, OUTFITS_FILE: {"items": OUTFITS}, TILE_FILE: tile(mc)}


def tile(mc):
    return {"root": mc.obj("ShopTile", [
        mc.rt((0.5, 0), pivot=(0.5, 0), size=(230, 230)), mc.image(mc.DARK, radius=26, raycast=True),
        {"type": "Button", "onClick": [{"target": mc.ref("ShopTile"), "action": "SelectItem"}]},
        {"type": "ShopItemButton", "swatch": mc.ref("ShopTile/Swatch", "Image"),
         "accent": mc.ref("ShopTile/Accent", "Image"), "frame": mc.ref("ShopTile/Frame", "Image"),
         "nameText": mc.ref("ShopTile/Name", "Text"), "priceText": mc.ref("ShopTile/Price", "Text")}],
        children=[
            mc.obj("Frame", [mc.rt((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, 0), size=(-40, 10)),
                             mc.image([0, 0, 0, 0], radius=5)]),
            mc.obj("Swatch", [mc.rt((0.5, 0), pivot=(0.5, 0), pos=(0, 18), size=(50, 86)),
                              mc.image(mc.WHITE, radius=25)]),
            mc.obj("Accent", [mc.rt((0.5, 0), pivot=(0.5, 0), pos=(0, 106), size=(30, 30)),
                              mc.image(mc.WHITE, radius=8)]),
            mc.label("Name", "", 32, mc.rt((0.5, 0), pivot=(0.5, 0), pos=(0, 140), size=(214, 42))),
            mc.label("Price", "", 32, mc.rt((0.5, 0), pivot=(0.5, 0), pos=(0, 180), size=(214, 38)),
                     color=mc.GOLD),
        ])}


def small_button(mc, name, caption, action, rect, color, size=52):
    return mc.obj(name, [rect, mc.image(color, radius=int(rect["sizeDelta"][1] / 2), raycast=True),
                         {"type": "Button", "onClick": [{"target": mc.ref("Shop"), "action": action}]}],
                  children=[mc.label("Text", caption, size, mc.stretch())])


def panel(mc):
    p = "Canvas/ShopPanel"
    header = mc.obj("Header", [mc.rt((0, 0), (1, 0), pivot=(0.5, 0), size=(0, 170)), mc.image(mc.DARK)], children=[
        mc.label("Title", "SHOP", 96, mc.rt((0, 0.5), pivot=(0, 0.5), pos=(48, 0), size=(500, 130))),
        mc.obj("Coins", [mc.rt((1, 0.5), pivot=(1, 0.5), pos=(-36, 0), size=(290, 100)),
                         mc.image([0.1, 0.08, 0.2, 0.9], radius=50)],
               children=[mc.obj("Icon", [mc.rt((0, 0.5), pivot=(0, 0.5), pos=(14, 0), size=(72, 72)),
                                         mc.image(mc.WHITE, "textures/coin.png")]),
                         mc.label("Text", "0", 56, mc.rt((0, 0), (1, 1), pivot=(0, 0.5), pos=(40, 0),
                                                         size=(-100, 0)))]),
    ])
    sheet_top = 1158
    sheet = mc.obj("Sheet", [mc.rt((0, 0), (1, 0), pivot=(0.5, 0), pos=(0, sheet_top), size=(0, 1920 - sheet_top)),
                             mc.image([0.12, 0.08, 0.25, 1], radius=40)], children=[
        small_button(mc, "SabersTab", "SABERS", "ShowSabers", mc.rt((0.5, 0), pivot=(0.5, 0), pos=(-215, 24),
                                                                   size=(400, 90)), mc.GOLD),
        small_button(mc, "OutfitsTab", "OUTFITS", "ShowOutfits", mc.rt((0.5, 0), pivot=(0.5, 0), pos=(215, 24),
                                                                      size=(400, 90)), mc.DARK),
        mc.obj("SaberGrid", [mc.rt((0.5, 0), pivot=(0.5, 0), pos=(0, 130), size=(1000, 478))]),
        mc.obj("OutfitGrid", [mc.rt((0.5, 0), pivot=(0.5, 0), pos=(0, 130), size=(1000, 478))], active=False),
        small_button(mc, "ShopClose", "BACK", "CloseShop", mc.rt((0.5, 0), pivot=(0.5, 0), pos=(-300, 628),
                                                                size=(320, 110)), [0.85, 0.3, 0.4, 1], 60),
        small_button(mc, "ShopAction", "EQUIPPED", "BuyOrEquip", mc.rt((0.5, 0), pivot=(0.5, 0), pos=(170, 628),
                                                                      size=(560, 110)), [0.3, 0.8, 0.45, 1], 60),
    ])
    name = mc.label("ItemName", "", 72, mc.rt((0.5, 0), pivot=(0.5, 0), pos=(0, 190), size=(1000, 100)),
                    color=mc.INK)
    # White on a dark outline: the message reads over the light floor and the walls behind it.
    message = mc.label("Message", "", 48, mc.rt((0.5, 0), pivot=(0.5, 0), pos=(0, 300), size=(1000, 70)),
                       color=[1, 1, 1, 1])
    message["components"][1].update(outlineColor=[0.1, 0.07, 0.22, 0.95], outlineWidth=6)
    # The panel takes every touch the buttons do not, so that no touch in the shop reaches the
    # joystick and starts the play.
    return mc.obj("ShopPanel", [mc.stretch(), mc.image([0, 0, 0, 0], raycast=True), {"type": "TouchBlocker"}],
                  children=[header, name, message, sheet], active=False), p


def shop_object(mc, p):
    sheet = p + "/Sheet"
    return mc.obj("Shop", [{
        "type": "Shop", "sabers": SABERS_FILE, "outfits": OUTFITS_FILE,
        "saberLook": mc.ref(mc.SABER_PATH, "SaberLook"), "outfitLook": mc.ref("Player/Character", "OutfitLook"),
        # The start hint's text is switched off, not its object: its animator would restart.
        "panel": mc.ref(p), "hiddenWhileOpen": [mc.ref("Canvas/MainMenu"), mc.ref("Canvas/CoinsBar")],
        "mutedWhileOpen": [mc.ref("Canvas/StartHint", "Text")],
        "tileTemplate": mc.tmpl(TILE_FILE), "saberGrid": mc.ref(sheet + "/SaberGrid"),
        "outfitGrid": mc.ref(sheet + "/OutfitGrid"), "columns": 4, "tileSize": [215, 230], "tileGap": [12, 18],
        "saberTab": mc.ref(sheet + "/SabersTab", "Image"), "outfitTab": mc.ref(sheet + "/OutfitsTab", "Image"),
        "coinText": mc.ref(p + "/Header/Coins/Text", "Text"), "itemNameText": mc.ref(p + "/ItemName", "Text"),
        "actionText": mc.ref(sheet + "/ShopAction/Text", "Text"),
        "actionImage": mc.ref(sheet + "/ShopAction", "Image"), "messageText": mc.ref(p + "/Message", "Text")}])


def menu_button(mc):
    # Low in the middle, under the start hints and clear of the corner buttons.
    return mc.obj("ShopButton", [mc.rt((0.5, 1), pivot=(0.5, 1), pos=(0, -70), size=(380, 120)),
                                 mc.image([0.3, 0.8, 0.45, 1], radius=60, raycast=True),
                                 {"type": "Button", "onClick": [{"target": mc.ref("Shop"), "action": "OpenShop"}]}],
                  children=[mc.label("Text", "SHOP", 64, mc.stretch())])


def dress_saber(mc, player):
    s = mc.SABER_PATH
    saber_obj = mc.find(player, "Saber")
    blade = mc.find(saber_obj, "Blade")
    # A ribbon behind the blade's tip (the blade object's scale carries it out as the blade grows).
    blade.setdefault("children", []).append(mc.obj("Tip", [
        {"type": "TrailRenderer", "time": 0.22, "startWidth": 0.3, "endWidth": 0.0, "minVertexDistance": 0.15,
         "emitting": False, "startColor": [0.15, 0.8, 1, 0.85], "endColor": [0.15, 0.8, 1, 0]}],
        position=[0, 0.1, 0]))
    saber_obj["components"].append({
        "type": "SaberLook", "catalogue": SABERS_FILE,
        "blade": mc.ref(s + "/Whirl/Blade/Core", "MeshRenderer"),
        "glows": [mc.ref(s + "/Whirl/Blade/Halo", "MeshRenderer"), mc.ref(s + "/Whirl/Glow", "MeshRenderer")],
        "hilt": mc.ref(s + "/Whirl/Hilt", "MeshRenderer"),
        "weaponTrail": mc.ref(s + "/Whirl/Blade", "WeaponTrail"),
        "tipTrail": mc.ref(s + "/Whirl/Blade/Tip", "TrailRenderer"),
        "chargingParticles": mc.ref(s + "/Whirl/Charge", "ParticleSystem"),
        "rangeRing": mc.ref("Player/RangeCircle/Ring", "MeshRenderer"),
        "rangeRenderers": [mc.ref("Player/RangeCircle/%s/Ring" % c["name"], "MeshRenderer")
                           for c in mc.find(player, "RangeCircle").get("children", []) if c["name"] != "Ring"]})


def dress_character(mc, player):
    character = mc.find(player, "Character")
    base = "Player/Character/"
    parts = {"shirt": ["Hips/Torso/TorsoMesh", "Hips/Torso/ArmL/ArmLMesh", "Hips/Torso/ArmR/ArmRMesh"],
             "pants": ["Hips/HipsMesh", "Hips/LegL/LegLMesh", "Hips/LegR/LegRMesh"],
             "skin": ["Hips/Torso/Head/HeadMesh", "Hips/Torso/ArmL/HandL/HandLMesh",
                      "Hips/Torso/ArmR/HandR/HandRMesh"]}
    look = {"type": "OutfitLook", "catalogue": OUTFITS_FILE}
    for key, paths in parts.items():
        look[key] = [mc.ref(base + path, "SkinnedMeshRenderer") for path in paths]
    character.setdefault("components", []).append(look)


def dress_scene(mc, scene):
    objects = scene["objects"]
    player = next(o for o in objects if o.get("name") == "Player")
    dress_saber(mc, player)
    dress_character(mc, player)
    canvas = next(o for o in objects if o.get("name") == "Canvas")
    menu = next(c for c in canvas["children"] if c.get("name") == "MainMenu")
    menu["children"].append(menu_button(mc))
    shop_panel, path = panel(mc)
    canvas["children"].append(shop_panel)
    objects.append(shop_object(mc, path))
    return scene
