"""The tab strip sheet: six tabs, each normal and highlighted, and the red highlight."""
import art
import palette as P
from gfx import CJK, SANS, Canvas, fit_size
from layout import TABS
from texts import TEXTS

TEXT_FRAMES = {name for tab in TABS for name in (tab, tab + "Highlighted")}


def _tab(frame, lang):
    highlighted = frame.name.endswith("Highlighted")
    tab = frame.name[: -len("Highlighted")] if highlighted else frame.name
    label = TEXTS[lang]["tabs"][TABS.index(tab)]
    c = Canvas(frame.w, frame.h)
    m = c.mask()
    cx, cy = frame.w / 2, frame.h / 2
    if lang == "chs":
        m.centred_text(cx, cy, label, CJK, 34, stroke=0.75 if highlighted else 0.5)
    else:
        # One size for every tab, the largest at which the longest label fits.
        size = min(fit_size(t, SANS, 31, frame.w - 24) for t in TEXTS["eng"]["tabs"])
        m.centred_text(cx, cy, label, SANS, size, stroke=0.45 if highlighted else 0.0)
    if highlighted:
        c.glow(m, (0, 0, 0, 255), 3, opacity=0.45, dy=2)
        c.fill(m, P.WHITE)
    else:
        c.fill(m, P.with_alpha(P.WHITE, 0.55))
    return c.image()


def draw(frame, lang):
    if frame.name == "redBackdrop":
        return art.highlight_backdrop(frame.w, frame.h, 240, 58)
    return _tab(frame, lang)
