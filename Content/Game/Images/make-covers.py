#!/usr/bin/env python3
# Draws the songs' covers (Images/Match/Song101.png … Song301.png, Practice.png): the song's
# title in the 5 x 7 pixel font, a word a line, over rings of the song's colour in a frame of it;
# and the results board's marks of the songs' three kinds (Images/Match/Kind0.png … Kind2.png),
# the kind's name from the localized texts (10015 to 10017) the same way. Run it from this folder
# after changing the song table's titles or the kinds' names; the PNG files are kept in the tree.
import math
import os
import re

from pixelart import Canvas, mix

SIZE = 52
COLOURS = {"song101": (40, 190, 170), "song102": (70, 110, 230), "song103": (50, 160, 220),
           "song201": (230, 160, 40), "song202": (160, 90, 230), "song301": (240, 90, 50),
           "practice": (90, 200, 80)}


def cover(path, title, colour, size=SIZE):
    dark = tuple(c * 0.25 for c in colour) + (255,)
    light = tuple(c * 0.55 for c in colour) + (255,)

    def shade(x, y, u, v):
        if min(x, y, size - 1 - x, size - 1 - y) < 3:
            return colour + (255,)
        r = math.hypot(u - 0.5, v - 0.5) * size
        return mix(dark, light, 0.5 + 0.5 * math.cos(r * 0.9))

    canvas = Canvas(size, size)
    canvas.paint(shade)
    words = title.upper().split()
    top = (size - (len(words) * 9 - 2)) // 2
    for n, word in enumerate(words):
        canvas.text(word, size / 2, top + n * 9, 1, (255, 255, 255), shadow=(0, 0, 0))
    canvas.save(path)


table = open("../Songs.xml").read()
for attributes in re.findall(r"<Music ([^>]*)/>", table):
    name = re.search(r' name="([^"]*)"', attributes).group(1)
    title = re.search(r' text="([^"]*)"', attributes).group(1)
    file = "Practice.png" if name == "practice" else "Song%s.png" % name[4:]
    cover(os.path.join("Match", file), title, COLOURS[name])

texts = open("../LocalizedTexts.xml").read()
for kind, colour in enumerate([(40, 180, 160), (220, 60, 170), (230, 180, 40)]):
    name = re.search(r'<Row id="%d" text="([^"]*)"' % (10015 + kind), texts).group(1)
    cover(os.path.join("Match", "Kind%d.png" % kind), name, colour, 64)
