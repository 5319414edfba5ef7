#!/usr/bin/env python3
"""Draws the game's pictures and writes them as XPM sources into assets/.

Run from the repository root:  python3 tools/artgen/artgen.py
The output is the same on every run.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import enemies  # noqa: E402
import fish  # noqa: E402
import title  # noqa: E402


def write(path, text):
    with open(path, "w", newline="\n") as f:
        f.write(text)


def main():
    out = os.path.join(os.path.dirname(os.path.dirname(HERE)), "assets")
    write(os.path.join(out, "enemy.xpm"), enemies.build().xpm("enemy_xpm"))
    write(os.path.join(out, "kurpo.xpm"), fish.build().xpm("kurpo_xpm"))
    write(os.path.join(out, "title.xpm"), title.title_xpm())
    write(os.path.join(out, "icon.xpm"), title.icon_xpm())


if __name__ == "__main__":
    main()
