"""Twenty friendly avatars for the top strip: animal and creature faces on coloured discs.

Each face is drawn on a 40 x 40 design grid (centre 20, 20) and scaled to the frame.
"""
import math

import palette as P
from gfx import Canvas

C = P.rgba
EYE = C("#1B1B2A")
BLUSH = C("#FF7B9C", 0.55)


class Face:
    """Shape helpers on a canvas, in 40-unit design coordinates."""

    def __init__(self, size):
        self.k = size / 40
        self.c = Canvas(size, size)

    def _m(self):
        return self.c.mask()

    def disc(self, x, y, r, col):
        k = self.k
        self.c.fill(self._m().circle(x * k, y * k, r * k), col)

    def oval(self, x, y, rx, ry, col, angle=0):
        k = self.k
        m = self._m().ellipse((x - rx) * k, (y - ry) * k, (x + rx) * k, (y + ry) * k)
        if angle:
            m = m.rotated(angle, x * k, y * k)
        self.c.fill(m, col)

    def poly(self, pts, col):
        k = self.k
        self.c.fill(self._m().polygon([(x * k, y * k) for x, y in pts]), col)

    def rrect(self, x0, y0, x1, y1, r, col):
        k = self.k
        self.c.fill(self._m().rrect(x0 * k, y0 * k, x1 * k, y1 * k, r * k), col)

    def line(self, pts, w, col):
        k = self.k
        self.c.fill(self._m().line([(x * k, y * k) for x, y in pts], w * k), col)

    def arc(self, x, y, r, start, end, w, col):
        k = self.k
        self.c.fill(self._m().arc(x * k, y * k, r * k, start, end, w * k), col)

    def eyes(self, dx=5, y=20, r=2.1, col=EYE, shine=True):
        for side in (-1, 1):
            self.disc(20 + side * dx, y, r, col)
            if shine:
                self.disc(20 + side * dx + r * 0.35, y - r * 0.4, r * 0.38, P.WHITE)

    def smile(self, y=25, r=2.6, w=1.1, col=EYE):
        self.arc(20, y - r, r, 30, 150, w, col)

    def blush(self, dx=8.5, y=24.5):
        for side in (-1, 1):
            self.oval(20 + side * dx, y, 2.2, 1.4, BLUSH)


def _cat(f):
    fur = C("#F4A340")
    for s in (-1, 1):
        f.poly([(20 + s * 12.5, 20), (20 + s * 12, 7.5), (20 + s * 4, 13)], fur)
        f.poly([(20 + s * 10.8, 17), (20 + s * 10.6, 10.5), (20 + s * 6.5, 14)], C("#FFC9B0"))
    f.oval(20, 23, 12.5, 11, fur)
    f.eyes(5, 22)
    f.poly([(18.6, 25.2), (21.4, 25.2), (20, 26.7)], C("#E86A7A"))
    for s in (-1, 1):
        f.line([(20 + s * 7, 26), (20 + s * 15, 24.8)], 0.6, P.with_alpha(P.WHITE, 0.85))
        f.line([(20 + s * 7, 27.5), (20 + s * 14.5, 28.2)], 0.6, P.with_alpha(P.WHITE, 0.85))
    f.blush(9, 27)


def _fox(f):
    fur, tip = C("#F07A2C"), C("#3A2A24")
    for s in (-1, 1):
        f.poly([(20 + s * 13, 19), (20 + s * 13, 5.5), (20 + s * 4, 13)], fur)
        f.poly([(20 + s * 12.2, 10), (20 + s * 12.8, 5.5), (20 + s * 9.5, 8)], tip)
    f.poly([(6.5, 18), (20, 11), (33.5, 18), (20, 33)], fur)
    f.oval(20, 19, 12.5, 8.5, fur)
    for s in (-1, 1):
        f.poly([(20 + s * 13, 20), (20 + s * 2.5, 26), (20, 33), (20 + s * 6, 30)], P.WHITE)
    f.eyes(5.4, 20.5, 1.9)
    f.disc(20, 30.5, 1.7, tip)


def _bear(f):
    fur = C("#9A6336")
    for s in (-1, 1):
        f.disc(20 + s * 10, 11.5, 4.6, fur)
        f.disc(20 + s * 10, 11.5, 2.4, C("#D9A37A"))
    f.disc(20, 23, 12.5, fur)
    f.oval(20, 27.5, 6, 4.6, C("#E8C49E"))
    f.eyes(5.5, 21, 1.9)
    f.oval(20, 25.8, 2.3, 1.6, EYE)
    f.smile(30.4, 1.8, 0.9)


def _panda(f):
    black = C("#22222E")
    for s in (-1, 1):
        f.disc(20 + s * 10.5, 11.5, 4.6, black)
    f.disc(20, 23, 12.8, P.WHITE)
    for s in (-1, 1):
        f.oval(20 + s * 5.6, 21.5, 3.4, 4.4, black, angle=s * 30)
        f.disc(20 + s * 5.4, 21.2, 1.3, P.WHITE)
    f.oval(20, 26.5, 2.2, 1.5, black)
    f.smile(29.5, 1.8, 0.9, black)
    f.blush(9.2, 27)


def _rabbit(f):
    fur, inner = C("#F4F1F6"), C("#FFB3C7")
    for s in (-1, 1):
        f.oval(20 + s * 5.5, 8.5, 3.6, 9, fur, angle=-s * 8)
        f.oval(20 + s * 5.5, 9, 1.7, 6.5, inner, angle=-s * 8)
    f.oval(20, 25, 11.5, 10.5, fur)
    f.eyes(4.8, 23.5, 1.9)
    f.oval(20, 27, 1.6, 1.1, C("#F06A8A"))
    f.line([(20, 27.8), (20, 29.3)], 0.7, EYE)
    f.blush(8, 28)


def _owl(f):
    body = C("#C9803B")
    for s in (-1, 1):
        f.poly([(20 + s * 12, 15), (20 + s * 13, 6.5), (20 + s * 6, 11)], body)
    f.oval(20, 22.5, 13, 13, body)
    f.oval(20, 29, 8, 6.5, C("#E8B779"))
    for s in (-1, 1):
        f.disc(20 + s * 5.6, 19.5, 5.2, P.WHITE)
        f.disc(20 + s * 5.6, 19.8, 2.8, EYE)
        f.disc(20 + s * 5.6 + 1, 18.8, 0.9, P.WHITE)
    f.poly([(18.2, 23), (21.8, 23), (20, 27.2)], C("#FFC83D"))


def _frog(f):
    skin = C("#4CAF50")
    for s in (-1, 1):
        f.disc(20 + s * 7, 14, 5.2, skin)
        f.disc(20 + s * 7, 14, 3.3, P.WHITE)
        f.disc(20 + s * 7, 14.4, 1.9, EYE)
    f.oval(20, 24, 14, 9.5, skin)
    f.arc(20, 22.5, 7, 25, 155, 1.2, C("#1F5E2A"))
    f.blush(9.5, 26)


def _penguin(f):
    black, white = C("#263147"), C("#F7F7FA")
    f.oval(20, 22, 13, 13.5, black)
    f.disc(15.8, 22.5, 6.2, white)
    f.disc(24.2, 22.5, 6.2, white)
    f.oval(20, 28, 9, 6, white)
    f.eyes(4.2, 21.5, 1.8)
    f.poly([(17.5, 25.5), (22.5, 25.5), (20, 28.8)], C("#FF9F1C"))
    f.blush(8.5, 26.5)


def _robot(f):
    metal, dark = C("#C9D3E0"), C("#3A4660")
    f.line([(20, 10.5), (20, 6.5)], 1.2, metal)
    f.disc(20, 5.8, 2, C("#FFD23F"))
    for s in (-1, 1):
        f.rrect(20 + s * 13.5 - 1.8, 18, 20 + s * 13.5 + 1.8, 25, 1, dark)
    f.rrect(8, 10, 32, 31, 5, metal)
    f.rrect(11, 14, 29, 24, 3, dark)
    for s in (-1, 1):
        f.rrect(20 + s * 4.5 - 2, 17, 20 + s * 4.5 + 2, 21, 1, C("#5CF2E6"))
    for i in range(4):
        f.rrect(13.5 + i * 3.6, 26.3, 15.5 + i * 3.6, 28.8, 0.6, dark)


def _alien(f):
    skin = C("#8BE36A")
    for s in (-1, 1):
        f.line([(20 + s * 4, 11), (20 + s * 8, 5)], 1, skin)
        f.disc(20 + s * 8, 5, 1.9, skin)
    f.poly([(8, 19), (12, 11), (28, 11), (32, 19), (26, 32), (14, 32)], skin)
    f.oval(20, 17.5, 12, 8, skin)
    f.oval(20, 27, 7, 6, skin)
    for s in (-1, 1):
        f.oval(20 + s * 5.3, 21, 3.4, 4.6, EYE, angle=-s * 35)
        f.disc(20 + s * 5.3 + 0.8, 19.6, 0.9, P.WHITE)
    f.smile(29.6, 1.8, 0.9, C("#2E6A1E"))


def _chick(f):
    yellow = C("#FFD93D")
    f.poly([(19, 11), (18, 6), (20.5, 9), (22, 5.5), (21.5, 11)], yellow)
    f.disc(20, 23, 12.5, yellow)
    f.eyes(5, 21.5, 1.9)
    f.poly([(17.5, 25), (22.5, 25), (20, 28.6)], C("#FF8C1A"))
    f.blush(8.5, 26.5)


def _pig(f):
    pink = C("#FFA6C1")
    for s in (-1, 1):
        f.poly([(20 + s * 12.5, 17), (20 + s * 12, 8), (20 + s * 5.5, 12)], C("#F78FB0"))
    f.disc(20, 23, 12.5, pink)
    f.eyes(6, 20.5, 1.8)
    f.oval(20, 26, 5, 3.6, C("#F47BA0"))
    for s in (-1, 1):
        f.oval(20 + s * 1.8, 26, 0.9, 1.3, C("#B24A6E"))


def _tiger(f):
    fur, stripe = C("#F79A2E"), C("#3A2418")
    for s in (-1, 1):
        f.disc(20 + s * 10, 12, 4, fur)
        f.disc(20 + s * 10, 12, 2, C("#FFE2C2"))
    f.oval(20, 23, 13, 11.5, fur)
    for s in (-1, 1):
        f.poly([(20 + s * 13, 19), (20 + s * 8.5, 20.5), (20 + s * 13, 22)], stripe)
        f.poly([(20 + s * 12.5, 25), (20 + s * 8.5, 25.5), (20 + s * 12, 27.5)], stripe)
    f.poly([(18, 12), (22, 12), (20, 16)], stripe)
    f.oval(20, 27.5, 6.5, 4.5, C("#FFF1E0"))
    f.eyes(5.4, 21, 1.9)
    f.poly([(18.4, 25.6), (21.6, 25.6), (20, 27.4)], stripe)


def _koala(f):
    grey, light = C("#9AA5B8"), C("#E3E7EF")
    for s in (-1, 1):
        f.disc(20 + s * 11, 14, 6.5, grey)
        f.disc(20 + s * 11, 14.5, 3.8, light)
    f.oval(20, 23.5, 11.5, 10.5, grey)
    f.eyes(5.5, 21.5, 1.7)
    f.oval(20, 26, 2.6, 3.6, C("#3A3F52"))
    f.blush(8.4, 27)


def _dog(f):
    cream, brown = C("#F5DEB3"), C("#8B5A2B")
    f.disc(20, 22.5, 12, cream)
    for s in (-1, 1):
        f.oval(20 + s * 11, 21, 4, 8.5, brown, angle=s * 18)
    f.oval(24.5, 18.5, 4, 3.5, C("#D9B98C"))
    f.eyes(4.8, 20.5, 1.8)
    f.oval(20, 25.5, 2.4, 1.7, EYE)
    f.oval(20, 29.6, 1.6, 2, C("#F06A7A"))
    f.smile(28.5, 1.9, 0.9)


def _monkey(f):
    brown, face = C("#7B4A2A"), C("#F2C9A0")
    for s in (-1, 1):
        f.disc(20 + s * 12.5, 21, 4, brown)
        f.disc(20 + s * 12.5, 21, 2.2, face)
    f.disc(20, 21.5, 12, brown)
    f.disc(16, 20, 5, face)
    f.disc(24, 20, 5, face)
    f.oval(20, 26.5, 8, 5.5, face)
    f.eyes(4, 20, 1.7)
    f.smile(28.2, 2.4, 1)


def _lion(f):
    mane, face = C("#B5542A"), C("#FFC857")
    for i in range(12):
        a = 2 * math.pi * i / 12
        f.disc(20 + 11 * math.cos(a), 21.5 + 11 * math.sin(a), 5.2, mane)
    f.disc(20, 21.5, 10, face)
    for s in (-1, 1):
        f.disc(20 + s * 7.5, 13.5, 2.6, face)
    f.eyes(4.5, 20.5, 1.7)
    f.oval(20, 25, 3.8, 2.7, C("#FFE6A8"))
    f.poly([(18.4, 23.6), (21.6, 23.6), (20, 25.2)], C("#6B2E16"))


def _octopus(f):
    purple = C("#A66CFF")
    for i in range(5):
        x = 10 + i * 5
        f.oval(x, 31, 2.4, 5, purple, angle=(i - 2) * 12)
    f.oval(20, 20, 12, 11.5, purple)
    f.eyes(4.6, 20.5, 2)
    f.smile(26.5, 2.2, 1)
    for x, y in ((14, 12), (25, 11), (28, 16)):
        f.disc(x, y, 1.1, C("#C9A6FF"))


def _dino(f):
    green, belly = C("#4BBF73"), C("#BFF0C9")
    for i, x in enumerate((12, 17, 23, 28)):
        top = 7.5 if i in (1, 2) else 10
        f.poly([(x - 3, 14), (x, top), (x + 3, 14)], C("#2E8F52"))
    f.oval(20, 22, 13, 11, green)
    f.oval(20, 27.5, 8, 4.5, belly)
    f.eyes(5.5, 19.5, 1.9)
    for s in (-1, 1):
        f.disc(20 + s * 2.2, 25.5, 0.7, C("#2E7D4A"))
    f.smile(30, 2.4, 0.9, C("#2E7D4A"))


def _slime(f):
    goo = C("#4DD8F0")
    f.poly([(7, 31), (9, 20), (14, 11), (20, 8.5), (26, 11), (31, 20), (33, 31)], goo)
    f.oval(20, 18, 10.5, 9.5, goo)
    f.oval(20, 30.5, 13, 3.5, goo)
    f.oval(14.5, 14.5, 2.5, 1.6, P.with_alpha(P.WHITE, 0.6), angle=30)
    f.eyes(4.8, 21, 2)
    f.smile(27, 2.4, 1)
    f.blush(9, 25)


# (disc colour, face) for avatars 0 to 19.
AVATARS = (
    ("#2FB5A3", _cat), ("#5B6CFF", _fox), ("#F2B544", _bear), ("#6FC3F7", _panda),
    ("#EE6F9F", _rabbit), ("#6C4AB6", _owl), ("#F6D55C", _frog), ("#3FA7E0", _penguin),
    ("#FF7A6B", _robot), ("#2E3A87", _alien), ("#5CC7B2", _chick), ("#8CCB63", _pig),
    ("#3D7BD9", _tiger), ("#E9A23B", _koala), ("#E76F51", _dog), ("#2A9D8F", _monkey),
    ("#5E60CE", _lion), ("#38B6D9", _octopus), ("#FFB36B", _dino), ("#B5179E", _slime),
)


def draw(index, size):
    """Avatar `index` (0-19) at size x size."""
    colour, face = AVATARS[index]
    f = Face(size)
    k = f.k
    disc = f.c.mask().circle(20 * k, 20 * k, 19.6 * k)
    base = C(colour)
    f.c.fill(disc, f.c.linear((0, 0), (0, size), [(0, P.mix(base, P.WHITE, 0.12)), (1, P.mix(base, P.INK, 0.18))]))
    face(f)
    f.c.clip(disc)
    f.c.fill(disc.copy().subtract(f.c.mask().circle(20 * k, 20 * k, 18.7 * k)), P.with_alpha(P.WHITE, 0.35))
    return f.c.image()
