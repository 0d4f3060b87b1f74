"""Glyphs of the device screens' icons, drawn into masks: each takes a mask, a centre and a size
(the side of the square the glyph fills), like the glyphs in glyphs.py."""
import math

import glyphs
from gfx import Mask


def magnifier(m, cx, cy, s):
    """A magnifying glass, its lens in the upper part and the handle down to the right."""
    r = 0.30 * s
    lx, ly = cx - 0.08 * s, cy - 0.10 * s
    m.ring(lx, ly, r, 0.09 * s)
    a = math.radians(50)
    start = (lx + (r - 0.02 * s) * math.cos(a), ly + (r - 0.02 * s) * math.sin(a))
    end = (lx + (r + 0.30 * s) * math.cos(a), ly + (r + 0.30 * s) * math.sin(a))
    m.line([start, end], 0.13 * s)
    return m


def refresh(m, cx, cy, s):
    """Two arrows chasing each other round a circle: it reads the same at any turn."""
    r = 0.36 * s
    w = 0.10 * s
    for start in (20, 200):
        m.arc(cx, cy, r, start, start + 130, w)
        a = math.radians(start + 130)
        tip_r = r - w / 2
        px, py = cx + tip_r * math.cos(a), cy + tip_r * math.sin(a)
        tx, ty = -math.sin(a), math.cos(a)  # along the arc, clockwise
        nx, ny = math.cos(a), math.sin(a)
        head = 0.13 * s
        m.polygon([(px + nx * head, py + ny * head), (px - nx * head, py - ny * head),
                   (px + tx * head * 1.3, py + ty * head * 1.3)])
    return m


def wand(m, cx, cy, s):
    """A magic wand with sparkles: setting things up by itself."""
    m.line([(cx - 0.30 * s, cy + 0.30 * s), (cx + 0.12 * s, cy - 0.12 * s)], 0.10 * s)
    glyphs.star(m, cx + 0.22 * s, cy - 0.22 * s, 0.17 * s, points=4, inner=0.35)
    glyphs.star(m, cx - 0.18 * s, cy - 0.26 * s, 0.08 * s, points=4, inner=0.35)
    glyphs.star(m, cx + 0.30 * s, cy + 0.12 * s, 0.07 * s, points=4, inner=0.35)
    return m


def takeover(m, cx, cy, s):
    """A gamepad held by a chain link above it: the box takes hold of the pad."""
    glyphs.gamepad(m, cx, cy + 0.14 * s, 0.78 * s)
    for dx in (-0.09, 0.09):
        m.ring(cx + dx * s, cy - 0.27 * s, 0.11 * s, 0.045 * s)
    return m


def keyboard(m, cx, cy, s):
    """A keyboard: the input method."""
    w, h = 0.84 * s, 0.50 * s
    body = Mask(m.w, m.h, m.scale).rrect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, 0.07 * s)
    keys = Mask(m.w, m.h, m.scale)
    k = 0.085 * s
    for row in range(2):
        for col in range(6):
            x = cx - w / 2 + 0.08 * s + col * 0.125 * s
            y = cy - h / 2 + 0.07 * s + row * 0.13 * s
            keys.rrect(x, y, x + k, y + k, 0.02 * s)
    keys.rrect(cx - 0.24 * s, cy + 0.10 * s, cx + 0.24 * s, cy + 0.10 * s + k, 0.02 * s)
    m.union(body.subtract(keys))
    return m


def sliders(m, cx, cy, s):
    """Three sliders with knobs at different heights: advanced settings."""
    for i, knob in enumerate((0.15, -0.18, 0.05)):
        x = cx + (i - 1) * 0.26 * s
        m.line([(x, cy - 0.36 * s), (x, cy + 0.36 * s)], 0.06 * s)
        m.circle(x, cy + knob * s, 0.10 * s)
    return m


def sd_card(m, cx, cy, s):
    """A memory card with its cut corner and contacts."""
    w, h = 0.56 * s, 0.74 * s
    x0, y0, x1, y1 = cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2
    cut = 0.18 * s
    card = Mask(m.w, m.h, m.scale).polygon([(x0 + cut, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0 + cut)])
    slots = Mask(m.w, m.h, m.scale)
    for i in range(4):
        x = x0 + 0.17 * s + i * 0.095 * s
        slots.rrect(x, y0 + 0.07 * s, x + 0.05 * s, y0 + 0.22 * s, 0.015 * s)
    m.union(card.subtract(slots))
    return m


def drive(m, cx, cy, s):
    """The box's own storage: a drive with a light."""
    w, h = 0.80 * s, 0.46 * s
    body = Mask(m.w, m.h, m.scale).rrect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, 0.08 * s)
    cut = Mask(m.w, m.h, m.scale)
    cut.rrect(cx - w / 2 + 0.08 * s, cy + 0.02 * s, cx + 0.12 * s, cy + 0.09 * s, 0.03 * s)
    cut.circle(cx + w / 2 - 0.12 * s, cy + 0.055 * s, 0.05 * s)
    m.union(body.subtract(cut))
    return m


def info(m, cx, cy, s):
    """An i in a ring: about."""
    m.ring(cx, cy, 0.40 * s, 0.07 * s)
    m.circle(cx, cy - 0.17 * s, 0.055 * s)
    m.rrect(cx - 0.045 * s, cy - 0.07 * s, cx + 0.045 * s, cy + 0.22 * s, 0.02 * s)
    return m


def mouse(m, cx, cy, s):
    """A computer mouse with its two buttons and wheel."""
    w, h = 0.46 * s, 0.74 * s
    body = Mask(m.w, m.h, m.scale).rrect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, w / 2)
    cut = Mask(m.w, m.h, m.scale)
    cut.rect(cx - w / 2, cy - 0.06 * s, cx + w / 2, cy - 0.03 * s)
    cut.rect(cx - 0.015 * s, cy - h / 2, cx + 0.015 * s, cy - 0.03 * s)
    m.union(body.subtract(cut))
    m.rrect(cx - 0.03 * s, cy - 0.26 * s, cx + 0.03 * s, cy - 0.14 * s, 0.03 * s)
    return m


def touch(m, cx, cy, s):
    """A finger tapping with two ripples."""
    m.arc(cx, cy - 0.20 * s, 0.20 * s, 200, 340, 0.05 * s)
    m.arc(cx, cy - 0.20 * s, 0.31 * s, 205, 335, 0.05 * s)
    m.rrect(cx - 0.07 * s, cy - 0.22 * s, cx + 0.07 * s, cy + 0.20 * s, 0.07 * s)
    m.rrect(cx - 0.20 * s, cy + 0.02 * s, cx + 0.20 * s, cy + 0.40 * s, 0.12 * s)
    return m


def wifi(m, cx, cy, s):
    """A fan of waves from a point."""
    base = cy + 0.28 * s
    for r in (0.22, 0.40, 0.58):
        m.arc(cx, base, r * s, 225, 315, 0.08 * s)
    m.circle(cx, base - 0.02 * s, 0.07 * s)
    return m


def plug(m, cx, cy, s):
    """A cable plug: wired devices."""
    m.rrect(cx - 0.17 * s, cy - 0.12 * s, cx + 0.17 * s, cy + 0.22 * s, 0.05 * s)
    for dx in (-0.08, 0.08):
        m.rect(cx + dx * s - 0.03 * s, cy - 0.36 * s, cx + dx * s + 0.03 * s, cy - 0.12 * s)
    m.line([(cx, cy + 0.22 * s), (cx, cy + 0.42 * s)], 0.08 * s)
    return m


def radio_pad(m, cx, cy, s):
    """A gamepad sending waves: wireless pads."""
    glyphs.gamepad(m, cx, cy + 0.16 * s, 0.66 * s)
    for r in (0.14, 0.25):
        m.arc(cx, cy - 0.10 * s, r * s, 230, 310, 0.05 * s)
    return m


def book(m, cx, cy, s):
    """An open book: the introduction."""
    for side in (-1, 1):
        x_in, x_out = cx + side * 0.03 * s, cx + side * 0.40 * s
        m.polygon([(x_in, cy - 0.26 * s), (x_out, cy - 0.32 * s), (x_out, cy + 0.24 * s), (x_in, cy + 0.32 * s)])
    lines = Mask(m.w, m.h, m.scale)
    for side in (-1, 1):
        for i in range(3):
            y = cy - 0.14 * s + i * 0.13 * s
            lines.line([(cx + side * 0.10 * s, y), (cx + side * 0.32 * s, y - 0.03 * s)], 0.03 * s)
    m.subtract(lines)
    return m
