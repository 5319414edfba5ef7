"""The title picture (256 x 240, true colour) and the window icon (32 x 32).

A close-up of Kurpo under the name of the game; the lower part is a calm,
dark sea floor behind the three menu lines.
"""

import math

import fish
from pixels import PALETTE, ellipse_light, in_ellipse, rgb_xpm

W, H = 256, 240
FLOOR = 162  # first row of the sea floor

OUTLINE = (34, 22, 0)

# Five-by-seven letters for the name.
GLYPHS = {
    "K": ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    "U": ["X...X", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    "P": ["XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
}


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def step(t, n):
    """Quantises t in [0, 1] to n bands, for a banded, pixel-art gradient."""
    return min(n - 1, max(0, int(t * n))) / (n - 1)


def background():
    px = [[(0, 0, 0)] * W for _ in range(H)]
    for y in range(H):
        for x in range(W):
            if y < FLOOR:
                t = step(y / FLOOR, 8)
                col = mix((38, 150, 250), (0, 64, 160), t)
                # Faint shafts of light from the surface.
                shaft = math.sin((x + y * 0.45) / 13.0)
                if shaft > 0.82 and y < 130:
                    col = mix(col, (140, 210, 255), 0.18)
            else:
                t = step((y - FLOOR) / (H - FLOOR), 5)
                col = mix((58, 56, 30), (30, 30, 16), t)
                # A few pebbles along the floor's edges, away from the menu.
                if (x < 60 or x > 200) and ((x * 7 + y * 13) % 53 == 0):
                    col = (78, 74, 40)
            px[y][x] = col
    # The floor's wavy upper edge, with a dark rim.
    for x in range(W):
        top = FLOOR + round(3 * math.sin(x / 17.0) + 2 * math.sin(x / 7.0 + 1))
        for y in range(top - 6, top + 1):
            if 0 <= y < H:
                px[y][x] = (58, 56, 30) if y > top - 2 else px[y][x]
        if 0 <= top - 2 < H:
            px[top - 2][x] = (24, 24, 10)
    return px


# The close-up fish: body ellipse, facing left.
FX, FY, FRX, FRY = 126.0, 110.0, 74.0, 46.0


def fish_shape(x, y):
    """'body', 'tail', 'fin' or None."""
    if in_ellipse(x, y, FX, FY, FRX, FRY):
        return "body"
    # Tail fan to the right, with a ragged edge.
    dy = y + 0.5 - FY
    start = FX + FRX - 14 + max(0.0, abs(dy) - 12) * 0.7
    ragged = (0, 7, 3, 11, 1, 5, 9, 2, 6, 0, 10, 4)[int((y + 400) / 7) % 12] + (y * 5 % 3)
    if abs(dy) < 54 and start <= x <= 252 - ragged:
        return "tail"
    # Three spikes on the back, swept backwards.
    for sx, height in ((92, 22), (114, 28), (138, 24)):
        base = FY - FRY * math.sqrt(max(0.0, 1 - ((sx + 8 - FX) / FRX) ** 2)) + 8
        top = base - height
        if top <= y <= base:
            t = (y - top) / height
            lean = (1 - t) * 10
            if sx + lean - t * 4 <= x <= sx + lean + 3 + t * 16:
                return "fin"
    return None


YELLOWS = [(120, 92, 0), (196, 160, 0), (244, 214, 24), (255, 240, 80), (255, 255, 196)]


def draw_fish(px):
    shape = [[fish_shape(x, y) for x in range(W)] for y in range(H)]
    for y in range(H):
        for x in range(W):
            s = shape[y][x]
            if s is None:
                continue
            if s == "body":
                light = ellipse_light(x, y, FX, FY, FRX, FRY)
                band = 0 if light < 0.0 else 1 if light < 0.28 else 2 if light < 0.75 else 3 if light < 0.93 else 4
                px[y][x] = YELLOWS[band]
            elif s == "tail":
                ray = math.sin(math.atan2(y + 0.5 - FY, x - (FX + FRX - 20)) * 9.0)
                px[y][x] = YELLOWS[1] if ray > 0.6 else YELLOWS[2]
                if x > 238:
                    px[y][x] = YELLOWS[3]
            else:
                px[y][x] = YELLOWS[2] if (x // 3 + y // 5) % 3 else YELLOWS[1]
    # Dark outline, three pixels thick.
    inside = [[shape[y][x] is not None for x in range(W)] for y in range(H)]
    for y in range(H):
        for x in range(W):
            if inside[y][x]:
                continue
            near = any(
                0 <= x + dx < W and 0 <= y + dy < H and inside[y + dy][x + dx]
                for dx in (-2, -1, 0, 1, 2)
                for dy in (-2, -1, 0, 1, 2)
                if abs(dx) + abs(dy) <= 3
            )
            if near:
                px[y][x] = OUTLINE
    # A line where the body meets the tail and the fin.
    for y in range(H):
        for x in range(W):
            if shape[y][x] in ("tail", "fin"):
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    xx, yy = x + dx, y + dy
                    if 0 <= xx < W and 0 <= yy < H and shape[yy][xx] == "body":
                        px[y][x] = OUTLINE
    # Freckles.
    for cx, cy, r in ((128, 80, 4.5), (146, 92, 3.5), (160, 76, 4), (170, 102, 3), (138, 106, 3),
                      (182, 86, 3.5), (114, 70, 3), (156, 118, 3), (190, 110, 2.5)):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                if in_ellipse(x, y, cx, cy, r, r):
                    px[y][x] = (150, 118, 8) if y < cy + r - 1.5 else (110, 84, 0)
    # Side fin: a fan with dark ribs.
    for y in range(114, 146):
        for x in range(112, 160):
            u = x - 114
            v = y - 122
            if 0 <= u and abs(v - u * 0.42) <= 3 + u * 0.22 and u < 40:
                edge = abs(v - u * 0.42) > 1.5 + u * 0.22 or u > 37
                px[y][x] = OUTLINE if edge else (YELLOWS[2] if abs(v - u * 0.42) < 1 + u * 0.08 else YELLOWS[1])
    # The big eye.
    ex, ey = 90.0, 94.0
    for y in range(int(ey - 24), int(ey + 24)):
        for x in range(int(ex - 24), int(ex + 24)):
            if in_ellipse(x, y, ex, ey, 21, 21):
                px[y][x] = OUTLINE
            if in_ellipse(x, y, ex, ey, 18, 18):
                light = ellipse_light(x, y, ex, ey, 18, 18)
                px[y][x] = (255, 255, 255) if light > 0.3 else (196, 204, 220)
            if in_ellipse(x, y, ex - 6, ey + 1, 8, 9):
                px[y][x] = (0, 0, 0)
            if in_ellipse(x, y, ex - 9, ey - 3, 2.5, 2.5):
                px[y][x] = (255, 255, 255)
    # The mouth.
    for t in range(0, 22):
        x = 56 + t
        y = 128 - round(0.018 * (t - 2) ** 2)
        for w in range(3):
            px[y + w][x] = OUTLINE
    # Bubbles rising from the mouth.
    for cx, cy, r in ((40, 118, 6), (28, 96, 4), (36, 76, 3), (22, 64, 2)):
        for y in range(int(cy - r - 3), int(cy + r + 3)):
            for x in range(int(cx - r - 3), int(cx + r + 3)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if r - 0.2 <= d <= r + 1.2:
                    px[y][x] = (255, 250, 120)
                elif d < r - 0.2 and x < cx - r * 0.3 and y < cy - r * 0.3:
                    px[y][x] = (255, 255, 255)


def draw_name(px):
    scale = 5
    text = "KURPO"
    width = len(text) * 5 * scale + (len(text) - 1) * 8
    x0 = (W - width) // 2
    y0 = 6
    cells = set()
    for i, ch in enumerate(text):
        for j, row in enumerate(GLYPHS[ch]):
            for k, bit in enumerate(row):
                if bit == "X":
                    for yy in range(scale):
                        for xx in range(scale):
                            cells.add((x0 + i * (5 * scale + 8) + k * scale + xx, y0 + j * scale + yy))
    # Shadow, outline, then the letters with a vertical gradient.
    for x, y in cells:
        for dx in range(-3, 6):
            for dy in range(-3, 6):
                if 0 <= x + dx < W and 0 <= y + dy < H and (x + dx, y + dy) not in cells:
                    shade = (0, 30, 90) if dx > 1 and dy > 1 else (20, 12, 60)
                    if abs(dx) <= 3 and abs(dy) <= 3 or shade == (0, 30, 90):
                        px[y + dy][x + dx] = shade
    for x, y in cells:
        t = (y - y0) / (7 * scale)
        px[y][x] = mix((255, 250, 180), (255, 150, 0), step(t, 6))
        if (y - y0) % scale == 0 and (x, y - 1) not in cells:
            px[y][x] = (255, 255, 255)


def title_xpm():
    px = background()
    draw_fish(px)
    draw_name(px)
    return rgb_xpm("title_xpm", px)


def icon_xpm():
    cell = fish.fish(0, "open").mirrored()
    rows = [[None if c is None else PALETTE[c] for c in row] for row in cell.px]
    return rgb_xpm("icon_xpm", rows)
