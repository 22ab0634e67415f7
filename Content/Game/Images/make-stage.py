#!/usr/bin/env python3
# Draws the stage's own images into Images/Stage: the dance floor's panel edges (Floor.png, two by
# two panels that the floor repeats), the backdrop's curtain (Backdrop.png), a light's beam and lamp
# (Beam.png, Lamp.png), the markers' ring (Ring.png) and the stage screen's flip-book
# (Sheet.png, four by four frames). Run it from this folder after changing one; the PNG files are
# kept in the tree.
import math
import os

from pixelart import Canvas, glow, mix, smooth

os.makedirs("Stage", exist_ok=True)


# The panels' glowing edges, cyan and magenta in a checker, on black: the stage adds them over its
# mirroring floor, whose own dark colour the middles of the panels show.
def floor():
    panel, interior = 64, (0, 0, 0, 255)
    lines = [(30, 140, 170), (160, 45, 150)]

    def shade(x, y, u, v):
        edge = min(x % panel, panel - 1 - x % panel, y % panel, panel - 1 - y % panel)
        colour = lines[(x // panel + y // panel) % 2]
        return mix(interior, colour + (255,), (1 - edge / 5.0) ** 2 if edge < 5 else 0)

    canvas = Canvas(2 * panel, 2 * panel)
    canvas.paint(shade)
    canvas.save("Stage/Floor.png")


# A curtain of soft folds under a scalloped valance, darker towards the floor.
def backdrop():
    width, height = 512, 256
    cloth, valance = (70, 22, 84), (150, 30, 60)

    def shade(x, y, u, v):
        fold = 0.55 + 0.45 * math.sin(u * math.pi * 18) ** 2
        scallop = 30 + 8 * abs(math.sin(u * math.pi * 9))
        if y < scallop:
            trim = 0.7 + 0.3 * math.sin(y / scallop * math.pi)
            return tuple(c * trim for c in valance) + (255,)
        light = fold * (0.35 + 0.65 * (1 - smooth(0.3, 1.0, v)))
        return tuple(c * light for c in cloth) + (255,)

    canvas = Canvas(width, height)
    canvas.paint(shade)
    canvas.save("Stage/Backdrop.png")


# A cone of white light from the top edge, widening and fading towards the bottom.
def beam():
    def shade(x, y, u, v):
        half = 0.06 + 0.4 * v
        across = 1 - smooth(half * 0.5, half, abs(u - 0.5))
        light = 255 * across * (1 - v) ** 1.3
        return (light, light, light, 255)

    canvas = Canvas(64, 128)
    canvas.paint(shade)
    canvas.save("Stage/Beam.png")


def lamp():
    canvas = Canvas(64, 64, (0, 0, 0, 255))
    canvas.add(glow(32, 32, 32), (255, 255, 255))
    canvas.add(lambda x, y: 1.0 if math.hypot(x - 32, y - 32) < 9 else 0, (255, 255, 255))
    canvas.save("Stage/Lamp.png")


# A white ring with a soft rim on nothing: the marker's shrinking circle.
def ring():
    size = 128
    centre, outer, inner = size / 2, size / 2 - 3, size / 2 - 15

    def shade(x, y, u, v):
        r = math.hypot(x + 0.5 - centre, y + 0.5 - centre)
        alpha = smooth(inner - 2, inner + 1, r) * (1 - smooth(outer - 1, outer + 2, r))
        return (255, 255, 255, 255 * alpha)

    canvas = Canvas(size, size)
    canvas.paint(shade)
    canvas.save("Stage/Ring.png")


# The screen's sixteen frames: the word DANCE in a colour of its own over a bar meter that moves
# with the beat, in a lit frame.
def sheet():
    cell_w, cell_h = 128, 64
    canvas = Canvas(4 * cell_w, 4 * cell_h)
    words = [(255, 90, 200), (90, 220, 255), (255, 220, 80), (140, 255, 120)]
    for frame in range(16):
        left, top = (frame % 4) * cell_w, (frame // 4) * cell_h
        canvas.rect(left, top, left + cell_w, top + cell_h, (12, 10, 40))
        canvas.rect(left, top, left + cell_w, top + 2, (90, 220, 255))
        canvas.rect(left, top + cell_h - 2, left + cell_w, top + cell_h, (90, 220, 255))
        canvas.rect(left, top, left + 2, top + cell_h, (90, 220, 255))
        canvas.rect(left + cell_w - 2, top, left + cell_w, top + cell_h, (90, 220, 255))
        canvas.text("DANCE", left + cell_w / 2, top + 6, 2, words[frame % 4])
        for bar in range(12):
            level = 0.5 + 0.5 * math.sin(frame * 1.1 + bar * 1.9) * math.cos(frame * 0.4 + bar * 0.7)
            height = int(4 + level * 30)
            x0 = left + 10 + bar * 9
            for y in range(height):
                shade = mix((60, 230, 90), (255, 60, 60), y / 34)
                canvas.rect(x0, top + cell_h - 6 - y, x0 + 7, top + cell_h - 5 - y, shade)
    canvas.save("Stage/Sheet.png")


floor()
backdrop()
beam()
lamp()
ring()
sheet()
