"""The platform list's logos (emuicons.png): one 373 x 162 plate per platform.

Each logo is a plate in the colour of the platform's badge family with a pictogram of the kind
of machine on the left (a cartridge, a disc, a handheld, a pad ...) and the badge's name in
large type on the right, its family line above it: the same words as the tile badge, so a
platform reads the same on its tile and in the list. No maker's artwork: every mark is made of
plain shapes. Frames that no platform key names stay empty.
"""
from PIL import Image

import glyphs
import palette as P
from gfx import COND_BOLD, Canvas, Mask, fit_size
from layout import BADGES, LOGO_FRAMES

NAMED = set(LOGO_FRAMES.values())

# Plate geometry inside the 373 x 162 frame: a small margin keeps the shadow inside the frame.
PLATE = (5, 7, 368, 153)
RADIUS = 30
MARK_CX, MARK_CY, MARK_R = 82, 80, 56  # the pictogram's disc
TEXT_LEFT, TEXT_RIGHT = 152, 352


def _blank(m):
    return Mask(m.w, m.h, m.scale)


# ----------------------------------------------------------------------------- pictograms
# Each draws into mask m, centred on (cx, cy), about s wide; 255 is ink, 0 cuts away.

def _cartridge(m, cx, cy, s, ridges=4, plus=False, wide=False):
    """A game cartridge: chamfered top corners, a label window and grip ridges below it;
    `wide` lies it on its side, `plus` marks an add-on."""
    w, h = (0.96 * s, 0.7 * s) if wide else (0.74 * s, 0.9 * s)
    x0, y0, x1, y1 = cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2
    ch = 0.14 * s
    m.polygon([(x0 + ch, y0), (x1 - ch, y0), (x1, y0 + ch), (x1, y1), (x0, y1), (x0, y0 + ch)])
    cut = _blank(m)
    label_bottom = y0 + (0.44 if wide else 0.5) * h
    cut.rrect(x0 + 0.1 * s, y0 + 0.1 * s, x1 - 0.1 * s, label_bottom, 0.03 * s)
    span = w - 0.3 * s
    for i in range(ridges):
        rx = cx - span / 2 + (i * span / (ridges - 1) if ridges > 1 else span / 2)
        cut.rrect(rx - 0.03 * s, label_bottom + 0.08 * s, rx + 0.03 * s, y1 - 0.08 * s, 0.02 * s)
    m.subtract(cut)
    py = (y0 + 0.1 * s + label_bottom) / 2
    if plus:
        t, a = 0.045 * s, 0.13 * s
        m.rrect(cx - a, py - t, cx + a, py + t, 0.015 * s)
        m.rrect(cx - t, py - a, cx + t, py + a, 0.015 * s)
    else:  # a stripe of the label's artwork
        m.rrect(x0 + 0.18 * s, py - 0.03 * s, x1 - 0.18 * s, py + 0.03 * s, 0.02 * s)


def _card(m, cx, cy, s):
    """A thin game card with its gold contacts at the end."""
    w, h = 0.9 * s, 0.6 * s
    x0, y0, x1, y1 = cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2
    m.rrect(x0, y0, x1, y1, 0.07 * s)
    cut = _blank(m)
    for i in range(6):
        y = y0 + 0.1 * s + i * 0.075 * s
        cut.rrect(x1 - 0.2 * s, y, x1 - 0.06 * s, y + 0.04 * s, 0.01 * s)
    cut.rrect(x0 + 0.08 * s, y0 + 0.09 * s, x1 - 0.3 * s, y1 - 0.09 * s, 0.04 * s)
    m.subtract(cut)
    glyphs.star(m, cx - 0.1 * s, cy, 0.14 * s)


def _disc(m, cx, cy, s, style):
    r = 0.47 * s
    m.circle(cx, cy, r)
    cut = _blank(m)
    cut.circle(cx, cy, 0.1 * s)
    if style == "arcs":          # light caught on the surface
        cut.arc(cx, cy, 0.36 * s, 200, 260, 0.05 * s)
        cut.arc(cx, cy, 0.26 * s, 200, 250, 0.04 * s)
    elif style == "spiral":
        for i, rr in enumerate((0.4, 0.31, 0.22)):
            cut.arc(cx, cy, rr * s, 20 + 40 * i, 160 + 40 * i, 0.035 * s)
    elif style == "diamond":
        d = 0.27 * s
        cut.polygon([(cx, cy - d), (cx + d, cy), (cx, cy + d), (cx - d, cy)])
    elif style == "ring":
        cut.ring(cx, cy, 0.3 * s, 0.05 * s)
    m.subtract(cut)
    if style == "diamond":
        m.circle(cx, cy, 0.1 * s)
        m.circle(cx, cy, 0.05 * s, 0)


def _disc_and_card(m, cx, cy, s):
    _disc(m, cx - 0.1 * s, cy - 0.06 * s, 0.82 * s, "ring")
    card = _blank(m)
    x0, y0 = cx + 0.02 * s, cy + 0.06 * s
    card.rrect(x0 - 0.04 * s, y0 - 0.04 * s, x0 + 0.46 * s, y0 + 0.36 * s, 0.06 * s)
    m.subtract(card)
    m.rrect(x0, y0, x0 + 0.42 * s, y0 + 0.32 * s, 0.04 * s)
    m.rect(x0 + 0.3 * s, y0 + 0.06 * s, x0 + 0.37 * s, y0 + 0.26 * s, 0)


def _handheld_tall(m, cx, cy, s, buttons="ab", dots=False):
    w, h = 0.62 * s, 0.96 * s
    x0, y0, x1, y1 = cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2
    m.rrect(x0, y0, x1, y1, 0.07 * s)
    m.rrect(x1 - 0.2 * s, y1 - 0.2 * s, x1, y1, 0.16 * s)  # the rounded corner at bottom right
    cut = _blank(m)
    cut.rrect(x0 + 0.08 * s, y0 + 0.08 * s, x1 - 0.08 * s, cy + 0.02 * s, 0.03 * s)
    dx, dy, arm, t = x0 + 0.16 * s, cy + 0.24 * s, 0.08 * s, 0.028 * s
    cut.rect(dx - arm, dy - t, dx + arm, dy + t)
    cut.rect(dx - t, dy - arm, dx + t, dy + arm)
    if buttons == "ab":
        cut.circle(x1 - 0.2 * s, cy + 0.28 * s, 0.05 * s)
        cut.circle(x1 - 0.1 * s, cy + 0.2 * s, 0.05 * s)
    else:  # a column of round keys
        for i in range(3):
            cut.circle(x1 - 0.13 * s, cy + 0.12 * s + i * 0.11 * s, 0.04 * s)
    m.subtract(cut)
    if dots:  # three coloured dots of the colour screen, drawn as ink inside the screen
        for i in range(3):
            m.circle(x0 + 0.2 * s + i * 0.11 * s, cy - 0.08 * s, 0.035 * s)


def _handheld_wide(m, cx, cy, s, shape):
    """Landscape handhelds: `shape` picks the outline and the controls."""
    w, h = 1.0 * s, 0.56 * s
    x0, y0, x1, y1 = cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2
    if shape == "capsule":
        m.rrect(x0, y0, x1, y1, h / 2)
    elif shape == "wings":
        m.rrect(x0 + 0.14 * s, y0, x1 - 0.14 * s, y1, 0.08 * s)
        m.ellipse(x0, y0 + 0.04 * s, x0 + 0.4 * s, y1 + 0.02 * s)
        m.ellipse(x1 - 0.4 * s, y0 + 0.04 * s, x1, y1 + 0.02 * s)
    elif shape == "slab":
        m.rrect(x0, y0 + 0.04 * s, x1, y1 - 0.04 * s, 0.06 * s)
    elif shape == "long":  # a long body with grips under both ends
        m.rrect(x0, y0 + 0.08 * s, x1, y1 - 0.08 * s, 0.08 * s)
        for side in (-1, 1):
            gx = cx + side * 0.36 * s
            m.rrect(gx - 0.13 * s, cy, gx + 0.13 * s, y1 + 0.02 * s, 0.1 * s)
    else:  # "round": a body with a rounded bottom
        m.rrect(x0 + 0.04 * s, y0, x1 - 0.04 * s, y1, 0.18 * s)
    cut = _blank(m)
    sw = {"capsule": 0.46, "wings": 0.4, "slab": 0.5, "long": 0.44, "round": 0.36}[shape] * s
    inset = 0.16 if shape == "long" else 0.1
    cut.rrect(cx - sw / 2, y0 + inset * s, cx + sw / 2, y1 - inset * s, 0.03 * s)
    lx, rx = (x0 + x0 + (w - sw) / 2) / 2 + 0.01 * s, (x1 + x1 - (w - sw) / 2) / 2 - 0.01 * s
    if shape == "round":
        cut.ring(lx, cy, 0.075 * s, 0.03 * s)  # a thumb stick
    else:
        arm, t = 0.065 * s, 0.024 * s
        cut.rect(lx - arm, cy - t, lx + arm, cy + t)
        cut.rect(lx - t, cy - arm, lx + t, cy + arm)
    if shape in ("slab", "long"):
        for i in range(2):
            cut.circle(rx, cy - 0.06 * s + i * 0.12 * s, 0.035 * s)
    elif shape == "wings":
        for ox, oy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
            cut.circle(rx + ox * 0.055 * s, cy + oy * 0.055 * s, 0.028 * s)
    else:
        cut.circle(rx - 0.04 * s, cy + 0.03 * s, 0.04 * s)
        cut.circle(rx + 0.04 * s, cy - 0.04 * s, 0.04 * s)
    m.subtract(cut)


def _pad_flat(m, cx, cy, s):
    """A flat rectangular pad: cross on the left, two round buttons on the right."""
    w, h = 1.0 * s, 0.46 * s
    m.rrect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, 0.06 * s)
    cut = _blank(m)
    lx, arm, t = cx - 0.3 * s, 0.1 * s, 0.034 * s
    cut.rect(lx - arm, cy - t, lx + arm, cy + t)
    cut.rect(lx - t, cy - arm, lx + t, cy + arm)
    for ox in (0.22, 0.36):
        cut.circle(cx + ox * s, cy + 0.03 * s, 0.055 * s)
    for ox in (-0.08, 0.04):
        cut.rrect(cx + ox * s, cy + 0.02 * s, cx + (ox + 0.07) * s, cy + 0.05 * s, 0.015 * s)
    m.subtract(cut)


def _pad_bone(m, cx, cy, s):
    """A pad with round ends and four buttons in a diamond."""
    w, h = 1.0 * s, 0.48 * s
    m.rrect(cx - w / 2 + 0.1 * s, cy - h / 2 + 0.03 * s, cx + w / 2 - 0.1 * s, cy + h / 2 - 0.03 * s, 0.08 * s)
    m.circle(cx - w / 2 + h / 2, cy, h / 2)
    m.circle(cx + w / 2 - h / 2, cy, h / 2)
    cut = _blank(m)
    lx, rx, arm, t = cx - w / 2 + h / 2, cx + w / 2 - h / 2, 0.1 * s, 0.032 * s
    cut.rect(lx - arm, cy - t, lx + arm, cy + t)
    cut.rect(lx - t, cy - arm, lx + t, cy + arm)
    for ox, oy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
        cut.circle(rx + ox * 0.075 * s, cy + oy * 0.075 * s, 0.034 * s)
    m.subtract(cut)


def _pad_trident(m, cx, cy, s):
    """A three-handled pad seen from above."""
    top = cy - 0.24 * s
    m.rrect(cx - 0.48 * s, top, cx + 0.48 * s, top + 0.3 * s, 0.14 * s)
    for ox in (-0.36, 0.0, 0.36):
        m.line([(cx + ox * s, top + 0.12 * s), (cx + ox * 1.1 * s, cy + 0.4 * s)], 0.18 * s)
    cut = _blank(m)
    cut.circle(cx, top + 0.16 * s, 0.05 * s)
    cut.circle(cx - 0.34 * s, top + 0.13 * s, 0.045 * s)
    for ox, oy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
        cut.circle(cx + 0.33 * s + ox * 0.05 * s, top + 0.14 * s + oy * 0.05 * s, 0.022 * s)
    m.subtract(cut)


def _console_ridged(m, cx, cy, s):
    """A low home console with a ribbed top and a one-button joystick beside it."""
    x0, x1, y0, y1 = cx - 0.5 * s, cx + 0.18 * s, cy - 0.02 * s, cy + 0.3 * s
    m.polygon([(x0 + 0.06 * s, y0), (x1 - 0.06 * s, y0), (x1, y1), (x0, y1)])
    cut = _blank(m)
    for i in range(5):
        y = y0 + 0.06 * s + i * 0.045 * s
        cut.rect(x0 + 0.1 * s, y, x1 - 0.1 * s, y + 0.018 * s)
    m.subtract(cut)
    m.rrect(cx + 0.24 * s, cy + 0.14 * s, cx + 0.5 * s, cy + 0.3 * s, 0.03 * s)
    m.line([(cx + 0.37 * s, cy + 0.16 * s), (cx + 0.37 * s, cy - 0.2 * s)], 0.05 * s)
    m.circle(cx + 0.37 * s, cy - 0.24 * s, 0.07 * s)


def _console_box(m, cx, cy, s):
    """A boxy home console with a cartridge standing in its slot."""
    m.rrect(cx - 0.5 * s, cy - 0.04 * s, cx + 0.5 * s, cy + 0.36 * s, 0.06 * s)
    cut = _blank(m)
    cut.rect(cx - 0.24 * s, cy - 0.04 * s, cx + 0.24 * s, cy + 0.04 * s)
    for ox in (0.3, 0.4):
        cut.rrect(cx + ox * s - 0.035 * s, cy + 0.14 * s, cx + ox * s + 0.035 * s, cy + 0.24 * s, 0.02 * s)
    cut.rect(cx - 0.4 * s, cy + 0.18 * s, cx - 0.1 * s, cy + 0.22 * s)
    m.subtract(cut)
    m.rrect(cx - 0.2 * s, cy - 0.44 * s, cx + 0.2 * s, cy + 0.0 * s, 0.04 * s)
    m.rect(cx - 0.12 * s, cy - 0.36 * s, cx + 0.12 * s, cy - 0.2 * s, 0)


def _cube(m, cx, cy, s):
    r = 0.48 * s
    top, mid = cy - r, cy - r / 2
    m.polygon([(cx, top), (cx + 0.86 * r, mid), (cx + 0.86 * r, cy + r / 2), (cx, cy + r),
               (cx - 0.86 * r, cy + r / 2), (cx - 0.86 * r, mid)])
    g = 0.04 * s
    m.line([(cx - 0.86 * r, mid), (cx, cy), (cx + 0.86 * r, mid)], g, 0, caps=False)
    m.line([(cx, cy), (cx, cy + r)], g, 0, caps=False)


def _visor(m, cx, cy, s):
    """Stereo goggles on a stand: two lenses for a picture in depth."""
    m.rrect(cx - 0.5 * s, cy - 0.3 * s, cx + 0.5 * s, cy + 0.08 * s, 0.12 * s)
    m.rect(cx - 0.05 * s, cy + 0.08 * s, cx + 0.05 * s, cy + 0.34 * s)
    m.polygon([(cx - 0.28 * s, cy + 0.44 * s), (cx - 0.05 * s, cy + 0.3 * s), (cx + 0.05 * s, cy + 0.3 * s),
               (cx + 0.28 * s, cy + 0.44 * s)])
    for side in (-1, 1):
        m.ellipse(cx + side * 0.24 * s - 0.15 * s, cy - 0.22 * s, cx + side * 0.24 * s + 0.15 * s, cy + 0.0 * s, 0)


def _book(m, cx, cy, s):
    """An open book with a speech bubble: story games."""
    for side in (-1, 1):
        m.polygon([(cx, cy - 0.2 * s), (cx + side * 0.5 * s, cy - 0.3 * s), (cx + side * 0.5 * s, cy + 0.34 * s),
                   (cx, cy + 0.42 * s)])
    cut = _blank(m)
    cut.line([(cx, cy - 0.2 * s), (cx, cy + 0.42 * s)], 0.04 * s, caps=False)
    for i in range(3):
        y = cy - 0.06 * s + i * 0.12 * s
        for side in (-1, 1):
            cut.line([(cx + side * 0.1 * s, y), (cx + side * 0.4 * s, y - 0.05 * s)], 0.03 * s)
    m.subtract(cut)
    bubble = _blank(m).ellipse(cx + 0.08 * s, cy - 0.62 * s, cx + 0.5 * s, cy - 0.3 * s)
    bubble.polygon([(cx + 0.16 * s, cy - 0.36 * s), (cx + 0.26 * s, cy - 0.34 * s), (cx + 0.1 * s, cy - 0.24 * s)])
    m.union(bubble)


def _monitor(m, cx, cy, s):
    """A desk computer: a screen with a prompt, on a box."""
    m.rrect(cx - 0.44 * s, cy - 0.42 * s, cx + 0.44 * s, cy + 0.2 * s, 0.06 * s)
    m.rrect(cx - 0.5 * s, cy + 0.28 * s, cx + 0.5 * s, cy + 0.44 * s, 0.04 * s)
    m.rect(cx - 0.1 * s, cy + 0.2 * s, cx + 0.1 * s, cy + 0.28 * s)
    cut = _blank(m)
    cut.rrect(cx - 0.36 * s, cy - 0.34 * s, cx + 0.36 * s, cy + 0.12 * s, 0.03 * s)
    cut.rect(cx + 0.2 * s, cy + 0.34 * s, cx + 0.4 * s, cy + 0.37 * s)
    m.subtract(cut)
    m.line([(cx - 0.26 * s, cy - 0.22 * s), (cx - 0.14 * s, cy - 0.12 * s), (cx - 0.26 * s, cy - 0.02 * s)], 0.05 * s)
    m.rect(cx - 0.08 * s, cy - 0.02 * s, cx + 0.12 * s, cy + 0.02 * s)


def _tower(m, cx, cy, s):
    """An upright console tower with slots and a drive."""
    m.rrect(cx - 0.26 * s, cy - 0.48 * s, cx + 0.26 * s, cy + 0.48 * s, 0.06 * s)
    cut = _blank(m)
    cut.rrect(cx - 0.18 * s, cy - 0.38 * s, cx + 0.18 * s, cy - 0.3 * s, 0.02 * s)
    for i in range(4):
        y = cy - 0.1 * s + i * 0.09 * s
        cut.rect(cx - 0.18 * s, y, cx + 0.18 * s, y + 0.03 * s)
    cut.circle(cx, cy + 0.36 * s, 0.05 * s)
    m.subtract(cut)


def _vector(m, cx, cy, s):
    """Glowing line art: a ship outline over a horizon of lines."""
    w = 0.05 * s
    m.line([(cx, cy - 0.44 * s), (cx + 0.3 * s, cy + 0.1 * s), (cx, cy - 0.04 * s), (cx - 0.3 * s, cy + 0.1 * s),
            (cx, cy - 0.44 * s)], w)
    for i, y in enumerate((0.24, 0.34, 0.44)):
        half = 0.3 + 0.1 * i
        m.line([(cx - half * s, cy + y * s), (cx + half * s, cy + y * s)], w * 0.8)


def _phone(m, cx, cy, s):
    m.rrect(cx - 0.28 * s, cy - 0.48 * s, cx + 0.28 * s, cy + 0.48 * s, 0.09 * s)
    cut = _blank(m)
    cut.rrect(cx - 0.22 * s, cy - 0.38 * s, cx + 0.22 * s, cy + 0.3 * s, 0.02 * s)
    cut.circle(cx, cy + 0.39 * s, 0.045 * s)
    m.subtract(cut)
    glyphs.play(m, cx + 0.02 * s, cy - 0.04 * s, 0.26 * s)


def _joystick(m, cx, cy, s):
    """An arcade stick and buttons on a control panel."""
    m.rrect(cx - 0.5 * s, cy + 0.12 * s, cx + 0.5 * s, cy + 0.42 * s, 0.06 * s)
    m.line([(cx - 0.22 * s, cy + 0.16 * s), (cx - 0.22 * s, cy - 0.22 * s)], 0.07 * s)
    m.circle(cx - 0.22 * s, cy - 0.28 * s, 0.14 * s)
    cut = _blank(m)
    for i, ox in enumerate((0.1, 0.24, 0.38)):
        cut.circle(cx + ox * s, cy + 0.27 * s - (0.05 * s if i == 1 else 0), 0.05 * s)
    m.subtract(cut)


def _pocket_stick(m, cx, cy, s):
    """A small handheld with a clicky stick and two buttons."""
    _handheld_wide(m, cx, cy, s, "round")


# Logo frame -> its pictogram.
MARKS = {
    1: _joystick,
    2: _cube,
    6: _console_ridged,
    11: lambda m, cx, cy, s: _handheld_wide(m, cx, cy, s, "long"),
    12: lambda m, cx, cy, s: _disc(m, cx, cy, s, "arcs"),
    13: lambda m, cx, cy, s: _cartridge(m, cx, cy, s, ridges=5, wide=True),
    14: lambda m, cx, cy, s: _cartridge(m, cx, cy, s, ridges=3, plus=True),
    15: lambda m, cx, cy, s: _disc(m, cx, cy, s, "spiral"),
    16: lambda m, cx, cy, s: _cartridge(m, cx, cy, s, ridges=1),
    19: _console_box,
    20: lambda m, cx, cy, s: _handheld_wide(m, cx, cy, s, "slab"),
    21: _pad_flat,
    22: _pad_bone,
    23: lambda m, cx, cy, s: _handheld_tall(m, cx, cy, s),
    24: lambda m, cx, cy, s: _handheld_tall(m, cx, cy, s, dots=True),
    25: lambda m, cx, cy, s: _handheld_wide(m, cx, cy, s, "wings"),
    30: _pad_trident,
    31: _visor,
    32: _book,
    36: lambda m, cx, cy, s: _disc(m, cx, cy, s, "diamond"),
    37: lambda m, cx, cy, s: _handheld_wide(m, cx, cy, s, "capsule"),
    42: _monitor,
    43: _card,
    44: _disc_and_card,
    49: _pocket_stick,
    50: _tower,
    56: lambda m, cx, cy, s: _handheld_tall(m, cx, cy, s, buttons="column", dots=True),
    57: lambda m, cx, cy, s: _handheld_tall(m, cx, cy, s, buttons="column"),
    59: _vector,
    60: _phone,
}
assert set(MARKS) == NAMED, f"logo frames without a mark: {NAMED ^ set(MARKS)}"


# ----------------------------------------------------------------------------- the plate

def _logo(frame, number):
    upper, main, family = BADGES[number + 15]
    colour = P.BADGE[family]
    c = Canvas(frame.w, frame.h)
    x0, y0, x1, y1 = PLATE
    plate = c.mask().rrect(x0, y0, x1, y1, RADIUS)
    c.glow(plate, (0, 0, 0, 255), 4, opacity=0.5, dy=2.5)
    c.fill(plate, c.linear((0, y0), (0, y1), [(0, P.mix(colour, P.WHITE, 0.2)), (1, P.mix(colour, P.INK, 0.28))]))
    c.fill(plate, c.radial((x0 + 60, y0), (260, 120), [(0, P.with_alpha(P.WHITE, 0.18)), (1, P.with_alpha(P.WHITE, 0))]))
    rim = plate.copy().subtract(c.mask().rrect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, RADIUS - 2))
    c.fill(rim, P.with_alpha(P.WHITE, 0.28))
    # The pictogram sits on a darker disc, so its white reads on every family colour.
    disc = c.mask().circle(MARK_CX, MARK_CY, MARK_R)
    c.fill(disc, P.with_alpha(P.mix(colour, P.INK, 0.55), 0.75))
    mark = c.mask()
    MARKS[number](mark, MARK_CX, MARK_CY, 1.42 * MARK_R)
    c.glow(mark, (0, 0, 0, 255), 2, opacity=0.35, dy=1.5)
    c.fill(mark, P.WHITE)
    # The name, as large as the room allows, with its family line above.
    text = c.mask()
    room = TEXT_RIGHT - TEXT_LEFT
    cx = (TEXT_LEFT + TEXT_RIGHT) / 2
    if upper:
        size = fit_size(main, COND_BOLD, 74, room)
        text.centred_text(cx, 98, main, COND_BOLD, size)
        small = c.mask()
        small_size = fit_size(upper, COND_BOLD, 24, room, tracking=2.5)
        small.centred_text(cx, 44, upper, COND_BOLD, small_size, tracking=2.5)
        c.fill(small, P.with_alpha(P.WHITE, 0.82))
    else:
        size = fit_size(main, COND_BOLD, 80, room, tracking=1.5)
        text.centred_text(cx, 80, main, COND_BOLD, size, tracking=1.5)
    c.glow(text, (0, 0, 0, 255), 2.5, opacity=0.4, dy=2)
    c.fill(text, P.WHITE)
    return c.image()


def draw(frame, lang):
    number = int(frame.name.split()[0][len("logo"):])
    if number not in NAMED:
        return Image.new("RGBA", (frame.w, frame.h))
    return _logo(frame, number)
