import json, math, os, subprocess, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui import *
from props import accessories, MATERIALS

REPO = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
# The revision whose content these parts are laid over (the files are read from it, never from
# the working tree, so a run always starts from the same base).
BASE = os.environ.get('COIL_CONTENT_BASE', 'HEAD')

def head(path):
    return json.loads(subprocess.check_output(['git', '-C', REPO, 'show', BASE + ':' + path]))

# Where the laid-over files go: the working tree, or another checkout's root.
OUT = os.environ.get('COIL_CONTENT_OUT', REPO)

def write(path, data, indent=1):
    with open(os.path.join(OUT, path), 'w') as f:
        f.write(json.dumps(data, indent=indent) + '\n')

SKIN_PRICES = [0, 100, 150, 200, 300, 400, 500, 650, 800, 1000]
ACCESS_PRICES = [80, 120, 160, 220, 280, 350, 450, 550, 700, 900]
SHOP_LAYER = 5
GOLDISH = (1, 0.79, 0.16, 1)

# --- assets -------------------------------------------------------------------------------

sprites = head('content/assets/sprites.json')
A = sprites['assets']
for k in range(10):
    A['SkinPic%d' % k] = {"image": "sprites/items/skin%d.png" % k, "size": [96, 96]}
for k in range(2):
    A['RewardSkinPic%d' % k] = {"image": "sprites/items/rewardSkin%d.png" % k, "size": [96, 96]}
for k in range(10):
    A['AccessoryPic%d' % k] = {"image": "sprites/items/accessory%d.png" % k, "size": [96, 96]}
for k in range(10):
    A['SkinShape%d' % k] = {"image": "sprites/items/skinShape%d.png" % k, "size": [96, 96]}
    A['AccessoryShape%d' % k] = {"image": "sprites/items/accessoryShape%d.png" % k, "size": [96, 96]}
A['UpgradeLook'] = {"shape": "roundedRect", "color": "#ffffff"}
A['RewardLook'] = {"image": "sprites/items/rewardLook.png", "size": [206, 136]}
A['Tick'] = {"shape": "circle", "color": "#3ddc84"}
A['Needle'] = {"shape": "diamond", "color": "#ffffff"}
A['Disc'] = {"shape": "circle", "color": "#ffffff"}
write('content/assets/sprites.json', sprites)

mats = head('content/assets/materials.json')
mats['assets'].update(MATERIALS)
write('content/assets/materials.json', mats)

video = {"kind": "video", "assets": {
    "TutSteer": {"length": 3.2, "fps": 2.5, "caption": "Drag to steer into people",
                 "frames": ["video/steer%d.png" % i for i in range(8)]},
    "TutCoil": {"length": 3.2, "fps": 2.5, "caption": "Circle them to crush them",
                "frames": ["video/coil%d.png" % i for i in range(8)]}}}
write('content/assets/video.json', video)

clips = head('content/assets/animation/clips.json')
C = clips['assets']
swing = {"length": 2.4, "loop": True,
         "tracks": [{"path": "", "property": "position",
                     "keys": [[0, [-232, 0, 0]], [1.2, [232, 0, 0]], [2.4, [-232, 0, 0]]]}],
         "events": [{"time": t, "function": f} for t, f in
                    [(0, "Double"), (0.15, "Triple"), (0.45, "Chest"), (0.75, "Triple"),
                     (1.05, "Double"), (1.35, "Triple"), (1.65, "Chest"), (1.95, "Triple"),
                     (2.25, "Double")]]}
C['NeedleSwing'] = swing
for name, path in (("PunchSize", "Size"), ("PunchLoader", "Loader"), ("PunchEat", "Eat")):
    C[name] = {"length": 0.3, "tracks": [{"path": path, "property": "scale",
                                         "keys": [[0, [1, 1, 1]], [0.12, [1.12, 1.12, 1]], [0.3, [1, 1, 1]]]}]}
C['RowIdle'] = {"length": 1, "loop": True, "tracks": []}
C['Bob'] = {"length": 0.8, "loop": True, "tracks": [{"path": "", "property": "position",
                                                   "keys": [[0, [0, 0, 0]], [0.4, [0, 10, 0]], [0.8, [0, 0, 0]]]}]}
C['ShopTurn'] = {"length": 6, "loop": True, "tracks": [{"path": "", "property": "rotation",
                                                      "keys": [[0, [0, 180, 0]], [3, [0, 360, 0]], [6, [0, 540, 0]]]}]}
C['ShopDisplayShown'] = {"length": 1, "loop": True, "tracks": [{"path": "", "property": "scale",
                                                              "keys": [[0, [1, 1, 1]], [1, [1, 1, 1]]]}]}
C['ShopDisplayAway'] = {"length": 0.4, "tracks": [{"path": "", "property": "scale",
                                                  "keys": [[0, [1, 1, 1]], [0.4, [0.05, 0.05, 0.05]]]}]}
write('content/assets/animation/clips.json', clips)

ctrl = head('content/assets/animation/controllers.json')
K = ctrl['assets']
K['UpgradeRow'] = {"parameters": {"snakesize": "trigger", "snakeloader": "trigger", "snakeeat": "trigger"},
                   "states": {"Idle": {"clip": "RowIdle"}, "Size": {"clip": "PunchSize"},
                              "Loader": {"clip": "PunchLoader"}, "Eat": {"clip": "PunchEat"}},
                   "default": "Idle",
                   "transitions": [
                       {"from": "any", "to": "Size", "when": [{"param": "snakesize"}]},
                       {"from": "any", "to": "Loader", "when": [{"param": "snakeloader"}]},
                       {"from": "any", "to": "Eat", "when": [{"param": "snakeeat"}]},
                       {"from": "Size", "to": "Idle", "exitTime": 1.0},
                       {"from": "Loader", "to": "Idle", "exitTime": 1.0},
                       {"from": "Eat", "to": "Idle", "exitTime": 1.0}]}
K['ShopDisplay'] = {"parameters": {"isPlay": "bool"},
                    "states": {"Shown": {"clip": "ShopDisplayShown"}, "Away": {"clip": "ShopDisplayAway"}},
                    "default": "Shown",
                    "transitions": [{"from": "Shown", "to": "Away", "when": [{"param": "isPlay", "is": True}]},
                                    {"from": "Away", "to": "Shown", "when": [{"param": "isPlay", "is": False}]}]}
write('content/assets/animation/controllers.json', ctrl)

# --- the snake in play wears its accessory ---------------------------------------------------

snake = head('content/templates/Snake.json')
hd = snake['children'][0]
assert hd['name'] == 'Head'
model = next(c for c in hd['children'] if c['name'] == 'Model')
model['children'].append({"name": "Props", "children": accessories()})
hd['components']['SnakePropsHandler'] = {"propHolder": "Head/Model/Props"}
# The vanishing point of what the suction draws in sits at the ground under the mouth: a person
# walks on the ground, and one drawn towards a point at head height never reaches it.
mouth = next(c for c in model['children'] if c['name'] == 'Mouth')
next(c for c in mouth['children'] if c['name'] == 'VaccumEnd')['position'] = [0, -0.28, 0.05]
write('content/templates/Snake.json', snake)

cam = head('content/templates/GameCamera.json')
cam['components']['Camera']['cullingMask'] = ~(1 << SHOP_LAYER)
write('content/templates/GameCamera.json', cam)
