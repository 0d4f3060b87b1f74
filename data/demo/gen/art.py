"""Procedural poster art for the demo catalogue, drawn with PIL.

Every picture is drawn at SUPER times its final size and scaled down, which smooths the edges of
shapes and text. A picture depends only on its key (a text) and its size, so runs repeat exactly.
Scenes adapt their composition to the aspect: a tall strip, a portrait poster, a square, a banner.
"""
import colorsys
import math
import os
import random
from functools import lru_cache

from PIL import Image, ImageDraw, ImageFilter, ImageFont, ImageOps

SUPER = 2

_FONT_FILES = {
    "sans": "dejavu/DejaVuSans-Bold.ttf",
    "oblique": "dejavu/DejaVuSans-BoldOblique.ttf",
    "condensed": "dejavu/DejaVuSansCondensed-Bold.ttf",
    "condensed_oblique": "dejavu/DejaVuSansCondensed-BoldOblique.ttf",
    "serif": "dejavu/DejaVuSerif-Bold.ttf",
    "serif_italic": "dejavu/DejaVuSerif-BoldItalic.ttf",
    "serif_condensed": "dejavu/DejaVuSerifCondensed-Bold.ttf",
    "cjk": "droid/DroidSansFallbackFull.ttf",
}
_FONT_ROOTS = ["/usr/share/fonts/truetype", "/usr/local/share/fonts", "/usr/share/fonts"]


def font_path(name):
    """The file of one of the fonts the posters use (Debian's fonts-dejavu-core and
    fonts-droid-fallback)."""
    for root in _FONT_ROOTS:
        path = os.path.join(root, _FONT_FILES[name])
        if os.path.exists(path):
            return path
    raise SystemExit(f"font {_FONT_FILES[name]} not found; install fonts-dejavu-core and "
                     "fonts-droid-fallback (scripts/install-deps.sh)")


@lru_cache(maxsize=512)
def font(name, size):
    return ImageFont.truetype(font_path(name), max(6, int(size)))


# ---------------------------------------------------------------------------------------------
# Colours

def rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def shade(c, f):
    """Darker below 1, lighter above 1 (towards white)."""
    if f <= 1:
        return tuple(int(v * f) for v in c)
    return mix(c, (255, 255, 255), min(1.0, f - 1))


def hue_shift(c, degrees, sat=1.0):
    h, l, s = colorsys.rgb_to_hls(*(v / 255 for v in c))
    r, g, b = colorsys.hls_to_rgb((h + degrees / 360) % 1.0, l, max(0.0, min(1.0, s * sat)))
    return (int(r * 255), int(g * 255), int(b * 255))


def with_alpha(c, a):
    return (c[0], c[1], c[2], int(a))


# ---------------------------------------------------------------------------------------------
# Painting helpers

def gradient(w, h, stops, horizontal=False):
    """A linear gradient through (position 0..1, colour) stops."""
    n = 256
    strip = Image.new("RGB", (n, 1) if horizontal else (1, n))
    for i in range(n):
        t = i / (n - 1)
        for j in range(len(stops) - 1):
            p0, c0 = stops[j]
            p1, c1 = stops[j + 1]
            if t <= p1 or j == len(stops) - 2:
                u = 0 if p1 == p0 else max(0.0, min(1.0, (t - p0) / (p1 - p0)))
                colour = mix(c0, c1, u)
                break
        strip.putpixel((i, 0) if horizontal else (0, i), colour)
    return strip.resize((w, h), Image.BILINEAR)


@lru_cache(maxsize=1)
def _radial():
    return ImageOps.invert(Image.radial_gradient("L"))  # 255 at the centre, 0 at the rim


def glow(img, cx, cy, r, colour, strength=1.0, squash=1.0):
    """A soft round light, added over the picture."""
    r = int(max(2, r))
    ry = int(max(2, r * squash))
    mask = _radial().resize((2 * r, 2 * ry), Image.BILINEAR)
    if strength != 1.0:
        mask = mask.point(lambda v: int(min(255, v * strength)))
    layer = Image.new("RGB", mask.size, colour)
    img.paste(layer, (int(cx - r), int(cy - ry)), mask)


def overlay(img, paint, blur=0):
    """Draws translucent shapes: paint(draw) on an RGBA layer, optionally blurred, then blended."""
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    paint(ImageDraw.Draw(layer))
    if blur:
        layer = layer.filter(ImageFilter.GaussianBlur(blur))
    base = img.convert("RGBA")
    base.alpha_composite(layer)
    img.paste(base.convert("RGB"))


def vignette(img, strength=120):
    w, h = img.size
    mask = ImageOps.invert(_radial().resize((w, h), Image.BILINEAR))
    mask = mask.point(lambda v: int(max(0, v - 90) * strength / 165))
    img.paste((0, 0, 0), (0, 0), mask)


def ridge(rng, w, base, amp, rough=0.55, steps=7):
    """Heights of a mountain ridge by midpoint displacement, as (x, y) points across the width."""
    pts = [base + rng.uniform(-amp, amp), base + rng.uniform(-amp, amp)]
    a = amp
    for _ in range(steps):
        nxt = []
        for i in range(len(pts) - 1):
            nxt.append(pts[i])
            nxt.append((pts[i] + pts[i + 1]) / 2 + rng.uniform(-a, a))
        nxt.append(pts[-1])
        pts = nxt
        a *= rough
    n = len(pts) - 1
    return [(w * i / n, y) for i, y in enumerate(pts)]


def mountains(img, rng, layers, top, bottom, colours, amp):
    d = ImageDraw.Draw(img)
    w, h = img.size
    for i in range(layers):
        t = i / max(1, layers - 1)
        base = top + (bottom - top) * t
        pts = ridge(rng, w, base, amp * (1 - 0.4 * t))
        d.polygon([(0, h)] + pts + [(w, h)], fill=colours[i])


def stars(img, rng, count, region, colour=(255, 255, 255), size=2.0):
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = region
    for _ in range(count):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        r = size * rng.choice([0.5, 0.7, 0.7, 1, 1, 1.4, 2.2])
        c = mix(colour, (0, 0, 0), rng.uniform(0, 0.5))
        d.ellipse([x - r, y - r, x + r, y + r], fill=c)
    for _ in range(max(1, count // 40)):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        glow(img, x, y, size * 9, colour, 0.8)


def clouds(img, rng, count, region, colour, alpha=200, scale=1.0):
    x0, y0, x1, y1 = region
    w = img.size[0]

    def paint(d):
        for _ in range(count):
            cx, cy = rng.uniform(x0, x1), rng.uniform(y0, y1)
            s = w * 0.09 * scale * rng.uniform(0.7, 1.4)
            for _ in range(6):
                ox, oy = rng.uniform(-1.6, 1.6) * s, rng.uniform(-0.4, 0.3) * s
                r = s * rng.uniform(0.5, 0.9)
                d.ellipse([cx + ox - r, cy + oy - r * 0.8, cx + ox + r, cy + oy + r * 0.8],
                          fill=with_alpha(colour, alpha))
            d.rectangle([cx - 1.6 * s, cy, cx + 1.6 * s, cy + 0.35 * s], fill=with_alpha(colour, alpha))

    overlay(img, paint, blur=w * 0.004)


def limb(d, p0, p1, width, colour):
    d.line([p0, p1], fill=colour, width=int(width))
    r = width / 2
    for x, y in (p0, p1):
        d.ellipse([x - r, y - r, x + r, y + r], fill=colour)


def figure(d, x, feet, height, colour, pose, facing=1):
    """A simple human silhouette standing at (x, feet). pose: dict of angles in degrees."""
    u = height
    hip = (x, feet - 0.48 * u)
    neck = (x + facing * pose.get("lean", 0) * 0.01 * u, feet - 0.82 * u)
    lw = 0.085 * u

    def at(p, angle, length):
        a = math.radians(angle)
        return (p[0] + facing * math.sin(a) * length, p[1] + math.cos(a) * length)

    # legs
    for ang, knee_bend in ((pose.get("leg1", 18), pose.get("knee1", 0)),
                           (pose.get("leg2", -18), pose.get("knee2", 0))):
        knee = at(hip, ang, 0.25 * u)
        foot = at(knee, ang + knee_bend, 0.25 * u)
        limb(d, hip, knee, lw * 1.15, colour)
        limb(d, knee, foot, lw, colour)
    # torso
    d.polygon([(neck[0] - 0.09 * u, neck[1]), (neck[0] + 0.09 * u, neck[1]),
               (hip[0] + 0.07 * u, hip[1]), (hip[0] - 0.07 * u, hip[1])], fill=colour)
    limb(d, neck, hip, lw * 1.3, colour)
    # arms
    shoulder = (neck[0], neck[1] + 0.03 * u)
    hands = []
    for ang, elbow_bend in ((pose.get("arm1", 150), pose.get("elbow1", 20)),
                            (pose.get("arm2", -30), pose.get("elbow2", -10))):
        elbow = at(shoulder, 180 - ang, 0.17 * u)
        hand = at(elbow, 180 - ang - elbow_bend, 0.16 * u)
        limb(d, shoulder, elbow, lw * 0.9, colour)
        limb(d, elbow, hand, lw * 0.8, colour)
        hands.append(hand)
    # head
    hr = 0.075 * u
    hx, hy = neck[0] + facing * 0.01 * u, neck[1] - hr * 1.15
    d.ellipse([hx - hr, hy - hr, hx + hr, hy + hr], fill=colour)
    if pose.get("blade"):
        hx2, hy2 = hands[0]
        a = math.radians(pose["blade"])
        limb(d, (hx2, hy2), (hx2 + facing * math.sin(a) * 0.45 * u, hy2 - math.cos(a) * 0.45 * u),
             lw * 0.35, colour)
    if pose.get("cape"):
        d.polygon([(neck[0] - facing * 0.05 * u, neck[1]), (neck[0] - facing * 0.35 * u, feet - 0.15 * u),
                   (neck[0] - facing * 0.05 * u, feet - 0.25 * u)], fill=colour)


POSES = [
    dict(arm1=160, elbow1=10, arm2=-20, elbow2=-20, leg1=16, leg2=-14, blade=20, cape=True),
    dict(arm1=95, elbow1=-40, arm2=60, elbow2=60, leg1=35, knee1=-30, leg2=-30, knee2=20, lean=8),
    dict(arm1=130, elbow1=0, arm2=-40, elbow2=0, leg1=10, leg2=-10, blade=-35),
    dict(arm1=70, elbow1=80, arm2=80, elbow2=70, leg1=28, leg2=-22, knee2=25, lean=4),
    dict(arm1=20, elbow1=0, arm2=-20, elbow2=0, leg1=8, leg2=-8, cape=True),
]


# ---------------------------------------------------------------------------------------------
# Palettes: a scene picks one and shifts its hue a little, so that no two posters share colours.

PALETTES = {
    "city": [
        dict(sky=["#0b0630", "#3a0f5c", "#d9376e"], glow="#ff8fb1", far="#2b1146", near="#12061f",
             light="#ffd36e", neon=["#38f5ff", "#ff4fd8", "#fff35c"], title=("#ffffff", "#ffb3d9")),
        dict(sky=["#02111f", "#0a3a5a", "#ff9a3c"], glow="#ffcf7a", far="#123047", near="#061421",
             light="#ffe9a8", neon=["#ff5f3c", "#5cf2ff", "#ffe45c"], title=("#fff6d8", "#ffae5c")),
        dict(sky=["#120307", "#5c0b12", "#ff5b2e"], glow="#ffbf69", far="#3b0a10", near="#150306",
             light="#ffd9a0", neon=["#ff2e4d", "#ffd23f", "#7af7ff"], title=("#ffffff", "#ff9f80")),
    ],
    "island": [
        dict(sky=["#3fa7d6", "#9ad8f0", "#fde8b0"], sun="#fff4c2", sea=["#1e8fb8", "#0b4f73"],
             land="#2f7d4a", dark="#173f2b", sand="#f3d69a", title=("#fff7d6", "#ffcf5c")),
        dict(sky=["#2a1b4a", "#c4476b", "#ffb36b"], sun="#ffe0a3", sea=["#6b3a6e", "#1d1836"],
             land="#3b2a3f", dark="#1c1424", sand="#d59a74", title=("#ffffff", "#ffc38a")),
        dict(sky=["#0f5e6e", "#41b3a3", "#e8f7d4"], sun="#ffffff", sea=["#147a7a", "#08363f"],
             land="#3d6b2f", dark="#1d3a1a", sand="#efe0b0", title=("#ffffff", "#c8ff8a")),
    ],
    "blocks": [
        dict(sky=["#2b1055", "#7597de"], blocks=["#ff5e5b", "#ffd23f", "#3bceac", "#0ead69", "#5e60ce",
                                               "#f15bb5"], title=("#ffffff", "#fff07a")),
        dict(sky=["#ff9a8b", "#ff6a88", "#ff99ac"], blocks=["#fff275", "#6df1cc", "#5d5fef", "#ffffff",
                                                          "#ff3f8e", "#7bdff2"], title=("#ffffff", "#fff3b0")),
        dict(sky=["#0f2027", "#2c5364"], blocks=["#00f5d4", "#00bbf9", "#fee440", "#f15bb5", "#9b5de5",
                                               "#ff8500"], title=("#e8fffb", "#7af7e8")),
    ],
    "road": [
        dict(sky=["#0d0221", "#541388", "#ff4f79"], sun=["#ffdc5e", "#ff4f79"], mount="#2e0f4f",
             ground="#0d0221", grid="#ff4fd8", car="#0a0014", light="#ff2e2e", title=("#ffffff", "#5cf2ff")),
        dict(sky=["#1a2a6c", "#b21f1f", "#fdbb2d"], sun=["#fff2b0", "#ff7b2d"], mount="#3b1a3f",
             ground="#2a1530", grid="#fdbb2d", car="#120810", light="#ff3b1f", title=("#fff3d1", "#ffb347")),
        dict(sky=["#041c32", "#04293a", "#3fc1c9"], sun=["#e0fbfc", "#3fc1c9"], mount="#06324a",
             ground="#021322", grid="#3fc1c9", car="#010a12", light="#ff3860", title=("#ffffff", "#9ff7ff")),
    ],
    "stadium": [
        dict(sky=["#020b24", "#0b2a66", "#1d5fb8"], field=["#2e9e4b", "#146b2e"], light="#fdfbe3",
             accent="#ffcc33", title=("#ffffff", "#ffe27a")),
        dict(sky=["#240b36", "#c31432"], field=["#d36b2e", "#8a3a14"], light="#fff1d6",
             accent="#ffffff", title=("#ffffff", "#ffd0a0")),
        dict(sky=["#5ab7f2", "#c9ecff"], field=["#3cb5a8", "#1d7a72"], light="#ffffff",
             accent="#ff6f3c", title=("#ffffff", "#fff1a8")),
    ],
    "space": [
        dict(sky=["#010109", "#0a0f3c", "#1a0f4a"], nebula=["#5b2bff", "#ff2bd6", "#2bd6ff"],
             planet=["#ff9f43", "#7a2e0e"], ship="#dfe7ff", engine="#58e8ff", title=("#ffffff", "#8fe9ff")),
        dict(sky=["#000000", "#0b1d26", "#06343a"], nebula=["#00d1a0", "#0077ff", "#a5ff3c"],
             planet=["#8fd3fe", "#1b3f73"], ship="#f2f2f2", engine="#ffb347", title=("#ffffff", "#b6ffda")),
        dict(sky=["#0a0000", "#2a0612", "#4a0b1f"], nebula=["#ff3c3c", "#ff9b3c", "#b13cff"],
             planet=["#ffd1a3", "#6b3a1e"], ship="#ffe9e0", engine="#ff5c8a", title=("#ffffff", "#ffb08a")),
    ],
    "burst": [
        dict(rays=["#b3001b", "#ff3d00"], core="#fff1a8", ground="#1b0005", fig="#0e0003",
             spark="#ffdd55", title=("#ffffff", "#ffe066")),
        dict(rays=["#1c0f5a", "#4a2ccf"], core="#c6f6ff", ground="#07021d", fig="#050114",
             spark="#7df9ff", title=("#ffffff", "#9ef0ff")),
        dict(rays=["#0c3b1f", "#ffb400"], core="#fff6d5", ground="#071a0e", fig="#030b06",
             spark="#ffe98a", title=("#ffffff", "#ffd45c")),
    ],
    "fantasy": [
        dict(sky=["#0b1030", "#2b3a7a", "#c58fd1"], moon="#fff8e0",
             mount=["#4a4f8f", "#33366b", "#202247", "#110f26"], light="#ffd27a", title=("#fff7e0", "#ffd27a")),
        dict(sky=["#1e0f1c", "#7a2e3a", "#f4a259"], moon="#fff1c9",
             mount=["#8a4a4a", "#5e2f36", "#3a1a24", "#1a0a10"], light="#ffe28a", title=("#fff4dc", "#ffb35c")),
        dict(sky=["#062a2e", "#137a7f", "#b8f2e6"], moon="#ffffff",
             mount=["#2d6e73", "#1c4f55", "#123539", "#071c1f"], light="#fff2a8", title=("#ffffff", "#b8f2e6")),
    ],
    "map": [
        dict(sea=["#c9a66b", "#8c6a3b"], land=["#e8d3a2", "#d8bd80"], ink="#4a2f14", accent="#b3261e",
             title=("#fff3d6", "#ffd27a"), parchment=True),
        dict(sea=["#0e2f4f", "#061a2e"], land=["#2f6e5b", "#23564a"], ink="#b8e0ff", accent="#ffcc4d",
             title=("#ffffff", "#ffe08a"), parchment=False),
        dict(sea=["#3b1f2b", "#1c0f17"], land=["#7a4e3a", "#5e3a2c"], ink="#ffd9b0", accent="#ff5c4d",
             title=("#fff0e0", "#ffb38a"), parchment=False),
    ],
    "hills": [
        dict(sky=["#6ec6ff", "#c9f0ff"], hills=["#8fdc5a", "#5cbf3a", "#3a9a2a"], brick="#d9742b",
             coin="#ffd23f", hero="#ff4d6d", title=("#ffffff", "#fff07a")),
        dict(sky=["#ffb6c1", "#ffe4ec"], hills=["#c38fff", "#9c6bff", "#7447d9"], brick="#ff8a5c",
             coin="#fff275", hero="#2ec4b6", title=("#ffffff", "#fff6a8")),
        dict(sky=["#ffd57a", "#fff4d6"], hills=["#ff9f5c", "#e8743b", "#b8512a"], brick="#7a4bd9",
             coin="#fffbe0", hero="#3a86ff", title=("#ffffff", "#ffe9c2")),
    ],
    "waves": [
        dict(sky=["#0b0014", "#2a004f", "#120024"], bars=["#ff00c8", "#7a00ff", "#00e0ff"], ring="#ff6ad5",
             title=("#ffffff", "#ffa8f0")),
        dict(sky=["#001219", "#003b46", "#07575b"], bars=["#94d2bd", "#e9d8a6", "#ee9b00"], ring="#e9d8a6",
             title=("#ffffff", "#ffe6a8")),
        dict(sky=["#1a0500", "#4a1200", "#1a0500"], bars=["#ff9e00", "#ff5400", "#ffd000"], ring="#ffd000",
             title=("#fff5e0", "#ffc46b")),
    ],
    "bubbles": [
        dict(sky=["#a1ffce", "#faffd1"], bubbles=["#ff8fab", "#ffc3a0", "#8fd3ff", "#c3a0ff"], face="#ffb347",
             dark="#5a3a22", title=("#ffffff", "#ffe1f0")),
        dict(sky=["#fbc2eb", "#a6c1ee"], bubbles=["#ffffff", "#ffd6e8", "#c7f9ff", "#fff3b0"], face="#ffffff",
             dark="#3a3a5a", title=("#ffffff", "#fff3b0")),
        dict(sky=["#ffe29f", "#ffa99f"], bubbles=["#ffffff", "#ff6f91", "#ffc75f", "#845ec2"], face="#9ad0ff",
             dark="#2f2f4f", title=("#ffffff", "#ffeaa8")),
    ],
    "cards": [
        dict(felt=["#0f5132", "#073021"], card="#fdfbf3", suits=["#c0392b", "#1b1b1b"], accent="#f1c40f",
             title=("#fffbe6", "#f1c40f")),
        dict(felt=["#5a0f1e", "#2a050d"], card="#fff8ee", suits=["#b3001b", "#2a2a2a"], accent="#ffd166",
             title=("#ffffff", "#ffd166")),
        dict(felt=["#0d2b52", "#05142a"], card="#f5f8ff", suits=["#d7263d", "#0b1f3a"], accent="#5ce1e6",
             title=("#ffffff", "#a8f4ff")),
    ],
    "topic": [
        dict(sky=["#1b1464", "#6a0572", "#ff6f59"], title=("#ffffff", "#ffe08a")),
        dict(sky=["#003049", "#00798c", "#edae49"], title=("#ffffff", "#fff1c2")),
        dict(sky=["#2d0320", "#8e0e4c", "#ff9e7a"], title=("#ffffff", "#ffd6c2")),
        dict(sky=["#06121f", "#15506b", "#5ce1e6"], title=("#ffffff", "#c8fbff")),
        dict(sky=["#1a1a1a", "#5c3d2e", "#e0a96d"], title=("#fff8ec", "#ffd69c")),
        dict(sky=["#10002b", "#3c096c", "#9d4edd"], title=("#ffffff", "#e0c3fc")),
    ],
}


def palette(scene, rng):
    """A palette of the scene, hue-shifted a little, with every colour as an RGB tuple."""
    base = rng.choice(PALETTES[scene])
    shift = rng.uniform(-16, 16)

    def conv(v):
        if isinstance(v, str):
            return hue_shift(rgb(v), shift)
        if isinstance(v, (list, tuple)):
            return [conv(x) for x in v]
        return v

    return {k: conv(v) for k, v in base.items()}


# ---------------------------------------------------------------------------------------------
# Scenes. Each draws the whole background of a w x h picture and returns where the title
# should go: "top", "middle" or "low".

def scene_city(img, rng, p):
    other = variant(rng, city_street)
    if other:
        return other(img, rng, p)
    w, h = img.size
    s = min(w, h)
    img.paste(gradient(w, h, [(0, p["sky"][0]), (0.55, p["sky"][1]), (1, p["sky"][2])]))
    stars(img, rng, int(w * h / 9000), (0, 0, w, h * 0.45), size=s * 0.003)
    glow(img, w * rng.uniform(0.25, 0.75), h * rng.uniform(0.3, 0.5), s * 0.45, p["glow"], 0.9)
    d = ImageDraw.Draw(img)
    mr = s * rng.uniform(0.12, 0.2)
    mx, my = w * rng.uniform(0.2, 0.8), h * rng.uniform(0.22, 0.4)
    d.ellipse([mx - mr, my - mr, mx + mr, my + mr], fill=shade(p["glow"], 1.4))
    horizon = h * rng.uniform(0.58, 0.7)
    for layer, colour in enumerate((p["far"], p["near"])):
        x = -rng.uniform(0, s * 0.1)
        while x < w:
            bw = s * rng.uniform(0.08, 0.2) * (1 + layer * 0.3)
            bh = h * rng.uniform(0.12, 0.38) * (1 if layer else 1.2)
            top = horizon - bh + layer * h * 0.08
            d.rectangle([x, top, x + bw, h], fill=colour)
            if rng.random() < 0.3:
                d.polygon([(x, top), (x + bw / 2, top - bw * 0.5), (x + bw, top)], fill=colour)
            if rng.random() < 0.25:
                d.rectangle([x + bw * 0.45, top - bh * 0.25, x + bw * 0.55, top], fill=colour)
            if layer == 1:
                cols, rows = max(2, int(bw / (s * 0.03))), max(3, int(bh / (s * 0.035)))
                for cx in range(cols):
                    for cy in range(rows):
                        if rng.random() < 0.35:
                            wx = x + bw * (cx + 0.3) / cols
                            wy = top + (cy + 0.4) * (h - top) / (rows + 4)
                            d.rectangle([wx, wy, wx + bw * 0.4 / cols, wy + s * 0.012], fill=p["light"])
                if rng.random() < 0.5:
                    neon = rng.choice(p["neon"])
                    ny = top + (h - top) * rng.uniform(0.1, 0.3)
                    d.rectangle([x + bw * 0.15, ny, x + bw * 0.85, ny + s * 0.025], fill=neon)
                    glow(img, x + bw / 2, ny, bw * 0.7, neon, 0.5, 0.4)
            x += bw + s * rng.uniform(0.0, 0.03)
    # a hero on the nearest roof line
    fx = w * rng.uniform(0.3, 0.7)
    fh = min(h * 0.42, w * 0.8)
    figure(d, fx, h * 0.97, fh, shade(p["near"], 0.6), rng.choice(POSES), rng.choice([-1, 1]))
    # rain
    if rng.random() < 0.5:
        def rain(dd):
            for _ in range(int(w * h / 2500)):
                x0, y0 = rng.uniform(0, w), rng.uniform(0, h)
                dd.line([x0, y0, x0 - s * 0.02, y0 + s * 0.07], fill=(200, 220, 255, 70), width=max(1, int(s * 0.002)))
        overlay(img, rain)
    return "top"


def scene_island(img, rng, p):
    w, h = img.size
    s = min(w, h)
    horizon = h * rng.uniform(0.52, 0.62)
    img.paste(gradient(w, int(horizon) + 1, [(0, p["sky"][0]), (0.6, p["sky"][1]), (1, p["sky"][2])]), (0, 0))
    sx = w * rng.uniform(0.2, 0.8)
    glow(img, sx, horizon - h * 0.08, s * 0.5, p["sun"], 0.9)
    d = ImageDraw.Draw(img)
    sr = s * 0.11
    d.ellipse([sx - sr, horizon - h * 0.08 - sr, sx + sr, horizon - h * 0.08 + sr], fill=p["sun"])
    clouds(img, rng, 3, (0, h * 0.08, w, horizon * 0.6), (255, 255, 255), 150, 0.8)
    img.paste(gradient(w, h - int(horizon), [(0, p["sea"][0]), (1, p["sea"][1])]), (0, int(horizon)))
    d = ImageDraw.Draw(img)
    # sun glitter and waves
    for i in range(int(h * 0.02)):
        y = horizon + (h - horizon) * (i / (h * 0.02)) ** 1.6
        half = s * (0.02 + 0.25 * (y - horizon) / h)
        d.line([sx - half * rng.uniform(0.3, 1), y, sx + half * rng.uniform(0.3, 1), y],
               fill=shade(p["sun"], 0.9), width=max(1, int(s * 0.004)))
    # the island
    iw = w * rng.uniform(0.55, 0.9)
    ix = w * rng.uniform(0.1, 0.9)
    top = horizon - s * rng.uniform(0.08, 0.16)
    d.ellipse([ix - iw / 2, top, ix + iw / 2, horizon + s * 0.08], fill=p["land"])
    d.ellipse([ix - iw * 0.55, horizon - s * 0.015, ix + iw * 0.55, horizon + s * 0.05], fill=p["sand"])
    d.rectangle([0, horizon + s * 0.018, w, horizon + s * 0.06], fill=p["sea"][0])
    # temple or palms
    if rng.random() < 0.5:
        tw = iw * 0.3
        for step in range(5):
            sw = tw * (1 - step * 0.18)
            y = top + s * 0.03 - step * s * 0.035
            d.rectangle([ix - sw / 2, y, ix + sw / 2, y + s * 0.04], fill=p["dark"])
        d.rectangle([ix - tw * 0.08, top - s * 0.16, ix + tw * 0.08, top - s * 0.1], fill=p["dark"])
    for _ in range(rng.randint(2, 4)):
        px = ix + rng.uniform(-iw * 0.4, iw * 0.4)
        ph = s * rng.uniform(0.22, 0.36)
        lean = rng.uniform(-0.25, 0.25) * ph
        base = (px, top + s * 0.06)
        tip = (px + lean, base[1] - ph)
        d.line([base, ((base[0] + tip[0]) / 2 + lean * 0.3, (base[1] + tip[1]) / 2), tip],
               fill=p["dark"], width=int(s * 0.018), joint="curve")
        for k in range(7):
            a = math.radians(-90 + (k - 3) * 38 + rng.uniform(-8, 8))
            ln = ph * rng.uniform(0.35, 0.5)
            end = (tip[0] + math.cos(a) * ln, tip[1] + math.sin(a) * ln * 0.7 + ln * 0.25)
            mid = ((tip[0] + end[0]) / 2, (tip[1] + end[1]) / 2 - ln * 0.12)
            d.polygon([tip, mid, end, (mid[0], mid[1] + ln * 0.1)], fill=p["dark"])
    # a ship and birds
    if rng.random() < 0.6:
        bx, by = w * rng.uniform(0.1, 0.9), horizon + (h - horizon) * rng.uniform(0.15, 0.4)
        bs = s * 0.08
        d.polygon([(bx - bs, by), (bx + bs, by), (bx + bs * 0.7, by + bs * 0.3), (bx - bs * 0.7, by + bs * 0.3)],
                  fill=p["dark"])
        d.line([bx, by, bx, by - bs * 1.6], fill=p["dark"], width=max(1, int(s * 0.006)))
        d.polygon([(bx + bs * 0.05, by - bs * 1.5), (bx + bs * 0.8, by - bs * 0.2), (bx + bs * 0.05, by - bs * 0.2)],
                  fill=shade(p["sand"], 1.2))
    for _ in range(rng.randint(3, 6)):
        bx, by = rng.uniform(0, w), rng.uniform(h * 0.1, horizon * 0.7)
        bs = s * rng.uniform(0.015, 0.03)
        d.line([(bx - bs, by - bs * 0.4), (bx, by), (bx + bs, by - bs * 0.4)], fill=p["dark"],
               width=max(1, int(s * 0.005)), joint="curve")
    return rng.choice(["top", "top", "low"])


def bevel_block(d, x, y, size, colour):
    r = size * 0.18
    d.rounded_rectangle([x, y, x + size, y + size], r, fill=shade(colour, 0.7))
    d.rounded_rectangle([x, y, x + size * 0.94, y + size * 0.94], r, fill=colour)
    d.rounded_rectangle([x + size * 0.14, y + size * 0.12, x + size * 0.55, y + size * 0.28], r * 0.5,
                        fill=shade(colour, 1.45))


TETROMINOES = [
    [(0, 0), (1, 0), (2, 0), (3, 0)], [(0, 0), (1, 0), (0, 1), (1, 1)], [(0, 0), (1, 0), (2, 0), (1, 1)],
    [(0, 0), (0, 1), (0, 2), (1, 2)], [(1, 0), (2, 0), (0, 1), (1, 1)], [(0, 0), (1, 0), (1, 1), (2, 1)],
]


def scene_blocks(img, rng, p):
    w, h = img.size
    s = min(w, h)
    img.paste(gradient(w, h, [(i / (len(p["sky"]) - 1), c) for i, c in enumerate(p["sky"])]))
    d = ImageDraw.Draw(img)
    cell = s * rng.uniform(0.09, 0.13)
    # faint grid
    overlay(img, lambda dd: [dd.line([x * cell, 0, x * cell, h], fill=(255, 255, 255, 28), width=2)
                             for x in range(int(w / cell) + 1)] +
            [dd.line([0, y * cell, w, y * cell], fill=(255, 255, 255, 28), width=2) for y in range(int(h / cell) + 1)])
    d = ImageDraw.Draw(img)
    # a stack at the bottom
    cols = int(w / cell) + 1
    heights = [rng.randint(1, 4) for _ in range(cols)]
    for cx in range(cols):
        for cy in range(heights[cx]):
            bevel_block(d, cx * cell, h - (cy + 1) * cell, cell, rng.choice(p["blocks"]))
    # falling pieces
    for _ in range(rng.randint(3, 6)):
        shape = rng.choice(TETROMINOES)
        colour = rng.choice(p["blocks"])
        big = cell * rng.uniform(1.0, 1.6)
        ox, oy = rng.uniform(-big, w - big * 2), rng.uniform(h * 0.05, h * 0.7)
        rot = rng.choice([0, 1])
        for bx, by in shape:
            if rot:
                bx, by = by, bx
            bevel_block(d, ox + bx * big, oy + by * big, big, colour)
    # sparkles
    for _ in range(rng.randint(6, 14)):
        x, y = rng.uniform(0, w), rng.uniform(0, h * 0.8)
        r = s * rng.uniform(0.01, 0.025)
        d.polygon([(x, y - r * 2), (x + r * 0.4, y - r * 0.4), (x + r * 2, y), (x + r * 0.4, y + r * 0.4),
                   (x, y + r * 2), (x - r * 0.4, y + r * 0.4), (x - r * 2, y), (x - r * 0.4, y - r * 0.4)],
                  fill=(255, 255, 255))
    return "middle"


def car_back(d, cx, base, cw, colour, light):
    ch = cw * 0.42
    d.rounded_rectangle([cx - cw / 2, base - ch * 0.62, cx + cw / 2, base], cw * 0.08, fill=colour)
    d.polygon([(cx - cw * 0.36, base - ch * 0.6), (cx + cw * 0.36, base - ch * 0.6),
               (cx + cw * 0.26, base - ch), (cx - cw * 0.26, base - ch)], fill=colour)
    d.polygon([(cx - cw * 0.3, base - ch * 0.64), (cx + cw * 0.3, base - ch * 0.64),
               (cx + cw * 0.23, base - ch * 0.94), (cx - cw * 0.23, base - ch * 0.94)], fill=shade(light, 0.25))
    for sx in (-1, 1):
        d.rectangle([cx + sx * cw * 0.42 - cw * 0.08, base - ch * 0.45, cx + sx * cw * 0.42 + cw * 0.08,
                     base - ch * 0.33], fill=light)
        d.rectangle([cx + sx * cw * 0.38 - cw * 0.07, base - ch * 0.02, cx + sx * cw * 0.38 + cw * 0.07,
                     base + ch * 0.12], fill=colour)
    d.rectangle([cx - cw * 0.5, base - ch * 0.78, cx + cw * 0.5, base - ch * 0.72], fill=colour)


def scene_road(img, rng, p):
    other = variant(rng, road_canyon)
    if other:
        return other(img, rng, p)
    w, h = img.size
    s = min(w, h)
    horizon = h * rng.uniform(0.5, 0.6)
    img.paste(gradient(w, int(horizon) + 1, [(0, p["sky"][0]), (0.55, p["sky"][1]), (1, p["sky"][2])]), (0, 0))
    stars(img, rng, int(w * h / 14000), (0, 0, w, horizon * 0.5), size=s * 0.003)
    # striped sun
    sr = s * rng.uniform(0.26, 0.36)
    sx, sy = w * rng.uniform(0.35, 0.65), horizon - sr * 0.35
    glow(img, sx, sy, sr * 1.9, p["sun"][1], 0.6)
    sun = gradient(int(2 * sr), int(2 * sr), [(0, p["sun"][0]), (1, p["sun"][1])])
    mask = Image.new("L", sun.size, 0)
    md = ImageDraw.Draw(mask)
    md.ellipse([0, 0, 2 * sr - 1, 2 * sr - 1], fill=255)
    for i in range(6):
        y = sr * (1.0 + i * 0.17)
        md.rectangle([0, y, 2 * sr, y + sr * 0.035 * (i + 1)], fill=0)
    img.paste(sun, (int(sx - sr), int(sy - sr)), mask)
    mountains(img, rng, 2, horizon - s * 0.1, horizon - s * 0.03,
              [shade(p["mount"], 1.15), p["mount"]], s * 0.07)
    d = ImageDraw.Draw(img)
    d.rectangle([0, horizon, w, h], fill=p["ground"])
    vx = w / 2 + rng.uniform(-0.1, 0.1) * w
    # perspective grid
    for i in range(-14, 15):
        d.line([vx + i * s * 0.02, horizon, vx + i * w * 0.35, h], fill=p["grid"], width=max(1, int(s * 0.004)))
    y, step = horizon, s * 0.012
    while y < h:
        d.line([0, y, w, y], fill=p["grid"], width=max(1, int(s * 0.004)))
        step *= 1.35
        y += step
    # the road
    rw = w * 0.9
    d.polygon([(vx - s * 0.01, horizon), (vx + s * 0.01, horizon), (w / 2 + rw / 2, h), (w / 2 - rw / 2, h)],
              fill=shade(p["ground"], 0.6))
    for i in range(8):
        t0, t1 = (i / 8) ** 2, ((i + 0.5) / 8) ** 2
        y0, y1 = horizon + (h - horizon) * t0, horizon + (h - horizon) * t1
        x0, x1 = vx + (w / 2 - vx) * t0, vx + (w / 2 - vx) * t1
        d.polygon([(x0 - s * 0.003 * (1 + 12 * t0), y0), (x0 + s * 0.003 * (1 + 12 * t0), y0),
                   (x1 + s * 0.003 * (1 + 12 * t1), y1), (x1 - s * 0.003 * (1 + 12 * t1), y1)], fill=p["grid"])
    # speed lines
    def lines(dd):
        for _ in range(24):
            y0 = rng.uniform(horizon, h)
            x0 = rng.choice([rng.uniform(0, w * 0.2), rng.uniform(w * 0.8, w)])
            dd.line([x0, y0, x0 + (x0 - vx) * 0.3, y0 + (y0 - horizon) * 0.3], fill=(255, 255, 255, 90),
                    width=max(1, int(s * 0.004)))
    overlay(img, lines)
    d = ImageDraw.Draw(img)
    cw = min(w * 0.55, s * 0.6)
    cx = w / 2 + rng.uniform(-0.08, 0.08) * w
    car_back(d, cx, h * 0.9, cw, p["car"], p["light"])
    for sx_ in (-1, 1):
        glow(img, cx + sx_ * cw * 0.42, h * 0.9 - cw * 0.42 * 0.39, cw * 0.2, p["light"], 0.7, 0.5)
    return "top"


def scene_stadium(img, rng, p):
    other = variant(rng, stadium_trophy)
    if other:
        return other(img, rng, p)
    w, h = img.size
    s = min(w, h)
    horizon = h * rng.uniform(0.45, 0.55)
    img.paste(gradient(w, h, [(i / (len(p["sky"]) - 1), c) for i, c in enumerate(p["sky"])]))
    d = ImageDraw.Draw(img)
    # stands with crowd dots
    d.rectangle([0, horizon - s * 0.18, w, horizon], fill=shade(p["sky"][0], 0.7))
    for _ in range(int(w * s * 0.18 / (s * s * 0.0006))):
        x, y = rng.uniform(0, w), rng.uniform(horizon - s * 0.17, horizon - s * 0.01)
        r = s * 0.006
        d.ellipse([x - r, y - r, x + r, y + r], fill=shade(rng.choice([p["accent"], p["light"], p["sky"][-1]]), 0.55))
    # floodlights and their beams
    for lx in (w * 0.12, w * 0.88):
        ly = horizon - s * 0.42
        d.rectangle([lx - s * 0.004, ly, lx + s * 0.004, horizon - s * 0.18], fill=shade(p["sky"][0], 0.5))
        d.rectangle([lx - s * 0.05, ly - s * 0.03, lx + s * 0.05, ly], fill=p["light"])
        def beam(dd, lx=lx, ly=ly):
            dd.polygon([(lx - s * 0.04, ly), (lx + s * 0.04, ly), (w / 2 + (lx - w / 2) * 0.1 + s * 0.3, h),
                        (w / 2 + (lx - w / 2) * 0.1 - s * 0.3, h)], fill=with_alpha(p["light"], 40))
        overlay(img, beam, blur=s * 0.02)
        glow(img, lx, ly - s * 0.015, s * 0.16, p["light"], 1.0)
    d = ImageDraw.Draw(img)
    # the field in perspective stripes
    img.paste(gradient(w, h - int(horizon), [(0, p["field"][1]), (1, p["field"][0])]), (0, int(horizon)))
    d = ImageDraw.Draw(img)
    for i in range(10):
        t0, t1 = i / 10, (i + 0.5) / 10
        y0, y1 = horizon + (h - horizon) * t0 ** 1.5, horizon + (h - horizon) * t1 ** 1.5
        d.rectangle([0, y0, w, y1], fill=shade(p["field"][1], 1.08))
    d.line([0, horizon + (h - horizon) * 0.3, w, horizon + (h - horizon) * 0.3], fill=(240, 240, 240),
           width=max(1, int(s * 0.006)))
    d.ellipse([w / 2 - s * 0.3, horizon + (h - horizon) * 0.12, w / 2 + s * 0.3, horizon + (h - horizon) * 0.5],
              outline=(240, 240, 240), width=max(1, int(s * 0.006)))
    # the ball with a motion trail
    br = s * rng.uniform(0.13, 0.19)
    bx, by = w * rng.uniform(0.3, 0.7), horizon + (h - horizon) * rng.uniform(0.45, 0.6)
    def trail(dd):
        for i in range(6):
            dx = -(i + 1) * br * 0.5
            dd.ellipse([bx + dx - br * (1 - i * 0.12), by - br * (1 - i * 0.12) - i * br * 0.12,
                        bx + dx + br * (1 - i * 0.12), by + br * (1 - i * 0.12) - i * br * 0.12],
                       fill=with_alpha(p["light"], 60 - i * 9))
    overlay(img, trail)
    d = ImageDraw.Draw(img)
    kind = rng.choice(["star", "stripe", "seam"])
    d.ellipse([bx - br, by - br, bx + br, by + br], fill=(250, 250, 250))
    if kind == "star":
        for k in range(5):
            a = math.radians(k * 72 + 18)
            cx, cy = bx + math.cos(a) * br * 0.62, by + math.sin(a) * br * 0.62
            pts = [(cx + math.cos(math.radians(j * 72 - 90)) * br * 0.26, cy + math.sin(math.radians(j * 72 - 90)) * br * 0.26) for j in range(5)]
            d.polygon(pts, fill=(30, 30, 30))
        pts = [(bx + math.cos(math.radians(j * 72 - 90)) * br * 0.3, by + math.sin(math.radians(j * 72 - 90)) * br * 0.3) for j in range(5)]
        d.polygon(pts, fill=(30, 30, 30))
    elif kind == "stripe":
        d.arc([bx - br * 1.6, by - br, bx + br * 0.4, by + br], -60, 60, fill=p["accent"], width=int(br * 0.12))
        d.arc([bx - br * 0.4, by - br, bx + br * 1.6, by + br], 120, 240, fill=p["accent"], width=int(br * 0.12))
        d.line([bx - br, by, bx + br, by], fill=p["accent"], width=int(br * 0.1))
    else:
        seam = shade(p["field"][1], 0.7)
        d.arc([bx - br * 0.8, by - br * 0.8, bx + br * 0.8, by + br * 0.8], 200, 340, fill=seam, width=int(br * 0.07))
        d.arc([bx - br * 0.8, by - br * 0.6, bx + br * 0.8, by + br * 1.0], 20, 160, fill=seam, width=int(br * 0.07))
    overlay(img, lambda dd: dd.ellipse([bx - br * 0.55, by - br * 0.75, bx, by - br * 0.35], fill=(255, 255, 255, 110)),
            blur=br * 0.1)
    return "top"


def ship(d, cx, cy, size, colour, facing_up=True):
    k = -1 if facing_up else 1
    pts = [(cx, cy + k * size), (cx + size * 0.18, cy + k * size * 0.2), (cx + size * 0.75, cy - k * size * 0.35),
           (cx + size * 0.7, cy - k * size * 0.55), (cx + size * 0.2, cy - k * size * 0.4),
           (cx + size * 0.12, cy - k * size * 0.6), (cx - size * 0.12, cy - k * size * 0.6),
           (cx - size * 0.2, cy - k * size * 0.4), (cx - size * 0.7, cy - k * size * 0.55),
           (cx - size * 0.75, cy - k * size * 0.35), (cx - size * 0.18, cy + k * size * 0.2)]
    d.polygon(pts, fill=colour)
    d.polygon([(cx, cy + k * size * 0.7), (cx + size * 0.08, cy + k * size * 0.25), (cx - size * 0.08, cy + k * size * 0.25)],
              fill=shade(colour, 0.45))


def scene_space(img, rng, p):
    other = variant(rng, space_mothership, space_asteroids)
    if other:
        return other(img, rng, p)
    w, h = img.size
    s = min(w, h)
    img.paste(gradient(w, h, [(0, p["sky"][0]), (0.6, p["sky"][1]), (1, p["sky"][2])]))
    for _ in range(rng.randint(3, 5)):
        glow(img, rng.uniform(0, w), rng.uniform(0, h), s * rng.uniform(0.3, 0.6), rng.choice(p["nebula"]),
             rng.uniform(0.25, 0.5), rng.uniform(0.5, 1.2))
    stars(img, rng, int(w * h / 2500), (0, 0, w, h), size=s * 0.0035)
    d = ImageDraw.Draw(img)
    # planet with shading and a ring
    pr = s * rng.uniform(0.25, 0.42)
    px, py = rng.choice([w * 0.15, w * 0.85]), h * rng.uniform(0.55, 0.8)
    body = gradient(int(2 * pr), int(2 * pr), [(0, shade(p["planet"][0], 1.2)), (0.5, p["planet"][0]), (1, p["planet"][1])])
    bands = ImageDraw.Draw(body)
    for i in range(6):
        y = rng.uniform(0, 2 * pr)
        bands.rectangle([0, y, 2 * pr, y + pr * rng.uniform(0.03, 0.1)], fill=shade(p["planet"][0], rng.uniform(0.75, 1.1)))
    mask = Image.new("L", body.size, 0)
    ImageDraw.Draw(mask).ellipse([0, 0, 2 * pr - 1, 2 * pr - 1], fill=255)
    shadow = Image.new("L", body.size, 0)
    ImageDraw.Draw(shadow).ellipse([pr * 0.5, pr * 0.3, 2.6 * pr, 2.4 * pr], fill=150)
    shadow = shadow.filter(ImageFilter.GaussianBlur(pr * 0.2))
    body.paste((0, 0, 0), (0, 0), shadow)
    glow(img, px, py, pr * 1.35, shade(p["planet"][0], 1.1), 0.5)
    img.paste(body, (int(px - pr), int(py - pr)), mask)
    d = ImageDraw.Draw(img)
    if rng.random() < 0.6:
        d.ellipse([px - pr * 1.8, py - pr * 0.35, px + pr * 1.8, py + pr * 0.35], outline=shade(p["planet"][0], 1.3),
                  width=int(pr * 0.06))
    # fighters in formation with engine glows and lasers
    lead = s * rng.uniform(0.16, 0.24)
    lx, ly = w * rng.uniform(0.35, 0.65), h * rng.uniform(0.5, 0.68)
    wing = [(0, 0, 1.0), (-1.3, 0.9, 0.55), (1.3, 0.9, 0.55)] + ([(-2.3, 1.7, 0.4), (2.3, 1.7, 0.4)] if w > h * 0.8 else [])
    for ox, oy, k in wing:
        cx, cy = lx + ox * lead, ly + oy * lead
        glow(img, cx, cy + lead * k * 0.65, lead * k * 0.5, p["engine"], 1.0, 1.4)
    d = ImageDraw.Draw(img)
    for ox, oy, k in wing:
        cx, cy = lx + ox * lead, ly + oy * lead
        ship(d, cx, cy, lead * k, p["ship"])
        if rng.random() < 0.7:
            d.line([cx, cy - lead * k * 1.2, cx, cy - lead * k * 1.2 - s * 0.25], fill=p["engine"],
                   width=max(2, int(s * 0.008)))
    # enemies far above
    for _ in range(rng.randint(2, 5)):
        ship(d, rng.uniform(0.1, 0.9) * w, rng.uniform(0.12, 0.35) * h, s * 0.05, shade(p["nebula"][0], 0.8), False)
    return "top"


def scene_burst(img, rng, p):
    other = variant(rng, burst_kick)
    if other:
        return other(img, rng, p)
    w, h = img.size
    s = min(w, h)
    cx, cy = w / 2, h * rng.uniform(0.42, 0.55)
    img.paste(p["rays"][0], [0, 0, w, h])
    d = ImageDraw.Draw(img)
    n = rng.choice([16, 20, 24])
    off = rng.uniform(0, 360)
    far = max(w, h) * 1.5
    for i in range(n):
        if i % 2:
            continue
        a0, a1 = math.radians(off + i * 360 / n), math.radians(off + (i + 1) * 360 / n)
        d.polygon([(cx, cy), (cx + math.cos(a0) * far, cy + math.sin(a0) * far),
                   (cx + math.cos(a1) * far, cy + math.sin(a1) * far)], fill=p["rays"][1])
    glow(img, cx, cy, s * 0.7, p["core"], 1.1)
    d = ImageDraw.Draw(img)
    ground = h * 0.86
    d.rectangle([0, ground, w, h], fill=p["ground"])
    d.ellipse([-w * 0.2, ground - s * 0.05, w * 1.2, ground + s * 0.08], fill=p["ground"])
    fh = min(h * 0.5, w * 0.7)
    gap = min(w * 0.26, fh * 0.45)
    a, b = rng.sample(POSES, 2)
    figure(d, cx - gap, ground, fh, p["fig"], a, 1)
    figure(d, cx + gap, ground, fh * rng.uniform(0.92, 1.08), p["fig"], b, -1)
    # sparks at the point of impact
    for _ in range(40):
        ang = rng.uniform(0, 2 * math.pi)
        r0, r1 = s * rng.uniform(0.02, 0.06), s * rng.uniform(0.08, 0.3)
        d.line([cx + math.cos(ang) * r0, cy + math.sin(ang) * r0, cx + math.cos(ang) * r1, cy + math.sin(ang) * r1],
               fill=p["spark"], width=max(1, int(s * rng.uniform(0.002, 0.006))))
    glow(img, cx, cy, s * 0.12, (255, 255, 255), 1.2)
    # speed streaks
    def streaks(dd):
        for _ in range(30):
            y = rng.uniform(0, h)
            x0 = rng.uniform(-w * 0.2, w)
            dd.line([x0, y, x0 + w * rng.uniform(0.1, 0.4), y], fill=(255, 255, 255, 50), width=max(1, int(s * 0.004)))
    overlay(img, streaks)
    return rng.choice(["top", "low"])


def castle(d, cx, base, size, colour, light, rng):
    d.rectangle([cx - size * 0.5, base - size * 0.45, cx + size * 0.5, base], fill=colour)
    for i in range(9):
        if i % 2 == 0:
            x = cx - size * 0.5 + i * size / 8.5
            d.rectangle([x, base - size * 0.52, x + size / 9, base - size * 0.44], fill=colour)
    towers = [(-0.55, 0.85, 0.16), (0.55, 0.75, 0.15), (-0.15, 1.15, 0.2), (0.22, 0.95, 0.14)]
    for tx, th, tw in towers:
        x = cx + tx * size
        d.rectangle([x - tw * size / 2, base - th * size, x + tw * size / 2, base], fill=colour)
        d.polygon([(x - tw * size * 0.7, base - th * size), (x + tw * size * 0.7, base - th * size),
                   (x, base - th * size - tw * size * 1.8)], fill=colour)
        for k in range(2):
            wy = base - th * size * (0.45 + k * 0.25)
            if rng.random() < 0.8:
                d.rectangle([x - size * 0.015, wy, x + size * 0.015, wy + size * 0.05], fill=light)
    d.rounded_rectangle([cx - size * 0.08, base - size * 0.2, cx + size * 0.08, base], size * 0.08, fill=shade(light, 0.5))


def scene_fantasy(img, rng, p):
    other = variant(rng, fantasy_vista, fantasy_isles)
    if other:
        return other(img, rng, p)
    w, h = img.size
    s = min(w, h)
    img.paste(gradient(w, h, [(0, p["sky"][0]), (0.55, p["sky"][1]), (1, p["sky"][2])]))
    stars(img, rng, int(w * h / 6000), (0, 0, w, h * 0.5), size=s * 0.003)
    mx, my, mr = w * rng.uniform(0.25, 0.75), h * rng.uniform(0.2, 0.34), s * rng.uniform(0.1, 0.16)
    glow(img, mx, my, mr * 4, p["moon"], 0.6)
    d = ImageDraw.Draw(img)
    d.ellipse([mx - mr, my - mr, mx + mr, my + mr], fill=p["moon"])
    if rng.random() < 0.5:
        d.ellipse([mx - mr * 0.6, my - mr * 1.05, mx + mr * 1.3, my + mr * 0.9], fill=mix(p["moon"], p["sky"][0], 0.35))
    clouds(img, rng, 2, (0, h * 0.3, w, h * 0.45), p["sky"][2], 90, 1.2)
    mountains(img, rng, 2, h * 0.45, h * 0.58, p["mount"][:2], s * 0.12)
    # the castle on a cliff
    d = ImageDraw.Draw(img)
    cx = w * rng.uniform(0.35, 0.65)
    cliff = h * 0.66
    csize = min(w * 0.55, s * 0.55)
    d.polygon([(cx - csize * 0.9, h), (cx - csize * 0.6, cliff), (cx + csize * 0.7, cliff - s * 0.02),
               (cx + csize, h)], fill=p["mount"][2])
    castle(d, cx, cliff + s * 0.01, csize, p["mount"][2], p["light"], rng)
    clouds(img, rng, 2, (0, h * 0.7, w, h * 0.8), p["sky"][2], 110, 1.4)
    mountains(img, rng, 1, h * 0.82, h * 0.82, [p["mount"][3]], s * 0.06)
    # a flying creature
    d = ImageDraw.Draw(img)
    bx, by, bs = w * rng.uniform(0.15, 0.85), h * rng.uniform(0.35, 0.45), s * rng.uniform(0.05, 0.09)
    d.polygon([(bx - bs * 1.6, by - bs * 0.6), (bx - bs * 0.3, by - bs * 0.1), (bx, by - bs * 0.35),
               (bx + bs * 0.3, by - bs * 0.1), (bx + bs * 1.6, by - bs * 0.6), (bx + bs * 0.5, by + bs * 0.2),
               (bx, by + bs * 0.5), (bx - bs * 0.5, by + bs * 0.2)], fill=p["mount"][3])
    return "top"


def blob(rng, cx, cy, r, n=14):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r * rng.uniform(0.6, 1.15)
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr * 0.8))
    return pts


def scene_map(img, rng, p):
    w, h = img.size
    s = min(w, h)
    img.paste(gradient(w, h, [(0, p["sea"][0]), (1, p["sea"][1])]))
    d = ImageDraw.Draw(img)
    # hexagon grid
    hr = s * rng.uniform(0.045, 0.07)
    ink = p["ink"]
    def grid(dd):
        for row in range(int(h / (hr * 1.5)) + 2):
            for col in range(int(w / (hr * 1.732)) + 2):
                cx = col * hr * 1.732 + (row % 2) * hr * 0.866
                cy = row * hr * 1.5
                pts = [(cx + hr * math.cos(math.radians(60 * k + 30)), cy + hr * math.sin(math.radians(60 * k + 30)))
                       for k in range(6)]
                dd.polygon(pts, outline=with_alpha(ink, 45))
    # land masses
    for _ in range(rng.randint(2, 4)):
        pts = blob(rng, rng.uniform(0, w), rng.uniform(h * 0.15, h * 0.95), s * rng.uniform(0.2, 0.4))
        d.polygon(pts, fill=p["land"][1])
        inner = [(x * 0.9 + sum(q[0] for q in pts) / len(pts) * 0.1, y * 0.9 + sum(q[1] for q in pts) / len(pts) * 0.1)
                 for x, y in pts]
        d.polygon(inner, fill=p["land"][0])
    overlay(img, grid)
    d = ImageDraw.Draw(img)
    # a dashed route between towers and flags
    sites = [(rng.uniform(0.12, 0.88) * w, rng.uniform(0.4, 0.92) * h) for _ in range(4)]
    for (x0, y0), (x1, y1) in zip(sites, sites[1:]):
        steps = 14
        for k in range(0, steps, 2):
            t0, t1 = k / steps, (k + 1) / steps
            bend = math.sin(t0 * math.pi) * s * 0.05
            d.line([x0 + (x1 - x0) * t0, y0 + (y1 - y0) * t0 - bend, x0 + (x1 - x0) * t1,
                    y0 + (y1 - y0) * t1 - math.sin(t1 * math.pi) * s * 0.05], fill=p["accent"], width=max(2, int(s * 0.008)))
    for i, (x, y) in enumerate(sites):
        t = s * 0.05
        d.rectangle([x - t * 0.4, y - t * 1.4, x + t * 0.4, y], fill=ink)
        for k in range(3):
            d.rectangle([x - t * 0.4 + k * t * 0.32, y - t * 1.6, x - t * 0.4 + k * t * 0.32 + t * 0.18, y - t * 1.4], fill=ink)
        d.line([x, y - t * 1.6, x, y - t * 2.6], fill=ink, width=max(1, int(s * 0.005)))
        d.polygon([(x, y - t * 2.6), (x + t * 0.8, y - t * 2.35), (x, y - t * 2.1)], fill=p["accent"] if i % 2 else ink)
    # compass rose
    cx, cy, cr = w * rng.choice([0.18, 0.82]), h * 0.25, s * 0.1
    d.ellipse([cx - cr, cy - cr, cx + cr, cy + cr], outline=ink, width=max(1, int(s * 0.005)))
    for k in range(4):
        a = math.radians(k * 90)
        d.polygon([(cx + math.cos(a) * cr * 1.25, cy + math.sin(a) * cr * 1.25),
                   (cx + math.cos(a + 1.2) * cr * 0.22, cy + math.sin(a + 1.2) * cr * 0.22),
                   (cx, cy), (cx + math.cos(a - 1.2) * cr * 0.22, cy + math.sin(a - 1.2) * cr * 0.22)],
                  fill=p["accent"] if k == 3 else ink)
    # crossed swords emblem
    ex, ey, es = w * 0.5, h * rng.uniform(0.5, 0.62), s * 0.22
    for sgn in (-1, 1):
        limb(d, (ex - sgn * es, ey + es), (ex + sgn * es, ey - es), s * 0.022, shade(ink, 0.8) if p["parchment"] else ink)
        d.line([ex - sgn * es * 0.55 - es * 0.18, ey + es * 0.55 - sgn * 0 - es * 0.18,
                ex - sgn * es * 0.55 + es * 0.18, ey + es * 0.55 + es * 0.18], fill=p["accent"], width=int(s * 0.02))
    if p["parchment"]:
        vignette(img, 200)
    return "top"


def scene_hills(img, rng, p):
    w, h = img.size
    s = min(w, h)
    img.paste(gradient(w, h, [(0, p["sky"][0]), (1, p["sky"][1])]))
    clouds(img, rng, rng.randint(3, 5), (0, h * 0.05, w, h * 0.45), (255, 255, 255), 235, 0.9)
    d = ImageDraw.Draw(img)
    for i, colour in enumerate(p["hills"]):
        base = h * (0.62 + i * 0.12)
        x = -rng.uniform(0, s * 0.3)
        while x < w:
            r = s * rng.uniform(0.25, 0.45) * (1 + i * 0.15)
            d.ellipse([x, base - r * 0.7, x + 2 * r, base + r * 1.3], fill=colour)
            if i == len(p["hills"]) - 1:
                for _ in range(3):
                    fx, fy = x + r * rng.uniform(0.5, 1.5), base - r * rng.uniform(0.2, 0.5)
                    d.ellipse([fx - s * 0.01, fy - s * 0.01, fx + s * 0.01, fy + s * 0.01], fill=(255, 255, 255))
            x += r * rng.uniform(1.2, 1.7)
        d.rectangle([0, base + s * 0.1, w, h], fill=colour)
    # floating brick platforms and coins
    bw = s * 0.08
    for _ in range(rng.randint(2, 3)):
        n = rng.randint(3, 5)
        px, py = rng.uniform(0, w - n * bw), h * rng.uniform(0.3, 0.58)
        for k in range(n):
            x0 = px + k * bw
            d.rectangle([x0, py, x0 + bw, py + bw], fill=p["brick"], outline=shade(p["brick"], 0.6), width=max(1, int(s * 0.006)))
            d.line([x0, py + bw / 2, x0 + bw, py + bw / 2], fill=shade(p["brick"], 0.6), width=max(1, int(s * 0.005)))
            d.line([x0 + bw / 2, py, x0 + bw / 2, py + bw / 2], fill=shade(p["brick"], 0.6), width=max(1, int(s * 0.005)))
        for k in range(n):
            cx, cy, cr = px + (k + 0.5) * bw, py - bw * 0.9, bw * 0.3
            d.ellipse([cx - cr * 0.75, cy - cr, cx + cr * 0.75, cy + cr], fill=p["coin"], outline=shade(p["coin"], 0.7),
                      width=max(1, int(s * 0.005)))
    # the hero: a round creature mid-jump
    hr = s * rng.uniform(0.11, 0.15)
    hx, hy = w * rng.uniform(0.3, 0.7), h * rng.uniform(0.6, 0.68)
    d.ellipse([hx - hr, hy + hr * 0.7, hx + hr, hy + hr * 1.1], fill=shade(p["hills"][0], 0.7))
    d.ellipse([hx - hr, hy - hr, hx + hr, hy + hr], fill=p["hero"])
    d.ellipse([hx - hr * 0.7, hy - hr * 0.75, hx - hr * 0.1, hy - hr * 0.35], fill=shade(p["hero"], 1.4))
    for ex in (-0.32, 0.32):
        d.ellipse([hx + ex * hr - hr * 0.17, hy - hr * 0.35, hx + ex * hr + hr * 0.17, hy + hr * 0.1], fill=(255, 255, 255))
        d.ellipse([hx + ex * hr - hr * 0.07, hy - hr * 0.2, hx + ex * hr + hr * 0.09, hy + hr * 0.06], fill=(20, 20, 30))
    d.arc([hx - hr * 0.3, hy, hx + hr * 0.3, hy + hr * 0.45], 20, 160, fill=(40, 20, 20), width=max(1, int(hr * 0.08)))
    for fx in (-0.5, 0.5):
        d.ellipse([hx + fx * hr - hr * 0.3, hy + hr * 0.8, hx + fx * hr + hr * 0.3, hy + hr * 1.15], fill=shade(p["hero"], 0.6))
    return "top"


def scene_waves(img, rng, p):
    w, h = img.size
    s = min(w, h)
    img.paste(gradient(w, h, [(0, p["sky"][0]), (0.5, p["sky"][1]), (1, p["sky"][2])]))
    cx, cy = w * rng.uniform(0.3, 0.7), h * rng.uniform(0.38, 0.5)
    glow(img, cx, cy, s * 0.6, p["ring"], 0.45)
    d = ImageDraw.Draw(img)
    for k in range(rng.randint(4, 7)):
        r = s * (0.12 + k * 0.09)
        d.ellipse([cx - r, cy - r, cx + r, cy + r], outline=mix(p["ring"], p["sky"][1], k / 8), width=max(2, int(s * (0.012 - k * 0.0012))))
    # a vinyl disc
    vr = s * 0.14
    d.ellipse([cx - vr, cy - vr, cx + vr, cy + vr], fill=(12, 12, 16))
    for k in range(1, 5):
        rr = vr * (0.45 + k * 0.12)
        d.ellipse([cx - rr, cy - rr, cx + rr, cy + rr], outline=(40, 40, 50), width=max(1, int(s * 0.003)))
    d.ellipse([cx - vr * 0.32, cy - vr * 0.32, cx + vr * 0.32, cy + vr * 0.32], fill=p["bars"][0])
    d.ellipse([cx - vr * 0.05, cy - vr * 0.05, cx + vr * 0.05, cy + vr * 0.05], fill=(12, 12, 16))
    # equaliser bars
    n = rng.randint(14, 22)
    bw = w / n
    base = h * 0.97
    for i in range(n):
        bh = h * (0.08 + 0.3 * abs(math.sin(i * 0.7 + rng.uniform(0, 0.8))) * rng.uniform(0.5, 1.0))
        colour = mix(p["bars"][0], p["bars"][2], i / (n - 1))
        segs = int(bh / (s * 0.03))
        for k in range(segs):
            y = base - (k + 1) * s * 0.03
            d.rectangle([i * bw + bw * 0.15, y, i * bw + bw * 0.85, y + s * 0.022], fill=mix(colour, (255, 255, 255), k / 40))
    # flowing waves
    def waves(dd):
        for k in range(3):
            colour = with_alpha(p["bars"][k % 3], 160)
            amp, freq, ph = h * rng.uniform(0.03, 0.07), rng.uniform(1.5, 3.5), rng.uniform(0, 6.28)
            y0 = h * (0.62 + k * 0.05)
            pts = [(x, y0 + math.sin(x / w * freq * 2 * math.pi + ph) * amp) for x in range(0, w + 8, 8)]
            dd.line(pts, fill=colour, width=max(2, int(s * 0.01)), joint="curve")
    overlay(img, waves)
    d = ImageDraw.Draw(img)
    # notes
    for _ in range(rng.randint(3, 5)):
        nx, ny, ns = rng.uniform(0.1, 0.9) * w, rng.uniform(0.1, 0.5) * h, s * rng.uniform(0.03, 0.05)
        colour = rng.choice(p["bars"])
        d.ellipse([nx - ns, ny - ns * 0.7, nx + ns, ny + ns * 0.7], fill=colour)
        d.line([nx + ns * 0.9, ny, nx + ns * 0.9, ny - ns * 3], fill=colour, width=max(2, int(ns * 0.3)))
        d.polygon([(nx + ns * 0.9, ny - ns * 3), (nx + ns * 2, ny - ns * 2.2), (nx + ns * 0.9, ny - ns * 2.3)], fill=colour)
    return rng.choice(["top", "top", "middle"])


def scene_bubbles(img, rng, p):
    w, h = img.size
    s = min(w, h)
    img.paste(gradient(w, h, [(0, p["sky"][0]), (1, p["sky"][1])]))
    def bubbles(dd):
        for _ in range(rng.randint(16, 26)):
            r = s * rng.uniform(0.03, 0.14)
            x, y = rng.uniform(0, w), rng.uniform(0, h)
            c = rng.choice(p["bubbles"])
            dd.ellipse([x - r, y - r, x + r, y + r], fill=with_alpha(c, 120), outline=with_alpha((255, 255, 255), 200),
                       width=max(1, int(s * 0.005)))
            dd.ellipse([x - r * 0.55, y - r * 0.6, x - r * 0.15, y - r * 0.3], fill=(255, 255, 255, 200))
    overlay(img, bubbles)
    d = ImageDraw.Draw(img)
    # candy stars
    for _ in range(rng.randint(4, 8)):
        x, y, r = rng.uniform(0, w), rng.uniform(0, h), s * rng.uniform(0.02, 0.05)
        pts = []
        for k in range(10):
            rr = r if k % 2 == 0 else r * 0.45
            a = math.radians(k * 36 - 90)
            pts.append((x + math.cos(a) * rr, y + math.sin(a) * rr))
        d.polygon(pts, fill=rng.choice(p["bubbles"]))
    # a friendly face: a cat or a fish
    fr = s * rng.uniform(0.2, 0.26)
    fx, fy = w * 0.5, h * rng.uniform(0.58, 0.66)
    dark = p["dark"]
    if rng.random() < 0.6:
        for sgn in (-1, 1):
            d.polygon([(fx + sgn * fr * 0.95, fy - fr * 0.3), (fx + sgn * fr * 0.8, fy - fr * 1.25), (fx + sgn * fr * 0.2, fy - fr * 0.8)],
                      fill=p["face"])
            d.polygon([(fx + sgn * fr * 0.8, fy - fr * 0.45), (fx + sgn * fr * 0.72, fy - fr * 1.0), (fx + sgn * fr * 0.38, fy - fr * 0.75)],
                      fill=shade(p["bubbles"][0], 1.1))
        d.ellipse([fx - fr, fy - fr * 0.85, fx + fr, fy + fr * 0.85], fill=p["face"])
        for sgn in (-1, 1):
            d.ellipse([fx + sgn * fr * 0.4 - fr * 0.13, fy - fr * 0.25, fx + sgn * fr * 0.4 + fr * 0.13, fy + fr * 0.05], fill=dark)
            d.ellipse([fx + sgn * fr * 0.4 - fr * 0.05, fy - fr * 0.2, fx + sgn * fr * 0.4 + fr * 0.02, fy - fr * 0.12], fill=(255, 255, 255))
            for k in (-1, 0, 1):
                d.line([fx + sgn * fr * 0.55, fy + fr * 0.25 + k * fr * 0.08, fx + sgn * fr * 1.15, fy + fr * 0.2 + k * fr * 0.18],
                       fill=dark, width=max(1, int(fr * 0.03)))
            d.ellipse([fx + sgn * fr * 0.62 - fr * 0.14, fy + fr * 0.1, fx + sgn * fr * 0.62 + fr * 0.14, fy + fr * 0.3],
                      fill=shade(p["bubbles"][0], 1.05))
        d.polygon([(fx - fr * 0.08, fy + fr * 0.12), (fx + fr * 0.08, fy + fr * 0.12), (fx, fy + fr * 0.22)], fill=dark)
        d.arc([fx - fr * 0.2, fy + fr * 0.12, fx, fy + fr * 0.35], 0, 160, fill=dark, width=max(1, int(fr * 0.04)))
        d.arc([fx, fy + fr * 0.12, fx + fr * 0.2, fy + fr * 0.35], 20, 180, fill=dark, width=max(1, int(fr * 0.04)))
    else:
        d.polygon([(fx + fr * 0.8, fy), (fx + fr * 1.5, fy - fr * 0.6), (fx + fr * 1.5, fy + fr * 0.6)], fill=shade(p["face"], 0.85))
        d.ellipse([fx - fr * 1.1, fy - fr * 0.75, fx + fr, fy + fr * 0.75], fill=p["face"])
        for k in range(3):
            d.arc([fx - fr * 0.2 + k * fr * 0.3, fy - fr * 0.5, fx + fr * 0.4 + k * fr * 0.3, fy + fr * 0.5], 120, 240,
                  fill=shade(p["face"], 0.8), width=max(1, int(fr * 0.05)))
        d.ellipse([fx - fr * 0.75, fy - fr * 0.3, fx - fr * 0.45, fy], fill=(255, 255, 255))
        d.ellipse([fx - fr * 0.68, fy - fr * 0.22, fx - fr * 0.52, fy - fr * 0.06], fill=dark)
        d.arc([fx - fr * 1.0, fy + fr * 0.05, fx - fr * 0.7, fy + fr * 0.3], 300, 60, fill=dark, width=max(1, int(fr * 0.05)))
    return "top"


def suit(d, kind, x, y, r, colour):
    if kind == 0:  # a drop
        d.ellipse([x - r * 0.7, y - r * 0.2, x + r * 0.7, y + r * 1.0], fill=colour)
        d.polygon([(x - r * 0.62, y + r * 0.2), (x + r * 0.62, y + r * 0.2), (x, y - r)], fill=colour)
    elif kind == 1:  # a diamond
        d.polygon([(x, y - r), (x + r * 0.7, y), (x, y + r), (x - r * 0.7, y)], fill=colour)
    elif kind == 2:  # a four-point star
        d.polygon([(x, y - r), (x + r * 0.25, y - r * 0.25), (x + r, y), (x + r * 0.25, y + r * 0.25), (x, y + r),
                   (x - r * 0.25, y + r * 0.25), (x - r, y), (x - r * 0.25, y - r * 0.25)], fill=colour)
    else:  # a crescent
        d.ellipse([x - r, y - r, x + r, y + r], fill=colour)
        d.ellipse([x - r * 0.4, y - r * 1.0, x + r * 1.3, y + r * 0.8], fill=(253, 251, 243))


def scene_cards(img, rng, p):
    w, h = img.size
    s = min(w, h)
    img.paste(gradient(w, h, [(0, p["felt"][0]), (1, p["felt"][1])]))
    glow(img, w / 2, h * 0.55, s * 0.7, shade(p["felt"][0], 1.3), 0.5)
    d = ImageDraw.Draw(img)
    # a checker board in perspective
    top, rows = h * 0.72, 6
    for r in range(rows):
        y0 = top + (h - top) * (r / rows) ** 1.3
        y1 = top + (h - top) * ((r + 1) / rows) ** 1.3
        for c in range(-6, 7):
            sx0 = w / 2 + c * w * 0.08 * (1 + r * 0.4)
            sx1 = w / 2 + (c + 1) * w * 0.08 * (1 + r * 0.4)
            bx0 = w / 2 + c * w * 0.08 * (1 + (r + 1) * 0.4)
            bx1 = w / 2 + (c + 1) * w * 0.08 * (1 + (r + 1) * 0.4)
            colour = shade(p["felt"][1], 0.6) if (r + c) % 2 else shade(p["card"], 0.85)
            d.polygon([(sx0, y0), (sx1, y0), (bx1, y1), (bx0, y1)], fill=colour)
    # a fan of cards
    cw, ch = s * 0.3, s * 0.44
    n = rng.randint(3, 5)
    pivot = (w / 2, h * 0.62)
    for i in range(n):
        ang = (i - (n - 1) / 2) * rng.uniform(12, 18)
        card = Image.new("RGBA", (int(cw * 1.2), int(ch * 1.2)), (0, 0, 0, 0))
        cd = ImageDraw.Draw(card)
        ox, oy = cw * 0.1, ch * 0.1
        cd.rounded_rectangle([ox + cw * 0.02, oy + ch * 0.02, ox + cw * 1.02, oy + ch * 1.02], cw * 0.08, fill=(0, 0, 0, 90))
        cd.rounded_rectangle([ox, oy, ox + cw, oy + ch], cw * 0.08, fill=p["card"], outline=shade(p["card"], 0.7),
                             width=max(1, int(s * 0.004)))
        kind = rng.randint(0, 3)
        colour = p["suits"][kind % 2]
        suit(cd, kind, ox + cw / 2, oy + ch / 2, cw * 0.22, colour)
        suit(cd, kind, ox + cw * 0.17, oy + ch * 0.14, cw * 0.07, colour)
        suit(cd, kind, ox + cw * 0.83, oy + ch * 0.86, cw * 0.07, colour)
        cd.rounded_rectangle([ox + cw * 0.08, oy + ch * 0.06, ox + cw * 0.92, oy + ch * 0.94], cw * 0.05,
                             outline=with_alpha(p["accent"], 160), width=max(1, int(s * 0.003)))
        card = card.rotate(-ang, resample=Image.BICUBIC, expand=True)
        dx = math.sin(math.radians(ang)) * ch * 0.45
        dy = -math.cos(math.radians(ang)) * ch * 0.45
        img.paste(card, (int(pivot[0] + dx - card.size[0] / 2), int(pivot[1] + dy - card.size[1] / 2)), card)
    d = ImageDraw.Draw(img)
    # dice
    for k in range(2):
        ds = s * 0.13
        x, y = w * (0.2 + 0.6 * k) + rng.uniform(-0.05, 0.05) * w, h * 0.82
        d.rounded_rectangle([x - ds / 2, y - ds / 2, x + ds / 2, y + ds / 2], ds * 0.2, fill=p["card"],
                            outline=shade(p["card"], 0.6), width=max(1, int(s * 0.004)))
        pips = rng.choice([[(0, 0)], [(-1, -1), (1, 1)], [(-1, -1), (0, 0), (1, 1)],
                           [(-1, -1), (1, -1), (-1, 1), (1, 1)], [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)]])
        for px, py in pips:
            cx, cy, pr = x + px * ds * 0.25, y + py * ds * 0.25, ds * 0.08
            d.ellipse([cx - pr, cy - pr, cx + pr, cy + pr], fill=p["suits"][0] if len(pips) == 1 else (30, 30, 30))
    return "top"


# ---------------------------------------------------------------------------------------------
# Second and third compositions of the busiest genres, so that games of one genre differ.

def variant(rng, *choices):
    """Picks one of the compositions of a scene; None keeps the scene's first one."""
    return rng.choice((None,) + choices)


def fantasy_vista(img, rng, p):
    w, h = img.size
    s = min(w, h)
    img.paste(gradient(w, h, [(0, p["sky"][0]), (0.5, p["sky"][1]), (1, p["sky"][2])]))
    stars(img, rng, int(w * h / 5000), (0, 0, w, h * 0.5), size=s * 0.003)
    mr = s * rng.uniform(0.28, 0.38)
    mx, my = w * rng.uniform(0.4, 0.6), h * rng.uniform(0.42, 0.5)
    glow(img, mx, my, mr * 2.2, p["moon"], 0.7)
    d = ImageDraw.Draw(img)
    d.ellipse([mx - mr, my - mr, mx + mr, my + mr], fill=mix(p["moon"], p["sky"][2], 0.15))
    mountains(img, rng, 3, h * 0.55, h * 0.72, p["mount"][:3], s * 0.1)
    d = ImageDraw.Draw(img)
    # a distant tower against the moon
    tx = mx + rng.uniform(-0.5, 0.5) * mr
    d.rectangle([tx - s * 0.02, my - mr * 0.1, tx + s * 0.02, h * 0.62], fill=p["mount"][2])
    d.polygon([(tx - s * 0.035, my - mr * 0.1), (tx + s * 0.035, my - mr * 0.1), (tx, my - mr * 0.45)], fill=p["mount"][2])
    # the hero on a rock in front
    side = rng.choice([-1, 1])
    rx = w / 2 + side * w * 0.22
    rock_top = h * 0.8
    d.polygon([(rx - w * 0.45, h), (rx - w * 0.18, rock_top + s * 0.02), (rx + w * 0.05, rock_top),
               (rx + w * 0.3, rock_top + s * 0.05), (rx + w * 0.5, h)], fill=p["mount"][3])
    figure(d, rx, rock_top + s * 0.01, min(h * 0.3, w * 0.55), p["mount"][3],
           dict(arm1=170, elbow1=5, arm2=-25, elbow2=-10, leg1=14, leg2=-16, blade=5, cape=True), -side)
    return "top"


def fantasy_isles(img, rng, p):
    w, h = img.size
    s = min(w, h)
    img.paste(gradient(w, h, [(0, p["sky"][1]), (0.7, p["sky"][2]), (1, shade(p["sky"][2], 1.2))]))
    glow(img, w * rng.uniform(0.2, 0.8), h * 0.25, s * 0.5, p["moon"], 0.6)
    clouds(img, rng, 4, (0, h * 0.55, w, h), (255, 255, 255), 170, 1.4)
    d = ImageDraw.Draw(img)
    isles = sorted([(rng.uniform(0.1, 0.9) * w, rng.uniform(0.3, 0.75) * h, s * rng.uniform(0.1, 0.2)) for _ in range(3)],
                   key=lambda t: t[2])
    isles[-1] = (w * rng.uniform(0.4, 0.6), h * rng.uniform(0.5, 0.6), s * 0.3)
    for n, (x, y, r) in enumerate(isles):
        rock = shade(p["mount"][1], 0.8 + 0.1 * n)
        d.polygon([(x - r, y), (x + r, y), (x + r * 0.5, y + r * 0.5), (x + r * 0.1, y + r * 1.3), (x - r * 0.4, y + r * 0.6)],
                  fill=rock)
        d.ellipse([x - r * 1.05, y - r * 0.18, x + r * 1.05, y + r * 0.18], fill=mix(p["mount"][0], (90, 170, 90), 0.5))
        fall = r * rng.uniform(0.8, 2.0)
        overlay(img, lambda dd, x=x, y=y, r=r, fall=fall: dd.rectangle([x + r * 0.55, y, x + r * 0.65, y + fall],
                                                                        fill=(255, 255, 255, 120)), blur=s * 0.004)
        d = ImageDraw.Draw(img)
        if n == len(isles) - 1:
            castle(d, x, y - r * 0.05, r * 0.9, p["mount"][2], p["light"], rng)
        else:
            for k in range(3):
                tx = x + (k - 1) * r * 0.45
                d.polygon([(tx - r * 0.15, y - r * 0.05), (tx + r * 0.15, y - r * 0.05), (tx, y - r * 0.55)],
                          fill=shade(p["mount"][3], 1.3))
    return "top"


def road_canyon(img, rng, p):
    w, h = img.size
    s = min(w, h)
    sky = [p["sun"][0], p["sky"][2], p["sky"][1]]
    img.paste(gradient(w, h, [(0, sky[2]), (0.45, sky[1]), (0.7, sky[0]), (1, sky[0])]))
    glow(img, w * rng.uniform(0.6, 0.9), h * 0.45, s * 0.6, p["sun"][0], 0.7)
    d = ImageDraw.Draw(img)
    # flat-topped mesas in layers
    for layer in range(3):
        base = h * (0.58 + layer * 0.06)
        colour = mix(p["mount"], sky[1], 0.45 - layer * 0.2)
        x = -rng.uniform(0, s * 0.3)
        while x < w:
            mw, mh = s * rng.uniform(0.25, 0.6), s * rng.uniform(0.12, 0.3)
            d.polygon([(x, base), (x + mw * 0.15, base - mh), (x + mw * 0.85, base - mh), (x + mw, base)], fill=colour)
            x += mw * rng.uniform(0.8, 1.4)
        d.rectangle([0, base, w, h], fill=colour)
    road_y = h * 0.78
    d.rectangle([0, road_y, w, h], fill=shade(p["ground"], 0.8))
    d.rectangle([0, road_y - s * 0.012, w, road_y], fill=shade(p["grid"], 0.8))
    for k in range(8):
        x = (k + rng.uniform(0, 0.3)) * w / 7
        d.rectangle([x, road_y + (h - road_y) * 0.45, x + w / 16, road_y + (h - road_y) * 0.5], fill=p["grid"])
    # a car in profile with streaks and dust
    cw = min(w * 0.8, s * 0.95)
    cx, cy = w / 2, road_y + (h - road_y) * 0.35
    ch = cw * 0.28
    def streaks(dd):
        for _ in range(18):
            y = rng.uniform(cy - ch * 1.2, cy + ch * 0.2)
            dd.line([cx - cw * rng.uniform(0.6, 1.3), y, cx - cw * 0.45, y], fill=(255, 255, 255, 110),
                    width=max(1, int(s * 0.006)))
        for _ in range(10):
            r = s * rng.uniform(0.03, 0.08)
            x = cx - cw * rng.uniform(0.4, 0.9)
            dd.ellipse([x - r, cy - r * 0.6, x + r, cy + r * 0.6], fill=with_alpha(p["sun"][0], 90))
    overlay(img, streaks, blur=s * 0.004)
    d = ImageDraw.Draw(img)
    body = p["light"] if rng.random() < 0.5 else p["grid"]
    d.polygon([(cx - cw * 0.5, cy), (cx - cw * 0.48, cy - ch * 0.55), (cx - cw * 0.2, cy - ch * 0.7),
               (cx - cw * 0.05, cy - ch * 1.15), (cx + cw * 0.22, cy - ch * 1.15), (cx + cw * 0.38, cy - ch * 0.72),
               (cx + cw * 0.5, cy - ch * 0.6), (cx + cw * 0.52, cy)], fill=body)
    d.polygon([(cx - cw * 0.02, cy - ch * 0.72), (cx + cw * 0.02, cy - ch * 1.05), (cx + cw * 0.2, cy - ch * 1.05),
               (cx + cw * 0.32, cy - ch * 0.72)], fill=shade(p["sky"][0], 0.6))
    d.line([cx - cw * 0.48, cy - ch * 0.35, cx + cw * 0.5, cy - ch * 0.35], fill=shade(body, 1.5), width=max(1, int(s * 0.008)))
    for wx in (-0.3, 0.32):
        r = ch * 0.42
        d.ellipse([cx + wx * cw - r, cy - r, cx + wx * cw + r, cy + r], fill=(18, 18, 22))
        d.ellipse([cx + wx * cw - r * 0.5, cy - r * 0.5, cx + wx * cw + r * 0.5, cy + r * 0.5], fill=(150, 150, 160))
    return "top"


def space_mothership(img, rng, p):
    w, h = img.size
    s = min(w, h)
    img.paste(gradient(w, h, [(0, p["sky"][0]), (0.6, p["sky"][1]), (1, p["sky"][2])]))
    stars(img, rng, int(w * h / 2200), (0, 0, w, h), size=s * 0.0035)
    glow(img, w * 0.5, h * 0.95, s * 0.8, p["nebula"][1], 0.5, 0.5)
    # a planet's curve at the bottom
    d = ImageDraw.Draw(img)
    pr = w * 1.2
    d.ellipse([w / 2 - pr, h * 0.86, w / 2 + pr, h * 0.86 + 2 * pr], fill=shade(p["planet"][1], 0.8))
    d.arc([w / 2 - pr, h * 0.86, w / 2 + pr, h * 0.86 + 2 * pr], 180, 360, fill=shade(p["planet"][0], 1.1), width=max(2, int(s * 0.012)))
    # the mothership: a long hull with lights and a beam
    top, mh = h * rng.uniform(0.28, 0.38), s * rng.uniform(0.16, 0.22)
    hull = shade(p["sky"][1], 0.45)
    beam_x = w * rng.uniform(0.35, 0.65)
    overlay(img, lambda dd: dd.polygon([(beam_x - s * 0.05, top + mh), (beam_x + s * 0.05, top + mh),
                                        (beam_x + s * 0.3, h), (beam_x - s * 0.3, h)], fill=with_alpha(p["engine"], 70)),
            blur=s * 0.01)
    d = ImageDraw.Draw(img)
    d.polygon([(-w * 0.1, top + mh * 0.3), (w * 0.15, top - mh * 0.2), (w * 0.85, top - mh * 0.35), (w * 1.1, top),
               (w * 1.1, top + mh * 0.6), (w * 0.75, top + mh), (w * 0.2, top + mh * 0.9), (-w * 0.1, top + mh * 0.7)], fill=hull)
    for k in range(int(w / (s * 0.04))):
        x = k * s * 0.04 + rng.uniform(0, s * 0.02)
        y = top + mh * rng.uniform(0.2, 0.7)
        d.rectangle([x, y, x + s * 0.012, y + s * 0.006], fill=p["engine"] if rng.random() < 0.6 else p["nebula"][0])
    glow(img, beam_x, top + mh, s * 0.12, p["engine"], 1.0)
    d = ImageDraw.Draw(img)
    for _ in range(rng.randint(4, 7)):
        x, y = rng.uniform(0.1, 0.9) * w, rng.uniform(0.55, 0.8) * h
        size = s * rng.uniform(0.05, 0.1)
        glow(img, x, y + size * 0.7, size * 0.6, p["engine"], 0.9, 1.4)
        ship(ImageDraw.Draw(img), x, y, size, p["ship"])
    return "top"


def space_asteroids(img, rng, p):
    w, h = img.size
    s = min(w, h)
    img.paste(gradient(w, h, [(0, p["sky"][0]), (1, p["sky"][1])]))
    glow(img, rng.uniform(0, w), rng.uniform(0, h * 0.5), s * 0.7, p["nebula"][2], 0.35)
    stars(img, rng, int(w * h / 2500), (0, 0, w, h), size=s * 0.0035)
    d = ImageDraw.Draw(img)
    rock = shade(p["planet"][1], 1.0)
    for _ in range(rng.randint(10, 16)):
        x, y, r = rng.uniform(0, w), rng.uniform(0, h), s * rng.uniform(0.02, 0.12)
        pts = blob(rng, x, y, r, 10)
        d.polygon(pts, fill=rock)
        d.polygon([(px * 0.7 + (x - r * 0.3) * 0.3, py * 0.7 + (y - r * 0.3) * 0.3) for px, py in pts], fill=shade(rock, 1.35))
        for _ in range(2):
            cx, cy, cr = x + rng.uniform(-0.4, 0.4) * r, y + rng.uniform(-0.3, 0.3) * r, r * 0.15
            d.ellipse([cx - cr, cy - cr, cx + cr, cy + cr], fill=shade(rock, 0.75))
    # one fighter with a long trail
    fx, fy, fs = w * rng.uniform(0.4, 0.6), h * rng.uniform(0.5, 0.62), s * 0.2
    overlay(img, lambda dd: dd.polygon([(fx - fs * 0.1, fy + fs * 0.4), (fx + fs * 0.1, fy + fs * 0.4), (fx, h)],
                                       fill=with_alpha(p["engine"], 150)), blur=s * 0.01)
    glow(img, fx, fy + fs * 0.6, fs * 0.5, p["engine"], 1.0, 1.5)
    ship(ImageDraw.Draw(img), fx, fy, fs, p["ship"])
    return "top"


def city_street(img, rng, p):
    w, h = img.size
    s = min(w, h)
    img.paste(gradient(w, h, [(0, p["sky"][0]), (0.45, p["sky"][1]), (1, p["sky"][0])]))
    vx, vy = w / 2, h * rng.uniform(0.5, 0.58)
    glow(img, vx, vy, s * 0.6, p["glow"], 0.8)
    d = ImageDraw.Draw(img)
    mr = s * 0.14
    d.ellipse([vx - mr, vy - mr * 2.2, vx + mr, vy - mr * 0.2], fill=shade(p["glow"], 1.4))
    # buildings on both sides converging to the vanishing point
    for side in (-1, 1):
        for k in range(6):
            t0, t1 = k / 6, (k + 1) / 6
            x0 = vx + side * (s * 0.06 + (w * 0.55) * t0 ** 1.4)
            x1 = vx + side * (s * 0.06 + (w * 0.55) * t1 ** 1.4)
            top0 = vy - h * (0.15 + 0.6 * t0 ** 1.2) * rng.uniform(0.8, 1.1)
            top1 = vy - h * (0.15 + 0.6 * t1 ** 1.2) * rng.uniform(0.8, 1.1)
            colour = mix(p["far"], p["near"], t1)
            d.polygon([(x0, top0), (x1, top1), (x1, h), (x0, h)], fill=colour)
            if rng.random() < 0.7:
                neon = rng.choice(p["neon"])
                sy = top1 + (vy - top1) * rng.uniform(0.3, 0.8)
                sh = s * 0.03 * (1 + 3 * t1)
                d.polygon([(x0, sy + sh * (1 - t0)), (x1, sy), (x1, sy + sh), (x0, sy + sh * (2 - t0))], fill=neon)
                glow(img, (x0 + x1) / 2, sy, abs(x1 - x0) * 0.9, neon, 0.45, 0.6)
                d = ImageDraw.Draw(img)
    # wet street with reflections
    d.polygon([(vx - s * 0.06, vy), (vx + s * 0.06, vy), (w, h), (0, h)], fill=shade(p["near"], 0.7))
    def shine(dd):
        for _ in range(16):
            x = vx + rng.uniform(-1, 1) * w * 0.4
            y = vy + (h - vy) * rng.uniform(0.2, 1)
            dd.line([x, y, x + (x - vx) * 0.1, y + s * 0.1], fill=with_alpha(rng.choice(p["neon"]), 90),
                    width=max(1, int(s * 0.01)))
    overlay(img, shine, blur=s * 0.005)
    d = ImageDraw.Draw(img)
    figure(d, vx + rng.uniform(-0.05, 0.05) * w, h * 0.95, min(h * 0.36, w * 0.7), shade(p["near"], 0.4),
           dict(arm1=15, elbow1=0, arm2=-15, elbow2=0, leg1=10, leg2=-10, cape=rng.random() < 0.5), 1)
    return "top"


def burst_kick(img, rng, p):
    w, h = img.size
    s = min(w, h)
    img.paste(gradient(w, h, [(0, shade(p["rays"][0], 0.6)), (1, p["rays"][0])]))
    cx, cy, r = w / 2, h * 0.45, s * rng.uniform(0.36, 0.44)
    glow(img, cx, cy, r * 1.6, p["rays"][1], 0.8)
    d = ImageDraw.Draw(img)
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=p["rays"][1])
    # brush strokes across the disc
    for k in range(5):
        y = cy + (k - 2) * r * 0.32 + rng.uniform(-0.05, 0.05) * r
        d.rectangle([cx - r * 1.4 + rng.uniform(0, r * 0.4), y, cx + r * 1.4 - rng.uniform(0, r * 0.4), y + r * 0.05],
                    fill=shade(p["rays"][0], 0.8))
    ground = h * 0.86
    d.rectangle([0, ground, w, h], fill=p["ground"])
    fh = min(h * 0.5, w * 0.75)
    figure(d, cx, cy + fh * 0.45, fh, p["fig"],
           dict(arm1=110, elbow1=-50, arm2=40, elbow2=60, leg1=95, knee1=0, leg2=-20, knee2=50, lean=-6),
           rng.choice([-1, 1]))
    for _ in range(30):
        a = rng.uniform(0, 2 * math.pi)
        rr = r * rng.uniform(1.05, 1.5)
        x, y = cx + math.cos(a) * rr, cy + math.sin(a) * rr
        d.ellipse([x - s * 0.006, y - s * 0.006, x + s * 0.006, y + s * 0.006], fill=p["spark"])
    return "top"


def stadium_trophy(img, rng, p):
    w, h = img.size
    s = min(w, h)
    img.paste(gradient(w, h, [(i / (len(p["sky"]) - 1), c) for i, c in enumerate(p["sky"])]))
    cx, cy = w / 2, h * 0.56
    d = ImageDraw.Draw(img)
    n = 18
    for i in range(0, n, 2):
        a0, a1 = math.radians(i * 360 / n), math.radians((i + 1) * 360 / n)
        d.polygon([(cx, cy), (cx + math.cos(a0) * 2 * max(w, h), cy + math.sin(a0) * 2 * max(w, h)),
                   (cx + math.cos(a1) * 2 * max(w, h), cy + math.sin(a1) * 2 * max(w, h))], fill=shade(p["sky"][-1], 1.1))
    glow(img, cx, cy, s * 0.55, p["light"], 0.9)
    d = ImageDraw.Draw(img)
    gold = mix((255, 196, 48), p["accent"], 0.2)
    dark = shade(gold, 0.6)
    t = s * 0.36
    d.chord([cx - t * 0.55, cy - t * 0.9, cx + t * 0.55, cy + t * 0.2], 0, 180, fill=gold)
    d.rectangle([cx - t * 0.55, cy - t * 0.9, cx + t * 0.55, cy - t * 0.35], fill=gold)
    for sgn in (-1, 1):
        d.arc([cx + sgn * t * 0.55 - t * 0.25, cy - t * 0.8, cx + sgn * t * 0.55 + t * 0.25, cy - t * 0.25],
              90 if sgn > 0 else -90, 270 if sgn > 0 else 90, fill=gold, width=int(t * 0.07))
    d.rectangle([cx - t * 0.08, cy + t * 0.15, cx + t * 0.08, cy + t * 0.5], fill=dark)
    d.rectangle([cx - t * 0.35, cy + t * 0.5, cx + t * 0.35, cy + t * 0.68], fill=gold)
    d.rectangle([cx - t * 0.45, cy + t * 0.68, cx + t * 0.45, cy + t * 0.85], fill=dark)
    d.rectangle([cx - t * 0.35, cy - t * 0.8, cx - t * 0.2, cy - t * 0.2], fill=shade(gold, 1.4))
    for _ in range(70):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        c = rng.choice([p["accent"], p["light"], p["field"][0], (255, 90, 120), (90, 200, 255)])
        a = rng.uniform(0, math.pi)
        l = s * rng.uniform(0.01, 0.025)
        d.polygon([(x + math.cos(a) * l, y + math.sin(a) * l), (x + math.cos(a + 2.6) * l * 0.5, y + math.sin(a + 2.6) * l * 0.5),
                   (x - math.cos(a) * l, y - math.sin(a) * l), (x + math.cos(a - 0.5) * l * 0.5, y + math.sin(a - 0.5) * l * 0.5)],
                  fill=c)
    return "top"


SCENES = {
    "city": scene_city, "island": scene_island, "blocks": scene_blocks, "road": scene_road,
    "stadium": scene_stadium, "space": scene_space, "burst": scene_burst, "fantasy": scene_fantasy,
    "map": scene_map, "hills": scene_hills, "waves": scene_waves, "bubbles": scene_bubbles, "cards": scene_cards,
}

# Title styles per scene: fonts to choose from, upper case or not.
TITLE_STYLES = {
    "city": (["condensed_oblique", "condensed", "oblique"], True),
    "island": (["serif", "serif_italic"], False),
    "blocks": (["sans", "condensed"], False),
    "road": (["oblique", "condensed_oblique"], True),
    "stadium": (["condensed", "sans", "oblique"], True),
    "space": (["sans", "condensed"], True),
    "burst": (["condensed_oblique", "oblique"], True),
    "fantasy": (["serif", "serif_condensed", "serif_italic"], False),
    "map": (["serif", "serif_condensed"], True),
    "hills": (["sans", "oblique"], False),
    "waves": (["condensed", "sans"], True),
    "bubbles": (["sans", "serif_italic"], False),
    "cards": (["serif", "serif_italic"], False),
    "topic": (["condensed", "serif"], False),
}


# ---------------------------------------------------------------------------------------------
# Titles

def _split_lines(words, count):
    """Splits words into `count` lines of balanced length."""
    if count == 1 or len(words) < 2:
        return [" ".join(words)]
    best, best_score = None, None
    n = len(words)
    import itertools
    for cuts in itertools.combinations(range(1, n), min(count, n) - 1):
        parts = [" ".join(words[a:b]) for a, b in zip((0,) + cuts, cuts + (n,))]
        score = max(len(x) for x in parts)
        if best_score is None or score < best_score:
            best, best_score = parts, score
    return best


def _runs(line, face):
    """Splits a line into runs of one font each: the CJK font has no Latin letters or digits."""
    if face != "cjk":
        return [(line, face)]
    runs = []
    for ch in line:
        f = "cjk" if ord(ch) >= 0x2E80 else "sans"
        if runs and runs[-1][1] == f:
            runs[-1] = (runs[-1][0] + ch, f)
        else:
            runs.append((ch, f))
    return runs


def _line_layout(line, face, size, sw):
    """Pen positions of the runs of one line and its ink box around the baseline."""
    x, parts = 0.0, []
    top, bottom, left = 0, 0, 0
    for text, f_name in _runs(line, face):
        f = font(f_name, size)
        b = f.getbbox(text, anchor="ls", stroke_width=sw)
        left = min(left, x + b[0])
        top, bottom = min(top, b[1]), max(bottom, b[3])
        parts.append((x, text, f))
        x += f.getlength(text)
    return parts, x + sw - left, top, bottom, -left


def text_block(lines, face, size, fill, stroke, stroke_width, shadow, spacing=0.05):
    """Renders centred lines of text as an RGBA picture: soft shadow, outline, and a vertical
    gradient fill."""
    sw = int(stroke_width)
    layouts = [_line_layout(line, face, size, sw) for line in lines]
    gap = int(size * spacing)
    pad = int(size * 0.25) + sw
    width = max(l[1] for l in layouts)
    bw = int(width) + 2 * pad
    bh = int(sum(l[3] - l[2] for l in layouts) + gap * (len(lines) - 1)) + 2 * pad
    stroke_mask = Image.new("L", (bw, bh), 0)
    glyphs = Image.new("L", (bw, bh), 0)
    sd, gd = ImageDraw.Draw(stroke_mask), ImageDraw.Draw(glyphs)
    y = pad
    for parts, lw, top, bottom, shift in layouts:
        x0 = pad + (width - lw) / 2 + shift
        base = y - top
        for px, text, f in parts:
            sd.text((x0 + px, base), text, font=f, fill=255, anchor="ls", stroke_width=sw, stroke_fill=255)
            gd.text((x0 + px, base), text, font=f, fill=255, anchor="ls")
        y += bottom - top + gap
    out = Image.new("RGBA", (bw, bh), (0, 0, 0, 0))
    if shadow:
        sh = stroke_mask.filter(ImageFilter.GaussianBlur(max(1, size * 0.07)))
        sh = sh.point(lambda v: int(v * 0.75))
        layer = Image.new("RGBA", (bw, bh), (0, 0, 0, 255))
        layer.putalpha(sh)
        out.alpha_composite(layer, (0, int(size * 0.05)))
    stroke_layer = Image.new("RGBA", (bw, bh), stroke + (255,))
    stroke_layer.putalpha(stroke_mask)
    out.alpha_composite(stroke_layer)
    grad = gradient(bw, bh, [(0, fill[0]), (0.45, fill[0]), (1, fill[1])]).convert("RGBA")
    grad.putalpha(glyphs)
    out.alpha_composite(grad)
    return out


def title_art(name_en, name_cn, scene, rng, box_w, box_h, colours, rotate=False):
    """The stylised title of a poster, fitted into box_w x box_h (before any rotation)."""
    faces, upper = TITLE_STYLES[scene]
    face = rng.choice(faces)
    text = name_en.upper() if upper else name_en
    words = text.replace(": ", ":\n").replace("\n", " \n ").split(" ")
    words = [w for w in words if w]
    if rotate:
        box_w, box_h = box_h, box_w
    best = None
    ref = 100
    f = font(face, ref)
    cn_share = 0.36
    for count in (1, 2, 3):
        forced = " ".join(words).split("\n")
        if len(forced) > 1:
            lines = [l.strip() for l in forced]
            if count != len(lines):
                continue
        else:
            lines = _split_lines(words, count)
        width = max(f.getlength(l) for l in lines)
        height = ref * 1.15 * len(lines)
        scale = min(box_w * 0.94 / width, box_h * (1 - cn_share) / height)
        if best is None or scale > best[0] * 1.08:
            best = (scale, lines)
    scale, lines = best
    size = max(8, ref * scale)
    dark = shade(colours[1], 0.18)
    title = text_block(lines, face, size, colours, dark, max(2, size * 0.07), True)
    cn_size = max(8, min(size * 0.64, box_h * cn_share * 0.85))
    sub = text_block([name_cn], "cjk", cn_size, ((255, 255, 255), shade(colours[1], 1.2)), dark, max(2, cn_size * 0.1), True)
    if sub.size[0] > box_w:
        sub = sub.resize((int(box_w), max(1, int(sub.size[1] * box_w / sub.size[0]))), Image.LANCZOS)
    overlap = int(size * 0.18)
    bw = max(title.size[0], sub.size[0])
    bh = title.size[1] + sub.size[1] - overlap
    block = Image.new("RGBA", (bw, bh), (0, 0, 0, 0))
    block.alpha_composite(title, ((bw - title.size[0]) // 2, 0))
    block.alpha_composite(sub, ((bw - sub.size[0]) // 2, title.size[1] - overlap))
    # keep inside the box
    k = min(1.0, box_w * 1.05 / bw, box_h * 1.1 / bh)
    if k < 1.0:
        block = block.resize((max(1, int(bw * k)), max(1, int(bh * k))), Image.LANCZOS)
    if rotate:
        block = block.rotate(90, expand=True, resample=Image.BICUBIC)
    return block


def place_title(img, block, where, bottom_free):
    """Puts the title block into the picture: near the top, in the middle, or low (above the part
    that the tile's title bar covers)."""
    w, h = img.size
    bw, bh = block.size
    x = (w - bw) // 2
    usable = h * (1 - bottom_free)
    if where == "top":
        y = int(h * 0.05)
    elif where == "middle":
        y = int((usable - bh) / 2)
    else:
        y = int(usable - bh - h * 0.03)
    y = max(0, min(y, int(usable - bh)))
    base = img.convert("RGBA")
    base.alpha_composite(block, (x, max(0, y)))
    img.paste(base.convert("RGB"))


# ---------------------------------------------------------------------------------------------
# Public drawing entry points

def game_art(key, scene, name_en, name_cn, width, height, bottom_free=0.24):
    """The poster of one game at width x height px. `bottom_free` is the share at the bottom that
    the tile's title bar covers; the title stays above it."""
    rng = random.Random(f"art:{key}")
    W, H = width * SUPER, height * SUPER
    img = Image.new("RGB", (W, H))
    p = palette(scene, rng)
    where = SCENES[scene](img, rng, p)
    vignette(img, 90)
    aspect = width / height
    title_rng = random.Random(f"title:{key}")
    if aspect < 0.45:
        block = title_art(name_en, name_cn, scene, title_rng, W * 0.9, H * (1 - bottom_free) * 0.8, p["title"], rotate=True)
        where = "middle"
    elif aspect > 1.6:
        block = title_art(name_en, name_cn, scene, title_rng, W * 0.5, H * (1 - bottom_free) * 0.34, p["title"])
        where = "top"
    elif aspect > 1.25:
        block = title_art(name_en, name_cn, scene, title_rng, W * 0.62, H * (1 - bottom_free) * 0.5, p["title"])
    else:
        block = title_art(name_en, name_cn, scene, title_rng, W * 0.9, H * (1 - bottom_free) * 0.42, p["title"])
    place_title(img, block, where, bottom_free)
    return img.resize((width, height), Image.LANCZOS)


def topic_art(key, name_en, name_cn, games, width, height, bottom_free=0.24):
    """Artwork of an editorial topic: a fan of three of its games' posters under the topic's name.
    games: list of (key, scene, name_en, name_cn)."""
    rng = random.Random(f"topic:{key}")
    W, H = width * SUPER, height * SUPER
    p = palette("topic", rng)
    img = gradient(W, H, [(0, p["sky"][0]), (0.6, p["sky"][1]), (1, p["sky"][2])])
    s = min(W, H)
    # diagonal light stripes
    def stripes(dd):
        for k in range(-6, 12):
            x = k * s * 0.22
            dd.polygon([(x, 0), (x + s * 0.08, 0), (x + s * 0.08 - H * 0.6, H), (x - H * 0.6, H)],
                       fill=(255, 255, 255, 22))
    overlay(img, stripes)
    glow(img, W / 2, H * 0.62, s * 0.6, shade(p["sky"][2], 1.3), 0.5)
    block = title_art(name_en, name_cn, "topic", random.Random(f"topic-title:{key}"), W * 0.9,
                      H * (1 - bottom_free) * 0.36, p["title"])
    title_bottom = int(H * 0.05) + block.size[1]
    region_top, region_bottom = title_bottom + H * 0.02, H * (1 - bottom_free) - H * 0.02
    # mini posters, fanned out below the title
    ph = max(8, min((region_bottom - region_top) * 0.86, W * 0.46))
    pw = ph * 0.66
    picks = games[:3]
    spread = min(W * 0.28, pw * 0.9)
    for i, (gkey, scene, en, cn) in sorted(enumerate(picks), key=lambda t: t[0] == 0):
        poster = game_art(gkey, scene, en, cn, max(8, int(pw / SUPER)), max(8, int(ph / SUPER)), 0.0)
        poster = poster.resize((int(pw), int(ph)), Image.LANCZOS).convert("RGBA")
        framed = Image.new("RGBA", (int(pw + s * 0.03), int(ph + s * 0.03)), (255, 255, 255, 255))
        framed.alpha_composite(poster, (int(s * 0.015), int(s * 0.015)))
        order = [1, 0, 2][i] if len(picks) == 3 else i
        ang = (1 - order) * 10 if len(picks) == 3 else 0
        rotated = framed.rotate(ang, expand=True, resample=Image.BICUBIC)
        shadow = Image.new("RGBA", rotated.size, (0, 0, 0, 0))
        shadow.putalpha(rotated.getchannel("A").point(lambda v: v // 2))
        shadow = shadow.filter(ImageFilter.GaussianBlur(s * 0.015))
        cx = W / 2 + (order - 1) * spread if len(picks) == 3 else W / 2
        cy = (region_top + region_bottom) / 2 + (0 if order == 1 else ph * 0.04)
        base = img.convert("RGBA")
        base.alpha_composite(shadow, (int(cx - rotated.size[0] / 2 + s * 0.01), int(cy - rotated.size[1] / 2 + s * 0.02)))
        base.alpha_composite(rotated, (int(cx - rotated.size[0] / 2), int(cy - rotated.size[1] / 2)))
        img = base.convert("RGB")
    place_title(img, block, "top", bottom_free)
    vignette(img, 70)
    return img.resize((width, height), Image.LANCZOS)


def remote_shape(d, cx, cy, size, body, keys):
    w, h = size * 0.36, size
    d.rounded_rectangle([cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2], w * 0.45, fill=body)
    d.ellipse([cx - w * 0.32, cy - h * 0.3, cx + w * 0.32, cy - h * 0.3 + w * 0.64], outline=keys, width=max(2, int(w * 0.08)))
    d.ellipse([cx - w * 0.1, cy - h * 0.3 + w * 0.22, cx + w * 0.1, cy - h * 0.3 + w * 0.42], fill=keys)
    d.ellipse([cx - w * 0.08, cy - h * 0.44, cx + w * 0.08, cy - h * 0.44 + w * 0.16], fill=(255, 90, 90))
    for r in range(3):
        for c in range(3):
            x, y = cx + (c - 1) * w * 0.26, cy + h * 0.08 + r * w * 0.26
            d.ellipse([x - w * 0.08, y - w * 0.08, x + w * 0.08, y + w * 0.08], fill=keys)


def gamepad_shape(d, cx, cy, size, body, keys):
    w, h = size, size * 0.6
    d.rounded_rectangle([cx - w * 0.36, cy - h * 0.4, cx + w * 0.36, cy + h * 0.15], h * 0.3, fill=body)
    for sgn in (-1, 1):
        d.ellipse([cx + sgn * w * 0.3 - h * 0.38, cy - h * 0.4, cx + sgn * w * 0.3 + h * 0.38, cy + h * 0.5], fill=body)
    t = h * 0.09
    x, y = cx - w * 0.28, cy - h * 0.08
    d.rectangle([x - t * 2.4, y - t / 2 - t * 0.2, x + t * 2.4, y + t / 2 + t * 0.2], fill=keys)
    d.rectangle([x - t / 2 - t * 0.2, y - t * 2.4, x + t / 2 + t * 0.2, y + t * 2.4], fill=keys)
    for (dx, dy), colour in zip([(0, -1), (1, 0), (0, 1), (-1, 0)],
                                [(255, 214, 90), (255, 100, 100), (120, 220, 120), (110, 170, 255)]):
        bx, by = cx + w * 0.28 + dx * t * 1.8, cy - h * 0.08 + dy * t * 1.8
        d.ellipse([bx - t * 0.8, by - t * 0.8, bx + t * 0.8, by + t * 0.8], fill=colour)
    for sgn in (-1, 1):
        d.ellipse([cx + sgn * w * 0.12 - t * 1.3, cy + h * 0.1 - t * 1.3, cx + sgn * w * 0.12 + t * 1.3, cy + h * 0.1 + t * 1.3],
                  fill=shade(body, 0.6))


def summary_art(kind, width, height):
    """Artwork behind a summary tile ("more games"): a pattern of controllers over a gradient.
    The tile prints its count over it, so the picture keeps its middle calm."""
    rng = random.Random(f"summary:{kind}")
    W, H = width * SUPER, height * SUPER
    s = min(W, H)
    if kind == "remote":
        stops = [(0, (12, 52, 96)), (1, (36, 150, 170))]
        accent = (120, 230, 255)
    else:
        stops = [(0, (60, 12, 80)), (1, (200, 60, 120))]
        accent = (255, 170, 220)
    img = gradient(W, H, stops)
    glow(img, W / 2, H * 0.4, s * 0.8, accent, 0.45)
    def pattern(dd):
        step = s * 0.32
        for row in range(int(H / step) + 2):
            for col in range(int(W / step) + 2):
                x, y = col * step + (row % 2) * step / 2, row * step
                if kind == "remote":
                    remote_shape(dd, x, y, step * 0.55, (255, 255, 255, 30), (255, 255, 255, 50))
                else:
                    gamepad_shape(dd, x, y, step * 0.6, (255, 255, 255, 30), (255, 255, 255, 50))
    overlay(img, pattern)
    d = ImageDraw.Draw(img)
    big = min(W * 0.7, H * 0.5)
    if kind == "remote":
        remote_shape(d, W / 2, H * 0.36, big, (245, 248, 255), (40, 70, 110))
    else:
        gamepad_shape(d, W / 2, H * 0.34, big * 1.2, (245, 240, 250), (70, 30, 90))
    vignette(img, 80)
    return img.resize((width, height), Image.LANCZOS)
