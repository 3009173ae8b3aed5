#!/usr/bin/env python3
"""Draws the item pictures of the shop and the new-item popup, and the frames of the tutorial
clips, into content/assets as PNG files (RGBA for the pictures, RGB for the frames). Run from
anywhere: `make_pictures.py [CONTENT_DIR]`. Uses only the standard library; the output is the
same on every run."""

import math
import os
import struct
import zlib
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
ASSETS = os.path.join(ROOT, "assets")


def hexrgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


class Canvas:
    """A float RGBA picture; shapes are painted in order with anti-aliased edges."""

    SS = 3  # samples per pixel side

    def __init__(self, w, h, background=None):
        self.w, self.h = w, h
        # Fully clear texels take a light colour, so filtering blends edges towards it, not black.
        bg = (1.0, 1.0, 1.0, 0.0) if background is None else (*background, 1.0)
        self.px = [list(bg) for _ in range(w * h)]

    def paint(self, inside, bbox, colour, alpha=1.0):
        x0, y0, x1, y1 = bbox
        x0, y0 = max(0, int(math.floor(x0))), max(0, int(math.floor(y0)))
        x1, y1 = min(self.w - 1, int(math.ceil(x1))), min(self.h - 1, int(math.ceil(y1)))
        n = self.SS
        step = 1.0 / n
        r, g, b = colour
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                hits = 0
                for sy in range(n):
                    for sx in range(n):
                        if inside(x + (sx + 0.5) * step, y + (sy + 0.5) * step):
                            hits += 1
                if not hits:
                    continue
                a = alpha * hits / (n * n)
                p = self.px[y * self.w + x]
                out_a = a + p[3] * (1 - a)
                if out_a <= 0:
                    continue
                for i, c in enumerate((r, g, b)):
                    p[i] = (c * a + p[i] * p[3] * (1 - a)) / out_a
                p[3] = out_a

    def circle(self, cx, cy, rad, colour, alpha=1.0):
        self.ellipse(cx, cy, rad, rad, colour, alpha)

    def ellipse(self, cx, cy, rx, ry, colour, alpha=1.0, angle=0.0):
        ca, sa = math.cos(angle), math.sin(angle)

        def inside(x, y):
            dx, dy = x - cx, y - cy
            u, v = dx * ca + dy * sa, -dx * sa + dy * ca
            return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0

        m = max(rx, ry)
        self.paint(inside, (cx - m, cy - m, cx + m, cy + m), colour, alpha)

    def ring(self, cx, cy, rx, ry, width, colour, alpha=1.0):
        def inside(x, y):
            dx, dy = x - cx, y - cy
            outer = (dx / rx) ** 2 + (dy / ry) ** 2 <= 1.0
            inner = (dx / (rx - width)) ** 2 + (dy / (ry - width)) ** 2 <= 1.0
            return outer and not inner

        self.paint(inside, (cx - rx, cy - ry, cx + rx, cy + ry), colour, alpha)

    def polygon(self, pts, colour, alpha=1.0):
        def inside(x, y):
            c = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c

        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        self.paint(inside, (min(xs), min(ys), max(xs), max(ys)), colour, alpha)

    def rect(self, x0, y0, x1, y1, colour, radius=0.0, alpha=1.0):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            qx = max(x0 + radius - x, 0, x - (x1 - radius))
            qy = max(y0 + radius - y, 0, y - (y1 - radius))
            return qx * qx + qy * qy <= radius * radius

        self.paint(inside, (x0, y0, x1, y1), colour, alpha)

    def line(self, ax, ay, bx, by, width, colour, alpha=1.0):
        r = width / 2.0
        vx, vy = bx - ax, by - ay
        ll = vx * vx + vy * vy or 1.0

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / ll))
            dx, dy = x - (ax + t * vx), y - (ay + t * vy)
            return dx * dx + dy * dy <= r * r

        self.paint(inside, (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r),
                   colour, alpha)

    def save(self, path, alpha=True):
        """Writes the picture as a PNG: RGBA, or RGB for an opaque one."""
        os.makedirs(os.path.dirname(path), exist_ok=True)
        w, h = self.w, self.h
        q = lambda v: max(0, min(255, int(round(v * 255))))
        raw = bytearray()
        for y in range(h):
            raw.append(0)  # no filter
            for x in range(w):
                r, g, b, a = self.px[y * w + x]
                raw += bytes((q(r), q(g), q(b), q(a))) if alpha else bytes((q(r), q(g), q(b)))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", w, h, 8, 6 if alpha else 2, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                    chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def shade(c, f):
    return tuple(max(0.0, min(1.0, v * f)) for v in c)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


WHITE = (1.0, 1.0, 1.0)
BLACK = (0.07, 0.07, 0.09)

# --- Skins --------------------------------------------------------------------------------

SKINS = [("#39d353", "#2bb847"), ("#ffb300", "#ff8f00"), ("#29b6f6", "#0288d1"),
         ("#ef5350", "#c62828"), ("#ab47bc", "#7b1fa2"), ("#ff7043", "#e64a19"),
         ("#26a69a", "#00796b"), ("#ec407a", "#ad1457"), ("#d4e157", "#9e9d24"),
         ("#78909c", "#455a64")]
REWARD_SKINS = [("#ffd700", "#ffea70"), ("#1de9b6", "#00bfa5")]


CARD = (0.96, 0.94, 1.0)


def card(size):
    """A light rounded card under a picture, for the buttons and panels that show it."""
    c = Canvas(size, size)
    c.rect(0, 0, size, size, CARD, size * 0.18)
    return c


def snake_picture(body_hex, head_hex, size=96, sparkle=False, on_card=False):
    c = card(size) if on_card else Canvas(size, size)
    s = size / 96.0
    body, head = hexrgb(body_hex), hexrgb(head_hex)
    # An S-shaped snake seen from above, tail at the bottom left, head at the top right.
    segs = []
    n = 13
    for i in range(n):
        t = i / (n - 1)
        x = 16 + 58 * t
        y = 78 - 50 * t + math.sin(t * math.pi * 2.0) * 14
        segs.append((x * s, y * s, (5 + 5 * t) * s))
    for x, y, r in segs:
        c.circle(x + 1.5 * s, y + 2 * s, r, shade(body, 0.55), 0.6)
        c.circle(x, y, r, body)
        c.circle(x - r * 0.3, y - r * 0.35, r * 0.35, mix(body, WHITE, 0.45), 0.7)
    hx, hy = 72 * s, 26 * s
    c.ellipse(hx + 2 * s, hy + 3 * s, 17 * s, 15 * s, shade(head, 0.5), 0.6)
    c.ellipse(hx, hy, 17 * s, 15 * s, head)
    c.ellipse(hx - 5 * s, hy - 6 * s, 7 * s, 4 * s, mix(head, WHITE, 0.45), 0.6)
    for ex in (-7, 7):
        c.circle(hx + ex * s, hy - 3 * s, 5 * s, WHITE)
        c.circle(hx + ex * s + 1 * s, hy - 2 * s, 2.6 * s, BLACK)
    c.ellipse(hx, hy + 8 * s, 5 * s, 2 * s, hexrgb("#ff3d7f"))
    if sparkle:
        for (x, y, r) in ((22, 20, 6), (40, 50, 4), (80, 70, 6)):
            star(c, x * s, y * s, r * s, (1.0, 1.0, 0.85))
    return c


def star(c, cx, cy, r, colour):
    pts = []
    for i in range(8):
        a = -math.pi / 2 + i * math.pi / 4
        rr = r if i % 2 == 0 else r * 0.35
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    c.polygon(pts, colour)


# --- Accessories --------------------------------------------------------------------------

def accessory_picture(k, size=96, on_card=False):
    c = card(size) if on_card else Canvas(size, size)
    s = size / 96.0
    P = lambda pts: [(x * s, y * s) for x, y in pts]
    red, yellow, gold = hexrgb("#ff4d6d"), hexrgb("#ffd93b"), hexrgb("#ffc928")
    if k == 0:  # party hat
        c.polygon(P([(48, 10), (72, 80), (24, 80)]), red)
        for i, y in enumerate((34, 52, 70)):
            w = (y - 10) / 70 * 24
            c.polygon(P([(48 - w, y), (48 + w, y), (48 + w - 3, y + 7), (48 - w + 3, y + 7)]), yellow)
        c.circle(48 * s, 10 * s, 8 * s, WHITE)
        c.ellipse(48 * s, 82 * s, 28 * s, 6 * s, shade(red, 0.7))
    elif k == 1:  # top hat
        black = hexrgb("#2b2d42")
        c.ellipse(48 * s, 74 * s, 38 * s, 9 * s, shade(black, 0.8))
        c.rect(26 * s, 16 * s, 70 * s, 74 * s, black, 4 * s)
        c.rect(26 * s, 56 * s, 70 * s, 66 * s, red)
        c.ellipse(48 * s, 16 * s, 22 * s, 6 * s, mix(black, WHITE, 0.2))
    elif k == 2:  # crown
        c.polygon(P([(16, 76), (16, 30), (32, 50), (48, 18), (64, 50), (80, 30), (80, 76)]), gold)
        c.rect(16 * s, 66 * s, 80 * s, 78 * s, shade(gold, 0.8), 2 * s)
        for x, col in ((32, "#ff4d6d"), (48, "#5ff3ff"), (64, "#7fd35a")):
            c.circle(x * s, 60 * s, 5 * s, hexrgb(col))
        for x, y in ((16, 30), (48, 18), (80, 30)):
            c.circle(x * s, y * s, 5 * s, WHITE)
    elif k == 3:  # horns
        ivory = hexrgb("#f4ecd8")
        c.polygon(P([(20, 80), (34, 80), (30, 40), (16, 12), (14, 44)]), ivory)
        c.polygon(P([(62, 80), (76, 80), (82, 44), (80, 12), (66, 40)]), ivory)
        c.line(22 * s, 60 * s, 30 * s, 58 * s, 3 * s, shade(ivory, 0.75))
        c.line(66 * s, 58 * s, 74 * s, 60 * s, 3 * s, shade(ivory, 0.75))
    elif k == 4:  # sunglasses
        dark = hexrgb("#1c1f2e")
        c.line(14 * s, 44 * s, 82 * s, 44 * s, 5 * s, dark)
        c.rect(12 * s, 40 * s, 44 * s, 64 * s, dark, 10 * s)
        c.rect(52 * s, 40 * s, 84 * s, 64 * s, dark, 10 * s)
        c.ellipse(22 * s, 48 * s, 6 * s, 3 * s, hexrgb("#6ec6ff"), 0.8)
        c.ellipse(62 * s, 48 * s, 6 * s, 3 * s, hexrgb("#6ec6ff"), 0.8)
    elif k == 5:  # cowboy hat
        brown = hexrgb("#a0642d")
        c.ellipse(48 * s, 64 * s, 42 * s, 12 * s, shade(brown, 0.85))
        c.ellipse(48 * s, 46 * s, 22 * s, 24 * s, brown)
        c.rect(26 * s, 50 * s, 70 * s, 58 * s, hexrgb("#3b2412"))
    elif k == 6:  # halo
        c.ring(48 * s, 48 * s, 38 * s, 16 * s, 8 * s, gold)
        c.ring(48 * s, 46 * s, 36 * s, 14 * s, 3 * s, (1.0, 0.97, 0.7), 0.8)
    elif k == 7:  # antennae
        pink = hexrgb("#ff5cf4")
        c.line(36 * s, 84 * s, 24 * s, 24 * s, 5 * s, BLACK)
        c.line(60 * s, 84 * s, 72 * s, 24 * s, 5 * s, BLACK)
        c.circle(24 * s, 22 * s, 11 * s, pink)
        c.circle(72 * s, 22 * s, 11 * s, pink)
        c.circle(21 * s, 19 * s, 4 * s, WHITE, 0.8)
        c.circle(69 * s, 19 * s, 4 * s, WHITE, 0.8)
    elif k == 8:  # flower
        for i in range(6):
            a = i * math.pi / 3
            c.circle((48 + math.cos(a) * 22) * s, (48 + math.sin(a) * 22) * s, 15 * s,
                     hexrgb("#ff8fc7"))
        c.circle(48 * s, 48 * s, 14 * s, yellow)
    elif k == 9:  # horned helmet
        steel = hexrgb("#b9c2cc")
        ivory = hexrgb("#f4ecd8")
        c.polygon(P([(22, 56), (8, 44), (6, 14), (20, 38)]), ivory)
        c.polygon(P([(74, 56), (88, 44), (90, 14), (76, 38)]), ivory)
        c.ellipse(48 * s, 60 * s, 30 * s, 28 * s, steel)
        c.rect(16 * s, 60 * s, 80 * s, 88 * s, (0, 0, 0), alpha=0.0)
        c.rect(18 * s, 58 * s, 78 * s, 68 * s, hexrgb("#8d5a34"), 3 * s)
        c.line(48 * s, 34 * s, 48 * s, 58 * s, 4 * s, shade(steel, 0.75))
    return c


# --- Tutorial frames ----------------------------------------------------------------------

GRASS, GRASS2 = hexrgb("#7fd35a"), hexrgb("#6cc04c")
PERSON = [hexrgb("#ff5252"), hexrgb("#448aff"), hexrgb("#ffca28"), hexrgb("#ab47bc")]


def field(w, h):
    c = Canvas(w, h, background=GRASS)
    for i in range(0, h, 32):
        c.rect(0, i, w, i + 16, GRASS2)
    return c


def person(c, x, y, col, scale=1.0):
    c.ellipse(x + 2, y + 10 * scale, 8 * scale, 4 * scale, (0, 0, 0), 0.25)
    c.rect(x - 6 * scale, y - 4 * scale, x + 6 * scale, y + 10 * scale, col, 4 * scale)
    c.circle(x, y - 9 * scale, 6 * scale, hexrgb("#ffd3b0"))


def snake(c, pts, body, head):
    for i, (x, y) in enumerate(pts[1:]):
        c.circle(x, y, 8, body)
    hx, hy = pts[0]
    c.circle(hx, hy, 11, head)
    c.circle(hx - 4, hy - 4, 3.5, WHITE)
    c.circle(hx + 4, hy - 4, 3.5, WHITE)
    c.circle(hx - 4, hy - 5, 1.8, BLACK)
    c.circle(hx + 4, hy - 5, 1.8, BLACK)


def hand(c, x, y):
    skin = hexrgb("#ffd3b0")
    c.circle(x, y, 9, WHITE, 0.9)
    c.rect(x - 7, y, x + 7, y + 22, skin, 5)
    c.rect(x - 3, y - 14, x + 3, y + 4, skin, 3)


def steer_frames(w=144, h=192, n=8):
    body, head = hexrgb("#39d353"), hexrgb("#2bb847")
    tx, ty = 96, 40

    def along(u):
        # From below the bottom edge up and across to the person, in a gentle curve.
        if u < 0:
            return 34.0, 168.0 - u * 120
        return 34 + (tx - 34) * u + math.sin(u * math.pi) * 18, 168 - (168 - ty - 10) * u

    frames = []
    for f in range(n):
        t = f / (n - 1)
        c = field(w, h)
        if t < 0.9:
            person(c, tx + math.sin(t * 9) * 3, ty, PERSON[0], 1.2 - max(0.0, t - 0.75) * 3)
        path = [along(t - i * 0.085) for i in range(11)]
        snake(c, path, body, head)
        # The finger drags the way the snake goes.
        fx, fy = 112 - 14 * t, 176 - 18 * t
        c.line(fx, fy - 20, fx - 16, fy - 44, 4, WHITE, 0.7)
        c.polygon([(fx - 22, fy - 52), (fx - 8, fy - 44), (fx - 18, fy - 36)], WHITE, 0.7)
        hand(c, fx, fy)
        frames.append(c)
    return frames


def coil_frames(w=144, h=192, n=8):
    body, head = hexrgb("#29b6f6"), hexrgb("#0288d1")
    frames = []
    cx, cy = 72, 92
    for f in range(n):
        t = f / (n - 1)
        c = field(w, h)
        if t < 0.9:
            for i, (dx, dy) in enumerate(((-8, -6), (9, -3), (0, 10))):
                person(c, cx + dx, cy + dy, PERSON[i + 1], 0.8)
        else:
            star(c, cx, cy, 26, hexrgb("#ffd93b"))
        around = min(1.0, t * 1.2) * 2 * math.pi
        path = []
        for i in range(16):
            a = around - i * 0.42
            r = 44 - 8 * t
            path.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
        snake(c, path, body, head)
        frames.append(c)
    return frames


def reward_look(w=206, h=136):
    """An upgrade button's face while it asks for a rewarded ad: a pale face (the button's colour
    tints it) with a play badge where the price would be."""
    c = Canvas(w, h)
    c.rect(0, 0, w, h, (0.86, 0.82, 1.0), 34)
    c.rect(6, 6, w - 6, h * 0.45, (1.0, 1.0, 1.0), 28, 0.35)
    cx, cy = w / 2, h - 30
    c.rect(cx - 58, cy - 18, cx + 58, cy + 18, (0.2, 0.12, 0.35), 18)
    c.circle(cx - 34, cy, 13, WHITE)
    c.polygon([(cx - 39, cy - 8), (cx - 39, cy + 8), (cx - 26, cy)], (0.2, 0.12, 0.35))
    for i, x in enumerate((cx - 12, cx + 6, cx + 24, cx + 42)):
        c.circle(x, cy, 5, WHITE, 0.9 - i * 0.15)
    return c


def main():
    pics = os.path.join(ASSETS, "sprites", "items")
    reward_look().save(os.path.join(pics, "rewardLook.png"))
    # Each item on a card (its select button, the popup) and as a bare shape (the locked slot).
    for k, (b, hd) in enumerate(SKINS):
        snake_picture(b, hd, on_card=True).save(os.path.join(pics, "skin%d.png" % k))
        snake_picture(b, hd).save(os.path.join(pics, "skinShape%d.png" % k))
    for k, (b, hd) in enumerate(REWARD_SKINS):
        snake_picture(b, hd, sparkle=True, on_card=True).save(
            os.path.join(pics, "rewardSkin%d.png" % k))
    for k in range(10):
        accessory_picture(k, on_card=True).save(os.path.join(pics, "accessory%d.png" % k))
        accessory_picture(k).save(os.path.join(pics, "accessoryShape%d.png" % k))
    video = os.path.join(ASSETS, "video")
    for i, frame in enumerate(steer_frames()):
        frame.save(os.path.join(video, "steer%d.png" % i), alpha=False)
    for i, frame in enumerate(coil_frames()):
        frame.save(os.path.join(video, "coil%d.png" % i), alpha=False)


if __name__ == "__main__":
    main()
