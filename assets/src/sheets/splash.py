"""The splash sheet: backdrop, emblem, title and the eighteen progress pictograms."""
import art
import glyphs
import palette as P
from gfx import CJK, SANS, SANS_BOLD, Canvas
from texts import TEXTS

TEXT_FRAMES = {"title"}

# The pictograms' discs sweep through the brand colours from the first to the last.
PROGRESS_STOPS = [(0.0, P.CORAL), (0.5, P.MAGENTA), (1.0, P.VIOLET)]


def _background(frame, lang):
    return art.night_sky(frame.w, frame.h, "splash")


def _logo(frame, lang):
    c = Canvas(frame.w, frame.h)
    art.emblem(c, frame.w / 2, frame.h / 2 - 6, 300, glow=0.35)
    return c.image()


def _title(frame, lang):
    t = TEXTS[lang]
    c = Canvas(frame.w, frame.h)
    left, width = 22, frame.w - 40
    brand = c.mask()
    if lang == "chs":
        art.wordmark(brand, left, 136, t["brand"], 104, width, tracking_em=0.08, path=CJK, stroke=2.2)
    else:
        art.wordmark(brand, left, 150, t["brand"], 96, width, tracking_em=0.05)
    c.glow(brand, (0, 0, 0, 255), 6, opacity=0.5, dy=4)
    c.fill(brand, c.linear((0, 95), (0, 205), [(0, P.WHITE), (1, P.rgba("#D9DCFF"))]))
    sub = c.mask()
    art.wordmark(sub, left + 3, 238, t["brandSub"], 30, width, tracking_em=0.32, path=SANS_BOLD)
    c.fill(sub, c.linear((left, 0), (left + 420, 0), [(0, P.CORAL), (1, P.mix(P.MAGENTA, P.VIOLET, 0.4))]))
    tag = c.mask()
    if lang == "chs":
        tag.centred_text(left + 2, 300, t["tagline"], CJK, 30, align="l", stroke=0.3)
    else:
        tag.centred_text(left + 2, 300, t["tagline"], SANS, 24, align="l")
    c.fill(tag, P.with_alpha(P.WHITE, 0.62))
    return c.image()


def _progress(frame, lang, index):
    c = Canvas(frame.w, frame.h)
    cx, cy, r = frame.w / 2, frame.h / 2, 27
    colour = P.sweep(PROGRESS_STOPS, index / 17)
    disc = c.mask().circle(cx, cy, r)
    c.fill(disc, c.linear((cx - r, cy - r), (cx + r, cy + r),
                          [(0, P.mix(colour, P.WHITE, 0.15)), (1, P.mix(colour, P.INK, 0.25))]))
    c.fill(disc.copy().subtract(c.mask().circle(cx, cy, r - 1.5)), P.with_alpha(P.WHITE, 0.25))
    ink = c.mask()
    glyphs.PROGRESS[index](ink, cx, cy, 30)
    c.glow(ink, P.INK, 1.5, opacity=0.35, dy=1)
    c.fill(ink, P.WHITE)
    return c.image()


def draw(frame, lang):
    if frame.name.startswith("progress"):
        return _progress(frame, lang, int(frame.name[len("progress"):]) - 1)
    return {"background": _background, "logo": _logo, "title": _title}[frame.name](frame, lang)
