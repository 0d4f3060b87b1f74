"""The storage choice's sheet: the box's own storage and a memory card, each in use (on) and not
(off). On is bright with a green check badge, off the same drawing faded."""
import palette as P
from gfx import Canvas
from sheets import device_icons as G

ON_GREEN = P.rgba("#3DDC84")


def draw(frame, lang):
    on = frame.name.endswith("On")
    c = Canvas(frame.w, frame.h)
    cx, cy = frame.w / 2, frame.h / 2
    disc = c.mask().circle(cx, cy, 100)
    c.fill(disc, P.with_alpha(P.WHITE, 0.16 if on else 0.07))
    c.fill(c.mask().ring(cx, cy, 100, 3), P.with_alpha(P.WHITE, 0.6 if on else 0.25))
    ink = c.mask()
    (G.drive if frame.name.startswith("internal") else G.sd_card)(ink, cx, cy, 150)
    c.glow(ink, (0, 0, 0, 255), 4, opacity=0.35, dy=3)
    c.fill(ink, P.WHITE, opacity=1.0 if on else 0.45)
    if on:
        bx, by = cx + 70, cy + 70
        badge = c.mask().circle(bx, by, 30)
        c.glow(badge, (0, 0, 0, 255), 3, opacity=0.4, dy=2)
        c.fill(badge, ON_GREEN)
        tick = c.mask().line([(bx - 14, by + 1), (bx - 4, by + 11), (bx + 15, by - 10)], 7)
        c.fill(tick, P.WHITE)
    return c.image()
