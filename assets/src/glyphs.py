"""Vector glyphs shared by the sheets, drawn into masks (255 = ink, 0 = cut away).

Each function takes a Mask, a centre and a size in frame pixels, so one drawing serves every
scale it appears at: the 64-px gamepad indicator, the tile icons, the splash and the logo.
"""
import math

from gfx import Mask


def gamepad(m, cx, cy, w, holes=True):
    """A gamepad seen from the front, `w` wide and about 0.62 w tall."""
    cy -= 0.045 * w
    u = lambda x, y: (cx + x * w, cy + y * w)  # noqa: E731
    m.rrect(*u(-0.43, -0.26), *u(0.43, 0.08), 0.17 * w)
    for side in (-1, 1):
        m.line([u(0.30 * side, -0.09), u(0.355 * side, 0.20)], 0.30 * w)
    if not holes:
        return m
    cut = Mask(m.w, m.h, m.scale)
    dx, dy = u(-0.255, -0.085)
    arm, thick = 0.095 * w, 0.036 * w
    cut.rrect(dx - arm, dy - thick, dx + arm, dy + thick, thick * 0.35)
    cut.rrect(dx - thick, dy - arm, dx + thick, dy + arm, thick * 0.35)
    bx, by = u(0.255, -0.085)
    for ox, oy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
        cut.circle(bx + ox * 0.072 * w, by + oy * 0.072 * w, 0.038 * w)
    for side in (-1, 1):
        sx, sy = u(0.075 * side, -0.165)
        cut.rrect(sx - 0.035 * w, sy - 0.014 * w, sx + 0.035 * w, sy + 0.014 * w, 0.014 * w)
    return m.subtract(cut)


def remote(m, cx, cy, h, angle=0.0):
    """A TV remote `h` tall, upright, or turned by `angle` degrees (counter-clockwise)."""
    part = Mask(m.w, m.h, m.scale)
    w = 0.34 * h
    part.rrect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, w * 0.42)
    cut = Mask(m.w, m.h, m.scale)
    ring_y = cy - 0.22 * h
    cut.ring(cx, ring_y, 0.125 * h, 0.045 * h)
    cut.circle(cx, ring_y, 0.045 * h)
    for row in range(2):
        for side in (-1, 1):
            cut.circle(cx + side * 0.075 * h, cy + 0.08 * h + row * 0.13 * h, 0.032 * h)
    cut.rrect(cx - 0.06 * h, cy + 0.33 * h, cx + 0.06 * h, cy + 0.36 * h, 0.015 * h)
    part.subtract(cut)
    if angle:
        part = part.rotated(angle, cx, cy)
    return m.union(part)


def person(m, cx, cy, s):
    """Head and shoulders inside a circle of diameter s (the circle itself is not drawn)."""
    m.circle(cx, cy - 0.13 * s, 0.17 * s)
    body = Mask(m.w, m.h, m.scale)
    body.ellipse(cx - 0.31 * s, cy + 0.1 * s, cx + 0.31 * s, cy + 0.62 * s)
    clip = Mask(m.w, m.h, m.scale).circle(cx, cy, 0.40 * s)
    body.intersect(clip)
    return m.union(body)


def gear(m, cx, cy, r, teeth=8, hole=0.38):
    """A cog of outer radius r."""
    inner = r * 0.78
    pts = []
    steps = teeth * 4
    for i in range(steps):
        a = 2 * math.pi * i / steps
        rr = r if (i % 4) in (1, 2) else inner
        # Soften the tooth flanks a little by pulling the corners in.
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    m.polygon(pts)
    m.circle(cx, cy, inner)
    m.circle(cx, cy, r * hole, 0)
    return m


def play(m, cx, cy, s, value=255):
    """A play triangle with softened corners, optically centred in a box of size s."""
    cx += 0.06 * s
    pts = [(cx - 0.36 * s, cy - 0.42 * s), (cx + 0.42 * s, cy), (cx - 0.36 * s, cy + 0.42 * s)]
    return m.polygon(pts, value)


def star(m, cx, cy, r, points=5, inner=0.45, rotation=-90):
    pts = []
    for i in range(points * 2):
        a = math.radians(rotation + i * 180 / points)
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return m.polygon(pts)


def heart(m, cx, cy, s):
    r = 0.27 * s
    m.circle(cx - 0.23 * s, cy - 0.12 * s, r)
    m.circle(cx + 0.23 * s, cy - 0.12 * s, r)
    return m.polygon([(cx - 0.49 * s, cy - 0.05 * s), (cx + 0.49 * s, cy - 0.05 * s), (cx, cy + 0.46 * s)])


# ----------------------------------------------------------------------------- progress pictograms

def _joystick(m, cx, cy, s):
    m.rrect(cx - 0.42 * s, cy + 0.18 * s, cx + 0.42 * s, cy + 0.42 * s, 0.1 * s)
    m.line([(cx, cy + 0.2 * s), (cx + 0.08 * s, cy - 0.18 * s)], 0.11 * s)
    m.circle(cx + 0.09 * s, cy - 0.26 * s, 0.19 * s)
    m.circle(cx - 0.26 * s, cy + 0.1 * s, 0.08 * s)


def _dpad(m, cx, cy, s):
    a, t = 0.46 * s, 0.16 * s
    m.rrect(cx - a, cy - t, cx + a, cy + t, 0.05 * s)
    m.rrect(cx - t, cy - a, cx + t, cy + a, 0.05 * s)
    m.circle(cx, cy, 0.07 * s, 0)


def _coin(m, cx, cy, s):
    m.circle(cx, cy, 0.44 * s)
    m.ring(cx, cy, 0.33 * s, 0.06 * s, 0)
    m.rrect(cx - 0.06 * s, cy - 0.18 * s, cx + 0.06 * s, cy + 0.18 * s, 0.05 * s, 0)


def _dice(m, cx, cy, s):
    m.rrect(cx - 0.4 * s, cy - 0.4 * s, cx + 0.4 * s, cy + 0.4 * s, 0.12 * s)
    for ox, oy in ((-1, -1), (1, 1), (0, 0), (1, -1), (-1, 1)):
        m.circle(cx + ox * 0.2 * s, cy + oy * 0.2 * s, 0.075 * s, 0)


def _bolt(m, cx, cy, s):
    m.polygon([(cx + 0.1 * s, cy - 0.48 * s), (cx - 0.3 * s, cy + 0.06 * s), (cx - 0.02 * s, cy + 0.06 * s),
               (cx - 0.12 * s, cy + 0.48 * s), (cx + 0.3 * s, cy - 0.08 * s), (cx + 0.02 * s, cy - 0.08 * s)])


def _gem(m, cx, cy, s):
    top, mid, bot = cy - 0.3 * s, cy - 0.08 * s, cy + 0.42 * s
    m.polygon([(cx - 0.24 * s, top), (cx + 0.24 * s, top), (cx + 0.45 * s, mid), (cx, bot), (cx - 0.45 * s, mid)])
    m.line([(cx - 0.38 * s, mid), (cx + 0.38 * s, mid)], 0.05 * s, 0, caps=False)
    m.line([(cx - 0.1 * s, mid), (cx, bot - 0.1 * s), (cx + 0.1 * s, mid)], 0.05 * s, 0, caps=False)


def _rocket(m, cx, cy, s):
    m.ellipse(cx - 0.17 * s, cy - 0.48 * s, cx + 0.17 * s, cy + 0.3 * s)
    for side in (-1, 1):
        m.polygon([(cx + side * 0.12 * s, cy + 0.02 * s), (cx + side * 0.36 * s, cy + 0.3 * s),
                   (cx + side * 0.34 * s, cy + 0.42 * s), (cx + side * 0.1 * s, cy + 0.28 * s)])
    m.polygon([(cx - 0.08 * s, cy + 0.32 * s), (cx + 0.08 * s, cy + 0.32 * s), (cx, cy + 0.5 * s)])
    m.circle(cx, cy - 0.12 * s, 0.08 * s, 0)


def _trophy(m, cx, cy, s):
    m.pieslice(cx, cy - 0.34 * s, 0.32 * s, 0, 180)
    m.rect(cx - 0.32 * s, cy - 0.42 * s, cx + 0.32 * s, cy - 0.34 * s)
    for side in (-1, 1):
        m.ring(cx + side * 0.3 * s, cy - 0.2 * s, 0.15 * s, 0.06 * s)
    m.rect(cx - 0.05 * s, cy - 0.04 * s, cx + 0.05 * s, cy + 0.26 * s)
    m.rrect(cx - 0.25 * s, cy + 0.26 * s, cx + 0.25 * s, cy + 0.42 * s, 0.04 * s)


def _crown(m, cx, cy, s):
    base, top = cy + 0.3 * s, cy - 0.3 * s
    m.polygon([(cx - 0.45 * s, base), (cx - 0.45 * s, top + 0.1 * s), (cx - 0.22 * s, cy + 0.0 * s),
               (cx, top - 0.06 * s), (cx + 0.22 * s, cy), (cx + 0.45 * s, top + 0.1 * s), (cx + 0.45 * s, base)])
    for x in (-0.45, 0, 0.45):
        m.circle(cx + x * s, (top - 0.06 * s if x == 0 else top + 0.1 * s) - 0.02 * s, 0.07 * s)
    m.rrect(cx - 0.45 * s, base + 0.05 * s, cx + 0.45 * s, base + 0.15 * s, 0.03 * s)


def _note(m, cx, cy, s):
    m.ellipse(cx - 0.36 * s, cy + 0.12 * s, cx - 0.04 * s, cy + 0.42 * s)
    m.rect(cx - 0.1 * s, cy - 0.42 * s, cx - 0.03 * s, cy + 0.28 * s)
    m.polygon([(cx - 0.1 * s, cy - 0.42 * s), (cx + 0.34 * s, cy - 0.26 * s), (cx + 0.34 * s, cy - 0.1 * s),
               (cx - 0.03 * s, cy - 0.24 * s)])


def _flag(m, cx, cy, s):
    m.rrect(cx - 0.36 * s, cy - 0.46 * s, cx - 0.27 * s, cy + 0.46 * s, 0.04 * s)
    m.polygon([(cx - 0.27 * s, cy - 0.42 * s), (cx + 0.02 * s, cy - 0.34 * s), (cx + 0.22 * s, cy - 0.44 * s),
               (cx + 0.42 * s, cy - 0.38 * s), (cx + 0.42 * s, cy + 0.04 * s), (cx + 0.22 * s, cy - 0.02 * s),
               (cx + 0.02 * s, cy + 0.08 * s), (cx - 0.27 * s, cy + 0.0 * s)])


def _key(m, cx, cy, s):
    m.ring(cx - 0.2 * s, cy, 0.24 * s, 0.1 * s)
    m.rect(cx - 0.0 * s, cy - 0.05 * s, cx + 0.46 * s, cy + 0.05 * s)
    m.rect(cx + 0.26 * s, cy, cx + 0.34 * s, cy + 0.2 * s)
    m.rect(cx + 0.38 * s, cy, cx + 0.46 * s, cy + 0.16 * s)


def _planet(m, cx, cy, s):
    blank = lambda: Mask(m.w, m.h, m.scale)  # noqa: E731
    ring = blank().ellipse(cx - 0.5 * s, cy - 0.17 * s, cx + 0.5 * s, cy + 0.17 * s)
    ring.ellipse(cx - 0.4 * s, cy - 0.09 * s, cx + 0.4 * s, cy + 0.09 * s, 0)
    upper = blank().rect(cx - s, cy - s, cx + s, cy)
    planet = blank().circle(cx, cy, 0.28 * s)
    ring.subtract(ring.copy().intersect(upper).intersect(planet))  # the far side hides behind
    planet.subtract(ring.copy().subtract(upper).grown(0.05 * s))
    planet.union(ring)
    m.union(planet.rotated(20, cx, cy))


def _gamepad(m, cx, cy, s):
    gamepad(m, cx, cy, 1.02 * s)


def _star(m, cx, cy, s):
    star(m, cx, cy + 0.03 * s, 0.5 * s)


def _heart(m, cx, cy, s):
    heart(m, cx, cy + 0.02 * s, 0.95 * s)


def _play(m, cx, cy, s):
    play(m, cx, cy, 0.9 * s)


def _remote(m, cx, cy, s):
    remote(m, cx, cy, 0.98 * s, angle=-35)


PROGRESS = (_gamepad, _joystick, _dpad, _star, _heart, _coin, _dice, _bolt, _gem,
            _rocket, _trophy, _crown, _note, _flag, _key, _planet, _remote, _play)
