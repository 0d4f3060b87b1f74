"""The device manager's sheet: the icons of its eight tiles, of the advanced switches and of the
gamepad search, and the root badge.

The icons stand on the red and orange tiles in white. A switch's two pictures share one
silhouette: on is solid white with a green light (or a green toggle), off the same drawing
faded with a grey one, so the state reads at a glance from the sofa.
"""
import glyphs
import palette as P
from gfx import SANS_BOLD, Canvas
from sheets import device_icons as G

ON_GREEN = P.rgba("#3DDC84")
OFF_GREY = P.rgba("#C9CCD6")
SHADOW = (0, 0, 0, 255)

GLYPHS = {
    "auto": G.wand, "takeover": G.takeover, "assistant": G.keyboard, "update": G.refresh, "advanced": G.sliders,
    "storage": G.sd_card, "about": G.info, "mouse": G.mouse, "touch": G.touch, "wifi": G.wifi, "usb": G.plug,
    "bluetooth": G.radio_pad, "introduction": G.book,
}


def _ink(c, mask, opacity=1.0):
    """White ink with a soft shadow, so it stands on any tile colour."""
    c.glow(mask, SHADOW, 3, opacity=0.35 * opacity, dy=2)
    c.fill(mask, P.WHITE, opacity=opacity)


def _tile_icon(frame, kind, state):
    """A 140 x 140 tile icon; state is None for icons without a switch."""
    c = Canvas(frame.w, frame.h)
    ink = c.mask()
    GLYPHS[kind](ink, frame.w / 2, frame.h / 2, 0.80 * frame.w)
    _ink(c, ink, 0.5 if state == "off" else 1.0)
    if state:
        x, y, r = frame.w - 18, frame.h - 18, 11
        light = c.mask().circle(x, y, r)
        c.glow(light, SHADOW, 2, opacity=0.4, dy=1)
        if state == "on":
            c.glow(light, ON_GREEN, 6, opacity=0.8)
            c.fill(light, ON_GREEN)
        else:
            c.fill(light, P.with_alpha(P.INK, 0.55))
            c.fill(c.mask().ring(x, y, r, 2.5), OFF_GREY)
    return c.image()


def _switch_icon(frame, kind, state):
    """A 145 x 115 icon of an advanced switch with its toggle in the lower right."""
    c = Canvas(frame.w, frame.h)
    ink = c.mask()
    GLYPHS[kind](ink, frame.w / 2 - 10, frame.h / 2 - 4, 88)
    _ink(c, ink, 0.5 if state == "off" else 1.0)
    if state:
        x0, y0, x1, y1 = frame.w - 48, frame.h - 30, frame.w - 6, frame.h - 8
        track = c.mask().rrect(x0, y0, x1, y1, (y1 - y0) / 2)
        c.glow(track, SHADOW, 2, opacity=0.4, dy=1)
        c.fill(track, ON_GREEN if state == "on" else P.with_alpha(P.INK, 0.6))
        knob_x = x1 - 11 if state == "on" else x0 + 11
        c.fill(c.mask().circle(knob_x, (y0 + y1) / 2, 8.5), P.WHITE if state == "on" else OFF_GREY)
    return c.image()


def _search_gamepad(frame):
    c = Canvas(frame.w, frame.h)
    pad = c.mask()
    glyphs.gamepad(pad, frame.w / 2, frame.h / 2 + 6, 176)
    _ink(c, pad)
    return c.image()


def _glass(frame):
    """The glass that circles over the search tile: drawn upright, centred in its frame."""
    c = Canvas(frame.w, frame.h)
    glass = c.mask()
    G.magnifier(glass, frame.w / 2 + 4, frame.h / 2 + 4, 92)
    c.fill(c.mask().circle(frame.w / 2 - 3, frame.h / 2 - 5, 22), P.with_alpha(P.WHITE, 0.25))
    _ink(c, glass)
    return c.image()


def _root_badge(frame):
    """An amber tag reading ROOT: the switch needs a rooted box."""
    c = Canvas(frame.w, frame.h)
    tag = c.mask().rrect(4, 4, frame.w - 4, frame.h - 4, (frame.h - 8) / 2)
    c.glow(tag, SHADOW, 3, opacity=0.45, dy=2)
    c.fill(tag, c.linear((0, 4), (0, frame.h - 4), [(0, P.rgba("#FFD166")), (1, P.AMBER)]))
    c.fill(tag.copy().subtract(c.mask().rrect(7, 7, frame.w - 7, frame.h - 7, (frame.h - 14) / 2)),
           P.with_alpha(P.WHITE, 0.5))
    text = c.mask()
    text.centred_text(frame.w / 2, frame.h / 2, "ROOT", SANS_BOLD, 34, tracking=3)
    c.fill(text, P.INK)
    return c.image()


def draw(frame, lang):
    name = frame.name
    if name == "searchGamepad":
        return _search_gamepad(frame)
    if name == "glass":
        return _glass(frame)
    if name == "rootBadge":
        return _root_badge(frame)
    state = "on" if name.endswith("On") else "off" if name.endswith("Off") else None
    kind = name[: -len(state)] if state else name
    if frame.w == 140:
        return _tile_icon(frame, kind, state)
    return _switch_icon(frame, kind, state)
