"""The single images: backgrounds, the gamepad indicator and the grid window mask."""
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


def draw(file, w, h):
    if file == "background.png":
        return art.night_sky(w, h, "main")
    if file == "background2.png":
        return art.night_sky(w, h, "overlay")
    if file == "singleGamePad.png":
        return _gamepad(w, h)
    if file == "mask.png":
        return _mask(w, h)
    raise KeyError(file)
