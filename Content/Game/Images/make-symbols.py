#!/usr/bin/env python3
# Draws the interface's small symbols on a clear ground: the level star of the song lists
# (Images/Match/Star.png), the ranking's medal (Images/Lobby/Medal.png), the room owner's crown
# (Images/Lobby/Crown.png), a locked room's padlock (Images/Lobby/Lock.png) and the friend screen's
# busy wheel (Images/Lobby/Spinner.png). Each shape is a
# test of a point, sampled 4 x 4 times a pixel so that its edges are smooth. Run it from this folder
# after changing a symbol; the PNG files are kept in the tree.
import math

from pixelart import write_png

SIZE = 32
SAMPLES = 4


# The image of the layers, the last one on top: each is (inside(x, y) on 0..1 coordinates, colour).
def draw(path, layers):
    pixels = []
    for py in range(SIZE):
        for px in range(SIZE):
            colour, cover = [0.0, 0.0, 0.0], 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / SIZE
                    y = (py + (sy + 0.5) / SAMPLES) / SIZE
                    hit = None
                    for inside, ink in layers:
                        if inside(x, y):
                            hit = ink
                    if hit is not None:
                        for c in range(3):
                            colour[c] += hit[c]
                        cover += 1
            if cover:
                pixels.append(tuple(int(round(c / cover)) for c in colour) + (int(round(255 * cover / SAMPLES ** 2)),))
            else:
                pixels.append((0, 0, 0, 0))
    write_png(path, SIZE, SIZE, bytes(c for p in pixels for c in p))


# Inside a polygon of (x, y) corners, by the even-odd rule.
def polygon(corners):
    def inside(x, y):
        hit = False
        for i in range(len(corners)):
            (x0, y0), (x1, y1) = corners[i], corners[i - 1]
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit
    return inside


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def box(left, top, right, bottom):
    return lambda x, y: left <= x <= right and top <= y <= bottom


def star(cx, cy, outer, inner):
    corners = []
    for i in range(10):
        angle = -math.pi / 2 + i * math.pi / 5
        r = outer if i % 2 == 0 else inner
        corners.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return polygon(corners)


# The star keeps the yellow the lists tint: their tints were chosen for it.
YELLOW = (255, 220, 60)
GOLD = (250, 196, 40)
DARK_GOLD = (190, 130, 20)
RIBBON = (200, 50, 70)
STEEL = (170, 180, 200)
BODY = (120, 130, 150)

draw("Match/Star.png", [(star(0.5, 0.54, 0.48, 0.2), YELLOW)])
draw("Lobby/Medal.png", [
    (polygon([(0.22, 0.0), (0.42, 0.0), (0.58, 0.45), (0.38, 0.45)]), RIBBON),
    (polygon([(0.58, 0.0), (0.78, 0.0), (0.62, 0.45), (0.42, 0.45)]), RIBBON),
    (disc(0.5, 0.66, 0.32), DARK_GOLD),
    (disc(0.5, 0.66, 0.25), GOLD),
    (star(0.5, 0.67, 0.17, 0.07), DARK_GOLD),
])
draw("Lobby/Crown.png", [
    (polygon([(0.08, 0.82), (0.08, 0.3), (0.3, 0.55), (0.5, 0.2), (0.7, 0.55), (0.92, 0.3), (0.92, 0.82)]), YELLOW),
    (disc(0.08, 0.27, 0.07), YELLOW), (disc(0.5, 0.17, 0.07), YELLOW), (disc(0.92, 0.27, 0.07), YELLOW),
])


def shackle(x, y):
    d = math.hypot(x - 0.5, y - 0.42)
    return (0.17 <= d <= 0.27 and y <= 0.42) or (box(0.23, 0.42, 0.33, 0.55)(x, y) or box(0.67, 0.42, 0.77, 0.55)(x, y))


draw("Lobby/Lock.png", [
    (shackle, STEEL),
    (box(0.14, 0.5, 0.86, 0.96), BODY),
    (box(0.18, 0.54, 0.82, 0.92), STEEL),
    (disc(0.5, 0.68, 0.08), (40, 45, 60)),
    (box(0.46, 0.7, 0.54, 0.84), (40, 45, 60)),
])


# Three quarters of a ring, thickest at its head, so that its turning shows.
def arc(x, y):
    d = math.hypot(x - 0.5, y - 0.5)
    turn = (math.atan2(y - 0.5, x - 0.5) / (2 * math.pi)) % 1.0
    return turn <= 0.75 and 0.42 - 0.1 * turn <= d <= 0.46


draw("Lobby/Spinner.png", [(arc, (255, 255, 255))])
