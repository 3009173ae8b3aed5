#!/usr/bin/env python3
"""Writes the templates and scenes of the staged levels (poles, ladders, gates and bridges,
finish lines, the giant figure) into content/. Run from the repository root; the output is
committed, so the game never runs this."""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
GROUND = 11
WALKWAY = 17  # bridges and decks the snake rides on but the crowd's navigation leaves out
CROWD_PIECES = 14
GROUND_MASK = (1 << GROUND) | (1 << WALKWAY)


def write(rel, data):
    path = os.path.join(ROOT, rel)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def mesh(kind, mat, shadow=True, **extra):
    r = {"mesh": kind, "materials": mat if isinstance(mat, list) else [mat]}
    if not shadow:
        r["castShadow"] = False
    r.update(extra)
    return {"MeshRenderer": r}


def obj(name, pos=(0, 0, 0), scale=None, comps=None, children=None, **keys):
    o = {"name": name, "position": list(pos)}
    if scale is not None:
        o["scale"] = list(scale)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    o.update(keys)
    return o


def particles(color, loop=False, burst=30, rate=0, size=0.2, speed=4, life=0.8, play=False,
              gravity=0.6, spread=180, maxp=60, duration=0.4):
    return {"ParticleSystem": {"loop": loop, "duration": duration, "burstCount": burst,
                               "emissionRate": rate, "startSpeed": speed, "startSize": size,
                               "startLifetime": life, "gravityModifier": gravity,
                               "spreadAngle": spread, "startColor": color,
                               "playOnAwake": play, "maxParticles": maxp}}


# --- Assets -----------------------------------------------------------------------------------

def assets():
    write("assets/stage_materials.json", {"kind": "material", "assets": {
        "PoleWhite": {"color": "#efe9dc", "glossiness": 0.5},
        "PoleStripe": {"color": "#e0473a", "glossiness": 0.5},
        "StairWood": {"color": "#b77b45", "glossiness": 0.2},
        "DoorWood": {"color": "#7d4b2a", "glossiness": 0.2},
        "DoorFrame": {"color": "#4b3a2e", "glossiness": 0.2},
        "WallBrick": {"color": "#b7664b", "glossiness": 0.1},
        "WallTop": {"color": "#d8c7a8", "glossiness": 0.1},
        "GateBar": {"color": "#f2b632", "glossiness": 0.6, "emission": "#2a1a00"},
        "GatePost": {"color": "#55606e", "glossiness": 0.4},
        "FinishWhite": {"color": "#ffffff", "glossiness": 0.2},
        "FinishBlack": {"color": "#202020", "glossiness": 0.2},
        "FigureCloth": {"color": "#6b5bd2", "glossiness": 0.3},
        "FigureBelt": {"color": "#3b2c1e", "glossiness": 0.3},
        "FigureSkin": {"color": "#f0c29a", "glossiness": 0.3},
        "Blood": {"color": "#c4202c", "glossiness": 0.6},
        "Squeeze": {"color": "#f0c29a", "glossiness": 0.3},
        "SnowGround": {"color": "#e8f1f7", "glossiness": 0.3},
        "SnowDark": {"color": "#cfdde8", "glossiness": 0.3},
        "LavaSea": {"color": "#ff6a1f", "glossiness": 0.8, "emission": "#6b1800"},
        "Basalt": {"color": "#4a4446", "glossiness": 0.2},
        "Sandstone": {"color": "#e2c38b", "glossiness": 0.2},
        "SandDark": {"color": "#cfa96c", "glossiness": 0.2},
    }})
    write("assets/animation/stage_clips.json", {"kind": "animclip", "assets": {
        "DoorOpen": {"length": 0.45, "loop": False, "tracks": [
            {"path": "Hinge", "property": "rotation",
             "keys": [[0, [0, 0, 0]], [0.45, [0, -100, 0]]]}]},
        "FigureStruggle": {"length": 1.0, "loop": True, "tracks": [
            {"path": "Mesh", "property": "rotation",
             "keys": [[0, [0, 0, 0]], [0.25, [0, 0, 5]], [0.75, [0, 0, -5]], [1.0, [0, 0, 0]]]}]},
        # The coil tightens while the player taps and loosens again (played backwards) when
        # the tapping stops.
        "CoilSqueeze": {"length": 2.5, "loop": False, "tracks": [
            {"path": "Coil", "property": "scale",
             "keys": [[0, [1, 1, 1]], [2.5, [0.8, 1.05, 0.8]]]}]},
    }})


# --- Templates --------------------------------------------------------------------------------

def spiral(name, radius, height, turns, steps, mat, size=0.45):
    kids = []
    for i in range(steps):
        a = 2 * math.pi * turns * i / steps
        y = height * i / max(steps - 1, 1)
        kids.append(obj("Step%02d" % i, (radius * math.cos(a), y, radius * math.sin(a)),
                        (size, 0.12, size * 0.7), mesh("box", mat),
                        rotation=[0, -math.degrees(a), 0]))
    return obj(name, children=kids, active=False)


def templates():
    # The climbing pole: its capsule opens with the first stretch cleared; its stairs carry the
    # head up to the deck, whose top ("upper") hands steering back.
    write("templates/ClimbPole.json", {
        "components": {"CapsuleCollider": {"radius": 0.9, "height": 6, "center": [0, 1.5, 0],
                                           "isTrigger": True, "enabled": False},
                       "LadderScript": {"diamondStand": ".", "stairs": "Stairs"}},
        "children": [
            obj("Pole", (0, 1.9, 0), (0.35, 1.9, 0.35), mesh("cylinder", "PoleWhite")),
            obj("Band", (0, 1.2, 0), (0.38, 0.12, 0.38), mesh("cylinder", "PoleStripe")),
            obj("Band", (0, 2.6, 0), (0.38, 0.12, 0.38), mesh("cylinder", "PoleStripe")),
            dict(spiral("Stairs", 1.15, 2.5, 2.2, 18, "StairWood"),
                 components={"ClimbStairs": {"riseSpeed": 1.1, "topHeight": 2.85}}),
            obj("Top", (0, 2.85, 0), tag="upper",
                comps={"BoxCollider": {"size": [3.4, 0.3, 3.4], "isTrigger": True}}),
        ]})

    # The pole of a pole-and-diamond finish, with the diamond on its cap ("End").
    write("templates/DiamondPole.json", {
        "tag": "LevelFinish",
        "components": {"CapsuleCollider": {"radius": 0.9, "height": 7, "center": [0, 2, 0],
                                           "isTrigger": True, "enabled": False},
                       "DiamondScript": {"diamondStand": ".", "stairs": "Stairs"},
                       "OffScreenIndicator": {"enabled": False, "color": [1, 0.85, 0.2, 1]}},
        "children": [
            obj("Pole", (0, 1.8, 0), (0.4, 1.8, 0.4), mesh("cylinder", "PoleWhite")),
            obj("Band", (0, 0.9, 0), (0.43, 0.12, 0.43), mesh("cylinder", "PoleStripe")),
            obj("Band", (0, 2.1, 0), (0.43, 0.12, 0.43), mesh("cylinder", "PoleStripe")),
            obj("Band", (0, 3.2, 0), (0.43, 0.12, 0.43), mesh("cylinder", "PoleStripe")),
            dict(spiral("Stairs", 1.15, 3.0, 2.6, 22, "StairWood"),
                 components={"ClimbStairs": {"riseSpeed": 1.1, "topHeight": 3.4}}),
            obj("Cap", (0, 3.7, 0), (3.2, 0.2, 3.2), tag="End",
                comps=dict(mesh("cylinder", "GateBar"), **{"BoxCollider": {}})),
            obj("Gem", (0, 3.85, 0), tag="Diamond", comps={"Animator": {"clip": "Spin"}},
                children=[obj("Model", children=[
                    obj("Top", (0, 0.75, 0), (0.8, 0.3, 0.8), mesh("cone", "Diamond")),
                    obj("Bottom", (0, 0.35, 0), (0.8, 0.5, 0.8), mesh("cone", "Diamond"),
                        rotation=[180, 0, 0])])]),
        ]})

    # An automatic ladder against a wall, behind four doors, with its ride over the wall.
    doors = []
    for i, x in enumerate([-0.9, -0.3, 0.3, 0.9]):
        doors.append(obj("Door%d" % i, (x - 0.3, 0, -1.3),
                         comps={"Animator": {"clip": "DoorOpen", "enabled": False}},
                         children=[obj("Hinge", children=[
                             obj("Leaf", (0.3, 0.8, 0), (0.58, 1.6, 0.08),
                                 mesh("box", "DoorWood"))])]))
    points = [(0, 0.3, -0.5), (0, 2.7, -0.25), (0, 2.7, 1.3), (0, 0.3, 2.6), (0, 0.3, 3.6)]
    rungs = [obj("Rung%d" % i, (0, 0.3 + 0.35 * i, -0.12), (1.4, 0.07, 0.07),
                 mesh("box", "StairWood")) for i in range(7)]
    write("templates/AutoLadder.json", {
        "components": {"BoxCollider": {"size": [2.6, 2.2, 1.2], "center": [0, 1.1, -0.7]},
                       "ladderAutoScript": {"wP": "Path", "colls": ".", "animParent": "Doors"}},
        "children": [
            obj("RailL", (-0.7, 1.2, -0.12), (0.1, 2.4, 0.1), mesh("box", "StairWood")),
            obj("RailR", (0.7, 1.2, -0.12), (0.1, 2.4, 0.1), mesh("box", "StairWood")),
            obj("Rungs", children=rungs),
            obj("FrameL", (-1.3, 0.9, -1.3), (0.12, 1.8, 0.12), mesh("box", "DoorFrame")),
            obj("FrameR", (1.3, 0.9, -1.3), (0.12, 1.8, 0.12), mesh("box", "DoorFrame")),
            obj("Doors", children=doors),
            obj("Path", comps={"WayPoint": {"waypointHolder": "Path/Points", "isLadderLevel": True,
                                            "speed": 4, "enabled": False}},
                children=[obj("Points", children=[obj("P%d" % i, p)
                                                  for i, p in enumerate(points)])]),
        ]})

    # A gate across a bridge: five bars that sink into the deck when it opens.
    bars = [obj("Bar%d" % i, (x, 0.35, 0), (0.3, 0.7, 0.3),
                dict(mesh("box", "GateBar"), **{"BoxCollider": {}}))
            for i, x in enumerate([-1.2, -0.6, 0, 0.6, 1.2])]
    write("templates/Gate.json", {"components": {"bridge": {}}, "children": bars})

    # The finish line: a chequered strip with a trigger across the way.
    squares = []
    for i in range(10):
        for j in range(2):
            squares.append(obj("Sq%d_%d" % (i, j), (-2.25 + i * 0.5, 0.01, -0.25 + j * 0.5),
                               (0.5, 0.02, 0.5),
                               mesh("box", "FinishWhite" if (i + j) % 2 else "FinishBlack",
                                    False)))
    write("templates/FinishLine.json", {
        "tag": "Finish",
        "components": {"BoxCollider": {"size": [5, 1.5, 0.6], "center": [0, 0.75, 0],
                                       "isTrigger": True}},
        "children": [obj("Strip", children=squares),
                     obj("PostL", (-2.6, 1, 0), (0.15, 2, 0.15), mesh("box", "GatePost")),
                     obj("PostR", (2.6, 1, 0), (0.15, 2, 0.15), mesh("box", "GatePost")),
                     obj("Banner", (0, 2.0, 0), (5.3, 0.35, 0.08), mesh("box", "PoleStripe")),
                     obj("Points")]})

    # The giant figure of a giant-crush finish: the squeezable mesh on its animated rig, the
    # solid body the head touches, the pieces it bursts into, the coiled snake model and the
    # effects of both endings.
    coil = []
    n = 26
    for i in range(n):
        a = 2 * math.pi * 2.3 * i / n
        y = 0.5 + 3.2 * i / (n - 1)
        comps = mesh("sphere", "SkinBody0")
        if i > 0:
            comps["MeshRenderer"]["materialSource"] = "Coiled/Coil/C00"
        coil.append(obj("C%02d" % i, (1.25 * math.cos(a), y, 1.25 * math.sin(a)),
                        (0.55, 0.55, 0.55), comps))
    a = 2 * math.pi * 2.3
    coil.append(obj("Head", (1.25 * math.cos(a), 3.9, 1.25 * math.sin(a)), (0.7, 0.62, 0.75),
                    {"SkinnedMeshRenderer": {"mesh": "sphere", "materials": ["SkinHead0"]}}))
    pieces = []
    k = 0
    for layer_y in (0.8, 2.0, 3.2):
        for ang in range(0, 360, 90):
            r = math.radians(ang + layer_y * 20)
            pieces.append(obj("Piece%02d" % k, (0.6 * math.cos(r), layer_y, 0.6 * math.sin(r)),
                              (0.7, 0.8, 0.7), layer=CROWD_PIECES, active=False,
                              comps=dict(mesh("box", "FigureSkin"),
                                         **{"Rigidbody": {"isKinematic": True, "mass": 2},
                                            "BoxCollider": {}})))
            k += 1
    figure_mesh = obj("Mesh", (0, 2.1, 0), (1.7, 2.1, 1.5),
                      {"SkinnedMeshRenderer": {"mesh": "capsule",
                                               "materials": ["FigureCloth", "FigureBelt",
                                                             "FigureSkin"],
                                               "materialIndex": 2}},
                      children=[
                          obj("Shirt", (0, -0.12, 0), (1.04, 0.55, 1.04),
                              mesh("capsule", "FigureCloth")),
                          obj("Belt", (0, -0.28, 0), (1.06, 0.08, 1.06),
                              mesh("cylinder", "FigureBelt")),
                          obj("EyeL", (-0.18, 0.3, 0.45), (0.12, 0.1, 0.06),
                              mesh("sphere", "EyeBlack")),
                          obj("EyeR", (0.18, 0.3, 0.45), (0.12, 0.1, 0.06),
                              mesh("sphere", "EyeBlack")),
                          obj("Mouth", (0, 0.18, 0.47), (0.2, 0.05, 0.05),
                              mesh("box", "EyeBlack"))])
    write("templates/GiantFigure.json", {
        "components": {
            "CapsuleCollider": {"radius": 2.3, "height": 6, "center": [0, 2, 0],
                                "isTrigger": True, "enabled": False},
            "DiamondScript": {"diamondStand": ".", "stairs": "Stairs", "renderer": "Figure/Mesh",
                              "snakeAnimatedPrefab": "Coiled", "snakeBlendValue": 35,
                              "pieces": "Pieces", "BloodEffect": "Blood",
                              "Changecolor": [0.85, 0.15, 0.2, 1], "dummyMat": "Squeeze",
                              "popEffects": "Pop", "MatNo": 2,
                              "shrinkBodyRenderer": "Coiled/Coil/C00",
                              "shrinkHeadRenderer": "Coiled/Coil/Head",
                              "coinParticle": "CoinShower", "coinParticle1": "CoinBurst"}},
        "children": [
            obj("Figure", comps={"Animator": {"clip": "FigureStruggle"}},
                children=[figure_mesh]),
            obj("Body", (0, 0, 0), tag="GiantCrush",
                comps={"CapsuleCollider": {"radius": 1.0, "height": 4.4, "center": [0, 2.2, 0]}}),
            obj("Pieces", children=pieces),
            obj("Blood", (0, 2, 0), active=False,
                comps=particles([0.77, 0.1, 0.15, 1], burst=80, size=0.3, speed=6, life=1.2,
                                play=True, maxp=120)),
            obj("Stairs", active=False, children=[
                obj("Ring", (0, 0.05, 0), (3.0, 0.05, 3.0), mesh("cylinder", "StairWood", False))]),
            obj("Coiled", comps={"Animator": {"clip": "CoilSqueeze"}},
                children=[obj("Coil", children=coil)]),
            obj("Pop", (0, 3, 0), active=False,
                comps=particles([1, 0.85, 0.2, 1], burst=60, size=0.25, speed=7, life=1.0,
                                play=True, maxp=100)),
            obj("CoinShower", (0, 4.5, 0), active=False,
                comps=particles([1, 0.82, 0.1, 1], loop=True, burst=40, rate=40, size=0.3,
                                speed=5, life=1.3, play=True, maxp=160, duration=1.0)),
            obj("CoinBurst", (0, 3.5, 0),
                comps=particles([1, 0.82, 0.1, 1], burst=35, size=0.28, speed=6, life=1.0,
                                maxp=80)),
        ]})


# --- Scenes -----------------------------------------------------------------------------------

SHIRTS = ["Shirt%d" % i for i in range(8)]


def person(name, pos, k, rot=0, skin="Skin", hair="Hair"):
    shirt = SHIRTS[k % len(SHIRTS)]
    return {"template": "Person", "name": name, "position": list(pos), "rotation": [0, rot, 0],
            "components": {"CrushScript": {"headMat": skin}},
            "overrides": {"Model/Body": {"MeshRenderer": {"materials": [shirt]}},
                          "Model/ArmL": {"MeshRenderer": {"materials": [shirt]}},
                          "Model/ArmR": {"MeshRenderer": {"materials": [shirt]}},
                          "Model/Head/Hair": {"MeshRenderer": {"materials": [hair]}}}}


def crowd(prefix, centre, spots, k0=0):
    out = []
    for i, (dx, dz) in enumerate(spots):
        out.append(person("%s%d" % (prefix, i), (centre[0] + dx, 0, centre[1] + dz), k0 + i,
                          rot=(i * 47) % 360, skin=["Skin", "SkinTan", "SkinDark"][i % 3],
                          hair=["Hair", "HairBlond"][i % 2]))
    return out


def lift(people, y):
    for p in people:
        p["position"][1] = y
    return people


def box(name, centre, size, mat, layer=None, collider=True, shadow=False):
    comps = mesh("box", mat, shadow)
    if collider:
        comps["BoxCollider"] = {}
    o = obj(name, centre, size, comps)
    if layer is not None:
        o["layer"] = layer
    return o


def ground(name, x0, x1, z0, z1, top=0.0, mat="Grass", side="Dirt", layer=GROUND, depth=1.0):
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    w, d = x1 - x0, z1 - z0
    return [box(name, (cx, top - depth / 2, cz), (w, depth, d), mat, layer),
            box(name + "Side", (cx, top - depth - 0.7, cz), (w + 0.1, 1.4, d + 0.1), side,
                collider=False)]


def stripes(x0, x1, z0, z1, mat, every=4.0, top=0.0):
    out = []
    z = z0 + 1
    while z < z1 - 1:
        out.append(box("Stripe", ((x0 + x1) / 2, top + 0.003, z), (x1 - x0 - 0.02, 0.006, 2.0),
                       mat, collider=False))
        z += every
    return out


def tree(pos, s=0.9):
    return obj("Tree", pos, (s, s, s), children=[
        obj("Trunk", (0, 0.5, 0), (0.25, 0.5, 0.25), mesh("cylinder", "TreeTrunk")),
        obj("Crown", (0, 1.45, 0), (1.3, 1.2, 1.3), mesh("sphere", "TreeLeaf")),
        obj("Top", (0.15, 1.95, 0.1), (0.8, 0.7, 0.8), mesh("sphere", "TreeLeafLight"))])


def rock(pos, s=0.7):
    return obj("Rock", pos, (s, s * 0.7, s), mesh("sphere", "Rock"))


def base_scene(camera_pos, pitch, water="Water", extra_camera=None):
    cam = {"template": "GameCamera", "name": "Main Camera", "position": list(camera_pos),
           "components": {"MultiTargetCamera": {"pitch": pitch}}}
    if extra_camera:
        cam["components"]["MultiTargetCamera"].update(extra_camera)
    return [{"template": "Sun", "name": "Sun"}, cam,
            obj("Water", (0, -1.6, 20), (80, 1, 80),
                mesh("plane", water, False))]


def holders(target, first=(), second=(), third=()):
    return [obj("Target", tag="Target", children=list(target)),
            obj("FirstSession", tag="FirstSession", children=list(first)),
            obj("SeccondSession", tag="SeccondSession", children=list(second)),
            obj("ThirdSession", tag="ThirdSession", children=list(third))]


def tail(gm_fields, snake_pos=(0, 0, 0)):
    gm = {"snake": "/Snake"}
    gm.update(gm_fields)
    return [{"template": "Snake", "name": "Snake", "position": list(snake_pos),
             "overrides": {"Head": {"SnakeMovement": {"groundLayer": GROUND_MASK}}}},
            {"template": "Screen", "name": "Canvas",
             "components": {"Ui": {"confettiEffect": "/Main Camera/Confetti"}}},
            {"template": "Managers", "name": "Managers", "components": {"GameManager": gm}}]


def gate_labels(gates):
    kids = []
    for g in gates:
        for label, txt, active in (("Count", "X0", True), ("Open", "GO!", False)):
            kids.append(obj(g + label, active=active,
                            comps={"UiRect": {"sizeDelta": [220, 90]},
                                   "Text": {"text": txt, "fontSize": 56,
                                            "color": [1, 0.9, 0.3, 1]},
                                   "LabelAnchor": {"anchor": "/" + g,
                                                   "offset": [0, 1.8, 0]}}))
    return obj("GateLabels", comps={"Canvas": {"sortOrder": -1}}, children=kids)


def gate(name, pos, text=True):
    fields = {}
    if text:
        fields = {"text": "/GateLabels/%sCount" % name, "nextText": "/GateLabels/%sOpen" % name}
    return {"template": "Gate", "name": name, "position": list(pos),
            "components": {"bridge": fields}}


def bridge_deck(name, x0, x1, z0, z1, mat="Planks"):
    return [box(name, ((x0 + x1) / 2, -0.15, (z0 + z1) / 2), (x1 - x0, 0.3, z1 - z0), mat,
                WALKWAY),
            box(name + "RailL", (x0 - 0.1, 0.25, (z0 + z1) / 2), (0.12, 0.5, z1 - z0), "Fence",
                collider=False),
            box(name + "RailR", (x1 + 0.1, 0.25, (z0 + z1) / 2), (0.12, 0.5, z1 - z0), "Fence",
                collider=False)]


RING = [(0, 0), (1.2, 0.6), (-1.1, 0.8), (0.4, -1.2), (-0.6, -0.9), (1.5, -0.5), (-1.6, -0.2),
        (0.2, 1.5), (2.2, 1.4), (-2.3, 1.6)]


# 1. Three islands joined by bridges; each bridge's gate opens when its island is cleared, and
#    the finish line waits on the last island.
def bridge_run():
    o = base_scene((0, 12, -8), 60)
    lv = []
    lv += ground("IslandA", -7, 7, -6, 10) + stripes(-7, 7, -6, 10, "GrassDark")
    lv += bridge_deck("Bridge1", -1.6, 1.6, 10, 15)
    lv += ground("IslandB", -7, 7, 15, 29) + stripes(-7, 7, 15, 29, "GrassDark")
    lv += bridge_deck("Bridge2", -1.6, 1.6, 29, 34)
    lv += ground("IslandC", -6, 6, 34, 48, mat="Sand", side="Dirt") + \
        stripes(-6, 6, 34, 48, "Path")
    o.append(obj("Level", children=lv))
    o += holders(crowd("Runner", (0, 42), RING[:5], 3),
                 crowd("Guard", (0, 4), RING[:7]), crowd("Keeper", (0, 22), RING[:8], 5))
    o.append(gate("Gate1", (0, 0, 10.6)))
    o.append(gate("Gate2", (0, 0, 29.6)))
    o.append(gate_labels(["Gate1", "Gate2"]))
    o.append({"template": "FinishLine", "name": "Finish", "position": [0, 0, 46]})
    o.append(obj("Props", children=[tree((-6, 0, -4)), tree((6, 0, -4)), tree((-6, 0, 27)),
                                    tree((6, 0, 17)), rock((5, 0, 36)), rock((-5, 0, 40)),
                                    {"template": "Gold", "name": "Gold0", "position": [3, 0, 2]},
                                    {"template": "Key", "name": "Key0", "position": [-4, 0, 7]}]))
    o += tail({"isFinishLineEnabled": True, "gateList": ["/FirstSession", "/SeccondSession"],
               "bridgesList": ["/Gate1", "/Gate2"]})
    return {"objects": o}


def deck_with_hole(name, x0, x1, z0, z1, hole_c, hole, top):
    hx, hz = hole_c
    parts = [((x0, hx - hole, z0, z1)), ((hx + hole, x1, z0, z1)),
             ((hx - hole, hx + hole, z0, hz - hole)), ((hx - hole, hx + hole, hz + hole, z1))]
    out = []
    for i, (a, b, c, d) in enumerate(parts):
        if b - a > 0.01 and d - c > 0.01:
            out.append(box("%s%d" % (name, i), ((a + b) / 2, top - 0.2, (c + d) / 2),
                           (b - a, 0.4, d - c), "Planks", GROUND))
    return out


# 2. A meadow below and a wooden deck above; the climbing pole in the deck's opening opens
#    once the meadow is cleared.
def pole_deck():
    o = base_scene((0, 13, -8), 58)
    lv = ground("Meadow", -7, 7, -6, 16.5) + stripes(-7, 7, -6, 12, "GrassDark")
    lv += deck_with_hole("Deck", -7, 7, 12, 30, (0, 13.5), 2.0, 2.55)
    lv += [box("Pillar", (x, 1.1, z), (0.4, 2.2, 0.4), "StairWood", collider=False)
           for x in (-6.6, 6.6) for z in (12.4, 29.6)]
    lv += [box("DeckSide", (0, 2.05, 30.1), (14.2, 0.6, 0.2), "StairWood", collider=False)]
    o.append(obj("Level", children=lv))
    o += holders(lift(crowd("Decker", (0, 23), RING[:8], 2), 2.55),
                 crowd("Walker", (0, 4), RING[:8]))
    o.append({"template": "ClimbPole", "name": "Pole", "position": [0, 0, 13.5]})
    o.append(obj("Props", children=[tree((-6, 0, -4)), tree((6, 0, -4)), tree((-6, 0, 8)),
                                    {"template": "Gold", "name": "Gold0", "position": [-3, 0, 8]},
                                    {"template": "Food", "name": "Food0",
                                     "position": [4, 0, 9]}]))
    o += tail({"isLadderAvailable": True})
    return {"objects": o}


def wall(name, z, x0, x1, h=2.0, gap=None):
    out = []
    spans = [(x0, x1)] if gap is None else [(x0, gap[0]), (gap[1], x1)]
    for i, (a, b) in enumerate(spans):
        out.append(box("%s%d" % (name, i), ((a + b) / 2, h / 2, z + 0.5), (b - a, h, 1.0),
                       "WallBrick", 0))
        out.append(box("%sTop%d" % (name, i), ((a + b) / 2, h + 0.05, z + 0.5),
                       (b - a + 0.1, 0.1, 1.1), "WallTop", collider=False))
    return out


# 3. A walled yard: the ladder behind its doors opens once the yard is cleared, and carries the
#    snake over the wall into the orchard.
def door_ladder():
    o = base_scene((0, 12, -8), 60, extra_camera={"marginTop": 6})
    # Two grounds under one wall: the crowd's navigation never joins them, so no one walks
    # through the wall to the other side.
    lv = ground("Yard", -7, 7, -6, 14, mat="Sandstone", side="Dirt") + \
        stripes(-7, 7, -6, 14, "SandDark")
    lv += ground("Footing", -7, 7, 14, 15, mat="Sandstone", side="Dirt", layer=0)
    lv += ground("Orchard", -7, 7, 15, 28, mat="Grass", side="Dirt") + \
        stripes(-7, 7, 15, 28, "GrassDark")
    lv += wall("Wall", 14, -7, -1.3) + wall("Wall", 14, 1.3, 7)
    lv += [box("WallBack", (0, 1.0, 14.9), (2.6, 2.0, 0.2), "WallBrick", 0)]
    o.append(obj("Level", children=lv))
    o += holders(crowd("Picker", (0, 22), RING[:8], 4), crowd("Worker", (0, 5), RING[:8]))
    o.append({"template": "AutoLadder", "name": "Ladder", "position": [0, 0, 14.0],
              "components": {"ladderAutoScript": {"isChild": True}}})
    o.append(obj("Props", children=[tree((-6, 0, 20)), tree((6, 0, 25)), tree((5, 0, 18)),
                                    rock((-5, 0, -3)), rock((5, 0, 10)),
                                    {"template": "Key", "name": "Key0", "position": [4, 0, 11]},
                                    {"template": "Diamond", "name": "Diamond0",
                                     "position": [-3, 0, 9]}]))
    o += tail({})
    return {"objects": o}


def giant_finish(name, pos, finish_z, points, coins, bridge_path):
    g = {"template": "GiantFigure", "name": name, "position": list(pos),
         "components": {"DiamondScript": {"coins": coins, "blocker": "/Finish/Blocker",
                                          "bridgeScript": bridge_path}}}
    fin = {"template": "FinishLine", "name": "Finish", "position": [0, 0, finish_z],
           "components": {"WayPoint": {"waypointHolder": "Points", "speed": 4.5,
                                       "enabled": False}},
           "overrides": {"Points": {"children": [obj("P%d" % i, p)
                                                 for i, p in enumerate(points)]}},
           "children": [box("Blocker", (0, 0.6, 1.2), (5.2, 1.2, 0.3), "GatePost", 0)]}
    return [g, fin]


# 4. A snowfield with one gated bridge; past the finish line the snake is led to the giant and
#    squeezes it until it bursts.
def giant_squeeze():
    o = base_scene((0, 12, -8), 44, extra_camera={"marginTop": 5})
    lv = ground("Field", -7, 7, -6, 14, mat="SnowGround", side="Stone") + \
        stripes(-7, 7, -6, 14, "SnowDark")
    lv += bridge_deck("Bridge", -1.6, 1.6, 14, 18)
    lv += ground("Summit", -7, 7, 18, 44, mat="SnowGround", side="Stone") + \
        stripes(-7, 7, 18, 44, "SnowDark")
    o.append(obj("Level", children=lv))
    o += holders(crowd("Climber", (0, 25), RING[:7], 2), crowd("Skier", (0, 4), RING[:8]))
    o.append(gate("Gate1", (0, 0, 14.6)))
    o.append(gate_labels(["Gate1"]))
    o.append(obj("EndGate", (0, 0, 35), comps={"bridge": {"isEnd": True, "enabled": False}},
                 children=[box("Bar%d" % i, (x, 0.35, 0), (0.3, 0.7, 0.3), "GateBar",
                               collider=False) for i, x in enumerate([-1.2, -0.6, 0, 0.6, 1.2])]))
    o += giant_finish("Giant", (0, 0, 39.5), 31,
                      [(0, 0.3, 33), (0, 0.3, 36.5), (0, 0.3, 39.5)], False, "/EndGate")
    o.append(obj("Props", children=[rock((-6, 0, -3)), rock((6, 0, 8)), rock((-5, 0, 28)),
                                    rock((5, 0, 41)),
                                    {"template": "Gold", "name": "Gold0", "position": [2, 0, 9]}]))
    o += tail({"isFinishLineEnabled": True, "isGiantCrush": True, "gateList": ["/FirstSession"],
               "bridgesList": ["/Gate1"]})
    return {"objects": o}


# 5. A volcanic shore: a ladder opens once every target is gone and carries the snake over
#    the lava wall to the finish line, where the giant pays out coins instead of bursting.
def giant_coins():
    o = base_scene((0, 12, -8), 44, water="LavaSea", extra_camera={"marginTop": 5})
    lv = ground("Shore", -7, 7, -6, 16, mat="Basalt", side="Stone") + \
        stripes(-7, 7, -6, 16, "Stone")
    lv += ground("Footing", -7, 7, 16, 17, mat="Basalt", side="Stone", layer=0)
    lv += ground("Ridge", -7, 7, 17, 40, mat="Basalt", side="Stone")
    lv += wall("Wall", 16, -7, -1.3) + wall("Wall", 16, 1.3, 7)
    lv += [box("WallBack", (0, 1.0, 16.9), (2.6, 2.0, 0.2), "WallBrick", 0)]
    o.append(obj("Level", children=lv))
    o += holders(crowd("Miner", (0, 6), RING[:10], 1))
    o.append({"template": "AutoLadder", "name": "Ladder", "position": [0, 0, 16.0]})
    o += giant_finish("Giant", (0, 0, 33), 24,
                      [(0, 0.3, 26), (0, 0.3, 30), (0, 0.3, 33)], True, None)
    o.append(obj("Props", children=[rock((-6, 0, -3)), rock((6, 0, 2)), rock((-5, 0, 12)),
                                    rock((5, 0, 37)), rock((-5, 0, 35)),
                                    {"template": "Key", "name": "Key0", "position": [-4, 0, 10]}]))
    o += tail({"isFinishLineEnabled": True, "isGiantCrush": True})
    return {"objects": o}


# 6. A desert plaza: once the crowd is gone the pole rises to its diamond; climb it to win.
def diamond_spire():
    o = base_scene((0, 12, -8), 58)
    lv = ground("Plaza", -8, 8, -6, 24, mat="Sandstone", side="Dirt") + \
        stripes(-8, 8, -6, 24, "SandDark")
    o.append(obj("Level", children=lv))
    o.append({"template": "DiamondPole", "name": "Spire", "position": [0, 0, 19]})
    o += holders(crowd("Trader", (-3, 6), RING[:6], 2) + crowd("Guide", (3, 12), RING[:5], 6))
    o.append(obj("Props", children=[tree((-7, 0, -4)), tree((7, 0, -4)), rock((-6, 0, 21)),
                                    rock((6, 0, 22)),
                                    {"template": "Gold", "name": "Gold0", "position": [0, 0, 3]},
                                    {"template": "Food", "name": "Food0",
                                     "position": [-5, 0, 15]}]))
    o += tail({"isDiammondCollect": True})
    return {"objects": o}


LEVELS = [("BridgeRun", bridge_run), ("PoleDeck", pole_deck), ("DoorLadder", door_ladder),
          ("GiantSqueeze", giant_squeeze), ("GiantCoins", giant_coins),
          ("DiamondSpire", diamond_spire)]


def main():
    assets()
    templates()
    for name, make in LEVELS:
        write("scenes/%s.json" % name, make())
    build_path = os.path.join(ROOT, "build.json")
    with open(build_path) as f:
        build = json.load(f)
    for name, _ in LEVELS:
        entry = "scenes/%s.json" % name
        if entry not in build["scenes"]:
            build["scenes"].append(entry)
    with open(build_path, "w") as f:
        json.dump(build, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
