"""The download gauge sheet: twelve frames of the wave on the rising fill, and the pause sign.

The wave frames are the top of the fill: solid gauge red at the bottom (the fill body joins
there), two crests above, a bright front wave and a paler one behind it. Over the twelve frames
the front wave moves right and the back wave left by exactly one wavelength, so the sequence
loops without a jump.
"""
import math

import palette as P
from gfx import Canvas
from layout import WAVE_FRAMES

WAVELENGTH = 62.5  # two whole waves across the 125-px frame
# The gauge puts the frame's bottom on the fill's top edge and its row 2 on the box's top edge at
# 100 percent, and its row 2 on the box's bottom edge at 0: the crests reach up to row 2, so a
# full gauge is red to its top with the wave riding there, and an empty one shows none of it.
FRONT_BASE, FRONT_AMP = 5.2, 2.2
BACK_BASE, BACK_AMP = 4.0, 2.0


def _wave_mask(c, base, amp, phase):
    """Everything below a sine crest, across the whole frame."""
    step = 0.25
    points = []
    x = -1.0
    while x <= c.w + 1:
        points.append((x, base + amp * math.sin(2 * math.pi * x / WAVELENGTH + phase)))
        x += step
    points += [(c.w + 1, c.h + 1), (-1, c.h + 1)]
    return c.mask().polygon(points)


def _wave(frame):
    i = int(frame.name[len("wave"):]) - 1
    turn = 2 * math.pi * i / WAVE_FRAMES
    c = Canvas(frame.w, frame.h)
    back = _wave_mask(c, BACK_BASE, BACK_AMP, math.pi / 2 + turn)
    c.fill(back, P.with_alpha(P.mix(P.GAUGE_RED, P.WHITE, 0.35), 0.75))
    front = _wave_mask(c, FRONT_BASE, FRONT_AMP, -turn)
    c.fill(front, P.GAUGE_RED)
    # A thin lighter lip along the front crest, so the wave reads as a surface.
    lip = front.copy().subtract(_wave_mask(c, FRONT_BASE + 1.3, FRONT_AMP, -turn))
    c.fill(lip, P.mix(P.GAUGE_RED, P.WHITE, 0.3))
    # The frame is a pixel wider than the 123-px box on either side; those columns stay empty so
    # the wave never stands out beside the fill.
    c.clip(c.mask().rect(1, 0, frame.w - 1, frame.h))
    return c.image()


def _pause(frame):
    """Two bars on a dark disc with a light ring: legible over any poster."""
    c = Canvas(frame.w, frame.h)
    cx, cy, r = frame.w / 2, frame.h / 2, 52
    disc = c.mask().circle(cx, cy, r)
    c.glow(disc, (0, 0, 0, 255), 5, opacity=0.45, dy=2)
    c.fill(disc, P.with_alpha(P.INK, 0.72))
    c.fill(c.mask().ring(cx, cy, r, 4), P.with_alpha(P.WHITE, 0.9))
    bars = c.mask()
    bar_w, bar_h, gap = 14, 44, 14
    for side in (-1, 1):
        x = cx + side * (gap / 2 + bar_w / 2)
        bars.rrect(x - bar_w / 2, cy - bar_h / 2, x + bar_w / 2, cy + bar_h / 2, 4)
    c.fill(bars, P.WHITE)
    return c.image()


def draw(frame, lang):
    if frame.name.startswith("wave"):
        return _wave(frame)
    return _pause(frame)
