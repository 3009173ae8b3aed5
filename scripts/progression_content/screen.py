import math
import json, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui import *
from props import accessories
from build import head, write, SKIN_PRICES, ACCESS_PRICES, SHOP_LAYER, GOLDISH

scr = head('content/templates/Screen.json')
U = scr['components']['Ui']
ingame = find(scr, 'InGameUi')
victory = find(scr, 'VictoryUi')
sub = find(scr, 'VictorySubPanel')
DARK = (0.1, 0.12, 0.25, 0.6)
WHITE = (1, 1, 1, 1)

def coin_price(name, pos, amount_text, font=30, size=(150, 44)):
    return obj(name, {"UiRect": rect(pos, size), "Text": text(amount_text, font, (1, 0.9, 0.4, 1))},
               [panel("Coin", (-size[0] / 2 - 4, 0), (34, 34), WHITE, "CoinIcon")])

# --- the upgrade panel ----------------------------------------------------------------------

up = find(scr, 'UpgradePanel')
# Taps at the middle of the screen and a little below it begin play: the buttons keep to the
# bottom row and the sides. The row is low enough that a tap four fifths of the way down the
# screen still begins play while the ad banner lifts the panel by its height (112 pixels).
up['components']['UiRect'] = rect((0, 176), (680, 346), (0.5, 0), (0.5, 0))

def upgrade_button(name, x, title, colour):
    return button(name, (x, -109), (206, 112), colour, sprite="UpgradeLook", radius=30, children=[
        label("Title", title, (0, 34), (196, 40), 28),
        label("Value", "", (0, 3), (196, 34), 23),
        coin_price("Price", (12, -31), "0", 28, (150, 38)),
        obj("Hand", {"UiRect": rect((80, 44), (40, 40)),
                     "Image": image(WHITE, "StarBadge", raycast=False), "Animator": {"clip": "Bob"}},
            active=False),
    ])

row = obj("Row", {"UiRect": stretch(), "Animator": {"controller": "UpgradeRow"}}, [
    upgrade_button("Size", -226, "LENGTH", (1, 0.6, 0.2, 1)),
    upgrade_button("Loader", 0, "RECHARGE", (0.29, 0.62, 1, 1)),
    upgrade_button("Eat", 226, "GULP", (0.4, 0.8, 0.35, 1)),
])
tap = find(up, 'Tap')
tap['components']['UiRect'] = rect((0, 100), (600, 90))
tap['components']['Text']['fontSize'] = 68
hint = find(up, 'Hint')
hint['components']['UiRect'] = rect((0, 40), (600, 44))
hint['components']['Text']['fontSize'] = 30
shop_btn = button("ShopButton", (-60, 60), (120, 120), (0.93, 0.33, 0.62, 1), radius=60,
                  anchor=(1, 1), children=[
                      panel("Icon", (0, 12), (54, 54), WHITE, "GemIcon"),
                      label("Caption", "SHOP", (0, -34), (120, 40), 28)])
up['children'] = [tap, hint, row, shop_btn]
up['components']['Upgrades'] = {
    "effectSnakeSize": "SizeEffect",
    "effectSnakeLoader": "LoaderEffect",
    "effectSnakeEat": "EatEffect",
    "HandSnakelevel": "InGameUi/UpgradePanel/Row/Size/Hand",
    "HandSnakeLoader": "InGameUi/UpgradePanel/Row/Loader/Hand",
    "HandSnakeEat": "InGameUi/UpgradePanel/Row/Eat/Hand",
    "snakeLengthButton": "InGameUi/UpgradePanel/Row/Size",
    "animator": "InGameUi/UpgradePanel/Row",
    "snakeSizeText": "InGameUi/UpgradePanel/Row/Size/Value",
    "goldTextForSnakeSize": "InGameUi/UpgradePanel/Row/Size/Price",
    "snakeSwallowLoaderButton": "InGameUi/UpgradePanel/Row/Loader",
    "snakeLoadText": "InGameUi/UpgradePanel/Row/Loader/Value",
    "goldTextForSnakeLoader": "InGameUi/UpgradePanel/Row/Loader/Price",
    "snakeEatModifierButton": "InGameUi/UpgradePanel/Row/Eat",
    "snakeEatText": "InGameUi/UpgradePanel/Row/Eat/Value",
    "goldTextForSnakeEat": "InGameUi/UpgradePanel/Row/Eat/Price",
    "shopButton": "InGameUi/UpgradePanel/ShopButton",
    "shopPanel": "ShopPanel",
    "snakeRewardSprite": "RewardLook",
}

# Upgrade effects in the world, moved to the head on the first frame.
def burst(name, colour):
    return obj(name, {"ParticleSystem": {"loop": False, "duration": 0.3, "burstCount": 30,
                                         "emissionRate": 0, "startSpeed": 3.5, "startSize": 0.25,
                                         "startLifetime": 0.8, "gravityModifier": -0.2,
                                         "spreadAngle": 180, "startColor": list(colour),
                                         "playOnAwake": False, "maxParticles": 40}})
effects = [burst("SizeEffect", (1, 0.6, 0.2, 1)), burst("LoaderEffect", (0.29, 0.62, 1, 1)),
           burst("EatEffect", (0.4, 0.8, 0.35, 1))]

# The old in-game shop labels move into the shop.
ingame['children'] = [c for c in ingame['children'] if c['name'] not in ('ShopGems', 'ShopGemPos', 'NotEnoughGems')]

# --- the shop -------------------------------------------------------------------------------

GRID_X = [-270, -135, 0, 135, 270]
GRID_Y = [-40, -175]

def marker(name, pos, size, children=None):
    m = button(name, pos, size, (1, 0.82, 0.2, 1), sprite="Ring", active=False, children=children)
    m['components']['Button']['enabled'] = False
    m['components']['Image']['raycastTarget'] = False
    return m


def slot(k, picture, shape, reward_key, extra_select_children=None):
    x, y = GRID_X[k % 5], GRID_Y[k // 5]
    select = button("Select", (0, 0), (112, 112), WHITE, sprite=picture, radius=22, active=False,
                    children=extra_select_children,
                    extra={"RewardUnlockChecker": {"id": k, "savedStr": reward_key}})
    # Child 2 is the slot's owned marker; the selected ring is drawn over the picture and takes
    # no taps.
    return obj("Slot%d" % k, {"UiRect": rect((x, y), (124, 124))}, [
        panel("Back", (0, 0), (118, 118), (0.27, 0.24, 0.5, 1), radius=22, children=[
            panel("Pic", (0, 0), (100, 100), (0.05, 0.04, 0.12, 0.55), shape),
            label("Lock", "?", (0, 0), (100, 100), 54, (1, 1, 1, 0.8))]),
        select,
        panel("Owned", (48, 48), (30, 30), WHITE, "Tick", active=False),
        marker("Selected", (0, 0), (146, 146)),
    ])

def price_button(name, pos, caption):
    return button(name, pos, (380, 100), (1, 0.6, 0.2, 1), radius=40, children=[
        label("Caption", caption, (-46, 0), (260, 90), 38),
        obj("Price", {"UiRect": rect((120, 0), (120, 80))}, [
            panel("Gem", (-30, 0), (40, 40), WHITE, "GemIcon"),
            label("Amount", "0", (22, 0), (80, 60), 38)])])

skin_slots = [slot(k, "SkinPic%d" % k, "SkinShape%d" % k, "rewardSkin%d" % (k + 1),
                   [label("Free", "", (0, -44), (100, 24), 20),
                    panel("Default", (0, 0), (146, 146), (1, 0.82, 0.2, 1), "Ring", active=False)]
                   if k == 0 else None) for k in range(10)]
access_slots = [slot(k, "AccessoryPic%d" % k, "AccessoryShape%d" % k, "rewardAccessSkin%d" % (k + 1)) for k in range(10)]

def reward_offer(i, x):
    return button("Offer%d" % i, (x, -470), (140, 140), (0.55, 0.4, 0.95, 1), radius=30, children=[
        button("Pick", (0, 0), (132, 132), WHITE, sprite="RewardSkinPic%d" % i, radius=26, active=False),
        obj("Watch", {"UiRect": stretch()}, [
            panel("Pic", (0, 10), (92, 92), (1, 1, 1, 0.45), "RewardSkinPic%d" % i),
            label("Caption", "WATCH AD", (0, -50), (140, 30), 22)]),
        panel("Owned", (54, 54), (30, 30), WHITE, "Tick", active=False)])

def reward_marker(i, x):
    return marker("Worn%d" % i, (x, -470), (166, 166),
                  children=[obj("A", {"UiRect": stretch()}), obj("B", {"UiRect": stretch()}),
                            label("Glow", "", (0, -96), (160, 24), 20)])

skin_page = obj("SkinPage", {"UiRect": stretch()}, [
    obj("Grid", {"UiRect": stretch()}, skin_slots),
    price_button("Buy", (0, -320), "UNLOCK"),
    reward_offer(0, -95), reward_offer(1, 95),
    reward_marker(0, -95), reward_marker(1, 95),
])
access_page = obj("AccessoryPage", {"UiRect": stretch()}, [
    obj("Grid", {"UiRect": stretch()}, access_slots),
    price_button("Buy", (0, -320), "UNLOCK"),
], active=False)

def tab(name, x, caption):
    b = button(name, (x, 85), (300, 80), (0.93, 0.33, 0.62, 1), radius=34,
               children=[label("Caption", caption, (0, 0), (290, 70), 34)])
    b['components']['Button'].update({"normalColor": [0.55, 0.5, 0.75, 1], "disabledColor": [1, 1, 1, 1]})
    return b

# The 3D stage: the shop's snake on a turntable, seen by a camera of its own far below the level.
def ball(name, pos, s, mat=None, source=None):
    r = {"mesh": "sphere", "materials": [mat or "SkinBody0"]}
    if source:
        r["materialSource"] = source
    return {"name": name, "position": list(pos), "scale": [s, s * 0.92, s], "components": {"MeshRenderer": r}}

segments = []
for i in range(14):
    a = math.radians(-90 + i * 27)
    rad = 0.52 - i * 0.012
    segments.append(ball("Ball%02d" % i, (math.cos(a) * rad, 0.22, 0.1 + math.sin(a) * rad),
                         0.46 - i * 0.012, source=None if i == 0 else "ShopPanel/Stage/Display/Turntable/Snake/Body/Ball00"))
BODY = "ShopPanel/Stage/Display/Turntable/Snake/Body/Ball00"
for j, (y, z) in enumerate(((0.42, -0.44), (0.6, -0.42))):
    segments.append(ball("Neck%d" % j, (0, y, z), 0.44 - j * 0.03, source=BODY))
shop_head = {"name": "Head", "position": [0, 0.84, -0.36], "rotation": [-12, 0, 0], "children": [
    {"name": "HeadMesh", "position": [0, 0.02, 0.04], "scale": [0.64, 0.5, 0.78],
     "components": {"MeshRenderer": {"mesh": "sphere", "materials": ["SkinHead0"]}}},
    {"name": "EyeL", "position": [-0.17, 0.2, 0.18], "scale": [0.17, 0.17, 0.17],
     "components": {"MeshRenderer": {"mesh": "sphere", "materials": ["EyeWhite"]}},
     "children": [{"name": "Pupil", "position": [0, 0.05, 0.3], "scale": [0.55, 0.55, 0.55],
                   "components": {"MeshRenderer": {"mesh": "sphere", "materials": ["EyeBlack"]}}}]},
    {"name": "EyeR", "position": [0.17, 0.2, 0.18], "scale": [0.17, 0.17, 0.17],
     "components": {"MeshRenderer": {"mesh": "sphere", "materials": ["EyeWhite"]}},
     "children": [{"name": "Pupil", "position": [0, 0.05, 0.3], "scale": [0.55, 0.55, 0.55],
                   "components": {"MeshRenderer": {"mesh": "sphere", "materials": ["EyeBlack"]}}}]},
    {"name": "Props", "children": accessories()},
]}
stage = {"name": "Stage", "position": [0, -300, 0], "children": [
    {"name": "PreviewCamera", "position": [0, 1.45, -4.4], "rotation": [11, 0, 0],
     "components": {"Camera": {"fieldOfView": 30, "nearClipPlane": 0.1, "farClipPlane": 40,
                               "backgroundColor": [0, 0, 0, 0], "renderToTexture": True,
                               "textureSize": 512, "cullingMask": 1 << SHOP_LAYER}}},
    {"name": "Display", "components": {"Animator": {"controller": "ShopDisplay"}}, "children": [
        {"name": "Turntable", "position": [0, 0, 0.2], "components": {"Animator": {"clip": "ShopTurn"}}, "children": [
            {"name": "Snake", "children": [shop_head, {"name": "Body", "children": segments}]}]}]}]}
set_layer(stage, SHOP_LAYER)

shop = obj("ShopPanel", {
    "UiRect": stretch(),
    "Image": image((0.12, 0.1, 0.26, 0.98), raycast=True, cornerRadius=0),
}, [
    label("Title", "SHOP", (0, -70), (300, 90), 64, GOLDISH, anchor=(0.5, 1)),
    button("Close", (64, -70), (90, 90), (0.95, 0.35, 0.4, 1), radius=45, anchor=(0, 1),
           children=[label("X", "X", (0, 0), (80, 80), 46)]),
    panel("Gems", (-130, -70), (220, 70), (0, 0, 0, 0.35), radius=35, anchor=(1, 1), children=[
        panel("Icon", (-70, 0), (48, 48), WHITE, "GemIcon"),
        label("Amount", "0", (20, 0), (140, 60), 38, (0.37, 0.95, 1, 1))]),
    obj("GemPos", {"UiRect": rect((-200, -70), (10, 10), (1, 1))}),
    button("FreeGems", (-130, -160), (220, 72), (0.3, 0.82, 0.35, 1), radius=36, anchor=(1, 1),
           targets=["Shop"], methods=["ShopNew.RewardedDiamonds"],
           children=[label("Caption", "+50 FREE", (-12, 0), (170, 60), 30),
                     panel("Icon", (80, 0), (36, 36), WHITE, "GemIcon")]),
    panel("Pedestal", (0, 330), (380, 380), (1, 1, 1, 0.08), "Disc"),
    obj("Preview", {"UiRect": rect((0, 330), (420, 420)), "RawImage": {"source": "ShopPanel/Stage/PreviewCamera", "raycastTarget": False}}),
    tab("SkinsTab", -155, "SKINS"),
    tab("AccessoriesTab", 155, "ACCESSORIES"),
    skin_page,
    access_page,
    label("NotEnoughGems", "Not enough gems!", (0, -575), (500, 60), 40, (0.95, 0.33, 0.33, 1)),
    stage,
])
SP = "ShopPanel/SkinPage"
AP = "ShopPanel/AccessoryPage"
shop['components']['ShopNew'] = {
    "unlockedButton": SP + "/Grid/Slot0/Select",
    "unlockRandomButton": SP + "/Buy",
    "selectSkinBtns": [SP + "/Grid/Slot%d/Select" % k for k in range(10)],
    "selectedSkinBtns": [SP + "/Grid/Slot%d/Selected" % k for k in range(10)],
    "rewardSkinBtns": [SP + "/Offer0", SP + "/Offer1"],
    "rewardSkinBtnsSelected": [SP + "/Worn0", SP + "/Worn1"],
    "snakeBodyRenderer": "ShopPanel/Stage/Display/Turntable/Snake/Body/Ball00",
    "snakeHeadRenderer": "ShopPanel/Stage/Display/Turntable/Snake/Head/HeadMesh",
    "snakeBodyMaterial": ["SkinBody%d" % k for k in range(10)],
    "snakeHeadMaterial": ["SkinHead%d" % k for k in range(10)],
    "snakeBodyMaterialRewarded": ["RewardBody0", "RewardBody1"],
    "snakeHeadMaterialRewarded": ["RewardHead0", "RewardHead1"],
    "buyValues": SKIN_PRICES,
    "closeShopBtn": "ShopPanel/Close",
    "addCointsBtns": "ShopPanel/FreeGems",
    "maxSkinCount": 10,
    "shopDisplay": "ShopPanel/Stage/Display",
    "skinPage": SP,
    "accessoryPage": AP,
    "skinPageBtn": "ShopPanel/SkinsTab",
    "accessoryPageBtn": "ShopPanel/AccessoriesTab",
}
shop['components']['SnakeAccessories'] = {
    "selectSkinBtns": [AP + "/Grid/Slot%d/Select" % k for k in range(10)],
    "selectedSkinBtns": [AP + "/Grid/Slot%d/Selected" % k for k in range(10)],
    "unlockRandomButton": AP + "/Buy",
    "buyValues": ACCESS_PRICES,
    "maxSkinCount": 10,
    "addCointsBtns": "ShopPanel/FreeGems",
    "accessoriesPanel": AP,
    "propsHolder": "ShopPanel/Stage/Display/Turntable/Snake/Head/Props",
}
U['shopGemText'] = "ShopPanel/Gems/Amount"
U['shopGemPos'] = "ShopPanel/GemPos"
U['notEnoughGemsText'] = "ShopPanel/NotEnoughGems"
for c in scr['children']:
    if c['name'] == 'ShopGemFlight':
        c['components']['CoinFlight']['target'] = "ShopPanel/Gems/Icon"

# --- the claim panel's multiplier -------------------------------------------------------------

ZONE_X = [-232, -116, 0, 116, 232]
zones = []
for i, (x, cap, colour) in enumerate(zip(ZONE_X, ["x2", "x3", "", "x3", "x2"],
                                           [(0.29, 0.62, 1, 1), (0.62, 0.4, 0.95, 1), (1, 0.72, 0.15, 1),
                                            (0.62, 0.4, 0.95, 1), (0.29, 0.62, 1, 1)])):
    kids = [label("Caption", cap, (0, 0), (110, 60), 36)] if cap else [
        panel("Chest", (0, 4), (52, 40), (0.75, 0.45, 0.15, 1), "Panel", radius=8),
        label("Multiple", "?X", (0, -20), (110, 30), 24)]
    zones.append(panel("Zone%d" % i, (x, -10), (114, 66), colour, radius=12, children=kids))
needle = obj("Needle", {"UiRect": rect((0, 38), (34, 48)),
                        "Image": image(WHITE, "Needle", raycast=False),
                        "Animator": {"clip": "NeedleSwing"},
                        "pointer": {"multiplyText": "VictoryUi/VictorySubPanel/Claim3x/Multiply",
                                    "goldText": "VictoryUi/VictorySubPanel/Multiplier/Bonus/Gold",
                                    "diamondText": "VictoryUi/VictorySubPanel/Multiplier/Bonus/Diamond",
                                    "count": 2,
                                    "anim": "VictoryUi/VictorySubPanel/Multiplier/Needle",
                                    "bigChest": "VictoryUi/VictorySubPanel/BigChest",
                                    "claimAnim": "VictoryUi/VictorySubPanel/UnlockedItem/Picture",
                                    "chest4X": "VictoryUi/VictorySubPanel/Multiplier/Zone2/Multiple"}},
             [panel("Stem", (0, -30), (6, 30), WHITE)])
multiplier = obj("Multiplier", {"UiRect": rect((0, -200), (600, 150))}, [
    panel("Bar", (0, -10), (596, 80), (0.1, 0.1, 0.2, 0.8), radius=18),
    *zones,
    needle,
    obj("Bonus", {"UiRect": rect((0, -70), (600, 40))}, [
        panel("CoinIcon", (-120, 0), (34, 34), WHITE, "CoinIcon"),
        label("Gold", "0", (-60, 0), (100, 40), 30, (1, 0.9, 0.4, 1)),
        panel("GemIcon", (40, 0), (34, 34), WHITE, "GemIcon"),
        label("Diamond", "0", (100, 0), (100, 40), 30, (0.37, 0.95, 1, 1))]),
])
claim3 = find(sub, 'Claim3x')
claim3.pop('active', None)
claim3["components"]["UiRect"] = rect((0, -360), (440, 120))
claim3['components']['Button'].update({"onClickTargets": ["VictoryUi/VictorySubPanel/Multiplier/Needle"],
                                       "onClickMethods": ["pointer.ButtonClick"]})
amount = find(claim3, 'Amount')
amount['components']['UiRect'] = rect((150, 0), (110, 110))
amount['components']['Text']['fontSize'] = 44
claim3['children'] = [
    label("Caption", "CLAIM", (-110, 0), (200, 110), 48),
    label("Multiply", "X2", (20, 0), (100, 110), 48, (1, 0.95, 0.5, 1)),
    panel("Gem", (100, 0), (44, 44), WHITE, "GemIcon"),
    amount,
]
normal = find(sub, 'NormalClaim')
normal["components"]["UiRect"] = rect((0, -480), (320, 90))
normal['components']['Image']['color'] = [1, 1, 1, 0.25]
find(normal, 'Caption')['components']['UiRect'] = rect((-40, 0), (200, 80))
find(normal, 'Caption')['components']['Text']['fontSize'] = 40
find(normal, 'Gem')['components']['UiRect'] = rect((70, 0), (44, 44))
find(normal, 'Amount')['components']['UiRect'] = rect((120, 0), (60, 80))
find(normal, 'Amount')['components']['Text']['fontSize'] = 38
find(sub, "SpaceHint")["components"]["UiRect"] = rect((0, -545), (500, 44))
find(sub, "Next")["components"]["UiRect"] = rect((0, -600), (380, 90))

unlocked = find(sub, 'UnlockedItem')
unlocked['components']['UiRect'] = rect((0, -60), (460, 560))
unlocked['components']['Image'] = image((0.16, 0.14, 0.34, 0.98), radius=40, raycast=True)
unlocked['children'] = [
    label("Caption", "NEW ITEM!", (0, 220), (400, 80), 56, GOLDISH),
    obj("Picture", {"UiRect": rect((0, 30), (280, 280)), "Image": image(WHITE, "SkinPic0", raycast=False),
                    "Animator": {"controller": "ChestParent"}}),
    button("Claim", (0, -200), (300, 100), (0.3, 0.82, 0.35, 1), radius=40,
           targets=["VictoryUi/VictorySubPanel/Multiplier/Needle"], methods=["pointer.ClaimChestReward"],
           children=[label("Caption", "CLAIM", (0, 0), (280, 90), 44)]),
]
# The multiplier sits over the card; the unlocked item covers both.
kids = sub['children']
idx = kids.index(claim3)
kids.insert(idx, multiplier)
kids.remove(unlocked)
kids.append(unlocked)

# --- the new-item popup -----------------------------------------------------------------------

skinpanel = find(scr, 'SnakeSkinPanel')
find(skinpanel, 'Title')['components']['Text']['text'] = "NEW ITEM!"
keep = find(skinpanel, 'KeepIt')
keep['components']['Button'].pop('onClickTargets', None)
keep['components']['Button'].pop('onClickMethods', None)
find(keep, 'Caption')['components']['Text']['text'] = "KEEP IT (AD)"
find(keep, 'Caption')['components']['Text']['fontSize'] = 38
skin_img = find(skinpanel, 'Skin')
skin_img['components']['Image'] = image(WHITE, "SkinPic1", raycast=False)
skin_img['components']['UiRect'] = rect((0, 0), (300, 300))
popup = next(c for c in scr['children'] if c['name'] == 'NewItemPopup')
pics = obj("Pictures", children=[
    obj("Skin%d" % k, {"SpriteRenderer": {"sprite": "SkinPic%d" % k, "enabled": False}}) for k in range(10)] + [
    obj("Accessory%d" % k, {"SpriteRenderer": {"sprite": "AccessoryPic%d" % k, "enabled": False}}) for k in range(10)])
popup['children'] = [pics]
popup['components']['SnakePropsPopup'].update({
    "ChestDisplayImage": "VictoryUi/VictorySubPanel/UnlockedItem/Picture",
    "SnakeDisplayImage": "VictoryUi/SnakeSkinPanel/Card/Skin",
    "keepItBtn": "VictoryUi/SnakeSkinPanel/KeepIt",
    "noTHanksBwtn": "VictoryUi/SnakeSkinPanel/NoThanks",
    "snakeImageSkin": ["NewItemPopup/Pictures/Skin%d" % k for k in range(10)],
    "snakeImageAccess": ["NewItemPopup/Pictures/Accessory%d" % k for k in range(10)],
})

# --- the tap meter, the countdown and the tutorial's video ------------------------------------

meter = find(scr, 'TapMeter')
meter['components']['barMeterScript'] = {"inside": "InGameUi/TapMeter/Fill", "hand": "InGameUi/TapMeter/Tap"}
tutorial = obj("TutorialVideo", {"UiRect": stretch(), "Image": image((0.05, 0.05, 0.12, 0.75), raycast=True, cornerRadius=0)}, [
    label("Title", "HOW TO PLAY", (0, 440), (600, 90), 60, GOLDISH),
    panel("Frame", (0, 60), (460, 613), (1, 1, 1, 1), radius=30, extra={
        "VideoPlayer": {"clip": "TutSteer", "playOnAwake": True, "isLooping": True}}),
    button("Next", (0, -340), (320, 100), (0.29, 0.62, 1, 1), radius=40,
           children=[label("Caption", "NEXT", (0, 0), (300, 90), 44)]),
    button("Close", (0, -340), (320, 100), (0.3, 0.82, 0.35, 1), radius=40,
           children=[label("Caption", "GOT IT!", (0, 0), (300, 90), 44)]),
], active=False)
countdown = panel("Countdown", (0, -340), (190, 70), DARK, radius=35, anchor=(0.5, 1), active=False, children=[
    label("Seconds", "0", (0, 0), (180, 64), 46)])
ingame['children'].append(countdown)

# The shop's pages live on an object of their own that is always on: they read the saved progress
# on the level's first frame, and the new-item popup asks them what is left to win, while the
# shop's panel stays hidden until it is opened.
shop_pages = obj("Shop", {"ShopNew": shop['components'].pop('ShopNew'),
                          "SnakeAccessories": shop['components'].pop('SnakeAccessories')})
shop['active'] = False
scr['children'] = [shop_pages, shop] + scr['children'] + effects + [tutorial]
# the tutorial's panel must draw over the HUD but under nothing else of note; keep it last.
# The last level is the one appended to the build list (scenes.py).
scr['components']['LevelManager']['totalLevels'] = len(head('content/build.json')['scenes'])
write('content/templates/Screen.json', scr)
