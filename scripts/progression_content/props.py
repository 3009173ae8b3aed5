# The ten accessory models, built from primitives, placed on the head (the head's centre is
# the origin; its top is at about y 0.27, its face towards +z).
def part(name, mesh, mat, pos, scale, rot=None, shadow=False):
    o = {"name": name, "position": list(pos), "scale": list(scale),
         "components": {"MeshRenderer": {"mesh": mesh, "materials": [mat], "castShadow": shadow}}}
    if rot:
        o["rotation"] = list(rot)
    return o

def prop(name, parts):
    return {"name": name, "active": False, "children": parts}

def accessories():
    import math
    halo = [part("Bead%d" % i, "sphere", "AccGold",
                 (math.cos(i * math.pi / 5) * 0.24, 0.6, math.sin(i * math.pi / 5) * 0.24),
                 (0.09, 0.06, 0.09)) for i in range(10)]
    petals = [part("Petal%d" % i, "sphere", "AccPink",
                   (0.22 + math.cos(i * 2 * math.pi / 5) * 0.07, 0.3 + math.sin(i * 2 * math.pi / 5) * 0.07, 0.08),
                   (0.08, 0.08, 0.04)) for i in range(5)]
    return [
        prop("PartyHat", [
            part("Cone", "cone", "AccRed", (0, 0.47, 0), (0.36, 0.42, 0.36)),
            part("Stripe", "cylinder", "AccYellow", (0, 0.37, 0), (0.28, 0.02, 0.28)),
            part("Pompom", "sphere", "White", (0, 0.69, 0), (0.12, 0.12, 0.12))]),
        prop("TopHat", [
            part("Brim", "cylinder", "AccBlack", (0, 0.27, 0), (0.7, 0.015, 0.7)),
            part("Crown", "cylinder", "AccBlack", (0, 0.42, 0), (0.4, 0.15, 0.4)),
            part("Band", "cylinder", "AccRed", (0, 0.31, 0), (0.41, 0.03, 0.41))]),
        prop("Crown", [
            part("Base", "cylinder", "AccGold", (0, 0.32, 0), (0.46, 0.05, 0.46)),
            part("Tip0", "cone", "AccGold", (0, 0.45, 0.17), (0.1, 0.18, 0.1)),
            part("Tip1", "cone", "AccGold", (0.15, 0.45, -0.085), (0.1, 0.18, 0.1)),
            part("Tip2", "cone", "AccGold", (-0.15, 0.45, -0.085), (0.1, 0.18, 0.1)),
            part("Gem", "sphere", "AccGem", (0, 0.32, 0.235), (0.08, 0.08, 0.05))]),
        prop("Horns", [
            part("Left", "cone", "AccIvory", (-0.2, 0.38, 0.02), (0.1, 0.3, 0.1), (0, 0, 25)),
            part("Right", "cone", "AccIvory", (0.2, 0.38, 0.02), (0.1, 0.3, 0.1), (0, 0, -25))]),
        prop("Sunglasses", [
            part("LensL", "cylinder", "AccBlack", (-0.17, 0.21, 0.27), (0.2, 0.015, 0.16), (90, 0, 0)),
            part("LensR", "cylinder", "AccBlack", (0.17, 0.21, 0.27), (0.2, 0.015, 0.16), (90, 0, 0)),
            part("Bridge", "box", "AccBlack", (0, 0.23, 0.28), (0.12, 0.03, 0.03))]),
        prop("CowboyHat", [
            part("Brim", "cylinder", "AccBrown", (0, 0.28, 0), (0.9, 0.015, 0.9)),
            part("Dome", "sphere", "AccBrown", (0, 0.36, 0), (0.42, 0.28, 0.46)),
            part("Band", "cylinder", "AccBrownDark", (0, 0.32, 0), (0.41, 0.025, 0.45))]),
        prop("Halo", halo),
        prop("Antennae", [
            part("StalkL", "cylinder", "AccBlack", (-0.1, 0.42, -0.02), (0.025, 0.13, 0.025), (0, 0, 18)),
            part("StalkR", "cylinder", "AccBlack", (0.1, 0.42, -0.02), (0.025, 0.13, 0.025), (0, 0, -18)),
            part("BallL", "sphere", "AccPink", (-0.15, 0.56, -0.02), (0.1, 0.1, 0.1)),
            part("BallR", "sphere", "AccPink", (0.15, 0.56, -0.02), (0.1, 0.1, 0.1))]),
        prop("Flower", petals + [part("Heart", "sphere", "AccYellow", (0.22, 0.3, 0.1), (0.07, 0.07, 0.05))]),
        prop("HornedHelmet", [
            part("Dome", "sphere", "AccSteel", (0, 0.3, -0.04), (0.66, 0.3, 0.7)),
            part("Rim", "cylinder", "AccBrown", (0, 0.24, -0.04), (0.64, 0.02, 0.62)),
            part("Left", "cone", "AccIvory", (-0.3, 0.34, 0), (0.09, 0.26, 0.09), (0, 0, 40)),
            part("Right", "cone", "AccIvory", (0.3, 0.34, 0), (0.09, 0.26, 0.09), (0, 0, -40))]),
    ]

MATERIALS = {
    "AccRed": {"color": "#ff4d6d", "glossiness": 0.5},
    "AccYellow": {"color": "#ffd93b", "glossiness": 0.5},
    "AccBlack": {"color": "#2b2d42", "glossiness": 0.7},
    "AccGold": {"color": "#ffc928", "glossiness": 0.95, "emission": "#5a3c00"},
    "AccGem": {"color": "#5ff3ff", "glossiness": 0.95, "emission": "#0b5f6b"},
    "AccIvory": {"color": "#f4ecd8", "glossiness": 0.6},
    "AccBrown": {"color": "#a0642d", "glossiness": 0.3},
    "AccBrownDark": {"color": "#3b2412", "glossiness": 0.3},
    "AccPink": {"color": "#ff5cf4", "glossiness": 0.6, "emission": "#3a0a3a"},
    "AccSteel": {"color": "#b9c2cc", "glossiness": 0.85},
}
