"""Drawing helpers on top of PIL: supersampled canvases, shape masks, gradients, glows, text.

Shapes are drawn into masks at SUPERSAMPLE times the frame size and the finished canvas is
box-filtered down, which gives clean antialiased edges. Small text is better drawn after the
downsampling, at 1x, where FreeType's hinting keeps it crisp: `Canvas.downsampled()` returns a
1x canvas to draw it on. All coordinates are in frame pixels whatever the canvas scale.
"""
import math
import os
from functools import lru_cache

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

SUPERSAMPLE = 4

DEJAVU = "/usr/share/fonts/truetype/dejavu/"
SANS = DEJAVU + "DejaVuSans.ttf"
SANS_BOLD = DEJAVU + "DejaVuSans-Bold.ttf"
COND_BOLD = DEJAVU + "DejaVuSansCondensed-Bold.ttf"
CJK = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"

for _path in (SANS, SANS_BOLD, COND_BOLD, CJK):
    if not os.path.exists(_path):
        raise SystemExit(f"font missing: {_path} (install fonts-dejavu-core and fonts-droid-fallback)")


@lru_cache(maxsize=None)
def font(path, size):
    """A TrueType font at a pixel size (sizes are rounded to whole pixels)."""
    return ImageFont.truetype(path, max(1, round(size)))


def is_cjk(text):
    return any(ord(ch) >= 0x2E80 for ch in text)


def text_width(text, path, size, tracking=0.0):
    """Advance width of a text in pixels, with `tracking` extra pixels between letters."""
    f = font(path, size)
    if not tracking:
        return f.getlength(text)
    return sum(f.getlength(ch) for ch in text) + tracking * (len(text) - 1)


def fit_size(text, path, max_size, max_width, min_size=6, tracking=0.0):
    """The largest whole size, not above max_size, at which the text fits max_width."""
    size = max_size
    while size > min_size and text_width(text, path, size, tracking) > max_width:
        size -= 1
    return size


def baseline_for_centre(path, size, centre_y, text=""):
    """The baseline that puts the text's main body (cap height, or the ideograph box) at centre_y."""
    sample = "国" if is_cjk(text) else "H"
    _, top, _, bottom = font(path, size).getbbox(sample, anchor="ls")
    return centre_y - (top + bottom) / 2


# ----------------------------------------------------------------------------- paints

def _stops_lut(stops):
    """Four 256-entry lookup tables (r, g, b, a) for colour stops [(t, colour), ...]."""
    stops = sorted(stops)
    luts = [[], [], [], []]
    for i in range(256):
        t = i / 255
        if t <= stops[0][0]:
            c = stops[0][1]
        elif t >= stops[-1][0]:
            c = stops[-1][1]
        else:
            for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
                if t0 <= t <= t1:
                    u = 0 if t1 == t0 else (t - t0) / (t1 - t0)
                    c = tuple(a + (b - a) * u for a, b in zip(c0, c1))
                    break
        for ch in range(4):
            luts[ch].append(int(round(c[ch])))
    return luts


def colourize(ramp, stops):
    """An L image of positions 0..255 -> RGBA through colour stops."""
    luts = _stops_lut(stops)
    return Image.merge("RGBA", [ramp.point(lut) for lut in luts])


_PAD = 4  # ramps cover positions from -_PAD to 1 + _PAD


@lru_cache(maxsize=None)
def _linear_ramp():
    steps = 256 * (2 * _PAD + 1)
    data = [max(0, min(255, i - 256 * _PAD)) for i in range(steps)]
    ramp = Image.new("L", (1, steps))
    ramp.putdata(data)
    return ramp.resize((4, steps), Image.NEAREST)


def linear(size, p0, p1, stops):
    """RGBA image of `size` with a gradient from point p0 (t=0) to p1 (t=1), in image pixels."""
    (x0, y0), (x1, y1) = p0, p1
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1.0
    k = 255.0 / length2
    off = 256 * _PAD
    data = (0, 0, 2, k * dx, k * dy, off + 0.5 - k * (x0 * dx + y0 * dy))
    ramp = _linear_ramp().transform(size, Image.AFFINE, data, Image.BILINEAR, fillcolor=0)
    return colourize(ramp, stops)


_RADIUS = 150  # pixels of the radial ramp from t=0 to t=1


@lru_cache(maxsize=None)
def _radial_ramp():
    n = 2 * _RADIUS + 8
    c = n / 2 - 0.5
    data = []
    for y in range(n):
        dy2 = (y - c) ** 2
        data.extend(min(255, round(math.sqrt((x - c) ** 2 + dy2) * 255 / _RADIUS)) for x in range(n))
    ramp = Image.new("L", (n, n))
    ramp.putdata(data)
    return ramp


def radial(size, centre, radii, stops):
    """RGBA image of `size` with an elliptic gradient: t=0 at centre, t=1 at radii (rx, ry)."""
    cx, cy = centre
    rx, ry = radii
    c0 = _RADIUS + 4 - 0.5 + 0.5  # ramp centre in PIL's pixel-corner coordinates
    k = _RADIUS
    data = (k / rx, 0, c0 - cx * k / rx, 0, k / ry, c0 - cy * k / ry)
    ramp = _radial_ramp().transform(size, Image.AFFINE, data, Image.BILINEAR, fillcolor=255)
    return colourize(ramp, stops)


# ----------------------------------------------------------------------------- masks

class Mask:
    """A greyscale coverage mask at a canvas scale; 255 is inside."""

    def __init__(self, w, h, scale, image=None):
        self.w, self.h, self.scale = w, h, scale
        self.im = image if image is not None else Image.new("L", (round(w * scale), round(h * scale)), 0)
        self._draw = ImageDraw.Draw(self.im)

    def _p(self, *values):
        return [v * self.scale for v in values]

    def copy(self):
        return Mask(self.w, self.h, self.scale, self.im.copy())

    def rect(self, x0, y0, x1, y1, value=255):
        self._draw.rectangle(self._p(x0, y0, x1, y1), fill=value)
        return self

    def rrect(self, x0, y0, x1, y1, r, value=255):
        r = max(0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))
        self._draw.rounded_rectangle(self._p(x0, y0, x1, y1), radius=r * self.scale, fill=value)
        return self

    def ellipse(self, x0, y0, x1, y1, value=255):
        self._draw.ellipse(self._p(x0, y0, x1, y1), fill=value)
        return self

    def circle(self, cx, cy, r, value=255):
        return self.ellipse(cx - r, cy - r, cx + r, cy + r, value)

    def ring(self, cx, cy, r, width, value=255):
        """A circle outline `width` wide whose outer radius is r."""
        self._draw.ellipse(self._p(cx - r, cy - r, cx + r, cy + r), outline=value, width=max(1, round(width * self.scale)))
        return self

    def polygon(self, points, value=255):
        self._draw.polygon([tuple(self._p(x, y)) for x, y in points], fill=value)
        return self

    def line(self, points, width, value=255, caps=True):
        """A polyline with round joins and (optionally) round caps."""
        pts = [tuple(self._p(x, y)) for x, y in points]
        self._draw.line(pts, fill=value, width=max(1, round(width * self.scale)), joint="curve")
        if caps:
            for x, y in (points[0], points[-1]):
                self.circle(x, y, width / 2, value)
        return self

    def arc(self, cx, cy, r, start, end, width, value=255):
        """Arc of outer radius r from angle start to end (degrees, clockwise from 3 o'clock)."""
        self._draw.arc(self._p(cx - r, cy - r, cx + r, cy + r), start, end, fill=value,
                       width=max(1, round(width * self.scale)))
        return self

    def pieslice(self, cx, cy, r, start, end, value=255):
        self._draw.pieslice(self._p(cx - r, cy - r, cx + r, cy + r), start, end, fill=value)
        return self

    def text(self, x, y, text, path, size, anchor="ls", value=255, tracking=0.0, stroke=0.0):
        """Draws text; `stroke` (px) thickens the letters, which emboldens fonts without a bold face."""
        f = font(path, size * self.scale)
        sw = round(stroke * self.scale)
        if not tracking:
            self._draw.text(tuple(self._p(x, y)), text, font=f, fill=value, anchor=anchor,
                            stroke_width=sw, stroke_fill=value)
            return self
        total = text_width(text, path, size, tracking)
        h_anchor = anchor[0]
        left = x - {"l": 0, "m": total / 2, "r": total}[h_anchor]
        pen = left
        for ch in text:
            self._draw.text(tuple(self._p(pen, y)), ch, font=f, fill=value, anchor="l" + anchor[1],
                            stroke_width=sw, stroke_fill=value)
            pen += font(path, size).getlength(ch) + tracking
        return self

    def centred_text(self, cx, cy, text, path, size, value=255, tracking=0.0, stroke=0.0, align="m"):
        """Text whose body is centred on cy; align 'l', 'm' or 'r' about cx."""
        base = baseline_for_centre(path, size, cy, text)
        return self.text(cx, base, text, path, size, anchor=align + "s", value=value, tracking=tracking, stroke=stroke)

    def paste(self, other, dx=0, dy=0):
        """Adds another mask (same scale) moved by (dx, dy) frame pixels."""
        shifted = Image.new("L", self.im.size, 0)
        shifted.paste(other.im, (round(dx * self.scale), round(dy * self.scale)))
        self.im = ImageChops.lighter(self.im, shifted)
        self._draw = ImageDraw.Draw(self.im)
        return self

    def union(self, other):
        self.im = ImageChops.lighter(self.im, other.im)
        self._draw = ImageDraw.Draw(self.im)
        return self

    def subtract(self, other):
        self.im = ImageChops.subtract(self.im, other.im)
        self._draw = ImageDraw.Draw(self.im)
        return self

    def intersect(self, other):
        self.im = ImageChops.multiply(self.im, other.im)
        self._draw = ImageDraw.Draw(self.im)
        return self

    def blurred(self, radius):
        """A soft copy; radius in frame pixels."""
        if radius <= 0:
            return self.copy()
        return Mask(self.w, self.h, self.scale, self.im.filter(ImageFilter.GaussianBlur(radius * self.scale)))

    def grown(self, px):
        """A copy grown outwards by about px frame pixels (soft edge, then hardened)."""
        soft = self.im.filter(ImageFilter.GaussianBlur(px * self.scale * 0.7))
        return Mask(self.w, self.h, self.scale, soft.point(lambda v: 255 if v > 20 else v * 12))

    def scaled(self, opacity):
        return Mask(self.w, self.h, self.scale, self.im.point(lambda v: round(v * opacity)))

    def rotated(self, degrees, cx, cy):
        """Rotated about (cx, cy), counter-clockwise for positive degrees."""
        im = self.im.rotate(degrees, resample=Image.BICUBIC, center=(cx * self.scale, cy * self.scale))
        return Mask(self.w, self.h, self.scale, im)


# ----------------------------------------------------------------------------- canvas

class Canvas:
    """An RGBA frame under construction."""

    def __init__(self, w, h, scale=SUPERSAMPLE, background=(0, 0, 0, 0)):
        self.w, self.h, self.scale = w, h, scale
        self.img = Image.new("RGBA", (round(w * scale), round(h * scale)), background)

    @property
    def size(self):
        return self.img.size

    def mask(self):
        return Mask(self.w, self.h, self.scale)

    def linear(self, p0, p1, stops):
        """A gradient paint for this canvas, points in frame pixels."""
        s = self.scale
        return linear(self.size, (p0[0] * s, p0[1] * s), (p1[0] * s, p1[1] * s), stops)

    def radial(self, centre, radii, stops):
        s = self.scale
        return radial(self.size, (centre[0] * s, centre[1] * s), (radii[0] * s, radii[1] * s), stops)

    def fill(self, mask, paint, opacity=1.0):
        """Composites a colour or a paint image over the canvas through the mask."""
        if isinstance(paint, tuple):
            layer = Image.new("RGBA", self.size, paint)
        else:
            layer = paint.copy()
        alpha = ImageChops.multiply(layer.getchannel("A"), mask.im)
        if opacity < 1.0:
            alpha = alpha.point(lambda v: round(v * opacity))
        layer.putalpha(alpha)
        self.img.alpha_composite(layer)
        return self

    def paint_all(self, paint, opacity=1.0):
        full = Mask(self.w, self.h, self.scale, Image.new("L", self.size, 255))
        return self.fill(full, paint, opacity)

    def glow(self, mask, colour, radius, opacity=1.0, dx=0.0, dy=0.0, spread=0.0):
        """A soft shadow or glow of the mask's shape, moved by (dx, dy) and grown by spread."""
        shape = mask.grown(spread) if spread > 0 else mask
        if dx or dy:
            moved = Mask(self.w, self.h, self.scale)
            moved.paste(shape, dx, dy)
            shape = moved
        return self.fill(shape.blurred(radius), colour, opacity)

    def paste(self, image, x, y):
        """Composites an RGBA image drawn at this canvas' scale, its corner at frame pixel (x, y)."""
        layer = Image.new("RGBA", self.size, (0, 0, 0, 0))
        layer.paste(image, (round(x * self.scale), round(y * self.scale)))
        self.img.alpha_composite(layer)
        return self

    def clip(self, mask):
        """Keeps only what lies inside the mask."""
        alpha = ImageChops.multiply(self.img.getchannel("A"), mask.im)
        self.img.putalpha(alpha)
        return self

    def downsampled(self):
        """The canvas at 1x, box-filtered (alpha is premultiplied by PIL while resizing)."""
        out = Canvas(self.w, self.h, 1)
        out.img = self.img if self.scale == 1 else self.img.resize((self.w, self.h), Image.BOX)
        return out

    def image(self):
        """The finished 1x frame."""
        return self.downsampled().img


def dither(img, sigma=1.2):
    """Adds faint luminance noise to an opaque RGB(A) image so that dark gradients do not band."""
    noise = Image.effect_noise(img.size, sigma)
    channels = list(img.split())
    for i in range(3):
        channels[i] = ImageChops.add(channels[i], noise, 1.0, -128)
    return Image.merge(img.mode, channels)


def smoothstep(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def rounded_rect_distance(px, py, x0, y0, x1, y1, r):
    """Signed distance from a point to a rounded rectangle (negative inside)."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    inside = min(max(qx, qy), 0.0)
    return outside + inside - r
