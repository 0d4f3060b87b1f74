"""The single images: backgrounds, the gamepad indicator, the grid window mask and the gauge mask."""
from PIL import Image

import art
import glyphs
import palette as P
from gfx import Canvas


def _gamepad(w, h):
    c = Canvas(w, h)
    pad = c.mask()
    glyphs.gamepad(pad, w / 2, h / 2, w * 0.94)
    c.fill(pad, P.WHITE)
    return c.image()


def _mask(w, h):
    # Fully opaque: stretched over the grid, the whole image is the visible window.
    return Image.new("RGBA", (w, h), P.WHITE)


def _progress_mask(w, h):
    # The download gauge is masked by this with the mask's centre 70 px above the gauge's
    # origin: the opaque rows are the gauge's white box, 123 x 150 with its bottom on the
    # origin, and the transparent rows below it cut off the fill that has not risen yet.
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    img.paste(Image.new("RGBA", (w, 150), P.WHITE), (0, 0))
    return img


def _manager_icon(w, h):
    """A gamepad with a cog at its corner: the games and their management. White on the
    manager button's navy, the cog in the brand coral so it reads at a glance."""
    c = Canvas(w, h)
    pad = c.mask()
    glyphs.gamepad(pad, w * 0.46, h * 0.46, w * 0.82)
    cog_x, cog_y, cog_r = w * 0.73, h * 0.70, w * 0.20
    # A gap around the cog, so the two shapes stay apart.
    pad.subtract(c.mask().circle(cog_x, cog_y, cog_r * 1.22))
    c.glow(pad, (0, 0, 0, 255), 6, opacity=0.40, dy=4)
    c.fill(pad, P.WHITE)
    cog = glyphs.gear(c.mask(), cog_x, cog_y, cog_r, teeth=8, hole=0.36)
    c.glow(cog, (0, 0, 0, 255), 5, opacity=0.40, dy=3)
    c.fill(cog, c.linear((cog_x, cog_y - cog_r), (cog_x, cog_y + cog_r), [(0, P.CORAL), (1, P.CORAL_DEEP)]))
    return c.image()


def _no_game_icon(w, h):
    """An open, empty carton with the faint ghost of a gamepad above it: nothing installed yet."""
    c = Canvas(w, h)
    pale = P.rgba("#C9CEF5")
    line = 0.035 * w
    # The carton: its front, its dark inside and the two flaps folded open.
    front = c.mask().rrect(w * 0.22, h * 0.56, w * 0.78, h * 0.88, w * 0.03)
    inside = c.mask().polygon([(w * 0.22, h * 0.56), (w * 0.30, h * 0.47), (w * 0.70, h * 0.47), (w * 0.78, h * 0.56)])
    c.fill(inside, P.with_alpha(P.INK, 0.85))
    c.fill(front, c.linear((0, h * 0.56), (0, h * 0.88), [(0, P.rgba("#5A63B8")), (1, P.rgba("#3B4290"))]))
    outline = c.mask()
    outline.line([(w * 0.22, h * 0.56), (w * 0.22, h * 0.88), (w * 0.78, h * 0.88), (w * 0.78, h * 0.56)], line)
    outline.line([(w * 0.22, h * 0.56), (w * 0.78, h * 0.56)], line)
    outline.line([(w * 0.22, h * 0.56), (w * 0.08, h * 0.44)], line)
    outline.line([(w * 0.78, h * 0.56), (w * 0.92, h * 0.44)], line)
    outline.line([(w * 0.30, h * 0.47), (w * 0.70, h * 0.47)], line * 0.7)
    c.fill(outline, pale)
    # The ghost: a gamepad outline, hollow, fading upwards.
    ghost = c.mask()
    glyphs.gamepad(ghost, w * 0.5, h * 0.30, w * 0.46, holes=False)
    inner = c.mask()
    glyphs.gamepad(inner, w * 0.5, h * 0.30, w * 0.46 - 2 * line, holes=False)
    ring = ghost.copy().subtract(inner)
    c.fill(ring, c.linear((0, h * 0.12), (0, h * 0.44), [(0, P.with_alpha(pale, 0.25)), (1, P.with_alpha(pale, 0.8))]))
    # Three small sparks of hope around it.
    for x, y, r in ((0.18, 0.22, 0.022), (0.84, 0.16, 0.018), (0.80, 0.36, 0.014)):
        c.fill(glyphs.star(c.mask(), w * x, h * y, w * r * 2, points=4, inner=0.35), P.with_alpha(P.AMBER, 0.85))
    return c.image()


def draw(file, w, h):
    if file == "background.png":
        return art.night_sky(w, h, "main")
    if file == "background2.png":
        return art.night_sky(w, h, "overlay")
    if file == "singleGamePad.png":
        return _gamepad(w, h)
    if file == "mask.png":
        return _mask(w, h)
    if file == "progressMask.png":
        return _progress_mask(w, h)
    if file == "managerIcon.png":
        return _manager_icon(w, h)
    if file == "noGameIcon.png":
        return _no_game_icon(w, h)
    raise KeyError(file)
