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
    raise KeyError(file)
