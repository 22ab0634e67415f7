# The drawing helpers of the game's generated images: a 5 x 7 pixel font and an RGBA canvas
# written as PNG without any library beyond the standard one.
import math
import struct
import zlib

GLYPHS = {
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
}


def write_png(path, width, height, rgba):
    rows = b"".join(b"\0" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def mix(a, b, t):
    t = min(1.0, max(0.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


class Canvas:
    """RGBA floats 0..255, top row first."""

    def __init__(self, width, height, colour=(0, 0, 0, 255)):
        self.width, self.height = width, height
        self.pixels = [list(colour) for _ in range(width * height)]

    # Every pixel from a function of (x, y, u, v), u and v running 0..1 over the pixel centres.
    def paint(self, shade):
        for y in range(self.height):
            v = (y + 0.5) / self.height
            for x in range(self.width):
                self.pixels[y * self.width + x] = list(shade(x, y, (x + 0.5) / self.width, v))

    # Adds light (r, g, b) times a weight of (x, y); weights at or below zero change nothing.
    def add(self, weight, colour, left=0, top=0, right=None, bottom=None):
        right = self.width if right is None else min(self.width, right)
        bottom = self.height if bottom is None else min(self.height, bottom)
        for y in range(max(0, top), bottom):
            for x in range(max(0, left), right):
                w = weight(x + 0.5, y + 0.5)
                if w > 0:
                    p = self.pixels[y * self.width + x]
                    for c in range(3):
                        p[c] = min(255.0, p[c] + colour[c] * w)

    def over(self, x, y, colour, alpha=1.0):
        if 0 <= x < self.width and 0 <= y < self.height:
            p = self.pixels[y * self.width + x]
            for c in range(3):
                p[c] = p[c] + (colour[c] - p[c]) * alpha
            p[3] = max(p[3], 255 * alpha)

    def rect(self, left, top, right, bottom, colour, alpha=1.0):
        for y in range(int(top), int(bottom)):
            for x in range(int(left), int(right)):
                self.over(x, y, colour, alpha)

    # Text in the 5 x 7 font, each font pixel a cell of `cell` pixels, one cell between letters;
    # centred on (cx, top) horizontally.
    def text(self, words, cx, top, cell, colour, shadow=None):
        width = (len(words) * 6 - 1) * cell
        left = int(round(cx - width / 2))
        for n, letter in enumerate(words):
            rows = GLYPHS.get(letter)
            if rows is None:
                continue
            for gy, row in enumerate(rows):
                for gx, ink in enumerate(row):
                    if ink != "#":
                        continue
                    x0, y0 = left + (n * 6 + gx) * cell, top + gy * cell
                    if shadow:
                        self.rect(x0 + cell // 2 + 1, y0 + cell // 2 + 1, x0 + cell + cell // 2 + 1,
                                  y0 + cell + cell // 2 + 1, shadow)
                    self.rect(x0, y0, x0 + cell, y0 + cell, colour)
        return width

    def rgba(self):
        return bytes(int(max(0, min(255, round(c)))) for p in self.pixels for c in p)

    def save(self, path):
        write_png(path, self.width, self.height, self.rgba())


def smooth(edge0, edge1, x):
    t = min(1.0, max(0.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def glow(cx, cy, radius):
    return lambda x, y: max(0.0, 1.0 - math.hypot(x - cx, y - cy) / radius) ** 2
