#!/usr/bin/env python3
"""Draws the game's HUD icons and button glyphs into content/assets/icons (RGBA PNG).

Every picture is a few shapes given as signed distance functions, filled with an edge one
pixel soft, so the files come out the same byte for byte on every run. The counters' icons are
in colour with a dark rim that keeps them readable over the level; the glyphs are white (a
button's picture tints them) with a faint dark rim. The sprite assets that name the files are
written to content/assets/icons.json. Standard library only:  python3 scripts/make_icons.py
"""

import json
import math
import os
import struct
import zlib

SIZE = 128
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "assets")
OUT = os.path.join(ROOT, "icons")


# ----------------------------------------------------------------------------------------------
# Shapes: functions of a point (x, y), pixels, y down, that are negative inside.

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, r=0.0):
    """A rectangle of half sizes hw, hh with corners rounded by r."""
    def d(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return d


def capsule(ax, ay, bx, by, r):
    """A line from a to b, r thick on each side, with round ends."""
    def d(x, y):
        px, py = x - ax, y - ay
        vx, vy = bx - ax, by - ay
        h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * h, py - vy * h) - r
    return d


def polygon(points):
    """Exact distance to a closed polygon (any winding)."""
    def d(x, y):
        best = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            h = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(wx - ex * h, wy - ey * h))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -best if inside else best
    return d


def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - w


def arc(cx, cy, r, w, start, end):
    """Part of a ring from angle `start` to `end` (degrees, clockwise on screen, 0 = right),
    with round ends."""
    a0, a1 = math.radians(start), math.radians(end)
    ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0, a1)]

    def d(x, y):
        a = math.atan2(y - cy, x - cx)
        t = (a - a0) % (2 * math.pi)
        if t <= (a1 - a0) % (2 * math.pi) or abs(a1 - a0) >= 2 * math.pi:
            return abs(math.hypot(x - cx, y - cy) - r) - w
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - w
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def cut(shape, *holes):
    return lambda x, y: max(shape(x, y), -min(h(x, y) for h in holes))


def inset(shape, by):
    return lambda x, y: shape(x, y) + by


def grow(shape, by):
    return lambda x, y: shape(x, y) - by


# ----------------------------------------------------------------------------------------------
# Paint: colours are (r, g, b, a) from 0 to 1, or functions of (x, y) giving one.

def hexcolour(text, alpha=1.0):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255 for i in (0, 2, 4)) + (alpha,)


def vertical(top, bottom, y0=0, y1=SIZE):
    """A gradient from `top` at y0 to `bottom` at y1."""
    def c(x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return c


WHITE = (1.0, 1.0, 1.0, 1.0)
RIM = hexcolour("#2a1a3a", 0.9)   # the counters' dark rim
SHADOW = hexcolour("#1a1030", 0.35)  # the glyphs' faint one


def render(layers, rim=None, rim_width=0.0):
    """Composites (shape, colour) layers, back to front, over an optional rim around them all."""
    pixels = [[(0.0, 0.0, 0.0, 0.0)] * SIZE for _ in range(SIZE)]
    silhouette = union(*(s for s, _ in layers))
    plan = ([(grow(silhouette, rim_width), rim)] if rim else []) + list(layers)
    for y in range(SIZE):
        row = pixels[y]
        for x in range(SIZE):
            px, py = x + 0.5, y + 0.5
            r, g, b, a = 0.0, 0.0, 0.0, 0.0
            for shape, paint in plan:
                cover = max(0.0, min(1.0, 0.5 - shape(px, py)))
                if cover <= 0.0:
                    continue
                cr, cg, cb, ca = paint(px, py) if callable(paint) else paint
                sa = ca * cover
                # "Over", in straight (not premultiplied) alpha.
                out = sa + a * (1 - sa)
                if out > 0:
                    r = (cr * sa + r * a * (1 - sa)) / out
                    g = (cg * sa + g * a * (1 - sa)) / out
                    b = (cb * sa + b * a * (1 - sa)) / out
                a = out
            row[x] = (r, g, b, a)
    return pixels


def write_png(path, pixels):
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in (r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# ----------------------------------------------------------------------------------------------
# The counters' icons.

def coin():
    gold = hexcolour("#ffc928")
    deep = hexcolour("#d98f00")
    return render([
        (circle(64, 64, 50), deep),
        (circle(64, 60, 48), vertical(hexcolour("#ffe27a"), gold, 14, 108)),
        (ring(64, 60, 34, 4), deep),
        # An embossed star in the middle.
        (polygon(star_points(64, 61, 24, 10)), hexcolour("#ffb000")),
        (capsule(40, 30, 52, 24, 5), (1, 1, 1, 0.55)),  # a shine on the rim
    ], RIM, 5)


def star_points(cx, cy, outer, inner, points=5):
    out = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / points
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def gem():
    # A cut gem: a flat table on top, the crown's facets, the pavilion to a point below.
    top, left, right, tip = 30, 14, 114, 112
    crown = 52
    outline = [(38, top), (90, top), (right, crown), (64, tip), (left, crown)]
    light = hexcolour("#b8fbff")
    mid = hexcolour("#5ff3ff")
    deep = hexcolour("#1fb8d6")
    darker = hexcolour("#128aa8")
    return render([
        (polygon(outline), mid),
        (polygon([(38, top), (90, top), (78, crown), (50, crown)]), light),
        (polygon([(left, crown), (38, top), (50, crown)]), mid),
        (polygon([(right, crown), (90, top), (78, crown)]), deep),
        (polygon([(left, crown), (50, crown), (64, tip)]), deep),
        (polygon([(50, crown), (78, crown), (64, tip)]), mid),
        (polygon([(78, crown), (right, crown), (64, tip)]), darker),
        (capsule(46, 38, 58, 38, 3), (1, 1, 1, 0.8)),
    ], RIM, 5)


def person():
    shirt = vertical(hexcolour("#ff8a80"), hexcolour("#e0474b"), 62, 118)
    return render([
        # Shoulders and body, rounded like the crowd's figures, then the head.
        (union(box(64, 98, 36, 26, 22), circle(64, 84, 30)), shirt),
        (circle(64, 40, 25), vertical(hexcolour("#ffe2c8"), hexcolour("#f3b98f"), 15, 65)),
        (cut(circle(64, 40, 25), circle(64, 52, 27)), hexcolour("#4a2e1f")),  # hair
        (capsule(48, 86, 48, 108, 3), (1, 1, 1, 0.25)),
    ], RIM, 5)


def key():
    # As the key pick-up looks: a ring on top, a shaft down, two teeth to the right below.
    gold = vertical(hexcolour("#ffd766"), hexcolour("#f39a00"), 8, 120)
    shape = union(
        ring(64, 34, 20, 8),
        box(64, 80, 8, 38, 3),
        box(82, 104, 14, 6, 2),
        box(79, 86, 11, 5, 2),
    )
    return render([
        (shape, gold),
        (arc(64, 34, 20, 3, 200, 290), (1, 1, 1, 0.6)),
    ], RIM, 5)


def food():
    # An apple, as the food pick-ups are: two lobes, a stem and a leaf.
    red = vertical(hexcolour("#ff6b73"), hexcolour("#d81f35"), 30, 118)
    body = union(circle(48, 76, 34), circle(80, 76, 34), circle(64, 92, 26))
    body = cut(body, circle(64, 34, 10))
    return render([
        (body, red),
        (capsule(64, 44, 68, 22, 4), hexcolour("#6b3f22")),
        (polygon([(70, 30), (84, 14), (104, 16), (92, 32)]), hexcolour("#46c44f")),
        (capsule(40, 62, 34, 80, 5), (1, 1, 1, 0.45)),
    ], RIM, 5)


# ----------------------------------------------------------------------------------------------
# The buttons' glyphs: white, for the button's picture to tint.

def glyph(shape):
    return render([(shape, WHITE)], SHADOW, 4)


def arrow_head(tipx, tipy, dirx, diry, length, half):
    """A filled triangle pointing along (dirx, diry) with its tip at (tipx, tipy)."""
    n = math.hypot(dirx, diry)
    dx, dy = dirx / n, diry / n
    bx, by = tipx - dx * length, tipy - dy * length
    return polygon([(tipx, tipy), (bx - dy * half, by + dx * half), (bx + dy * half, by - dx * half)])


def restart():
    # A circular arrow going round clockwise, back to the start; its head at the top.
    end = math.radians(275)
    ex, ey = 64 + 36 * math.cos(end), 64 + 36 * math.sin(end)
    tx, ty = -math.sin(end), math.cos(end)  # the way round, clockwise on the screen
    head = arrow_head(ex + tx * 16, ey + ty * 16, tx, ty, 30, 19)
    return glyph(union(arc(64, 64, 36, 8, 20, 275), head))


def home():
    roof = polygon([(64, 14), (118, 62), (10, 62)])
    walls = box(64, 84, 36, 32, 4)
    door = box(64, 98, 10, 18, 3)
    return glyph(cut(union(roof, walls), door))


def phone(cx=64):
    return cut(box(cx, 64, 20, 38, 8), box(cx, 60, 13, 26, 2), circle(cx, 94, 4))


def vibration_on():
    waves = union(arc(64, 64, 34, 4, 140, 220), arc(64, 64, 50, 4, 145, 215),
                  arc(64, 64, 34, 4, -40, 40), arc(64, 64, 50, 4, -35, 35))
    return glyph(union(phone(), waves))


def vibration_off():
    slash = capsule(22, 22, 106, 106, 6)
    return glyph(union(cut(phone(), capsule(22, 22, 106, 106, 12)), slash))


def pause():
    return glyph(union(box(44, 64, 12, 40, 4), box(84, 64, 12, 40, 4)))


def settings():
    teeth = []
    for i in range(8):
        a = i * math.pi / 4
        cx, cy = 64 + 40 * math.cos(a), 64 + 40 * math.sin(a)
        teeth.append(capsule(64 + 30 * math.cos(a), 64 + 30 * math.sin(a), cx, cy, 9))
    return glyph(cut(union(circle(64, 64, 34), *teeth), circle(64, 64, 14)))


def resume():
    return glyph(grow(polygon([(40, 22), (104, 64), (40, 106)]), 2))


def quit_glyph():
    # A door left open and an arrow going out through it.
    frame = cut(box(46, 64, 28, 46, 4), box(46, 64, 18, 36, 2))
    out = union(capsule(56, 64, 98, 64, 7), arrow_head(120, 64, 1, 0, 26, 20))
    return glyph(union(frame, cut(out, box(46, 64, 17, 35, 0))))


def close():
    return glyph(union(capsule(30, 30, 98, 98, 10), capsule(98, 30, 30, 98, 10)))


def next_glyph():
    return glyph(union(capsule(28, 28, 62, 64, 9), capsule(62, 64, 28, 100, 9),
                       capsule(66, 28, 100, 64, 9), capsule(100, 64, 66, 100, 9)))


def shop():
    # A shopping bag with its handle.
    bag = polygon([(24, 44), (104, 44), (112, 112), (16, 112)])
    handle = arc(64, 46, 22, 6, 180, 360)
    return glyph(cut(union(grow(bag, 4), handle), circle(44, 58, 5), circle(84, 58, 5)))


def speaker():
    return union(box(30, 64, 12, 16, 3), polygon([(30, 48), (62, 22), (62, 106), (30, 80)]))


def sound():
    return glyph(union(speaker(), arc(66, 64, 22, 5, -50, 50), arc(66, 64, 40, 5, -50, 50)))


def sound_off():
    return glyph(union(speaker(), capsule(78, 46, 112, 82, 6), capsule(112, 46, 78, 82, 6)))


def note():
    heads = union(circle(38, 96, 16), circle(94, 84, 16))
    stems = union(box(50, 60, 5, 36, 2), box(106, 48, 5, 36, 2))
    beam = polygon([(45, 24), (111, 12), (111, 30), (45, 42)])
    return union(heads, stems, beam)


def music():
    return glyph(note())


def music_off():
    slash = capsule(16, 16, 112, 112, 6)
    return glyph(union(cut(note(), capsule(16, 16, 112, 112, 13)), slash))


# ----------------------------------------------------------------------------------------------
# The warning glow round the screen's edge (stretched over the whole screen; the HUD sets how
# strongly it shows).

def edge_glow():
    def paint(x, y):
        edge = min(x, y, SIZE - x, SIZE - y)
        t = max(0.0, 1.0 - edge / 30.0)
        return (1.0, 0.22, 0.12, t * t)
    return render([(box(SIZE / 2, SIZE / 2, SIZE, SIZE), paint)])


ICONS = {
    # The counters: what each one counts.
    "IconCoin": ("coin", coin),
    "IconGem": ("gem", gem),
    "IconPeople": ("people", person),
    "IconKey": ("key", key),
    "IconFood": ("food", food),
    # The buttons: what each one does.
    "GlyphRestart": ("restart", restart),
    "GlyphHome": ("home", home),
    "GlyphVibrationOn": ("vibration_on", vibration_on),
    "GlyphVibrationOff": ("vibration_off", vibration_off),
    "GlyphPause": ("pause", pause),
    "GlyphSettings": ("settings", settings),
    "GlyphResume": ("resume", resume),
    "GlyphQuit": ("quit", quit_glyph),
    "GlyphClose": ("close", close),
    "GlyphNext": ("next", next_glyph),
    "GlyphShop": ("shop", shop),
    "GlyphSound": ("sound", sound),
    "GlyphSoundOff": ("sound_off", sound_off),
    "GlyphMusic": ("music", music),
    "GlyphMusicOff": ("music_off", music_off),
    # The screen's edge.
    "EdgeGlow": ("edge_glow", edge_glow),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    assets = {}
    for name, (file, draw) in ICONS.items():
        write_png(os.path.join(OUT, file + ".png"), draw())
        assets[name] = {"image": "icons/" + file + ".png"}
    with open(os.path.join(ROOT, "icons.json"), "w") as f:
        json.dump({"kind": "sprite", "assets": assets}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
