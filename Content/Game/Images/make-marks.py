#!/usr/bin/env python3
# Draws the stage's number badges (Images/Stage/Number1.png … Number9.png), the results' grade
# marks (Images/Match/GradeF.png … GradeS.png) and the profile's three head icons
# (Images/Lobby/HeadIcon1.png … HeadIcon3.png): a glyph of a 5 x 7 pixel font, scaled up, on a
# coloured disc. Run it from this folder after changing a mark; the PNG files are kept in the tree.
import os

from pixelart import GLYPHS, write_png


# A disc of the colour with a white ring on a dark square (opaque, as a screen shows it), the
# glyph in the ink colour, each glyph pixel a cell of
# `cell` texels, centred.
def mark(path, glyph, disc, ink, size=48, cell=4):
    pixels = []
    left = (size - 5 * cell) // 2
    top = (size - 7 * cell) // 2
    centre = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            r = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5
            gx, gy = (x - left) // cell, (y - top) // cell
            if 0 <= gx < 5 and 0 <= gy < 7 and x >= left and y >= top and GLYPHS[glyph][gy][gx] == "#":
                pixels.append(ink + (255,))
            elif r <= size / 2 - 5:
                pixels.append(disc + (255,))
            elif r <= size / 2 - 1:
                pixels.append((255, 255, 255, 255))
            else:
                pixels.append((25, 25, 45, 255))
    write_png(path, size, size, bytes(c for p in pixels for c in p))


os.makedirs("Stage", exist_ok=True)
for n in range(1, 10):
    mark("Stage/Number%d.png" % n, str(n), (230, 120, 20), (255, 255, 255))
grades = {"F": (120, 120, 130), "D": (60, 110, 200), "C": (40, 160, 90), "B": (200, 170, 30), "A": (230, 110, 30),
          "S": (220, 40, 80)}
for letter, colour in grades.items():
    mark("Match/Grade%s.png" % letter, letter, colour, (255, 255, 255))
heads = [(200, 60, 160), (40, 150, 200), (90, 170, 60)]
for n, colour in enumerate(heads, 1):
    mark("Lobby/HeadIcon%d.png" % n, str(n), colour, (255, 255, 255))
