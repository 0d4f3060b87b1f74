"""The colours of every sheet, in one place so the whole UI stays on one palette.

Colours are (r, g, b, a) tuples with a in 0..255; `rgba` builds them from hex text.
"""


def rgba(hex_text, alpha=1.0):
    """'#RRGGBB' and an opacity 0..1 -> (r, g, b, a)."""
    h = hex_text.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), round(alpha * 255))


def with_alpha(colour, alpha):
    """The colour at another opacity (0..1)."""
    return colour[:3] + (round(alpha * 255),)


def mix(a, b, t):
    """Linear blend of two colours, t=0 gives a, t=1 gives b."""
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


WHITE = rgba("#FFFFFF")
INK = rgba("#0E1224")  # darkest text and letters on light glyphs

# Night sky of the backgrounds: deep navy into indigo.
NIGHT_0 = rgba("#070A16")
NIGHT_1 = rgba("#0C1226")
NIGHT_2 = rgba("#151D3B")
NIGHT_GLOW = rgba("#2A2F6B")  # soft lights in the backgrounds
NIGHT_TEAL = rgba("#12394A")

# The brand: a warm coral red that sweeps into violet.
CORAL = rgba("#FF5468")
CORAL_DEEP = rgba("#E23A55")
MAGENTA = rgba("#D14497")
VIOLET = rgba("#7E5CFF")
AMBER = rgba("#FFB547")
TEAL = rgba("#2FD0B5")

# The highlight under the current tab or top button.
HIGHLIGHT_TOP = rgba("#FF5A66")
HIGHLIGHT_BOTTOM = rgba("#D8324C")

# The download gauge's fill: the program draws the fill body in this colour, (0.980, 0.211, 0.211),
# and the wave riding on it must match it exactly, so that the two meet without a seam.
GAUGE_RED = (250, 54, 54, 255)

# Gamepad face buttons, as on the pads our users hold.
BUTTON_A = rgba("#37B86A")
BUTTON_B = rgba("#E5484D")
BUTTON_X = rgba("#3B82F6")
BUTTON_Y = rgba("#F2BE2E")

# Platform badge families: one hue each, all drawn with the same light and depth.
BADGE = {
    "arcade": rgba("#D9801F"),
    "ember": rgba("#B5452F"),
    "azure": rgba("#2D6FD2"),
    "crimson": rgba("#CC3445"),
    "indigo": rgba("#4150B5"),
    "teal": rgba("#178F7F"),
    "amber": rgba("#A8821A"),
    "violet": rgba("#8A4CC4"),
    "msx": rgba("#3C8F47"),
    "rose": rgba("#B23C7C"),
    "computer": rgba("#56657E"),
    "odyssey": rgba("#7A5A3A"),
    "mobile": rgba("#4E9A3A"),
    "vector": rgba("#2A7F93"),
    "misc": rgba("#6B5AA8"),
}


def sweep(stops, t):
    """The colour at position t (0..1) along stops [(t, colour), ...]."""
    stops = sorted(stops)
    if t <= stops[0][0]:
        return stops[0][1]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, (t - t0) / (t1 - t0) if t1 > t0 else 0)
    return stops[-1][1]
