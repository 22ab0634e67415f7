#!/usr/bin/env python3
# Draws the game's intro: the stage's lights sweeping over a glowing floor while the word DANCE
# lights up letter by letter. It writes the intro's last picture (Images/Intro/Title.png, 480 x
# 270), the launch image (Images/Intro/Default-568h@2x.png: the title at 1136 x 640, turned into
# the upright phone's 640 x 1136 so that it stands in the landscape the game launches in) and,
# with write-movie-fixture (build/<preset>/Kits/Host), the movie (Movies/Intro.mp4: seven
# pictures of a fifth of a second, the title held the last 0.8 s of its 2 s). Run it from this folder:
#   ./make-intro.py ../../../build/default/Kits/Host/write-movie-fixture
import math
import os
import subprocess
import sys
import tempfile

from pixelart import Canvas, mix, smooth

BEAMS = [(0.14, (255, 80, 200)), (0.38, (80, 210, 255)), (0.62, (255, 200, 80)), (0.86, (160, 110, 255))]
LETTERS = [(255, 90, 200), (90, 220, 255), (255, 220, 80), (140, 255, 120), (190, 140, 255)]


def scene(width, height, sweep, letters):
    horizon = 0.62 * height
    focal = 0.9 * width
    beams = [(x * width, math.radians(20 * math.sin(sweep * 2 * math.pi + n * 1.7)), colour)
             for n, (x, colour) in enumerate(BEAMS)]

    def shade(x, y, u, v):
        if y < horizon:
            colour = mix((34, 8, 56), (10, 4, 24), y / horizon)
        else:
            depth = 0.5 * height / (y - horizon + 1)
            across = (x - width / 2) * depth / focal * 8
            along = depth * 2
            line = min(abs(across - round(across)), abs(along - round(along)) * 0.5)
            fade = 1 - smooth(1.5, 6, depth)
            glow = (1 - smooth(0.0, 0.02 + 0.01 * depth, line)) * fade
            cyan = (round(across) + round(along)) % 2 == 0
            colour = mix((14, 10, 30), (60, 210, 240) if cyan else (230, 70, 210), glow)
        colour = list(colour)
        for bx, angle, light in beams:
            dx, dy = x - bx, y
            s = dx * math.sin(angle) + dy * math.cos(angle)
            p = dx * math.cos(angle) - dy * math.sin(angle)
            if s <= 0:
                continue
            half = 0.01 * width + 0.22 * s
            weight = (1 - smooth(half * 0.4, half, abs(p))) * max(0.0, 1 - s / (1.1 * height)) ** 1.3 * 0.55
            for c in range(3):
                colour[c] = min(255, colour[c] + light[c] * weight)
        return tuple(colour) + (255,)

    canvas = Canvas(width, height)
    canvas.paint(shade)
    cell = max(2, width // 48)
    word = "DANCE"
    left = width / 2 - (len(word) * 6 - 1) * cell / 2
    for n in range(letters):
        centre = left + (n * 6 + 2.5) * cell
        canvas.text(word[n], centre, int(0.2 * height), cell, LETTERS[n], shadow=(0, 0, 0))
    return canvas


def turned_upright(canvas):
    # The landscape's top runs down the upright image's left side, its left along the bottom.
    upright = Canvas(canvas.height, canvas.width)
    for y in range(upright.height):
        for x in range(upright.width):
            upright.pixels[y * upright.width + x] = canvas.pixels[x * canvas.width + (canvas.width - 1 - y)]
    return upright


os.makedirs("Intro", exist_ok=True)
turned_upright(scene(1136, 640, 1.0, 5)).save("Intro/Default-568h@2x.png")
with tempfile.TemporaryDirectory() as folder:
    pictures = []
    for n in range(6):
        path = os.path.join(folder, "%02d.png" % n)
        scene(480, 270, n / 6, n).save(path)
        pictures.append(path)
    title = scene(480, 270, 1.0, 5)
    title.save("Intro/Title.png")
    pictures += ["Intro/Title.png"] * 4
    if len(sys.argv) > 1:
        subprocess.run([sys.argv[1], "../Movies/Intro.mp4", "0.2"] + pictures, check=True)
