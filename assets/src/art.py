"""Pieces of artwork that several sheets share: the emblem, the wordmark, the night sky,
the red highlight, the gamepad face buttons."""
import math

import glyphs
import palette as P
from gfx import SANS_BOLD, Canvas, Mask, dither, text_width

BRAND_STOPS = [(0.0, P.CORAL), (0.55, P.MAGENTA), (1.0, P.VIOLET)]


def emblem(c, cx, cy, size, glow=0.0):
    """Our emblem: a white gamepad on a coral-to-violet rounded square of side `size`."""
    half = size / 2
    box = (cx - half, cy - half, cx + half, cy + half)
    radius = 0.27 * size
    shape = c.mask().rrect(*box, radius)
    if glow:
        c.glow(shape, P.MAGENTA, 0.16 * size, opacity=glow)
    c.glow(shape, (0, 0, 0, 255), 0.05 * size, opacity=0.55, dy=0.035 * size)
    c.fill(shape, c.linear((box[0], box[1]), (box[2], box[3]), BRAND_STOPS))
    # A soft light from the top left, and a fine bright rim.
    c.fill(shape, c.radial((cx - 0.3 * size, cy - 0.45 * size), (0.9 * size, 0.7 * size),
                           [(0, P.with_alpha(P.WHITE, 0.30)), (1, P.with_alpha(P.WHITE, 0))]))
    inset = max(1.0, 0.012 * size)
    rim = shape.copy().subtract(c.mask().rrect(box[0] + inset, box[1] + inset, box[2] - inset, box[3] - inset,
                                               radius - inset))
    c.fill(rim, P.with_alpha(P.WHITE, 0.22))
    pad = c.mask()
    glyphs.gamepad(pad, cx, cy + 0.02 * size, 0.66 * size)
    c.glow(pad, P.rgba("#3A1550"), 0.03 * size, opacity=0.45, dy=0.02 * size)
    c.fill(pad, P.WHITE)


def wordmark(m, x, cy, text, height_px, max_width, tracking_em=0.06, align="l", path=SANS_BOLD, stroke=0.0):
    """Letterspaced brand text into a mask; returns the width used. Body centred on cy."""
    size = height_px
    tracking = tracking_em * size
    while size > 8 and text_width(text, path, size, tracking) > max_width:
        size -= 1
        tracking = tracking_em * size
    m.centred_text(x, cy, text, path, size, tracking=tracking, align=align, stroke=stroke)
    return text_width(text, path, size, tracking)


def night_sky(w, h, variant="main"):
    """The calm dark backdrop at w x h, composed on a 1920 x 1080 design and fitted to w x h.

    variant: "main" (home screen), "overlay" (screens opened over it, darker and quieter) or
    "splash" (a warm light behind the logo).
    """
    sx, sy = w / 1920, h / 1080
    c = Canvas(w, h, 1)
    pt = lambda x, y: (x * sx, y * sy)  # noqa: E731
    rad = lambda rx, ry: (rx * sx, ry * sy)  # noqa: E731
    top, bottom = (P.NIGHT_1, P.NIGHT_0) if variant != "overlay" else (P.rgba("#0A0E1F"), P.rgba("#05070F"))
    c.paint_all(c.linear(pt(0, 0), pt(0, 1080), [(0, top), (1, bottom)]))

    def light(x, y, rx, ry, colour, alpha):
        c.paint_all(c.radial(pt(x, y), rad(rx, ry), [(0, P.with_alpha(colour, alpha)), (1, P.with_alpha(colour, 0))]))

    if variant == "main":
        light(380, 120, 1150, 820, P.NIGHT_GLOW, 0.70)
        light(1700, 1040, 980, 640, P.NIGHT_TEAL, 0.55)
        light(1480, 80, 760, 420, P.MAGENTA, 0.07)
    elif variant == "overlay":
        light(960, -120, 1300, 700, P.NIGHT_GLOW, 0.55)
        light(1800, 1100, 800, 500, P.NIGHT_TEAL, 0.30)
    else:
        light(960, 430, 900, 560, P.NIGHT_GLOW, 0.85)
        light(960, 430, 520, 320, P.MAGENTA, 0.10)
        light(200, 1080, 900, 500, P.NIGHT_TEAL, 0.45)

    if variant != "overlay":
        # Two faint rolling hills along the bottom: the vale of our name.
        for base, amp, phase, alpha in ((860, 70, 0.0, 0.05), (930, 55, 1.7, 0.06)):
            hill = Mask(w, h, 1)
            pts = [pt(0, 1080)]
            for i in range(0, 1921, 40):
                pts.append(pt(i, base + amp * math.sin(i / 1920 * 2 * math.pi * 0.9 + phase)))
            pts.append(pt(1920, 1080))
            hill.polygon(pts)
            hill = hill.blurred(6 * sx)
            c.fill(hill, c.linear(pt(0, base - amp), pt(0, 1080),
                                  [(0, P.with_alpha(P.rgba("#6E7BD8"), alpha)), (1, P.with_alpha(P.rgba("#6E7BD8"), 0))]))
        # Thin arcs of light, barely there.
        arc = Mask(w, h, 1)
        arc.ring(*pt(1560, 1500), 1100 * sx, 2.0 * sx)
        arc.ring(*pt(1560, 1500), 1240 * sx, 1.5 * sx)
        c.fill(arc.blurred(1.5 * sx), P.with_alpha(P.WHITE, 0.035))

    vignette = 0.55 if variant == "overlay" else 0.45
    c.paint_all(c.radial(pt(960, 540), rad(1250, 900),
                         [(0, (0, 0, 0, 0)), (0.55, (0, 0, 0, 0)), (1, P.with_alpha((0, 0, 0), vignette))]))
    return dither(c.img, 1.4)


def highlight_backdrop(w, h, pill_w, pill_h):
    """The red highlight under the current tab or button: a glowing pill centred in w x h."""
    c = Canvas(w, h)
    x0, y0 = (w - pill_w) / 2, (h - pill_h) / 2
    box = (x0, y0, x0 + pill_w, y0 + pill_h)
    pill = c.mask().rrect(*box, pill_h / 2)
    c.glow(pill, P.CORAL_DEEP, 12, opacity=0.55)
    c.glow(pill, (0, 0, 0, 255), 5, opacity=0.35, dy=4)
    c.fill(pill, c.linear((0, box[1]), (0, box[3]), [(0, P.HIGHLIGHT_TOP), (1, P.HIGHLIGHT_BOTTOM)]))
    c.fill(pill, c.radial(((box[0] + box[2]) / 2, box[1]), (pill_w * 0.55, pill_h * 0.9),
                          [(0, P.with_alpha(P.WHITE, 0.22)), (1, P.with_alpha(P.WHITE, 0))]))
    rim = pill.copy().subtract(c.mask().rrect(box[0] + 1.2, box[1] + 1.2, box[2] - 1.2, box[3] - 1.2, pill_h / 2 - 1.2))
    c.fill(rim, P.with_alpha(P.WHITE, 0.20))
    return c.image()


FACE_BUTTONS = {"A": P.BUTTON_A, "B": P.BUTTON_B, "X": P.BUTTON_X, "Y": P.BUTTON_Y}


def face_button(c, cx, cy, r, letter):
    """A gamepad face button: a coloured disc with its letter."""
    colour = FACE_BUTTONS[letter]
    disc = c.mask().circle(cx, cy, r)
    c.glow(disc, (0, 0, 0, 255), 2.5, opacity=0.45, dy=1.5)
    c.fill(disc, c.linear((cx, cy - r), (cx, cy + r), [(0, P.mix(colour, P.WHITE, 0.18)), (1, P.mix(colour, P.INK, 0.22))]))
    c.fill(disc.copy().subtract(c.mask().circle(cx, cy, r - 1.3)), P.with_alpha(P.WHITE, 0.25))
    ink = P.INK if letter == "Y" else P.WHITE
    letter_mask = c.mask().centred_text(cx, cy, letter, SANS_BOLD, r * 1.18)
    c.fill(letter_mask, ink)
