"""The options menu's icons: seven white pictograms, one per action, drawn to sit on the menu's
red buttons (start, install, resume, pause, update, detail, and one cross for uninstall and
cancel). Each lies on a faint dark disc with a soft shadow, so it reads from the sofa over the
button's colour at any zoom.
"""
import math

import palette as P
from gfx import Canvas

INK = P.WHITE


def _base(frame):
    """A canvas with the disc every icon stands on, and the icon's centre and unit."""
    c = Canvas(frame.w, frame.h)
    cx, cy = frame.w / 2, frame.h / 2
    r = min(frame.w, frame.h) * 0.46
    disc = c.mask().circle(cx, cy, r)
    c.fill(disc, P.with_alpha(P.INK, 0.28))
    c.fill(c.mask().ring(cx, cy, r, 3), P.with_alpha(P.WHITE, 0.55))
    return c, cx, cy, r


def _finish(c, glyph):
    c.glow(glyph, (0, 0, 0, 255), 3, opacity=0.35, dy=2)
    c.fill(glyph, INK)
    return c.image()


def _arrow_down(m, cx, top, bottom, w):
    """A bold arrow pointing down from `top` to `bottom`."""
    head = w * 1.25
    m.rrect(cx - w / 2, top, cx + w / 2, bottom - head * 0.6, w * 0.2)
    m.polygon([(cx - head, bottom - head), (cx + head, bottom - head), (cx, bottom)])
    return m


def _start(frame):
    c, cx, cy, r = _base(frame)
    m = c.mask()
    s = r * 1.05
    cx += 0.06 * s
    m.polygon([(cx - 0.34 * s, cy - 0.42 * s), (cx + 0.44 * s, cy), (cx - 0.34 * s, cy + 0.42 * s)])
    return _finish(c, m)


def _install(frame):
    """An arrow going down into an open tray."""
    c, cx, cy, r = _base(frame)
    m = c.mask()
    _arrow_down(m, cx, cy - 0.62 * r, cy + 0.22 * r, 0.20 * r)
    t = 0.12 * r
    m.line([(cx - 0.58 * r, cy + 0.12 * r), (cx - 0.58 * r, cy + 0.50 * r), (cx + 0.58 * r, cy + 0.50 * r),
            (cx + 0.58 * r, cy + 0.12 * r)], t)
    return _finish(c, m)


def _resume(frame):
    """A down arrow with the play triangle beside it: go on downloading."""
    c, cx, cy, r = _base(frame)
    m = c.mask()
    _arrow_down(m, cx - 0.28 * r, cy - 0.58 * r, cy + 0.52 * r, 0.18 * r)
    s = 0.62 * r
    px = cx + 0.40 * r
    m.polygon([(px - 0.26 * s, cy - 0.42 * s), (px + 0.46 * s, cy), (px - 0.26 * s, cy + 0.42 * s)])
    return _finish(c, m)


def _pause(frame):
    c, cx, cy, r = _base(frame)
    m = c.mask()
    w, h, gap = 0.24 * r, 0.86 * r, 0.20 * r
    for side in (-1, 1):
        x = cx + side * (gap / 2 + w / 2)
        m.rrect(x - w / 2, cy - h / 2, x + w / 2, cy + h / 2, 0.07 * r)
    return _finish(c, m)


def _update(frame):
    """Two arrows chasing round a circle: a fresh version."""
    c, cx, cy, r = _base(frame)
    m = c.mask()
    ring_r, t = 0.56 * r, 0.15 * r
    for start in (200, 20):
        m.arc(cx, cy, ring_r, start, start + 130, t)
        end = math.radians(start + 130)
        ex, ey = cx + (ring_r - t / 2) * math.cos(end), cy + (ring_r - t / 2) * math.sin(end)
        # The head points along the circle, clockwise.
        tx, ty = -math.sin(end), math.cos(end)
        nx, ny = math.cos(end), math.sin(end)
        head = 0.26 * r
        m.polygon([(ex + nx * head, ey + ny * head), (ex - nx * head, ey - ny * head), (ex + tx * head * 1.2, ey + ty * head * 1.2)])
    return _finish(c, m)


def _detail(frame):
    """A lower-case i: the game's information page."""
    c, cx, cy, r = _base(frame)
    m = c.mask()
    m.circle(cx, cy - 0.46 * r, 0.13 * r)
    m.rrect(cx - 0.11 * r, cy - 0.22 * r, cx + 0.11 * r, cy + 0.56 * r, 0.05 * r)
    m.rrect(cx - 0.26 * r, cy - 0.22 * r, cx + 0.05 * r, cy - 0.10 * r, 0.04 * r)
    m.rrect(cx - 0.26 * r, cy + 0.46 * r, cx + 0.26 * r, cy + 0.58 * r, 0.04 * r)
    return _finish(c, m)


def _remove(frame):
    """A cross: uninstall the game, or give up its download or unpacking."""
    c, cx, cy, r = _base(frame)
    m = c.mask()
    a, t = 0.42 * r, 0.19 * r
    m.line([(cx - a, cy - a), (cx + a, cy + a)], t)
    m.line([(cx - a, cy + a), (cx + a, cy - a)], t)
    return _finish(c, m)


_DRAW = {
    "start": _start,
    "install": _install,
    "resume": _resume,
    "pause": _pause,
    "update": _update,
    "detail": _detail,
    "remove": _remove,
}


def draw(frame, lang):
    return _DRAW[frame.name](frame)
