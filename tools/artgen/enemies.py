"""The enemy sheet (320 x 192): every enemy, capsule, bubble, foam and HUD icon."""

import math
import random

import fish
from pixels import Cell, Sheet, ellipse_light, in_ellipse


# --- the jellyfish (Pulser) ---------------------------------------------------


def jelly_shade(c, light_of):
    """White on top, silver towards the shadowed lower right."""
    for y in range(c.h):
        for x in range(c.w):
            if c.get(x, y) is None:
                continue
            light = light_of(x, y)
            if light is None:
                continue
            c.set(x, y, "w" if light > 0.45 else ("s" if light > 0.05 else "e"))


def pulser_spread():
    c = Cell(32, 32)
    # The bulging body.
    c.ellipse(16, 16.5, 9.5, 6.5, "w")
    jelly_shade(c, lambda x, y: ellipse_light(x, y, 16, 16.5, 9.5, 6.5))
    # The flat, wide cap with a scalloped rim.
    for y in range(4, 13):
        for x in range(1, 31):
            if in_ellipse(x, y, 16, 11.5, 14.8, 7.5) and y <= 11:
                c.set(x, y, "w")
    for x in range(2, 30):
        c.set(x, 12, "s" if x % 3 else None)
        if x % 3 == 1:
            c.set(x, 11, "s")
    for y in range(4, 12):
        for x in range(1, 31):
            light = ellipse_light(x, y, 16, 11.5, 14.8, 7.5)
            if light is not None and c.get(x, y) == "w" and light < 0.25:
                c.set(x, y, "s")
    c.set(9, 6, "s")
    c.set(10, 6, "s")
    # Heavy-lidded eyes.
    for ex in (10, 18):
        c.paint(ex, 15, ["eeee", "kkkk", ".kk."])
    c.set(15, 19, "e")
    c.set(16, 19, "e")
    c.outline("k")
    # A short fringe of tentacles: thin lines, so no outline of their own.
    for i, x in enumerate(range(9, 24, 3)):
        for j in range(4 + (i % 2) * 2):
            sway = (0, 0, 1, 1, 0, 0)[(j + i) % 6]
            c.set(x + sway, 24 + j, "s" if j < 3 else "e")
    return c


def pulser_contracted():
    c = Cell(32, 32)
    # Narrow body.
    c.ellipse(16, 16, 6.6, 5.2, "w")
    jelly_shade(c, lambda x, y: ellipse_light(x, y, 16, 16, 6.6, 5.2))
    # Tall domed cap.
    for y in range(1, 15):
        for x in range(5, 27):
            if in_ellipse(x, y, 16, 14, 9.6, 12.5) and y <= 13:
                light = ellipse_light(x, y, 16, 14, 9.6, 12.5)
                c.set(x, y, "w" if light > 0.3 else "s")
    for x in range(7, 26):
        if x % 3 == 1:
            c.set(x, 14, "s")
    c.set(11, 4, "s")
    c.set(12, 3, "s")
    # The eyes, squeezed shut half-way.
    for ex in (11, 17):
        c.paint(ex, 15, ["eeee", "kkkk", ".kk."])
    c.outline("k")
    # Long trailing tentacles, streaming down as it rises.
    for i, x in enumerate(range(10, 23, 3)):
        for j in range(9 + (i % 2) * 2):
            sway = (0, 0, 1, 1, 0, 0, -1, -1)[(j + 3 * i) % 8]
            c.set(x + sway, 22 + j, "s" if j < 5 else "e")
    return c


# --- the LIFE capsule ---------------------------------------------------------

LETTERS = {
    "L": ["k..", "k..", "k..", "k..", "k..", "kkk"],
    "I": ["k", "k", "k", "k", "k", "k"],
    "F": ["kkk", "k..", "kk.", "k..", "k..", "k.."],
    "E": ["kkk", "k..", "kk.", "k..", "k..", "kkk"],
}


def life_disc():
    c = Cell(32, 32)
    c.disc(16, 16, 15.2, "k")
    c.disc(16, 16, 14.2, "g")
    for y in range(32):
        for x in range(32):
            light = ellipse_light(x, y, 16, 16, 14.2, 14.2)
            if light is not None and light > 0.8 and not in_ellipse(x, y, 16, 16, 10.6, 10.6):
                c.set(x, y, "l")
    c.disc(16, 16, 11.2, "k")
    c.disc(16, 16, 10.2, "w")
    for y in range(32):
        for x in range(32):
            light = ellipse_light(x, y, 16, 16, 10.2, 10.2)
            if light is not None and light < 0.05:
                c.set(x, y, "s")
    x = 9
    for ch in "LIFE":
        c.paint(x, 13, LETTERS[ch])
        x += len(LETTERS[ch][0]) + 1
    return c


# --- the bubble -----------------------------------------------------------------


def bubble():
    c = Cell(32, 32)
    # A thin circle through the whole cell, made of two concentric rings.
    for y in range(32):
        for x in range(32):
            d = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
            if abs(d - 15.3) < 0.62:
                c.set(x, y, "w")
    # Two glints at the upper left: a short arc and a dot.
    c.paint(6, 5, ["...ww", ".ww..", ".w...", "w....", "w...."])
    c.paint(5, 12, ["w", "w"])
    return c


# --- the Faller: one eye on a black urchin ----------------------------------------


def faller_eye(shut):
    c = Cell(32, 32)
    c.disc(16, 16, 4.3, "w")
    if shut:
        c.rect(11, 15, 20, 16, "k")
    else:
        c.rect(15, 15, 16, 16, "k")
    return c


def urchin():
    c = Cell(32, 32)
    c.disc(16, 16, 8.3, "k")
    rng = random.Random(7)
    n = 14
    for i in range(n):
        a = 2 * math.pi * i / n + 0.12
        length = 15.2 if i % 2 == 0 else 12.2
        length += rng.uniform(-0.6, 0.4)
        for s in range(0, 60):
            r = 7 + (length - 7) * s / 59
            x = int(16 + r * math.cos(a))
            y = int(16 + r * math.sin(a))
            c.set(x, y, "k")
            if r < 10:
                # Spines are thick at the root.
                c.set(int(16 + r * math.cos(a + 0.08)), int(16 + r * math.sin(a + 0.08)), "k")
    return c


# --- capsules -----------------------------------------------------------------------

CAPSULE_COLOURS = {"yellow": ("y", "o"), "red": ("r", "m"), "blue": ("b", "n")}


def capsule(colour):
    base, dark = CAPSULE_COLOURS[colour]
    c = Cell(32, 32)

    def in_can(x, y):
        # A pill: a box with round ends.
        if 9 <= x <= 22:
            return 8 <= y <= 23
        for ex in (9.5, 22.5):
            if in_ellipse(x, y, ex, 16, 6.8, 8.2):
                return True
        return False

    c.fill_where(in_can, base)
    # Shadow along the lower side.
    for y in range(32):
        for x in range(32):
            if c.get(x, y) and (y >= 21 or (y == 20 and (x < 6 or x > 25))):
                c.set(x, y, dark)
    # Dark bands near both ends.
    for bx in (6, 7, 24, 25):
        for y in range(32):
            if c.get(x := bx, y):
                c.set(x, y, dark)
    # The end caps themselves are a shade darker at the rim.
    for y in range(32):
        for x in (3, 28):
            if c.get(x, y):
                c.set(x, y, dark)
    # White highlight along the top.
    c.rect(9, 10, 21, 11, "w")
    c.rect(10, 12, 14, 12, "w")
    c.set(4, 13, "w")
    c.set(4, 14, "w")
    c.outline("k")
    return c


# --- the chain ------------------------------------------------------------------------


def chain_head():
    """Facing left: a purple ball with a wide toothed mouth open to the left."""
    c = Cell(32, 32)
    cx, cy, r = 17.0, 16.5, 13.8
    for y in range(32):
        for x in range(32):
            light = ellipse_light(x, y, cx, cy, r, r)
            if light is None:
                continue
            c.set(x, y, "f" if light > 0.88 else ("p" if light > -0.12 else "n"))
    # Spots, red and pink, before the mouth is cut.
    for x, y, col in ((22, 22, "r"), (23, 22, "r"), (22, 23, "r"), (26, 16, "f"), (27, 16, "f"),
                      (26, 17, "f"), (17, 27, "r"), (18, 27, "r"), (9, 6, "r"), (10, 6, "r"),
                      (28, 11, "r"), (15, 24, "f"), (25, 26, "f"), (24, 9, "f"), (20, 18, "r")):
        if c.get(x, y) in ("p", "n"):
            c.set(x, y, col)

    # The mouth: a wide wedge open to the left, apex at the ball's centre.
    ax, ay = 17.5, 18.5

    def wedge(x, y, margin=0.0):
        dx = x + 0.5 - ax
        dy = y + 0.5 - ay
        return dx < -margin and abs(dy) < (-dx) * 0.7 - margin

    for y in range(32):
        for x in range(32):
            if not c.get(x, y) or not wedge(x, y):
                continue
            # Beyond the lips the jaws stand open; inside is the dark throat.
            rim = math.hypot(x + 0.5 - cx, y + 0.5 - cy) > r - 3.5
            c.set(x, y, None if rim else ("m" if y + 0.5 > ay + 1 else "k"))
    # A row of teeth on each jaw, pointing into the open mouth.
    for x in range(4, 17):
        top = max((y for y in range(int(ay)) if c.get(x, y)), default=None)
        bottom = min((y for y in range(int(ay) + 1, 32) if c.get(x, y)), default=None)
        tooth = (x - 4) % 3
        if top is not None and tooth < 2:
            c.set(x, top, "w")
            if tooth == 0:
                c.set(x, top + 1, "w")
        if bottom is not None and tooth < 2 and x < 15:
            c.set(x, bottom, "w")
            if tooth == 1:
                c.set(x, bottom - 1, "w")
    # One large eye, looking ahead.
    c.disc(18.5, 9.0, 5.6, "k")
    c.disc(18.5, 9.0, 4.6, "w")
    c.rect(15, 8, 17, 10, "k")
    c.set(16, 7, "k")
    c.set(20, 6, "s")
    c.outline("k")
    return c


def chain_segment():
    c = Cell(32, 32)
    cx, cy, r = 16.0, 16.0, 9.6
    for y in range(32):
        for x in range(32):
            light = ellipse_light(x, y, cx, cy, r, r)
            if light is None:
                continue
            c.set(x, y, "f" if light > 0.88 else ("p" if light > 0.1 else "n"))
    c.paint(17, 10, [".rr", "rrr", ".r."])
    c.paint(10, 18, ["rr.", "rrr", ".rr"])
    c.paint(20, 19, [".r", "rr", "r."])
    c.paint(9, 13, ["r", "r"])
    c.paint(15, 23, ["rr"])
    c.set(12, 11, "w")
    c.outline("k")
    return c


# --- the hook -----------------------------------------------------------------------


def hook():
    c = Cell(32, 32)
    # The hook: eye, shank, bend and barbed point, grey with a silver edge.
    c.paint(
        10,
        8,
        [
            "......eee...",
            ".....e...e..",
            ".....e...e..",
            "......eee...",
            ".......se...",
            ".......se...",
            ".......se...",
            ".......se...",
            ".......se...",
            ".......se...",
            "s......se...",
            "ss.....se...",
            "se.....se...",
            "se.....se...",
            "se.....se...",
            ".se...see...",
            ".seesseee...",
            "..eeeeee....",
        ],
    )
    c.outline("k")
    # A dotted line from the top edge down to the eye.
    for y in range(0, 8, 2):
        c.set(17, y, "s")
    return c


# --- the dasher ---------------------------------------------------------------------


def dasher(frame):
    """A plump cyan fish with big eyes and fangs, facing left."""
    c = Cell(32, 32)
    cx, cy, rx, ry = 15.0, 16.5, 11.0, 9.0
    # Tail fin, flicking up or down by frame.
    tip = (-1, 1)[frame]
    for y in range(32):
        for x in range(24, 31):
            half = 2 + (x - 24) * 1.1
            if abs(y + 0.5 - (16.5 + tip * (x - 24) * 0.25)) <= half:
                c.set(x, y, "t" if x < 29 else "a")
    for y in range(32):
        for x in range(32):
            light = ellipse_light(x, y, cx, cy, rx, ry)
            if light is None:
                continue
            c.set(x, y, "w" if light > 0.93 else ("a" if light > 0.15 else "t"))
    # Back fin.
    c.paint(13, 5, ["...aa", "..aaaa", ".aaaat", "aaattt"])
    # Belly fin, beating by frame.
    if frame == 0:
        c.paint(14, 24, ["tt", ".tt", "..t"])
    else:
        c.paint(15, 24, ["tt", "tt", "t"])
    # Two big eyes side by side.
    for ex in (9.5, 15.5):
        c.disc(ex, 11.5, 3.7, "k")
        c.disc(ex, 11.5, 2.8, "w")
    c.rect(7, 11, 8, 12, "k")
    c.rect(13, 11, 14, 12, "k")
    # Wide mouth with bared fangs.
    c.paint(
        4,
        17,
        [
            "kkkkkkkkk",
            "kwkkwkkwk",
            "kwkkwkkk.",
            "kkkkkkk..",
            ".kwkkwk..",
            "..kkkk...",
        ],
    )
    c.set(4, 17, None)
    c.outline("k")
    return c


# --- foam -----------------------------------------------------------------------------

FOAM_DENSE = ((8, 9, 5), (20, 7, 4), (15, 18, 3), (25, 17, 3), (6, 21, 2), (12, 27, 2),
              (22, 26, 3), (28, 25, 1), (3, 14, 1), (16, 3, 1), (27, 4, 2))
FOAM_SPARSE = ((10, 11, 4), (22, 9, 3), (17, 22, 5), (5, 24, 2), (27, 19, 2), (16, 4, 1))


def foam(rings):
    c = Cell(32, 32)
    for x, y, r in rings:
        if r == 1:
            c.paint(x - 1, y - 1, [".w.", "w.w", ".w."])
        else:
            c.circle(x, y, r, "w")
    return c


# --- the boss -----------------------------------------------------------------------


def boss():
    c = Cell(64, 64)
    cx, cy, rx, ry = 34.0, 25.0, 21.0, 19.5
    # Ragged tentacles hanging from a skirt under the head.
    rng = random.Random(11)
    for i, x0 in enumerate((17, 24, 31, 38, 45, 52)):
        length = 16 + rng.randint(0, 5)
        for j in range(length):
            sway = 2.2 * math.sin(j * 0.42 + i * 1.7)
            width = 4.2 - 3.2 * j / length
            for x in range(64):
                if abs(x + 0.5 - (x0 + sway)) <= width / 2:
                    c.set(x, 40 + j, "r")
        # A ragged, split end.
        tip_x = int(x0 + 2.2 * math.sin(length * 0.42 + i * 1.7))
        c.set(tip_x - 1, 40 + length, "r")
        c.set(tip_x + 1, 40 + length + 1, "r")
    c.ellipse(35, 41, 15, 5, "r")
    # The arm reaching out to the left, thick at the shoulder.
    for x in range(2, 20):
        t = (20 - x) / 18
        y0 = 36 - 3 * t + 2.5 * math.sin(t * 3.1)
        half = 3.6 - 2.2 * t
        for y in range(64):
            if abs(y + 0.5 - y0) <= half:
                c.set(x, y, "r")
    # Its pointing tip.
    c.paint(0, 32, ["rrr", ".rr"])
    # The great head.
    c.ellipse(cx, cy, rx, ry, "r")
    # Shading: dark red over the right side, a pink gleam at the upper left.
    for y in range(64):
        for x in range(64):
            if c.get(x, y) != "r":
                continue
            light = ellipse_light(x, y, cx, cy, rx, ry, lx=-0.75, ly=-0.35)
            if light is not None:
                if light < 0.12:
                    c.set(x, y, "m")
                elif ellipse_light(x, y, cx, cy, rx, ry, lx=-0.5, ly=-0.75) > 0.965:
                    c.set(x, y, "f")
            elif x > 40 and (x - 40) * 2 + (y - 40) > 14:
                c.set(x, y, "m")
    # Suckers under the arm.
    for x, y in ((5, 35), (9, 37), (13, 38)):
        c.set(x, y, "m")
        c.set(x + 1, y, "m")
    # The mark on the forehead: a yellow diamond with a dark heart.
    c.paint(31, 6, ["..k..", ".kyk.", "kyoyk", ".kyk.", "..k.."])
    c.set(33, 8, "y")
    # Two large eyes glaring left, under angry brows.
    for ex in (26.0, 41.0):
        c.disc(ex, 22.5, 6.6, "k")
        c.disc(ex, 22.5, 5.6, "w")
        c.rect(int(ex) - 4, 21, int(ex) - 1, 25, "k")
        c.set(int(ex) - 3, 22, "w")
    for i in range(9):
        c.set(19 + i, 13 + i // 3, "m")
        c.set(19 + i, 14 + i // 3, "k")
        c.set(48 - i, 13 + i // 3, "k")
        c.set(48 - i, 14 + i // 3, "k")
    # A wide grim mouth with teeth.
    c.paint(22, 33, ["kkkkkkkkkkkkkkkkkkk", "kwwkwwkkkkkkkwwkwwk", ".kwkkwkkkkkkkkwkwk.", "..kkkkkkkkkkkkkkk"])
    c.outline("k")
    return c


# --- the lurker ----------------------------------------------------------------------


def lurker():
    """A see-through shoal of streaks, ragged at both ends (no outline)."""
    c = Cell(32, 32)
    rng = random.Random(23)
    for y in range(4, 29):
        if y % 2 and rng.random() < 0.7:
            continue
        half = 14.0 * math.sqrt(max(0.0, 1 - ((y - 16.5) / 12.5) ** 2))
        # Leaning forward: the streaks reach further left in the upper rows.
        lean = (16.5 - y) * 0.25
        start = int(16 - half - lean + rng.randint(0, 3))
        end = int(16 + half - lean - rng.randint(0, 4))
        x = start
        while x <= end:
            run = rng.randint(4, 11)
            for i in range(run):
                if x + i > end:
                    break
                edge = min(i, run - 1 - i, x + i - start, end - x - i)
                c.set(x + i, y, "w" if edge >= 2 else ("s" if edge == 1 else "e"))
            x += run + rng.randint(1, 2)
    return c


# --- the pillar -------------------------------------------------------------------------


def pillar():
    c = Cell(32, 192)
    for y in range(2, 192):
        sway = 2.0 * math.sin(y / 19.0)
        left = 5 + sway
        right = 26 + sway
        if y < 14:
            # The domed tip.
            t = (14 - y) / 12.5
            half = 10.5 * math.sqrt(max(0.0, 1 - t * t))
            mid = (left + right) / 2
            left, right = mid - half, mid + half
        for x in range(32):
            if left <= x + 0.5 <= right:
                split = left + (right - left) * 0.4
                c.set(x, y, "m" if x + 0.5 < split else "r")
    # A gleam on the dome.
    c.paint(17, 4, [".ww", "w..", "w.."])
    # A row of small dark rings on the bright band.
    for y in range(20, 190, 13):
        sway = 2.0 * math.sin((y + 2) / 19.0)
        x = int(17 + sway)
        c.paint(x, y, [".mm.", "m..m", "k..k", ".kk."])
    # Small creases on the dark band.
    for y in range(26, 190, 13):
        sway = 2.0 * math.sin(y / 19.0)
        c.set(int(7 + sway), y, "k")
        c.set(int(8 + sway), y, "k")
    c.outline("k")
    return c


# --- the sheet -------------------------------------------------------------------------


def build():
    sheet = Sheet(320, 192)

    sheet.put_pair(pulser_spread(), 0, 0, 64, 0)
    sheet.put_pair(pulser_contracted(), 32, 0, 96, 0)
    sheet.put_pair(life_disc(), 128, 0, 160, 0)
    sheet.put_pair(bubble(), 192, 0, 224, 0)

    sheet.put_sprite(faller_eye(False), 0, 32)
    sheet.put_sprite(faller_eye(True), 32, 32)
    sheet.put_mask(urchin(), 64, 32)
    for x, colour in ((96, "yellow"), (128, "red"), (160, "blue")):
        sheet.put_sprite(capsule(colour), x, 32)
    sheet.put_mask(capsule("yellow"), 192, 32)
    sheet.put_pair(fish.mini_fish(), 224, 32, 240, 32)

    head = chain_head()
    sheet.put_pair(head, 0, 64, 64, 64)
    sheet.put_pair(head.mirrored(), 32, 64, 96, 64)
    sheet.put_pair(chain_segment(), 128, 64, 160, 64)
    sheet.put_pair(hook(), 192, 64, 224, 64)

    for frame in range(2):
        d = dasher(frame)
        sheet.put_pair(d, 32 * frame, 96, 128 + 32 * frame, 96)
        sheet.put_pair(d.mirrored(), 64 + 32 * frame, 96, 192 + 32 * frame, 96)

    sheet.put_pair(foam(FOAM_DENSE), 0, 128, 32, 128)
    sheet.put_pair(foam(FOAM_SPARSE), 64, 128, 96, 128)
    sheet.put_pair(boss(), 128, 128, 192, 128)

    shoal = lurker()
    sheet.put_pair(shoal, 0, 160, 64, 160)
    sheet.put_pair(shoal.mirrored(), 32, 160, 96, 160)

    sheet.put_pair(pillar(), 256, 0, 288, 0)
    return sheet
