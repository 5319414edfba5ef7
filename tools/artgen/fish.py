"""Kurpo, the player's yellow fish, and the player sheet (192 x 192).

The fish faces left in its three swimming frames; the right-facing columns
are exact mirror images.  Row 0 swims with the eye open, row 64 blinks, row 96
blows; rows 32 and 128 are their black silhouettes and row 160 the same
silhouettes in blue, the mask of a hurt fish.
"""

from pixels import Cell, Sheet, ellipse_light

# Body ellipse of the swimming fish.
CX, CY, RX, RY = 16.5, 17.0, 10.6, 8.6

# The tail's ragged edge: how far each row falls short of the tip, by frame.
# The notches travel down the edge from frame to frame.
RAGGED = (0, 2, 1, 0, 1, 3, 0, 1, 2)

# The small bubble before the mouth, by frame: (x, y, pixel map).
BUBBLES = (
    (1, 18, ["wy", "yy"]),
    (1, 13, [".y.", "ywy", ".y."]),
    (2, 9, ["wy", "yy"]),
)

FRECKLES = ((16, 11), (17, 11), (20, 12), (23, 14), (19, 15), (22, 18), (17, 15), (24, 11), (20, 9))


def body_light(x, y):
    return ellipse_light(x, y, CX, CY, RX, RY)


def tail_extent(y, frame):
    """Rightmost column of the tail in row y, or None outside the tail."""
    dy = abs(y + 0.5 - CY)
    if dy > 8.5:
        return None
    # The fan widens towards its edge; close to the body only its root shows.
    start = 24 + max(0.0, dy - 3.0) * 0.75
    tip = 30 - RAGGED[(y + 3 * frame) % len(RAGGED)]
    if start > tip:
        return None
    return int(start), tip


def fish(frame, pose="open"):
    """One frame of the fish facing left; pose is 'open', 'shut' or 'blow'."""
    c = Cell(32, 32)

    # Tail first, so the body covers its root.
    for y in range(32):
        ext = tail_extent(y, frame)
        if ext is None:
            continue
        x0, x1 = ext
        for x in range(x0, x1 + 1):
            c.set(x, y, "y")
    # Rays in the tail.
    for y0, y1 in ((17, 10), (17, 13), (17, 21), (17, 24)):
        for i, x in enumerate(range(26, 30)):
            y = round(y0 + (y1 - y0) * (i + 1) / 4.5)
            if c.get(x, y) is not None:
                c.set(x, y, "o")

    # The spiky fin on the back.
    c.paint(
        12,
        4,
        [
            "...y..y..y",
            "..yy.yy.yy",
            ".yyyyyyyyy",
            "yyyyyyyyyyy",
        ],
    )
    for x, y in ((15, 6), (18, 6), (14, 7), (17, 7), (20, 7)):
        c.set(x, y, "o")

    # The plump body, lit from the upper left.
    for y in range(32):
        for x in range(32):
            light = body_light(x, y)
            if light is None:
                continue
            if light > 0.93:
                col = "w"
            elif light > 0.1:
                col = "y"
            else:
                col = "o"
            c.set(x, y, col)

    for x, y in FRECKLES:
        c.set(x, y, "o")

    # A side fin in olive strokes.
    c.line(17, 20, 21, 22, "o")
    c.line(17, 21, 20, 23, "o")

    # The eye: a black ring, the white, the pupil looking ahead.
    ex, ey = 11.5, 13.5
    if pose == "blow":
        c.disc(ex, ey, 4.6, "k")
        c.disc(ex, ey, 3.7, "w")
        c.rect(10, 13, 11, 14, "k")
    else:
        c.disc(ex, ey, 4.1, "k")
        c.disc(ex, ey, 3.2, "w")
        if pose == "shut":
            c.rect(8, 13, 15, 14, "k")
        else:
            c.rect(9, 13, 10, 14, "k")
            c.set(11, 13, "k")

    # The mouth.
    if pose == "blow":
        # Pursed lips pushed forward, round and open.
        c.paint(
            3,
            17,
            [
                ".kkk",
                "kyyyk",
                "ykky",
                "kyyyk",
                ".kkk",
            ],
        )
        c.set(3, 19, "y")
    else:
        c.line(6, 20, 8, 20, "k")
        c.set(9, 19, "k")

    bx, by, bubble = BUBBLES[frame]
    c.paint(bx, by, bubble)

    c.outline("k")
    return c


def mini_fish():
    """The 16 x 16 fish of the life icons."""
    c = Cell(16, 16)
    c.paint(
        0,
        0,
        [
            "................",
            "................",
            "......y.y.......",
            ".....yyyyy......",
            "....yyyyyyy..y..",
            "...ywwyyoyyy.yy.",
            "..yykwyyyyyyyyy.",
            "..yyyyyyoyoyyyy.",
            "..ykyyyyyyyyyy..",
            "...yyyyyooyyyy..",
            "....yyyyyyy..yy.",
            ".....ooooo...y..",
            "................",
            "................",
            "................",
            "................",
        ],
    )
    c.outline("k")
    return c


def build():
    sheet = Sheet(192, 192)
    for frame in range(3):
        left = 32 * frame
        right = 96 + 32 * frame
        rows = {0: fish(frame, "open"), 64: fish(frame, "shut"), 96: fish(frame, "blow")}
        for y, cell in rows.items():
            sheet.put_sprite(cell, left, y)
            sheet.put_sprite(cell.mirrored(), right, y)
        for y, cell in ((32, rows[0]), (128, rows[96])):
            sheet.put_mask(cell, left, y)
            sheet.put_mask(cell.mirrored(), right, y)
        # The hurt mask: the blowing silhouette in blue.
        sheet.put_mask(rows[96], left, 160, fill="b")
        sheet.put_mask(rows[96].mirrored(), right, 160, fill="b")
    return sheet
