"""The about screen's sheet: the maker's logo (a peak in the morning mist) and two square codes.

The codes are drawn, not encoded: a fixed pseudo-random pattern of modules with the three corner
finder marks such codes have, so they look the part and lead nowhere."""
import random

import palette as P
from gfx import Canvas

MODULES = 29


def _logo(frame):
    c = Canvas(frame.w, frame.h)
    s = frame.w
    cx, cy = s / 2, s / 2
    plate = c.mask().rrect(6, 6, s - 6, s - 6, 0.24 * s)
    c.glow(plate, (0, 0, 0, 255), 6, opacity=0.5, dy=4)
    c.fill(plate, c.linear((0, 0), (s, s), [(0, P.TEAL), (0.6, P.rgba("#2A7FD4")), (1, P.VIOLET)]))
    peaks = c.mask().polygon([(0.14 * s, 0.74 * s), (0.42 * s, 0.30 * s), (0.56 * s, 0.50 * s), (0.66 * s, 0.38 * s),
                              (0.88 * s, 0.74 * s)])
    c.fill(peaks.intersect(plate.copy()), P.WHITE)
    snow = c.mask().polygon([(0.42 * s, 0.30 * s), (0.36 * s, 0.40 * s), (0.48 * s, 0.40 * s)])
    c.fill(snow, P.with_alpha(P.rgba("#CFE8FF"), 1))
    for i, (y, w) in enumerate(((0.62, 0.56), (0.70, 0.44), (0.78, 0.30))):
        band = c.mask().rrect(cx - w * s / 2, y * s - 0.018 * s, cx + w * s / 2, y * s + 0.018 * s, 0.018 * s)
        c.fill(band, P.with_alpha(P.rgba("#DDF3FF"), 0.85 - 0.2 * i))
    sun = c.mask().circle(0.70 * s, 0.24 * s, 0.07 * s)
    c.fill(sun, P.AMBER)
    return c.image()


def _code(frame, variant):
    c = Canvas(frame.w, frame.h, 1, background=(255, 255, 255, 255))
    rng = random.Random(variant)
    quiet = 2
    cell = frame.w / (MODULES + 2 * quiet)
    ink = c.mask()

    def module(col, row):
        x, y = (quiet + col) * cell, (quiet + row) * cell
        ink.rect(x, y, x + cell, y + cell)

    def in_finder(col, row):
        return any(fc - 1 <= col <= fc + 7 and fr - 1 <= row <= fr + 7
                   for fc, fr in ((0, 0), (MODULES - 7, 0), (0, MODULES - 7)))

    for row in range(MODULES):
        for col in range(MODULES):
            if not in_finder(col, row) and rng.random() < 0.48:
                module(col, row)
    for fc, fr in ((0, 0), (MODULES - 7, 0), (0, MODULES - 7)):
        for i in range(7):
            for j in range(7):
                if i in (0, 6) or j in (0, 6) or (2 <= i <= 4 and 2 <= j <= 4):
                    module(fc + i, fr + j)
    c.fill(ink, P.INK)
    return c.image()


def draw(frame, lang):
    if frame.name == "logo":
        return _logo(frame)
    return _code(frame, 7 if frame.name == "chatCode" else 11)
