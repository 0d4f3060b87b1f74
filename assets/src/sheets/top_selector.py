"""The top strip sheet: user centre and device manager buttons, their icons, the red
highlight and the twenty user avatars."""
import avatars
import art
import glyphs
import palette as P
from gfx import CJK, SANS, Canvas, fit_size
from texts import TEXTS

TEXT_FRAMES = {"userCentre", "userCentreHighlighted", "deviceManager", "deviceManagerHighlighted"}


def _button(frame, lang):
    highlighted = frame.name.endswith("Highlighted")
    key = frame.name[: -len("Highlighted")] if highlighted else frame.name
    label = TEXTS[lang][key]
    c = Canvas(frame.w, frame.h)
    m = c.mask()
    cx, cy = frame.w / 2, frame.h / 2
    if lang == "chs":
        m.centred_text(cx, cy, label, CJK, 27, stroke=0.7 if highlighted else 0.4)
    else:
        size = min(fit_size(TEXTS["eng"][k], SANS, 25, frame.w - 10) for k in ("userCentre", "deviceManager"))
        m.centred_text(cx, cy, label, SANS, size, stroke=0.35 if highlighted else 0.0)
    if highlighted:
        c.glow(m, (0, 0, 0, 255), 2.5, opacity=0.45, dy=1.5)
        c.fill(m, P.WHITE)
    else:
        c.fill(m, P.with_alpha(P.WHITE, 0.5))
    return c.image()


def _round_icon(frame, draw_glyph):
    c = Canvas(frame.w, frame.h)
    cx, cy, r = frame.w / 2, frame.h / 2, 22
    plate = c.mask().circle(cx, cy, r)
    c.fill(plate, c.linear((0, cy - r), (0, cy + r), [(0, P.with_alpha(P.WHITE, 0.16)), (1, P.with_alpha(P.WHITE, 0.06))]))
    c.fill(plate.copy().subtract(c.mask().circle(cx, cy, r - 1.5)), P.with_alpha(P.WHITE, 0.35))
    ink = c.mask()
    draw_glyph(ink, cx, cy)
    c.fill(ink, P.with_alpha(P.WHITE, 0.92))
    return c.image()


def draw(frame, lang):
    name = frame.name
    if name == "userIcon":
        return _round_icon(frame, lambda m, cx, cy: glyphs.person(m, cx, cy + 1, 40))
    if name == "deviceIcon":
        return _round_icon(frame, lambda m, cx, cy: glyphs.gear(m, cx, cy, 13, teeth=8, hole=0.4))
    if name == "redBackdrop":
        return art.highlight_backdrop(frame.w, frame.h, 162, 46)
    if name.startswith("icon"):
        return avatars.draw(int(name[4:]), frame.w)
    return _button(frame, lang)
