"""Contact sheets for looking at the artwork: every frame on a grey checkerboard with its number."""
from PIL import Image, ImageDraw

from gfx import SANS, font

CELL = 220  # the box each frame is fitted into
LABEL = 18


def checkerboard(w, h, square=8):
    img = Image.new("RGBA", (w, h), (120, 120, 120, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, square):
        for x in range((y // square) % 2 * square, w, square * 2):
            d.rectangle((x, y, x + square - 1, y + square - 1), fill=(150, 150, 150, 255))
    return img


def contact_sheet(sheet_img, sheet, columns=6):
    rows = (len(sheet.frames) + columns - 1) // columns
    out = Image.new("RGBA", (columns * (CELL + 10) + 10, rows * (CELL + LABEL + 14) + 10), (40, 40, 44, 255))
    d = ImageDraw.Draw(out)
    for i, f in enumerate(sheet.frames):
        crop = sheet_img.crop((f.x, f.y, f.x + f.w, f.y + f.h))
        scale = min(CELL / f.w, CELL / f.h)
        if scale >= 2:
            scale = int(min(scale, 4))
            crop = crop.resize((f.w * scale, f.h * scale), Image.NEAREST)
        elif scale < 1:
            crop = crop.resize((max(1, round(f.w * scale)), max(1, round(f.h * scale))), Image.LANCZOS)
        col, row = i % columns, i // columns
        x0, y0 = 10 + col * (CELL + 10), 10 + row * (CELL + LABEL + 14)
        bg = checkerboard(crop.width, crop.height)
        bg.alpha_composite(crop)
        out.paste(bg, (x0 + (CELL - crop.width) // 2, y0 + LABEL + (CELL - crop.height) // 2))
        d.text((x0, y0), f"{i + 1} {f.name} {f.w}x{f.h}", font=font(SANS, 12), fill=(230, 230, 230, 255))
    return out


# ----------------------------------------------------------------------------- mock screens
# Rough stand-ins for what the program draws, to judge the artwork in place.

def _frame(sheets, sheet_name, variant, number):
    from layout import SHEETS
    sheet = SHEETS[sheet_name]
    f = sheet.frames[number - 1]
    img = sheets[sheet.files[variant]]
    return img.crop((f.x, f.y, f.x + f.w, f.y + f.h))


def _blit(canvas, img, cx, cy, w=None, h=None, alpha=1.0, anchor=(0.5, 0.5)):
    w, h = round(w or img.width), round(h or img.height)
    if (w, h) != img.size:
        img = img.resize((max(1, w), max(1, h)), Image.BILINEAR)
    if alpha < 1:
        a = img.getchannel("A").point(lambda v: round(v * alpha))
        img = img.copy()
        img.putalpha(a)
    x, y = round(cx - anchor[0] * w), round(cy - anchor[1] * h)
    layer = Image.new("RGBA", canvas.size)
    layer.paste(img, (x, y))
    canvas.alpha_composite(layer)


def _tile(sheets, cw, ch, hue, caption, ctrl, badge, focused=False, poster=True, corner=None):
    from gfx import Canvas, SANS
    import palette as P
    iw, ih = 108 * cw - 20, 162 * ch - 20
    pad = 20
    tile = Image.new("RGBA", (iw + 2 * pad, ih + 2 * pad))
    cx, cy = pad + iw / 2, pad + ih / 2
    fr = lambda n: _frame(sheets, "cellLayout", "any", n)  # noqa: E731
    if focused:
        for n, (x, y, w, h) in zip(range(4, 12), [
                (-iw / 2 - 14, -ih / 2 - 14, 50, 50), (-iw / 2 + 36, -ih / 2 - 14, iw - 72, 50),
                (iw / 2 - 36, -ih / 2 - 14, 50, 50), (-iw / 2 - 14, -ih / 2 + 36, 50, ih - 72),
                (iw / 2 - 36, -ih / 2 + 36, 50, ih - 72), (-iw / 2 - 14, ih / 2 - 36, 50, 50),
                (-iw / 2 + 36, ih / 2 - 36, iw - 72, 50), (iw / 2 - 36, ih / 2 - 36, 50, 50)]):
            _blit(tile, fr(n), cx + x, cy + y, w, h, anchor=(0, 0))
    c = Canvas(iw, ih)
    m = c.mask().rrect(0, 0, iw, ih, 9)
    if poster:
        c.fill(m, c.linear((0, 0), (iw, ih), [(0, P.rgba(hue[0])), (1, P.rgba(hue[1]))]))
        c.fill(c.mask().circle(iw * 0.7, ih * 0.35, min(iw, ih) * 0.22), P.with_alpha(P.WHITE, 0.25))
    else:
        c.fill(m, P.with_alpha(P.WHITE, 0.3))
    if focused:
        c.fill(m.copy().subtract(c.mask().rrect(2, 2, iw - 2, ih - 2, 7)), P.WHITE)
    _blit(tile, c.image(), cx, cy)
    if not poster:
        ph = ih / 2
        _blit(tile, fr(15), cx - 0.08 * int(0.711 * ph), cy - 33, int(0.711 * ph), ph)
    if corner:
        _blit(tile, fr(76), cx + iw / 2, cy - ih / 2, 150, 50, anchor=(1, 0))
        d = ImageDraw.Draw(tile)
        d.text((cx + iw / 2 - 55, cy - ih / 2 + 2), corner, font=font(SANS, 20), fill=(26, 26, 26, 255), anchor="mt")
    bar_y = cy + ih / 2 - 33
    _blit(tile, fr(1), cx - iw / 2, bar_y, 16, 67, anchor=(0, 0.5))
    _blit(tile, fr(2), cx, bar_y, iw - 32, 67)
    _blit(tile, fr(3), cx + iw / 2, bar_y, 16, 67, anchor=(1, 0.5))
    _blit(tile, fr(ctrl), cx - iw / 2 + 5, bar_y, 52, 36, anchor=(0, 0.5))
    if badge:
        _blit(tile, fr(badge), cx - iw / 2 + 42, bar_y, 84, 36, anchor=(0, 0.5))
    d = ImageDraw.Draw(tile)
    tx = cx - iw / 2 + (132 if badge else 64)
    d.text((tx, bar_y), caption, font=font(SANS, 30), fill=(255, 255, 255, 255), anchor="lm")
    if focused:
        s = (ih - 1 + 48) / (ih - 1)
        tile = tile.resize((round(tile.width * s), round(tile.height * s)), Image.BILINEAR)
    return tile


def mock_main(sheets, images, variant):
    screen = Image.new("RGBA", (1920, 1080))
    _blit(screen, images["background.png"], 960, 540, 1920, 1080)
    fr = lambda s, n: _frame(sheets, s, variant, n)  # noqa: E731
    _blit(screen, fr("main", 5), 60 + 175, 70)
    tx, ty = 1920 - 560, 22
    _blit(screen, fr("topSelector", 5), tx, ty, 50, 50, anchor=(0, 0))
    _blit(screen, fr("topSelector", 1), tx + 129, ty + 25)
    _blit(screen, fr("topSelector", 6), tx + 235, ty, anchor=(0, 0))
    _blit(screen, fr("topSelector", 3), tx + 362, ty + 25)
    px, py = 150, 190
    tab_x = (106, 346, 624, 919, 1214, 1491)
    _blit(screen, fr("pageselector", 13), px + tab_x[2], py)
    _blit(screen, Image.new("RGBA", (186, 2), (255, 255, 255, 255)), px + tab_x[2], py + 33 + 1)
    for i, x in enumerate(tab_x):
        _blit(screen, fr("pageselector", 2 * i + 1 + (1 if i == 2 else 0)), px + x, py)
    gx, gy = 96, 275
    tiles = [  # left, top, cw, ch, colours, caption, ctrl, badge, focused, poster, corner
        (1, 1, 4, 2, ("#1E6F8C", "#6A3FB5"), "Sky Racer", 12, 36, False, True, None),
        (5, 1, 3, 2, ("#B5473A", "#F2A541"), "Dragon Trail", 14, 28, True, True, None),
        (8, 1, 3, 2, ("#2D8F5A", "#1C3D6B"), "Puzzle Box", 13, 40, False, True, "HOT"),
        (11, 1, 2, 2, ("#4A4A8F", "#9A4F9F"), "Loading", 12, 0, False, False, None),
        (13, 1, 4, 1, ("#6B2E7A", "#F05A7E"), "Beat Hall", 13, 51, False, True, None),
        (13, 2, 4, 1, ("#225E7A", "#45C3B0"), "Deep Sea", 12, 71, False, True, "12 new games"),
        (1, 3, 2, 2, ("#3F3F7F", "#1D9BB2"), "Ninja", 12, 0, False, True, None),
        (3, 3, 4, 2, ("#8F3A5B", "#3A2A7F"), "Star Legion", 14, 16, False, True, None),
    ]
    focused = []
    for left, top, cw, ch, hue, cap, ctrl, badge, foc, poster, corner in tiles:
        tile = _tile(sheets, cw, ch, hue, cap, ctrl, badge, foc, poster, corner)
        cx, cy = gx + (left - 1) * 108 + cw * 54, gy + (top - 1) * 162 + ch * 81
        if foc:
            focused.append((tile, cx, cy))  # drawn last, above its neighbours
        else:
            _blit(screen, tile, cx, cy)
    for tile, cx, cy in focused:
        _blit(screen, tile, cx, cy)
    _blit(screen, fr("main", 6), 960, 1080 - 84, 1920, 168)
    for i in range(4):
        _blit(screen, fr("main", 1 + i), 60 + 112.5 + i * 245, 1080 - 56)
    for i in range(4):
        _blit(screen, images["singleGamePad.png"], 1920 - 60 - 64 * 3.5 + i * 64, 1080 - 56, alpha=1 if i == 0 else 0.2)
    return screen


def mock_splash(sheets, variant, lit=11):
    screen = Image.new("RGBA", (1920, 1080))
    fr = lambda n: _frame(sheets, "splash", variant, n)  # noqa: E731
    _blit(screen, fr(1), 960, 540, 1920, 1080)
    left = (1920 - 454 - 514) / 2
    _blit(screen, fr(2), left + 227, 440)
    _blit(screen, fr(3), left + 454 + 257, 440)
    start = 960 - 67 * 17 / 2
    for i in range(18):
        _blit(screen, fr(4 + i), start + 67 * i, 820, alpha=1 if i < lit else 0.2)
    return screen
