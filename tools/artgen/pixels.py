"""Small pixel-drawing kit for the game's pictures.

A Cell is a little picture in which every pixel is either transparent (None)
or a colour letter of the 16-colour palette.  A Sheet is a grid of palette
letters that cells are stamped into, once as the sprite (transparent pixels
become black) and once as the mask (black where the sprite is opaque, white
elsewhere).
"""

import math

# The standard 16-colour palette, by letter.
PALETTE = {
    "k": (0, 0, 0),  # black
    "m": (128, 0, 0),  # maroon
    "g": (0, 128, 0),  # green
    "o": (128, 128, 0),  # olive
    "n": (0, 0, 128),  # navy
    "p": (128, 0, 128),  # purple
    "t": (0, 128, 128),  # teal
    "s": (192, 192, 192),  # silver
    "e": (128, 128, 128),  # grey
    "r": (255, 0, 0),  # red
    "l": (0, 255, 0),  # lime
    "y": (255, 255, 0),  # yellow
    "b": (0, 0, 255),  # blue
    "f": (255, 0, 255),  # fuchsia
    "a": (0, 255, 255),  # aqua
    "w": (255, 255, 255),  # white
}


class Cell:
    def __init__(self, w, h):
        self.w = w
        self.h = h
        self.px = [[None] * w for _ in range(h)]

    # --- access -----------------------------------------------------------
    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def get(self, x, y):
        return self.px[y][x] if self.inside(x, y) else None

    def set(self, x, y, c):
        if self.inside(x, y):
            self.px[y][x] = c

    def opaque(self, x, y):
        return self.get(x, y) is not None

    def copy(self):
        other = Cell(self.w, self.h)
        other.px = [row[:] for row in self.px]
        return other

    def mirrored(self):
        other = Cell(self.w, self.h)
        other.px = [row[::-1] for row in self.px]
        return other

    # --- shapes -----------------------------------------------------------
    def fill_where(self, pred, c):
        for y in range(self.h):
            for x in range(self.w):
                if pred(x, y):
                    self.px[y][x] = c

    def recolour_where(self, pred, c):
        """Paints only pixels that are already part of the picture."""
        for y in range(self.h):
            for x in range(self.w):
                if self.px[y][x] is not None and pred(x, y):
                    self.px[y][x] = c

    def ellipse(self, cx, cy, rx, ry, c):
        self.fill_where(lambda x, y: in_ellipse(x, y, cx, cy, rx, ry), c)

    def disc(self, cx, cy, r, c):
        self.ellipse(cx, cy, r, r, c)

    def rect(self, x0, y0, x1, y1, c):
        """Fills x0..x1, y0..y1 inclusive."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def circle(self, cx, cy, r, c):
        """A one-pixel ring around the integer centre (cx, cy), midpoint style."""
        x, y, err = r, 0, 1 - r
        while x >= y:
            for px, py in ((x, y), (y, x), (-y, x), (-x, y), (-x, -y), (-y, -x), (y, -x), (x, -y)):
                self.set(cx + px, cy + py, c)
            y += 1
            if err < 0:
                err += 2 * y + 1
            else:
                x -= 1
                err += 2 * (y - x) + 1

    def paint(self, x0, y0, rows, legend=None):
        """Stamps a hand-drawn pixel map; '.' and ' ' leave the pixel alone, '_' clears it."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch in ". ":
                    continue
                if ch == "_":
                    self.set(x0 + i, y0 + j, None)
                    continue
                self.set(x0 + i, y0 + j, legend.get(ch, ch) if legend else ch)

    # --- finishing --------------------------------------------------------
    def outline(self, c="k", diagonal=False, keep=None):
        """Rings the picture with a one-pixel line of colour c."""
        ring = []
        for y in range(self.h):
            for x in range(self.w):
                if self.px[y][x] is not None:
                    continue
                near = [(1, 0), (-1, 0), (0, 1), (0, -1)]
                if diagonal:
                    near += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
                for dx, dy in near:
                    n = self.get(x + dx, y + dy)
                    if n is not None and n != c:
                        ring.append((x, y))
                        break
        for x, y in ring:
            self.px[y][x] = c

    def edge_pixels(self):
        """Opaque pixels that touch a transparent one (or the border)."""
        out = []
        for y in range(self.h):
            for x in range(self.w):
                if self.px[y][x] is None:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    if self.get(x + dx, y + dy) is None:
                        out.append((x, y))
                        break
        return out

    def stamp(self, other, x0, y0):
        for y in range(other.h):
            for x in range(other.w):
                if other.px[y][x] is not None:
                    self.set(x0 + x, y0 + y, other.px[y][x])


def in_ellipse(x, y, cx, cy, rx, ry):
    u = (x + 0.5 - cx) / rx
    v = (y + 0.5 - cy) / ry
    return u * u + v * v <= 1.0


def ellipse_light(x, y, cx, cy, rx, ry, lx=-0.55, ly=-0.6):
    """Lambert light on a dome over the ellipse, light from the upper left; None outside."""
    u = (x + 0.5 - cx) / rx
    v = (y + 0.5 - cy) / ry
    d = u * u + v * v
    if d > 1.0:
        return None
    z = math.sqrt(1.0 - d)
    lz = math.sqrt(max(0.0, 1.0 - lx * lx - ly * ly))
    return u * lx + v * ly + z * lz


class Sheet:
    def __init__(self, w, h):
        self.w = w
        self.h = h
        self.px = [["k"] * w for _ in range(h)]

    def put_sprite(self, cell, x0, y0):
        for y in range(cell.h):
            for x in range(cell.w):
                c = cell.px[y][x]
                self.px[y0 + y][x0 + x] = "k" if c is None else c

    def put_mask(self, cell, x0, y0, fill="k"):
        for y in range(cell.h):
            for x in range(cell.w):
                self.px[y0 + y][x0 + x] = "w" if cell.px[y][x] is None else fill

    def put_pair(self, cell, sx, sy, mx, my):
        self.put_sprite(cell, sx, sy)
        self.put_mask(cell, mx, my)

    def xpm(self, name):
        used = sorted({c for row in self.px for c in row})
        lines = ["/* XPM */", "static const char *%s[] = {" % name]
        lines.append('"%d %d %d 1",' % (self.w, self.h, len(used)))
        for c in used:
            r, g, b = PALETTE[c]
            lines.append('"%s c #%02X%02X%02X",' % (c, r, g, b))
        rows = ['"%s"' % "".join(row) for row in self.px]
        lines.append(",\n".join(rows))
        lines.append("};")
        return "\n".join(lines) + "\n"


def rgb_xpm(name, pixels, transparent=None):
    """An XPM from rows of (r, g, b) tuples (or the value `transparent` for None)."""
    h = len(pixels)
    w = len(pixels[0])
    colours = sorted({p for row in pixels for p in row}, key=lambda p: (p is None, p))
    alphabet = "".join(
        chr(c) for c in range(35, 127) if chr(c) not in '"\\?'
    )  # printable, no quote or backslash
    per = 1 if len(colours) <= len(alphabet) else 2
    codes = {}
    for i, col in enumerate(colours):
        if per == 1:
            codes[col] = alphabet[i]
        else:
            codes[col] = alphabet[i // len(alphabet)] + alphabet[i % len(alphabet)]
    lines = ["/* XPM */", "static const char *%s[] = {" % name]
    lines.append('"%d %d %d %d",' % (w, h, len(colours), per))
    for col in colours:
        value = "None" if col is None else "#%02X%02X%02X" % col
        lines.append('"%s c %s",' % (codes[col], value))
    rows = ['"%s"' % "".join(codes[p] for p in row) for row in pixels]
    lines.append(",\n".join(rows))
    lines.append("};")
    return "\n".join(lines) + "\n"
