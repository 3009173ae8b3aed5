#!/usr/bin/env python3
"""Writes the templates, assets and level scenes of the boss, weapon, cage, gift, enemy-snake and
prop levels under content/, and appends the scenes to content/build.json if they are not listed
yet. Run it from the repository root after changing anything here; the files it writes are the
content the game ships (edit them here, not by hand)."""

import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def mesh(name, shape, material, pos=(0, 0, 0), scale=(1, 1, 1), rot=None, shadow=True, children=None):
    o = {"name": name, "position": list(pos), "scale": list(scale),
         "components": {"MeshRenderer": {"mesh": shape, "materials": [material]}}}
    if not shadow:
        o["components"]["MeshRenderer"]["castShadow"] = False
    if rot is not None:
        o["rotation"] = list(rot)
    if children:
        o["children"] = children
    return o


# ---------------------------------------------------------------------------------------------
# Assets

MATERIALS = {
    "BossSkin": {"color": "#8fb34a", "glossiness": 0.3},
    "BossArmor": {"color": "#5b5f6b", "glossiness": 0.6},
    "BossCrown": {"color": "#f2c230", "glossiness": 0.8, "emission": [0.25, 0.18, 0.0]},
    "BossCape": {"color": "#b3263a", "glossiness": 0.2},
    "MinionShirt": {"color": "#9ccc3d", "glossiness": 0.25},
    "MarkerRed": {"color": "#ff3b30", "glossiness": 0.1, "emission": [0.6, 0.05, 0.02]},
    "MarkerRing": {"color": "#ffd2cc", "glossiness": 0.1, "emission": [0.5, 0.3, 0.3]},
    "HammerHead": {"color": "#7a7f8c", "glossiness": 0.7},
    "HammerHandle": {"color": "#8a5a2b", "glossiness": 0.2},
    "SpearShaft": {"color": "#a4763f", "glossiness": 0.2},
    "SpearTip": {"color": "#d9dde3", "glossiness": 0.9},
    "CageBar": {"color": "#4a4f57", "glossiness": 0.6},
    "CageBase": {"color": "#6d4c35", "glossiness": 0.2},
    "CageGold": {"color": "#f5c242", "glossiness": 0.8, "emission": [0.2, 0.15, 0.0]},
    "GiftBox": {"color": "#e8457a", "glossiness": 0.4},
    "GiftRibbon": {"color": "#ffe066", "glossiness": 0.6, "emission": [0.2, 0.18, 0.05]},
    "EnemyScale": {"color": "#7b3fb8", "glossiness": 0.5},
    "EnemyHead": {"color": "#5c2a91", "glossiness": 0.5},
    "EnemyEye": {"color": "#ffec3d", "glossiness": 0.4, "emission": [0.6, 0.55, 0.1]},
    "Barrel": {"color": "#b86f2e", "glossiness": 0.3},
    "BarrelBand": {"color": "#3d3d3d", "glossiness": 0.5},
    "Skull": {"color": "#f3efe4", "glossiness": 0.3},
    "Log": {"color": "#7a4b26", "glossiness": 0.2},
    "Blade": {"color": "#cfd6dd", "glossiness": 0.9},
    "Ice": {"color": "#bfe9ff", "glossiness": 0.9},
    
    "Lava": {"color": "#ff6a1a", "glossiness": 0.3, "emission": [0.7, 0.25, 0.05]},
    "Canyon": {"color": "#d08a4e", "glossiness": 0.2},
    "CanyonDark": {"color": "#b77442", "glossiness": 0.2},
    "ArenaStone": {"color": "#a7a39a", "glossiness": 0.3},
    "ArenaTile": {"color": "#938e84", "glossiness": 0.3},
    "Hay": {"color": "#e9c46a", "glossiness": 0.2},
    
    "Totem": {"color": "#c0843d", "glossiness": 0.3},
    "TotemPaint": {"color": "#2a9d8f", "glossiness": 0.4},
    "Sign": {"color": "#fff3b0", "glossiness": 0.2, "emission": [0.2, 0.2, 0.1]},
    "Lily": {"color": "#3aa655", "glossiness": 0.3},
    "Petal": {"color": "#ff8fab", "glossiness": 0.3},
    "FeastFloor": {"color": "#d9a25f", "glossiness": 0.3},
    "FeastFloorDark": {"color": "#c08648", "glossiness": 0.3},
    "FeastRim": {"color": "#f6d365", "glossiness": 0.6, "emission": [0.3, 0.22, 0.05]},
    "FeastCloth": {"color": "#c9303e", "glossiness": 0.15},
    "FeastClothLight": {"color": "#f3e6d0", "glossiness": 0.15},
    "FeastBread": {"color": "#b8742f", "glossiness": 0.2},
    "Lantern": {"color": "#ffcf5a", "glossiness": 0.4, "emission": [0.9, 0.6, 0.15]},
    "Meadow": {"color": "#9ad66b", "glossiness": 0.25},
    "MeadowDark": {"color": "#86c25a", "glossiness": 0.25},
}

CLIPS = {
    "BossIdle": {"length": 1.6, "loop": True, "tracks": [
        {"path": "Model/Head", "property": "position", "keys": [[0, [0, 1.35, 0]], [0.8, [0, 1.4, 0]], [1.6, [0, 1.35, 0]]]}]},
    # The arm swings back, then forward; the hammer leaves the hand at the top of the swing.
    "BossThrow": {"length": 0.9, "loop": False, "tracks": [
        {"path": "Model/ArmR", "property": "rotation",
         "keys": [[0, [0, 0, -20]], [0.35, [-150, 0, -20]], [0.55, [-40, 0, -20]], [0.9, [0, 0, -20]]]}],
        "events": [{"time": 0.45, "function": "ThrowHammer"}]},
    "MarkerPulse": {"length": 0.6, "loop": True, "tracks": [
        {"path": "Ring", "property": "scale", "keys": [[0, [1.4, 0.02, 1.4]], [0.3, [1.7, 0.02, 1.7]], [0.6, [1.4, 0.02, 1.4]]]}]},
    "CageShake": {"length": 0.3, "loop": True, "tracks": [
        {"path": "Bars", "property": "rotation", "keys": [[0, [0, -4, 0]], [0.15, [0, 4, 0]], [0.3, [0, -4, 0]]]}]},
    "CageOpen": {"length": 0.5, "loop": False, "tracks": [
        {"path": "Bars", "property": "scale", "keys": [[0, [1, 1, 1]], [0.5, [1.3, 0.05, 1.3]]]},
        {"path": "Roof", "property": "position", "keys": [[0, [0, 1.6, 0]], [0.5, [0, 4.0, 0]]]}]},
    "CageOpened": {"length": 1, "loop": True, "tracks": [
        {"path": "Bars", "property": "scale", "keys": [[0, [1.3, 0.05, 1.3]], [1, [1.3, 0.05, 1.3]]]},
        {"path": "Roof", "property": "position", "keys": [[0, [0, 4.0, 0]], [1, [0, 4.0, 0]]]}]},
}

CONTROLLERS = {
    "Boss": {"parameters": {"Run": "bool", "hit": "bool", "throw": "trigger"},
             "states": {"Idle": {"clip": "BossIdle"}, "Throw": {"clip": "BossThrow"}},
             "default": "Idle",
             "transitions": [{"from": "any", "to": "Throw", "when": [{"param": "throw"}]},
                             {"from": "Throw", "to": "Idle", "exitTime": 1.0}]},
    "Cage": {"parameters": {"crushBounce": "bool", "open": "trigger"},
             "states": {"Closed": {}, "Bounce": {"clip": "CageShake"}, "Open": {"clip": "CageOpen"},
                        "Opened": {"clip": "CageOpened"}},
             "default": "Closed",
             "transitions": [{"from": "Closed", "to": "Bounce", "when": [{"param": "crushBounce", "is": True}]},
                             {"from": "Bounce", "to": "Open", "when": [{"param": "open"}]},
                             {"from": "Closed", "to": "Open", "when": [{"param": "open"}]},
                             {"from": "Open", "to": "Opened", "exitTime": 1.0}]},
    "Marker": {"parameters": {}, "states": {"Pulse": {"clip": "MarkerPulse"}}, "default": "Pulse",
               "transitions": []},
}


def assets():
    write("assets/actors_materials.json", {"kind": "material", "assets": MATERIALS})
    write("assets/animation/actors_clips.json", {"kind": "animclip", "assets": CLIPS})
    write("assets/animation/actors_controllers.json", {"kind": "animator", "assets": CONTROLLERS})


# ---------------------------------------------------------------------------------------------
# Templates

def burst(color, count=40, speed=5, size=0.3, life=0.9):
    return {"ParticleSystem": {"loop": False, "duration": 0.3, "burstCount": count, "emissionRate": 0,
                               "startSpeed": speed, "startSize": size, "startLifetime": life,
                               "gravityModifier": 0.8, "spreadAngle": 180, "startColor": color,
                               "playOnAwake": True, "maxParticles": count + 10}}


def templates():
    t = {}
    # Effects: each goes by itself once it has played.
    t["HammerBlast"] = {"components": dict(burst([1, 0.5, 0.15, 1], 60, 7, 0.35, 1.0),
                                           Explosion={"radius": 4, "power": 900},
                                           AutoDestroy={"timer": 2})}
    t["SpearBlast"] = {"components": dict(burst([0.9, 0.85, 0.7, 1], 24, 4, 0.18, 0.6),
                                          AutoDestroy={"timer": 1.5})}
    t["MinionPuff"] = {"components": dict(burst([0.6, 0.85, 0.3, 1], 30, 3, 0.3, 0.8),
                                          AutoDestroy={"timer": 1.5})}
    t["StarPop"] = {"components": {"BillBoard": {}},
                    "children": [mesh("Star", "box", "BossCrown", (0, 0, 0), (0.7, 0.7, 0.05), (0, 0, 45), False),
                                 mesh("Star2", "box", "BossCrown", (0, 0, 0), (0.7, 0.7, 0.05), (0, 0, 0), False)]}

    # The ground marker: where the next hammer lands.
    t["Marker"] = {"tag": "PredictedPos",
                   "components": {"BoxCollider": {"size": [1.4, 0.6, 1.4], "center": [0, -0.1, 0], "isTrigger": True},
                                  "Animator": {"controller": "Marker"}},
                   "children": [mesh("Disc", "cylinder", "MarkerRed", (0, -0.28, 0), (1.2, 0.015, 1.2), shadow=False),
                                mesh("Ring", "cylinder", "MarkerRing", (0, -0.285, 0), (1.4, 0.02, 1.4), shadow=False),
                                mesh("Cross1", "box", "MarkerRing", (0, -0.26, 0), (1.0, 0.01, 0.12), (0, 45, 0), False),
                                mesh("Cross2", "box", "MarkerRing", (0, -0.26, 0), (1.0, 0.01, 0.12), (0, -45, 0), False)]}

    t["Hammer"] = {"components": {"Rigidbody": {"mass": 1, "drag": 0, "angularDrag": 0, "useGravity": True,
                                                "constraints": 112},
                                  "SphereCollider": {"radius": 0.45, "isTrigger": True},
                                  "GiantSpear": {"explosionPrefab": "HammerBlast"}},
                   "children": [{"name": "Model", "children": [
                       mesh("Handle", "cylinder", "HammerHandle", (0, 0, -0.35), (0.12, 0.4, 0.12), (90, 0, 0)),
                       mesh("Head", "box", "HammerHead", (0, 0, 0.1), (0.7, 0.45, 0.45))]}]}

    t["Spear"] = {"components": {"Rigidbody": {"mass": 0.5, "drag": 0, "angularDrag": 0, "useGravity": True,
                                               "constraints": 112},
                                 "SphereCollider": {"radius": 0.2, "center": [0, 0, 0.5], "isTrigger": True},
                                 "SpearThrow": {"explosionPrefab": "SpearBlast"}},
                  "children": [{"name": "Model", "children": [
                      mesh("Shaft", "cylinder", "SpearShaft", (0, 0, -0.1), (0.06, 0.55, 0.06), (90, 0, 0)),
                      mesh("Tip", "cone", "SpearTip", (0, 0, 0.55), (0.14, 0.25, 0.14), (90, 0, 0))]}]}

    # A spear thrower: a person that keeps its distance and throws.
    t["SpearThrower"] = {"template": "Person",
                         "components": {"CrushScript": {"isThrowSpear": True, "spearPrefab": "Spear", "counter": 2}},
                         "overrides": {"Model/Body": {"MeshRenderer": {"materials": ["Pants"]}},
                                       "Model/ArmL": {"MeshRenderer": {"materials": ["Pants"]}},
                                       "Model/ArmR": {"MeshRenderer": {"materials": ["Pants"]},
                                                      "children": [mesh("Spear", "cylinder", "SpearShaft", (0, 0.9, 0), (0.35, 1.4, 0.35))]}}}

    t["Minion"] = {"template": "Person",
                   "overrides": {"Model/Body": {"MeshRenderer": {"materials": ["MinionShirt"]}},
                                 "Model/ArmL": {"MeshRenderer": {"materials": ["MinionShirt"]}},
                                 "Model/ArmR": {"MeshRenderer": {"materials": ["MinionShirt"]}},
                                 "Model/Head/Hair": {"MeshRenderer": {"materials": ["BossCrown"]}}}}

    # The boss: a giant king twice a giant's size; its hammer leaves from its right hand.
    t["Boss"] = {"layer": 12,
                 "components": {
                     "Rigidbody": {"isKinematic": True, "useGravity": False},
                     "CapsuleCollider": {"radius": 0.9, "height": 3.6, "center": [0, 1.8, 0]},
                     "NavMeshAgent": {"speed": 0, "radius": 0.9, "height": 3.6, "avoidanceQuality": 0},
                     "Animator": {"controller": "Boss"},
                     "CrushScript": {"isBoss": True, "rayOrigin": "RayOrigin", "rayDist": 4.2,
                                     "snakebodyLayer": 256, "minDistToEnableBoolCheck": 2.6,
                                     "deathPrefab": "BigBlast", "deathSpawnerObj": "DeathCoins",
                                     "headPos": "Model/Head", "headMat": "BossSkin", "headScaleSize": 0.3},
                     "BossPredictedFight": {"indicator": "Marker", "spearPrefab": "Hammer", "timerDelay": 3.2,
                                            "spawnPos": "Model/ArmR/HammerSpawn"}},
                 "children": [
                     {"name": "Model", "scale": [2, 2, 2], "children": [
                         mesh("Legs", "capsule", "BossArmor", (0, 0.3, 0), (0.55, 0.3, 0.45)),
                         mesh("Body", "capsule", "BossSkin", (0, 0.75, 0), (0.75, 0.4, 0.6)),
                         mesh("Belt", "cylinder", "BossArmor", (0, 0.62, 0), (0.78, 0.06, 0.62)),
                         mesh("Cape", "box", "BossCape", (0, 0.85, -0.3), (0.7, 0.8, 0.05)),
                         {"name": "Head", "position": [0, 1.35, 0], "children": [
                             mesh("Skin", "sphere", "BossSkin", (0, 0, 0), (0.55, 0.55, 0.55)),
                             mesh("EyeL", "sphere", "EyeWhite", (-0.12, 0.05, 0.24), (0.12, 0.14, 0.08), shadow=False),
                             mesh("EyeR", "sphere", "EyeWhite", (0.12, 0.05, 0.24), (0.12, 0.14, 0.08), shadow=False),
                             mesh("Crown", "cylinder", "BossCrown", (0, 0.32, 0), (0.4, 0.1, 0.4)),
                             mesh("Spike1", "cone", "BossCrown", (-0.13, 0.45, 0), (0.1, 0.18, 0.1)),
                             mesh("Spike2", "cone", "BossCrown", (0, 0.48, 0), (0.1, 0.2, 0.1)),
                             mesh("Spike3", "cone", "BossCrown", (0.13, 0.45, 0), (0.1, 0.18, 0.1))]},
                         mesh("ArmL", "capsule", "BossSkin", (-0.48, 0.8, 0), (0.2, 0.32, 0.2), (0, 0, 20)),
                         {"name": "ArmR", "position": [0.48, 0.95, 0], "rotation": [0, 0, -20], "children": [
                             mesh("Arm", "capsule", "BossSkin", (0, -0.15, 0), (0.2, 0.32, 0.2)),
                             {"name": "HammerSpawn", "position": [0, 0.45, 0.2]},
                             mesh("HeldHammer", "box", "HammerHead", (0, -0.45, 0.1), (0.35, 0.22, 0.22))]}]},
                     {"name": "RayOrigin", "position": [0, 0.3, 0]}]}

    # Cages: the snake coils them to break them open.
    def cage(gift):
        bar = "CageGold" if gift else "CageBar"
        bars = []
        for i in range(10):
            a = 2 * math.pi * i / 10
            bars.append(mesh("Bar%d" % i, "cylinder", bar, (0.85 * math.cos(a), 0.8, 0.85 * math.sin(a)), (0.08, 0.8, 0.08)))
        inside = ([mesh("Box", "box", "GiftBox", (0, 0.45, 0), (0.8, 0.8, 0.8)),
                   mesh("RibbonA", "box", "GiftRibbon", (0, 0.46, 0), (0.84, 0.82, 0.15)),
                   mesh("RibbonB", "box", "GiftRibbon", (0, 0.46, 0), (0.15, 0.82, 0.84))]
                  if gift else
                  [mesh("Prisoner", "capsule", "Shirt0", (0, 0.5, 0), (0.35, 0.3, 0.3)),
                   mesh("PrisonerHead", "sphere", "Skin", (0, 1.05, 0), (0.33, 0.33, 0.33))])
        return {"components": {"BoxCollider": {"size": [1.8, 1.6, 1.8], "center": [0, 0.8, 0]},
                               "Animator": {"controller": "Cage"},
                               "CageCrush": {"snakebodyLayer": 256, "rayDist": 3.6, "rayOrigin": "RayOrigin",
                                             "minDistToEnableBoolCheck": 2.3, "anim": ".", "isGift": gift}},
                "children": [mesh("Base", "cylinder", "CageBase", (0, 0.05, 0), (2.0, 0.05, 2.0)),
                             {"name": "Bars", "children": bars},
                             mesh("Roof", "cylinder", bar, (0, 1.6, 0), (2.0, 0.06, 2.0)),
                             {"name": "Inside", "children": inside},
                             {"name": "RayOrigin", "position": [0, 0.3, 0]}]}
    t["Cage"] = cage(False)
    t["GiftCage"] = cage(True)

    t["Gift"] = {"components": {"SphereCollider": {"radius": 0.6, "center": [0, 0.5, 0], "isTrigger": True},
                                "Rotate": {"rotSpeed": 1, "direction": [0, 90, 0]},
                                "GiftInterstitial": {"coinEffect": "Coins"}},
                 "children": [mesh("Box", "box", "GiftBox", (0, 0.45, 0), (0.7, 0.7, 0.7)),
                              mesh("RibbonA", "box", "GiftRibbon", (0, 0.46, 0), (0.74, 0.72, 0.14)),
                              mesh("RibbonB", "box", "GiftRibbon", (0, 0.46, 0), (0.14, 0.72, 0.74)),
                              mesh("Bow", "sphere", "GiftRibbon", (0, 0.85, 0), (0.3, 0.18, 0.3)),
                              {"name": "Coins", "position": [0, 0.8, 0],
                               "components": {"ParticleSystem": {"loop": False, "duration": 0.4, "burstCount": 40,
                                                                 "emissionRate": 0, "startSpeed": 5, "startSize": 0.25,
                                                                 "startLifetime": 1.0, "gravityModifier": 0.9,
                                                                 "spreadAngle": 60, "startColor": [1, 0.85, 0.2, 1],
                                                                 "playOnAwake": False, "maxParticles": 50}}}]}

    # The enemy snake: a head that circles its centre and a chain that follows it.
    segs = []
    n = 10
    radius = 4.0
    head = {"name": "Head", "tag": "EnemySnakeHead", "position": [radius, 0.35, 0],
            "components": {"Rigidbody": {"isKinematic": True, "useGravity": False},
                           "SphereCollider": {"radius": 0.42},
                           "EnemySnake": {"rotateSpeed": 45, "target": ".", "followSpeed": 4,
                                          "minDistanceBtwPoints": 0.45}},
            "children": [mesh("Skull", "sphere", "EnemyHead", (0, 0, 0), (0.85, 0.7, 0.95)),
                         mesh("EyeL", "sphere", "EnemyEye", (-0.2, 0.18, 0.32), (0.18, 0.2, 0.12), shadow=False),
                         mesh("EyeR", "sphere", "EnemyEye", (0.2, 0.18, 0.32), (0.18, 0.2, 0.12), shadow=False),
                         mesh("Fang", "cone", "Skull", (0, -0.2, 0.4), (0.1, 0.2, 0.1), (180, 0, 0))]}
    prev = "Head"
    for i in range(n):
        a = -0.11 * (i + 1)
        size = 0.72 - 0.03 * i
        segs.append({"name": "Seg%d" % i, "position": [radius * math.cos(a), 0.35, radius * math.sin(a)],
                     "components": {"EnemySnakeFollow": {"target": prev}},
                     "children": [mesh("Ball", "sphere", "EnemyScale", (0, 0, 0), (size, size * 0.85, size))]})
        prev = "Seg%d" % i
    t["EnemySnake"] = {"children": [head] + segs}

    # Props.
    t["SwingLog"] = {"tag": "Enemy",
                     "components": {"BoxCollider": {"size": [0.6, 0.6, 2.4], "center": [0, 0.5, 0], "isTrigger": True},
                                    "Rigidbody": {"isKinematic": True, "useGravity": False},
                                    "PingPong": {"frequency": 1.6, "magnitude": 2.5, "speed": 0}},
                     "children": [mesh("Log", "cylinder", "Log", (0, 0.5, 0), (0.5, 1.2, 0.5), (90, 0, 0)),
                                  mesh("Ring1", "cylinder", "BarrelBand", (0, 0.5, 0.8), (0.55, 0.05, 0.55), (90, 0, 0)),
                                  mesh("Ring2", "cylinder", "BarrelBand", (0, 0.5, -0.8), (0.55, 0.05, 0.55), (90, 0, 0))]}
    t["Barrel"] = {"layer": 14,
                   "components": {"Rigidbody": {"mass": 2, "drag": 0.5, "angularDrag": 0.5},
                                  "CapsuleCollider": {"radius": 0.35, "height": 1.0, "center": [0, 0.5, 0]},
                                  "SkullSound": {}},
                   "children": [mesh("Staves", "cylinder", "Barrel", (0, 0.5, 0), (0.7, 0.5, 0.7)),
                                mesh("BandTop", "cylinder", "BarrelBand", (0, 0.8, 0), (0.72, 0.04, 0.72)),
                                mesh("BandLow", "cylinder", "BarrelBand", (0, 0.2, 0), (0.72, 0.04, 0.72))]}
    t["SkullProp"] = {"layer": 14,
                      "components": {"Rigidbody": {"mass": 1, "drag": 0.3, "angularDrag": 0.3},
                                     "SphereCollider": {"radius": 0.3, "center": [0, 0.3, 0]},
                                     "SkullSound": {}},
                      "children": [mesh("Cranium", "sphere", "Skull", (0, 0.33, 0), (0.55, 0.5, 0.6)),
                                   mesh("EyeL", "sphere", "BarrelBand", (-0.12, 0.36, 0.24), (0.14, 0.14, 0.08), shadow=False),
                                   mesh("EyeR", "sphere", "BarrelBand", (0.12, 0.36, 0.24), (0.14, 0.14, 0.08), shadow=False)]}
    t["IcePatch"] = {"components": {"BoxCollider": {"size": [3, 0.6, 3], "center": [0, 0.3, 0], "isTrigger": True},
                                    "RigidToKinem": {}},
                     "children": [mesh("Ice", "cylinder", "Ice", (0, 0.01, 0), (3, 0.01, 3), shadow=False)]}
    t["Signpost"] = {"children": [mesh("Pole", "cylinder", "Log", (0, 0.6, 0), (0.1, 0.6, 0.1)),
                                  {"name": "Board", "position": [0, 1.4, 0], "components": {"BillBoard": {"isSmile": True}},
                                   "children": [mesh("Plank", "box", "Sign", (0, 0, 0), (1.2, 0.5, 0.05))]}]}
    t["Hint"] = {"components": {"DisableText": {}},
                 "children": [{"name": "Arrow", "position": [0, 1.2, 0],
                               "components": {"BillBoard": {"isSmile": True}, "PingPong": {"frequency": 4, "magnitude": 0.15, "speed": 0}},
                               "children": [mesh("Shaft", "box", "Sign", (0, 0.25, 0), (0.15, 0.5, 0.05)),
                                            mesh("Tip", "cone", "Sign", (0, -0.1, 0), (0.4, 0.3, 0.05), (180, 0, 0))]}]}
    t["Totem"] = {"components": {"BoxCollider": {"size": [0.9, 2.0, 0.9], "center": [0, 1.0, 0]},
                                 "BossCrushScript": {"rayOrigin": "RayOrigin", "rayDist": 3.4, "snakebodyLayer": 256,
                                                     "minDistToEnableBoolCheck": 2.2, "deathPrefab": "BigBlast",
                                                     "deathSpawnerObj": "DeathCoins", "popUp": "StarPop",
                                                     "popUpPos": ["PopA", "PopB"], "headPos": "Face",
                                                     "headMat": "TotemPaint"}},
                  "children": [mesh("Pole", "cylinder", "Totem", (0, 0.8, 0), (0.8, 0.8, 0.8)),
                               {"name": "Face", "position": [0, 1.75, 0], "children": [
                                   mesh("Mask", "box", "Totem", (0, 0, 0), (0.9, 0.6, 0.9)),
                                   mesh("EyeL", "box", "BarrelBand", (-0.2, 0.08, 0.46), (0.15, 0.12, 0.02), shadow=False),
                                   mesh("EyeR", "box", "BarrelBand", (0.2, 0.08, 0.46), (0.15, 0.12, 0.02), shadow=False)]},
                               {"name": "RayOrigin", "position": [0, 0.3, 0]},
                               {"name": "PopA", "position": [0.6, 2.8, 0]},
                               {"name": "PopB", "position": [-0.6, 2.8, 0]}]}
    for name, body in t.items():
        write("templates/%s.json" % name, body)


# ---------------------------------------------------------------------------------------------
# Scenes

def person(i, pos, mat="Skin", shirt="Shirt0", template="Person", yaw=0):
    o = {"template": template, "name": "%s%d" % (template, i), "position": [round(pos[0], 3), 0, round(pos[1], 3)],
         "rotation": [0, yaw, 0], "components": {"CrushScript": {"headMat": mat}}}
    if template == "Person":
        o["overrides"] = {"Model/Body": {"MeshRenderer": {"materials": [shirt]}},
                          "Model/ArmL": {"MeshRenderer": {"materials": [shirt]}},
                          "Model/ArmR": {"MeshRenderer": {"materials": [shirt]}}}
    return o


SKINS = ["Skin", "SkinTan", "SkinDark"]
SHIRTS = ["Shirt0", "Shirt1", "Shirt2", "Shirt3"]


def ground(width, length, centre_z, top, side, stripe, water="Water", stripes=True):
    kids = [mesh("Water", "plane", water, (0, -1.6, centre_z), (40, 1, 40), shadow=False),
            {"name": "Ground", "layer": 11, "position": [0, -0.5, centre_z], "scale": [width, 1, length],
             "components": {"MeshRenderer": {"mesh": "box", "materials": [top], "castShadow": False}, "BoxCollider": {}}},
            mesh("Side", "box", side, (0, -1.2, centre_z), (width + 0.2, 1.4, length + 0.2), shadow=False)]
    if stripes:
        z = centre_z - length / 2 + 2
        while z < centre_z + length / 2 - 1:
            kids.append(mesh("Stripe", "box", stripe, (0, 0.003, z), (width - 0.02, 0.006, 2.0), shadow=False))
            z += 4
    return {"name": "Level", "children": kids}


def scatter(rng, n, xr, zr, avoid, gap=1.3):
    out = []
    tries = 0
    while len(out) < n and tries < 5000:
        tries += 1
        p = (rng.uniform(*xr), rng.uniform(*zr))
        if any(math.hypot(p[0] - q[0], p[1] - q[1]) < gap for q in out):
            continue
        if any(math.hypot(p[0] - a[0], p[1] - a[1]) < a[2] for a in avoid):
            continue
        out.append(p)
    return out


def scene(level, targets, extra, manager_fields, camera_z=-8, holders=None):
    objects = [{"template": "Sun", "name": "Sun"},
               {"template": "GameCamera", "name": "Main Camera", "position": [0, 12, camera_z]},
               level,
               {"name": "Target", "tag": "Target", "children": targets},
               {"name": "FirstSession", "tag": "FirstSession", "children": []},
               {"name": "SeccondSession", "tag": "SeccondSession", "children": []},
               {"name": "ThirdSession", "tag": "ThirdSession", "children": []}]
    objects += extra
    gm = {"snake": "/Snake"}
    gm.update(manager_fields)
    objects += [{"template": "Snake", "name": "Snake", "position": [0, 0, 0]},
                {"template": "Screen", "name": "Canvas",
                 "components": {"Ui": {"confettiEffect": "/Main Camera/Confetti", "isTutorialEnabled": False}}},
                {"template": "Managers", "name": "Managers", "components": {"GameManager": gm}}]
    return {"objects": objects}


def crowd(rng, n, xr, zr, avoid, start=0, template="Person"):
    return [person(start + i, p, SKINS[i % 3], SHIRTS[i % 4], template, rng.choice([0, 90, 180, 270]))
            for i, p in enumerate(scatter(rng, n, xr, zr, avoid + [(0, 0, 4)]))]


def cage_yard():
    """Farmyard of locked pens: free the villagers by coiling their cages; a key turns up in the
    hay field after a while."""
    rng = random.Random(11)
    cages = [(-4, 9), (4, 9), (0, 17), (-5, 23), (5, 23)]
    targets = [{"template": "Cage", "name": "Cage%d" % i, "position": [x, 0, z]} for i, (x, z) in enumerate(cages)]
    targets += crowd(rng, 12, (-7, 7), (4, 27), [(x, z, 2.6) for x, z in cages])
    props = [{"template": "Signpost", "name": "Sign", "position": [-7.5, 0, 2]},
             mesh("Hay", "box", "Hay", (6.5, 0.25, 14.5), (2.5, 0.5, 3), shadow=True),
             {"name": "KeyField", "position": [0, 0.05, 29], "components": {"BoxCollider": {"size": [8, 0.1, 3], "isTrigger": True}},
              "children": [mesh("Straw", "box", "Hay", (0, 0, 0), (8, 0.08, 3), shadow=False)]},
             {"name": "KeySpawner", "components": {"KeySpawnScript": {"keySpawnArea": "/Props/KeyField", "keySpawnTimer": 6}}},
             {"template": "Key", "name": "Key0", "position": [-6.5, 0, 12]},
             {"template": "Key", "name": "Key1", "position": [6.5, 0, 20]}]
    fence = []
    for z in range(-2, 32, 3):
        for x in (-8.6, 8.6):
            fence.append(mesh("Fence", "box", "Fence", (x, 0.4, z), (0.15, 0.8, 2.6)))
    extra = [{"name": "Props", "children": props + fence}]
    return scene(ground(18, 36, 14, "Grass", "Dirt", "GrassDark"), targets, extra, {})


def gift_garden():
    """A flower garden with a spinning windmill: the gift cages and the gift box pay diamonds
    after an ad; the hint arrow points at the first gift cage."""
    rng = random.Random(23)
    gifts = [(-4.5, 12), (4.5, 20)]
    avoid = [(x, z, 2.8) for x, z in gifts] + [(3, 7, 1.8), (0, 26, 2.5)]
    targets = crowd(rng, 16, (-7.5, 7.5), (4, 28), avoid)
    props = [{"template": "GiftCage", "name": "GiftCage%d" % i, "position": [x, 0, z]} for i, (x, z) in enumerate(gifts)]
    props += [{"template": "Gift", "name": "Gift", "position": [3, 0, 7]},
              {"template": "Hint", "name": "Hint", "position": [-4.5, 1.8, 12]},
              {"template": "Signpost", "name": "Sign", "position": [7.5, 0, 2]},
              {"name": "Windmill", "position": [0, 0, 33], "children": [
                  mesh("Tower", "cylinder", "Fence", (0, 2, 0), (1.4, 2, 1.4)),
                  {"name": "Sails", "position": [0, 3.6, -0.8], "components": {"Rotate": {"rotSpeed": 1.5, "direction": [0, 0, 60]}},
                   "children": [mesh("SailA", "box", "Planks", (0, 0, 0), (5, 0.6, 0.08)),
                                mesh("SailB", "box", "Planks", (0, 0, 0), (0.6, 5, 0.08))]}]}]
    for i in range(10):
        x, z = rng.uniform(-8, 8), rng.uniform(3, 30)
        if all(math.hypot(x - a, z - b) > 3 for a, b, _ in avoid):
            props.append(mesh("Flower", "sphere", "Petal", (x, 0.15, z), (0.3, 0.3, 0.3), shadow=False))
    extra = [{"name": "Props", "children": props}, {"template": "Services", "name": "Services"}]
    return scene(ground(18, 36, 14, "Meadow", "Dirt", "MeadowDark"), targets, extra, {})


def spear_canyon():
    """A red canyon where spear throwers keep their distance and giants guard the far end;
    every block knocks segments off."""
    rng = random.Random(37)
    blocks = [(-5, 8), (5, 8), (0, 14), (-3, 20), (3, 20)]
    targets = []
    throwers = [(-6, 11), (6, 11), (-6, 18), (6, 18), (0, 24)]
    for i, (x, z) in enumerate(throwers):
        targets.append(person(i, (x, z), SKINS[i % 3], template="SpearThrower", yaw=180))
    targets += [{"template": "Giant", "name": "Giant%d" % i, "position": [x, 0, z]} for i, (x, z) in enumerate([(-4, 27), (4, 27)])]
    targets += crowd(rng, 12, (-7, 7), (3, 25), [(x, z, 1.6) for x, z in blocks + throwers], start=10)
    props = [{"template": "Block", "name": "Block%d" % i, "position": [x, 0, z]} for i, (x, z) in enumerate(blocks)]
    for z in range(0, 32, 4):
        for x in (-9.6, 9.6):
            props.append(mesh("Cliff", "box", "CanyonDark", (x, 1.0, z), (1.4, 2.0 + (z % 8) / 4, 4.2)))
    extra = [{"name": "Props", "children": props}]
    return scene(ground(18, 36, 14, "Canyon", "CanyonDark", "CanyonDark"), targets, extra,
                 {"isSizeDecreaseByHit": True})


def serpent_pond():
    """A lily pond guarded by a purple serpent that circles the central island; swinging logs
    sweep the banks and barrels roll where a blast pushes them."""
    rng = random.Random(41)
    centre = (0, 16)
    avoid = [(centre[0], centre[1], 5.6), (-5.5, 7, 1.4), (5.5, 25, 1.4)]
    targets = crowd(rng, 18, (-7.5, 7.5), (3, 29), avoid)
    props = [{"template": "EnemySnake", "name": "Serpent", "position": [centre[0], 0, centre[1]]},
             mesh("Island", "cylinder", "Lily", (centre[0], 0.02, centre[1]), (3.2, 0.02, 3.2), shadow=False),
             {"template": "SwingLog", "name": "LogA", "position": [-5.5, 0, 7]},
             {"template": "SwingLog", "name": "LogB", "position": [5.5, 0, 25]},
             {"template": "IcePatch", "name": "Ice", "position": [6.5, 0, 3]},
             {"template": "Barrel", "name": "Barrel0", "position": [-7.5, 0, 14]},
             {"template": "Barrel", "name": "Barrel1", "position": [-7.5, 0, 18]},
             {"template": "SkullProp", "name": "Skull0", "position": [7.5, 0.5, 14]},
             {"template": "Signpost", "name": "Sign", "position": [-7.5, 0, 2]}]
    extra = [{"name": "Props", "children": props}]
    return scene(ground(18, 36, 14, "Grass", "Dirt", "GrassDark"), targets, extra, {})


def boss_level(name, rng_seed, people, minions, timer, boss_z, ground_mats, totems=()):
    rng = random.Random(rng_seed)
    avoid = [(0, boss_z, 3.5)]
    targets = crowd(rng, people, (-7, 7), (4, boss_z - 4), avoid)
    targets += [{"template": "Totem", "name": "Totem%d" % i, "position": [x, 0, z]} for i, (x, z) in enumerate(totems)]
    minion_list = [{"template": "Minion", "name": "Minion%d" % i, "position": [round(p[0], 3), 0, round(p[1], 3)]}
                   for i, p in enumerate(scatter(rng, minions, (-7, 7), (boss_z - 7, boss_z + 6), [(0, boss_z, 1.2)], 1.0))]
    props = []
    for i, (x, z) in enumerate([(-7.5, boss_z - 6), (7.5, boss_z - 6), (-7.5, boss_z + 6), (7.5, boss_z + 6)]):
        props.append({"template": "Barrel", "name": "Barrel%d" % i, "position": [x, 0, z]})
    props += [{"template": "SkullProp", "name": "Skull%d" % i, "position": [x, 0.4, z]}
              for i, (x, z) in enumerate([(-6.5, boss_z + 8), (6.5, boss_z + 8)])]
    for z in range(-2, int(boss_z) + 12, 4):
        for x in (-9.4, 9.4):
            props.append(mesh("Pillar", "cylinder", ground_mats[1], (x, 1.2, z), (0.9, 1.2, 0.9)))
    bosses = {"name": "BossFight",
              "components": {"BossLevelBehaviour": {"minionsHolder": "/BossFight/Minions", "timer": timer, "Boss": "Boss",
                                                    "rejoinPos": "/BossFight/Throne",
                                                    "minionJoiningEffect": "/BossFight/Throne/Join",
                                                    "minionActivatedEffect": "/BossFight/Throne/Release"}},
              "children": [{"name": "Throne", "position": [0, 0, boss_z], "children": [
                  {"name": "Join", "components": {"ParticleSystem": {"loop": False, "duration": 0.4, "burstCount": 60, "emissionRate": 0,
                                                                    "startSpeed": 6, "startSize": 0.35, "startLifetime": 1.0,
                                                                    "gravityModifier": 0.5, "spreadAngle": 180,
                                                                    "startColor": [0.6, 0.9, 0.3, 1], "playOnAwake": False,
                                                                    "maxParticles": 70}}},
                  {"name": "Release", "components": {"ParticleSystem": {"loop": False, "duration": 0.4, "burstCount": 80, "emissionRate": 0,
                                                                       "startSpeed": 8, "startSize": 0.4, "startLifetime": 1.0,
                                                                       "gravityModifier": 0.5, "spreadAngle": 180,
                                                                       "startColor": [1, 0.8, 0.2, 1], "playOnAwake": False,
                                                                       "maxParticles": 90}}},
                  mesh("Dais", "cylinder", ground_mats[1], (0, 0.02, 0), (4.5, 0.02, 4.5), shadow=False)]},
                  {"template": "Boss", "name": "Boss", "position": [0, 0, boss_z], "rotation": [0, 180, 0]},
                  {"name": "Minions", "children": minion_list}]}
    extra = [{"name": "Props", "children": props}, bosses]
    length = boss_z + 14
    return scene(ground(18, length, length / 2 - 4, ground_mats[0], ground_mats[1], ground_mats[2]), targets, extra,
                 {"isBossLevel": True})


def twin_islands():
    """Two meadows joined by a narrow isthmus: clear the near one, cross, clear the far one."""
    rng = random.Random(71)
    kids = [mesh("Water", "plane", "Water", (0, -1.6, 14), (40, 1, 40), shadow=False)]
    for name, (z, w, l) in {"Near": (5, 18, 16), "Neck": (15.5, 4, 5), "Far": (25, 16, 14)}.items():
        kids.append({"name": name, "layer": 11, "position": [0, -0.5, z], "scale": [w, 1, l],
                     "components": {"MeshRenderer": {"mesh": "box", "materials": ["Grass"], "castShadow": False},
                                    "BoxCollider": {}}})
        kids.append(mesh(name + "Side", "box", "Dirt", (0, -1.2, z), (w + 0.2, 1.4, l + 0.2), shadow=False))
    for z in range(-2, 13, 4):
        kids.append(mesh("Stripe", "box", "GrassDark", (0, 0.003, z), (17.98, 0.006, 2.0), shadow=False))
    targets = crowd(rng, 10, (-7, 7), (3, 11), [])
    targets += crowd(rng, 10, (-6, 6), (20, 30), [], start=10)
    return scene({"name": "Level", "children": kids}, targets, [], {})


def feast_hall():
    """A harvest feast on a wooden dance floor, a reward break after the first levels: the
    villagers sit round four picnic cloths and a long table, the mouth catches with its whole jaw
    (the mesh collider of a bonus level), and no food is laid out, for the people are the feast. Lanterns and a golden trim
    mark the edges of the floor."""
    rng = random.Random(83)
    width, length, centre = 20, 30, 12
    kids = [mesh("Water", "plane", "Water", (0, -1.6, centre), (44, 1, 44), shadow=False),
            {"name": "Ground", "layer": 11, "position": [0, -0.5, centre], "scale": [width, 1, length],
             "components": {"MeshRenderer": {"mesh": "box", "materials": ["FeastFloor"], "castShadow": False},
                            "BoxCollider": {}}},
            mesh("Side", "box", "Planks", (0, -1.2, centre), (width + 0.2, 1.4, length + 0.2), shadow=False)]
    # Floor boards across the whole floor, then the golden trim along its four edges.
    for i, x in enumerate(range(-width // 2 + 1, width // 2, 2)):
        if i % 2 == 0:
            kids.append(mesh("Board", "box", "FeastFloorDark", (x, 0.003, centre), (1.0, 0.006, length - 0.4), shadow=False))
    for x in (-width / 2 + 0.15, width / 2 - 0.15):
        kids.append(mesh("Rim", "box", "FeastRim", (x, 0.01, centre), (0.3, 0.02, length), shadow=False))
    for z in (centre - length / 2 + 0.15, centre + length / 2 - 0.15):
        kids.append(mesh("Rim", "box", "FeastRim", (0, 0.01, z), (width, 0.02, 0.3), shadow=False))
    # Lanterns on posts just outside the floor, along both long sides.
    for z in range(centre - length // 2 + 2, centre + length // 2, 6):
        for x in (-width / 2 - 0.5, width / 2 + 0.5):
            kids.append({"name": "Lantern", "position": [x, 0, z], "children": [
                mesh("Post", "cylinder", "Log", (0, 0.4, 0), (0.12, 1.6, 0.12)),
                mesh("Light", "sphere", "Lantern", (0, 2.1, 0), (0.45, 0.45, 0.45), shadow=False)]})
    cloths = [(-5, 6), (5, 6), (-5, 19), (5, 19)]
    table = (0, 12.5)
    decor = []
    for i, (x, z) in enumerate(cloths):
        decor.append(mesh("Cloth", "box", "FeastCloth" if i % 2 == 0 else "FeastClothLight", (x, 0.008, z), (3.2, 0.012, 3.2), shadow=False))
        for dx, dz, mat in ((-0.6, 0.4, "Apple"), (0.5, -0.3, "FeastBread"), (0.2, 0.7, "FlowerYellow")):
            decor.append(mesh("Dish", "sphere", mat, (x + dx, 0.12, z + dz), (0.28, 0.2, 0.28), shadow=False))
    decor.append(mesh("TableCloth", "box", "FeastClothLight", (table[0], 0.01, table[1]), (1.6, 0.016, 6.5), shadow=False))
    for dz in (-2.4, -0.8, 0.8, 2.4):
        decor.append(mesh("Dish", "sphere", "FeastBread" if dz < 0 else "Apple", (table[0], 0.12, table[1] + dz), (0.3, 0.2, 0.3), shadow=False))
    # The villagers: a ring round each cloth, a row down each side of the table, a few dancers.
    spots = []
    for x, z in cloths:
        for k in range(6):
            a = k * math.pi / 3 + rng.uniform(-0.2, 0.2)
            spots.append((x + 2.1 * math.cos(a), z + 2.1 * math.sin(a)))
    for dz in (-2.4, -0.8, 0.8, 2.4):
        spots += [(table[0] - 1.5, table[1] + dz), (table[0] + 1.5, table[1] + dz)]
    taken = [(0, 0, 4)] + [(x, z, 1.1) for x, z in spots]
    spots += scatter(rng, 4, (-7.5, 7.5), (3, 25), taken, 1.4)
    targets = [person(i, p, SKINS[i % 3], SHIRTS[i % 4], "Person", rng.choice([0, 90, 180, 270]))
               for i, p in enumerate(spots)]
    extra = [{"name": "Props", "children": decor}]
    return scene({"name": "Level", "children": kids}, targets, extra, {"isBonusTypeEnabled": True})


SCENES = {
    "CageYard": cage_yard,
    "GiftGarden": gift_garden,
    "SpearCanyon": spear_canyon,
    "SerpentPond": serpent_pond,
    "HammerKing": lambda: boss_level("HammerKing", 53, 8, 22, 7, 20, ("ArenaStone", "ArenaTile", "ArenaTile")),
    "TwinIslands": twin_islands,
    "FeastHall": feast_hall,
    "TotemThrone": lambda: boss_level("TotemThrone", 61, 0, 12, 6, 14, ("Sand", "Rock", "Dirt"), totems=[(-4, 6), (4, 6)]),
}


def scenes():
    build_path = os.path.join(ROOT, "build.json")
    with open(build_path) as f:
        build = json.load(f)
    for name, make in SCENES.items():
        write("scenes/%s.json" % name, make())
        rel = "scenes/%s.json" % name
        if rel not in build["scenes"]:
            build["scenes"].append(rel)
    with open(build_path, "w") as f:
        json.dump(build, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    assets()
    templates()
    scenes()
