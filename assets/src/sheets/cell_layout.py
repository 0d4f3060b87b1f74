"""The tile sheet: title bar, focus glow, control icons, placeholder, platform badges, corner badge."""
import math

from PIL import Image

import glyphs
import palette as P
from gfx import COND_BOLD, Canvas, fit_size, rounded_rect_distance, smoothstep
from layout import BADGES, BLANK_BADGES

POSTER_RADIUS = 9
GLOW_OUTSET = 14  # the ring's outer edge lies this far outside the poster
BAR_H = 67
BAR_CAP = 16


# ----------------------------------------------------------------------------- title bar

def _title_bar():
    """A short title bar (caps plus a middle) to cut the three frames from."""
    w = BAR_CAP * 2 + 8
    c = Canvas(w, BAR_H)
    body = c.mask().rrect(0, -20, w, BAR_H, POSTER_RADIUS)
    c.fill(body, c.linear((0, 0), (0, BAR_H), [
        (0.0, P.with_alpha(P.NIGHT_0, 0.50)),
        (0.45, P.with_alpha(P.NIGHT_0, 0.72)),
        (1.0, P.with_alpha(P.NIGHT_0, 0.86)),
    ]))
    c.fill(c.mask().rect(0, 0, w, 1), P.with_alpha(P.WHITE, 0.10))
    return c.image()


def _bar_piece(name):
    bar = _title_bar()
    x = {"tbbgLeft": 0, "tbbgMid": BAR_CAP, "tbbgRight": BAR_CAP + 8}[name]
    w = 8 if name == "tbbgMid" else BAR_CAP
    return bar.crop((x, 0, x + w, BAR_H))


# ----------------------------------------------------------------------------- focus glow

def _glow_alpha_colour(d):
    """Opacity and colour of the glow at signed distance d from the poster's edge."""
    if d < 0:
        alpha = 0.9 * smoothstep(-2.5, 0.0, d)
    else:
        alpha = (0.85 * math.exp(-d / 2.6) + 0.5 * math.exp(-d / 7.5)) * (1 - smoothstep(8.0, 13.6, d))
    colour = P.mix(P.rgba("#FFF4F2"), P.CORAL, smoothstep(0.0, 7.0, d))
    return min(1.0, alpha), colour


def _glow_ring():
    """The whole ring around a 100 x 100 poster; the eight frames are cut from it."""
    inner = 100
    size = inner + 2 * GLOW_OUTSET
    img = Image.new("RGBA", (size, size))
    px = img.load()
    x0 = y0 = GLOW_OUTSET
    x1 = y1 = GLOW_OUTSET + inner
    sub = 3  # samples per pixel edge
    for y in range(size):
        for x in range(size):
            a_sum, col_sum = 0.0, [0.0, 0.0, 0.0]
            for sy in range(sub):
                for sx in range(sub):
                    d = rounded_rect_distance(x + (sx + 0.5) / sub, y + (sy + 0.5) / sub, x0, y0, x1, y1, POSTER_RADIUS)
                    a, col = _glow_alpha_colour(d)
                    a_sum += a
                    for i in range(3):
                        col_sum[i] += col[i] * a
            a = a_sum / (sub * sub)
            if a_sum > 0:
                px[x, y] = tuple(round(v / a_sum) for v in col_sum) + (round(a * 255),)
    return img


def _glow_piece(name, ring):
    size = ring.width
    far = size - 50
    mid = size // 2 - 5
    boxes = {
        "glowLT": (0, 0, 50, 50), "glowT": (mid, 0, mid + 10, 50), "glowTR": (far, 0, size, 50),
        "glowL": (0, mid, 50, mid + 10), "glowR": (far, mid, size, mid + 10),
        "glowBL": (0, far, 50, size), "glowB": (mid, far, mid + 10, size), "glowBR": (far, far, size, size),
    }
    return ring.crop(boxes[name])


# ----------------------------------------------------------------------------- icons

def _icon(frame, draw_glyph):
    c = Canvas(frame.w, frame.h)
    ink = c.mask()
    draw_glyph(ink, frame.w, frame.h)
    c.glow(ink, (0, 0, 0, 255), 1.5, opacity=0.45, dy=1)
    c.fill(ink, P.with_alpha(P.WHITE, 0.95))
    return c.image()


# Tiles put the platform badge 37 px right of the icon's left edge, over the rest of the
# icon frame, so each icon is drawn in the frame's left 38 px.
ICON_BOX = 38


def _ctrl_gamepad(m, w, h):
    glyphs.gamepad(m, ICON_BOX / 2, h / 2, 35)


def _ctrl_remote(m, w, h):
    glyphs.remote(m, ICON_BOX / 2, h / 2, 34, angle=-50)


def _ctrl_both(m, w, h):
    glyphs.gamepad(m, 14, h / 2 - 2, 27)
    remote = glyphs.remote(type(m)(m.w, m.h, m.scale), 30, h / 2 + 4, 23, angle=-35)
    m.subtract(remote.grown(1.6))
    m.union(remote)


def _placeholder(frame):
    """A game cartridge; its body sits right of the frame centre because tiles draw it shifted left."""
    c = Canvas(frame.w, frame.h)
    cx = 0.58 * frame.w
    w, top, bottom = 92, 14, 166
    x0, x1 = cx - w / 2, cx + w / 2
    body = c.mask().rrect(x0, top, x1, bottom, 11)
    body.polygon([(x1 - 22, top - 1), (x1 + 1, top - 1), (x1 + 1, top + 22)], 0)  # the clipped corner
    label = c.mask().rrect(x0 + 11, top + 24, x1 - 11, top + 96, 7)
    body.subtract(label)
    glyphs.gamepad(body, cx, top + 60, 50)
    for i in range(5):
        gx = cx - 28 + i * 14
        body.rrect(gx - 3, bottom - 30, gx + 3, bottom - 12, 2, 0)
    body.rrect(x0 + 11, top + 8, x1 - 30, top + 14, 3, 0)
    c.fill(body, P.with_alpha(P.WHITE, 0.55))
    return c.image()


# ----------------------------------------------------------------------------- badges

def _badge(frame, number):
    if number in BLANK_BADGES:
        return Image.new("RGBA", (frame.w, frame.h))
    upper, main, family = BADGES[number]
    colour = P.BADGE[family]
    c = Canvas(frame.w, frame.h)
    # The top two rows stay empty: the glow's corner frame reaches into them on the sheet.
    box = (0.5, 2, frame.w - 0.5, frame.h - 0.5)
    pill = c.mask().rrect(*box, 7)
    c.fill(pill, c.linear((0, 0), (0, frame.h), [(0, P.mix(colour, P.WHITE, 0.16)), (1, P.mix(colour, P.INK, 0.2))]))
    edge = pill.copy().subtract(c.mask().rrect(box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1, 6))
    c.fill(edge, P.with_alpha(P.WHITE, 0.22))
    sharp = c.downsampled()
    room = frame.w - 8
    ink = sharp.mask()
    if upper:
        size = fit_size(upper, COND_BOLD, 9, room, tracking=0.6)
        ink.centred_text(frame.w / 2, 9.8, upper, COND_BOLD, size, tracking=0.6)
        sharp.fill(ink, P.with_alpha(P.WHITE, 0.78))
        ink = sharp.mask()
        size = fit_size(main, COND_BOLD, 15, room)
        ink.centred_text(frame.w / 2, 22.6, main, COND_BOLD, size)
    else:
        size = fit_size(main, COND_BOLD, 16, room, tracking=0.4)
        ink.centred_text(frame.w / 2, 17.2, main, COND_BOLD, size, tracking=0.4)
    sharp.fill(ink, P.WHITE)
    return sharp.img


# ----------------------------------------------------------------------------- corner badge

def _corner(frame):
    c = Canvas(frame.w, frame.h)
    left, right, bottom = 14, frame.w, 30
    tab = c.mask().rrect(left, 0, right, bottom, POSTER_RADIUS)
    tab.rect(left, 0, left + 20, 12)  # square where it meets the poster's top edge
    tab.rect(right - 20, bottom - 12, right, bottom)  # and its right edge
    tab.rect(left, bottom - 16, left + 16, bottom, 0)
    tab.pieslice(left + 16, bottom - 16, 16, 90, 180)
    c.glow(tab, (0, 0, 0, 255), 4, opacity=0.45, dy=3)
    c.fill(tab, c.linear((0, 0), (0, bottom), [(0, P.rgba("#FFD36B")), (1, P.rgba("#F3A531"))]))
    c.fill(tab.copy().intersect(c.mask().rect(left, 0, right, 1.2)), P.with_alpha(P.WHITE, 0.45))
    c.fill(c.mask().rect(left + 14, bottom - 1.2, right, bottom).intersect(tab), P.with_alpha(P.rgba("#B86E10"), 0.5))
    return c.image()


_RING = []


def draw(frame, lang):
    name = frame.name
    if name.startswith("tbbg"):
        return _bar_piece(name)
    if name.startswith("glow"):
        if not _RING:
            _RING.append(_glow_ring())
        return _glow_piece(name, _RING[0])
    if name == "ctrlGamepad":
        return _icon(frame, _ctrl_gamepad)
    if name == "ctrlRemote":
        return _icon(frame, _ctrl_remote)
    if name == "ctrlBoth":
        return _icon(frame, _ctrl_both)
    if name == "placeHolder":
        return _placeholder(frame)
    if name == "corner":
        return _corner(frame)
    if name.startswith("badge"):
        from layout import badge_rect
        number = next(n for n in range(16, 76) if badge_rect(n) == (frame.x, frame.y))
        return _badge(frame, number)
    raise KeyError(name)
