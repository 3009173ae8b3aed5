# Helpers for building screen objects.
import copy

def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), anchor_max=None):
    return {"anchoredPosition": list(pos), "sizeDelta": list(size), "anchorMin": list(anchor),
            "anchorMax": list(anchor_max or anchor)}

def stretch():
    return rect((0, 0), (0, 0), (0, 0), (1, 1))

def obj(name, comps=None, children=None, active=True, **extra):
    o = {"name": name}
    o.update(extra)
    if comps:
        o["components"] = comps
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o

def image(color=(1, 1, 1, 1), sprite=None, radius=None, raycast=None, **more):
    i = {"color": list(color)}
    if sprite:
        i["sprite"] = sprite
    if radius is not None:
        i["cornerRadius"] = radius
    if raycast is not None:
        i["raycastTarget"] = raycast
    i.update(more)
    return i

def text(t, size=40, color=(1, 1, 1, 1), align=4, outline=True):
    return {"text": t, "fontSize": size, "color": list(color), "alignment": align, "outline": outline}

def label(name, t, pos=(0, 0), size=(300, 60), font=40, color=(1, 1, 1, 1), anchor=(0.5, 0.5), active=True, align=4, outline=True):
    return obj(name, {"UiRect": rect(pos, size, anchor), "Text": text(t, font, color, align, outline)}, active=active)

def panel(name, pos, size, color, sprite=None, radius=None, raycast=False, children=None, anchor=(0.5, 0.5), active=True, extra=None):
    comps = {"UiRect": rect(pos, size, anchor), "Image": image(color, sprite, radius, raycast)}
    if extra:
        comps.update(extra)
    return obj(name, comps, children, active)

def button(name, pos, size, color, children=None, targets=None, methods=None, sprite=None, radius=None, anchor=(0.5, 0.5), active=True, extra=None):
    b = {"normalColor": [1, 1, 1, 1]}
    if targets:
        b["onClickTargets"] = targets
        b["onClickMethods"] = methods
    comps = {"UiRect": rect(pos, size, anchor), "Image": image(color, sprite, radius), "Button": b}
    if extra:
        comps.update(extra)
    return obj(name, comps, children, active)

def find(o, name):
    if o.get("name") == name:
        return o
    for c in o.get("children", []):
        r = find(c, name)
        if r:
            return r
    return None

def find_path(root, path):
    o = root
    for part in path.split("/"):
        o = next(c for c in o.get("children", []) if c.get("name") == part)
    return o

def set_layer(o, layer):
    o["layer"] = layer
    for c in o.get("children", []):
        set_layer(c, layer)
