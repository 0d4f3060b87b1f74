"""The main frame sheet: the four key hints of the footer, the header logo, the footer shade."""
import art
import palette as P
from gfx import CJK, SANS, Canvas, fit_size
from texts import TEXTS

TEXT_FRAMES = {"hintA", "hintB", "hintX", "hintY", "logo"}


def _hint(frame, lang):
    letter = frame.name[-1]
    caption = TEXTS[lang]["hint" + letter]
    c = Canvas(frame.w, frame.h)
    r = 18
    art.face_button(c, 2 + r, frame.h / 2, r, letter)
    # Captions share one size per language so that the row reads evenly.
    left, room = 2 + 2 * r + 12, frame.w - (2 + 2 * r + 12) - 2
    m = c.mask()
    if lang == "chs":
        m.centred_text(left, frame.h / 2, caption, CJK, 27, align="l", stroke=0.35)
    else:
        size = min(fit_size(TEXTS["eng"]["hint" + k], SANS, 26, room) for k in "ABXY")
        m.centred_text(left, frame.h / 2, caption, SANS, size, align="l")
    c.glow(m, (0, 0, 0, 255), 2, opacity=0.5, dy=1)
    c.fill(m, P.with_alpha(P.WHITE, 0.9))
    return c.image()


def _logo(frame, lang):
    t = TEXTS[lang]
    c = Canvas(frame.w, frame.h)
    mark = 50
    art.emblem(c, 4 + mark / 2, frame.h / 2, mark)
    left = 4 + mark + 16
    words = c.mask()
    if lang == "chs":
        used = art.wordmark(words, left, frame.h / 2, t["brand"], 38, 170, tracking_em=0.06, path=CJK, stroke=1.0)
        sub = c.mask()
        art.wordmark(sub, left + used + 14, frame.h / 2, t["brandSub"], 16, frame.w - left - used - 16,
                     tracking_em=0.2)
        c.fill(sub, P.with_alpha(P.CORAL, 0.95))
    else:
        art.wordmark(words, left, frame.h / 2, t["brand"], 36, frame.w - left - 4, tracking_em=0.12)
    c.glow(words, (0, 0, 0, 255), 3, opacity=0.5, dy=2)
    c.fill(words, c.linear((0, 12), (0, 48), [(0, P.WHITE), (1, P.rgba("#D9DCFF"))]))
    return c.image()


def _footer_shade(frame, lang):
    c = Canvas(frame.w, frame.h, 1)
    dark = P.NIGHT_0
    c.paint_all(c.linear((0, 0), (0, frame.h), [
        (0.0, P.with_alpha(dark, 0.0)),
        (0.3, P.with_alpha(dark, 0.22)),
        (0.65, P.with_alpha(dark, 0.68)),
        (1.0, P.with_alpha(dark, 0.92)),
    ]))
    return c.image()


def draw(frame, lang):
    if frame.name.startswith("hint"):
        return _hint(frame, lang)
    return {"logo": _logo, "footerShade": _footer_shade}[frame.name](frame, lang)
