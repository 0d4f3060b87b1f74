"""The category selector sheet: the download ranking's caption (and a second caption the
selector keeps in reserve), the red highlight bar and the flag beside the ranking entry."""
import art
import glyphs
import palette as P
from gfx import CJK, SANS, Canvas, fit_size
from texts import TEXTS

TEXT_FRAMES = {"rankingCaption", "newCaption"}


def _caption(frame, lang):
    """White text, as the other entries' 40-pt captions: the selector dims it itself."""
    label = TEXTS[lang][frame.name]
    c = Canvas(frame.w, frame.h)
    m = c.mask()
    cy = frame.h / 2
    if lang == "chs":
        size = fit_size(label, CJK, 34, frame.w - 8)
        m.centred_text(frame.w / 2, cy, label, CJK, size, stroke=0.5)
    else:
        # As large as the frame allows: it stands among captions of 40-pt text.
        size = fit_size(label, SANS, 32, frame.w - 4)
        m.centred_text(frame.w / 2, cy, label, SANS, size, stroke=0.3)
    c.glow(m, (0, 0, 0, 255), 2, opacity=0.4, dy=1.5)
    c.fill(m, P.WHITE)
    return c.image()


def _flag(frame):
    """A coral pennant with a star: the ranking entry's mark."""
    c = Canvas(frame.w, frame.h)
    w, h = frame.w, frame.h
    pole = c.mask().rrect(3, 2, 7, h - 2, 2)
    cloth = c.mask().polygon([(6, 4), (w - 3, 4), (w - 12, 15.5), (w - 3, 27), (6, 27)])
    shape = pole.copy().union(cloth)
    c.glow(shape, (0, 0, 0, 255), 1.8, opacity=0.45, dy=1.2)
    c.fill(pole, P.with_alpha(P.WHITE, 0.9))
    c.fill(cloth, c.linear((0, 4), (0, 27), [(0, P.HIGHLIGHT_TOP), (1, P.HIGHLIGHT_BOTTOM)]))
    star = c.mask()
    glyphs.star(star, 19, 15.5, 8.5)
    c.fill(star, P.WHITE)
    return c.image()


def draw(frame, lang):
    if frame.name == "highlight":
        return art.highlight_backdrop(frame.w, frame.h, 256, 72)
    if frame.name == "flag":
        return _flag(frame)
    return _caption(frame, lang)
