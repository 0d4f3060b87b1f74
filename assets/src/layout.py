"""Geometry of every sheet: its files, its size and each frame's rectangle, numbered from 1.

This is the one place the geometry is written. generate.py draws the frames into these
rectangles and writes the same table to assets/sheets.json, which the C++ code reads.

`bleed` copies a frame's outer pixels outwards into the transparent gap around it, so that a
frame stretched with linear filtering does not fade at its edges: "x" on the left and right,
"y" on the top and bottom, "xy" all round. It never changes the frame's rectangle.
"""
from dataclasses import dataclass, field


@dataclass(frozen=True)
class Frame:
    name: str
    x: int
    y: int
    w: int
    h: int
    bleed: str = ""


@dataclass
class Sheet:
    key: str  # the module in sheets/ that draws it
    files: dict  # language variant -> file name; "any" for sheets without text
    width: int
    height: int
    frames: list = field(default_factory=list)
    # Pairs of frame numbers whose rectangles touch by design; their art must not.
    shared_corners: set = field(default_factory=set)


BOTH = {"eng": "_eng", "chs": "_chs"}


def _variants(stem):
    return {variant: f"{stem}{suffix}.png" for variant, suffix in BOTH.items()}


# --------------------------------------------------------------------------- splash
def _splash():
    frames = [
        Frame("background", 0, 0, 1024, 512, bleed="y"),
        Frame("logo", 0, 514, 454, 454),
        Frame("title", 458, 514, 514, 384),
    ]
    for i in range(18):
        row, col = divmod(i, 9)
        frames.append(Frame(f"progress{i + 1}", 458 + 62 * col, 900 + 62 * row, 60, 60))
    return Sheet("splash", _variants("splash"), 1024, 1024, frames)


# --------------------------------------------------------------------------- main frame
def _main():
    frames = [
        Frame("hintA", 0, 0, 225, 45),
        Frame("hintB", 227, 0, 225, 45),
        Frame("hintX", 0, 47, 225, 45),
        Frame("hintY", 227, 47, 225, 45),
        Frame("logo", 0, 94, 350, 60),
        Frame("footerShade", 470, 0, 30, 168, bleed="xy"),
    ]
    return Sheet("main", _variants("main"), 512, 256, frames)


# --------------------------------------------------------------------------- tiles
# Platform badges: frame number -> (small upper line or None, main line, colour family).
# The main line is what the tile shows in large type; the upper line names the family.
BADGES = {
    16: (None, "ARCADE", "arcade"),
    17: (None, "3DO", "misc"),
    18: ("HOME", "CLASSIC", "odyssey"),
    19: ("HOME", "CLASSIC 2", "odyssey"),
    20: ("COMPUTER", "ST", "ember"),
    21: ("HOME", "2600", "ember"),
    22: ("HOME", "5200", "ember"),
    23: ("HOME", "7800", "ember"),
    24: ("HOME", "64-BIT", "ember"),
    25: ("CD", "64-BIT", "ember"),
    26: ("HANDHELD", "LX", "ember"),
    27: ("CD", "MD-CD", "azure"),
    28: ("16-BIT", "MD", "azure"),
    29: ("ADD-ON", "32X", "azure"),
    30: ("128-BIT", "DC", "azure"),
    31: ("8-BIT", "SMS", "azure"),
    33: ("32-BIT", "SAT", "azure"),
    34: ("8-BIT", "1000", "azure"),
    35: ("HANDHELD", "GG", "azure"),
    36: ("8-BIT", "FC", "crimson"),
    37: ("16-BIT", "SFC", "crimson"),
    38: ("HANDHELD", "GB", "crimson"),
    39: ("HANDHELD", "GBC", "crimson"),
    40: ("HANDHELD", "GBA", "crimson"),
    41: ("MOTION", "HOME", "crimson"),
    42: ("DUAL", "SCREEN", "crimson"),
    43: ("DUAL", "3D", "crimson"),
    44: ("DISC", "GC", "crimson"),
    45: ("64-BIT", "N64", "crimson"),
    46: ("3D", "VB", "crimson"),
    47: (None, "ONS", "misc"),
    51: ("DISC", "PS", "indigo"),
    52: ("HANDHELD", "PSP", "indigo"),
    53: ("DISC", "PS2", "indigo"),
    54: ("HANDHELD", "PSV", "indigo"),
    56: ("COMPUTER", "8-BIT", "computer"),
    57: (None, "DOS", "computer"),
    58: (None, "PCE", "teal"),
    59: ("CD", "PCE", "teal"),
    60: ("16-BIT", "PCE 2", "teal"),
    61: (None, "FLASH", "misc"),
    62: ("ARCADE", "AES", "amber"),
    63: ("CD", "AES", "amber"),
    64: ("HANDHELD", "NGP", "amber"),
    65: (None, "PC-FX", "teal"),
    66: ("CD", "32-BIT", "rose"),
    67: ("COMPUTER", "1200", "rose"),
    68: (None, "MSX", "msx"),
    69: ("MSX", "TURBO", "msx"),
    70: (None, "MSX 2+", "msx"),
    71: ("HANDHELD", "WSC", "violet"),
    72: ("HANDHELD", "WS", "violet"),
    73: ("16-BIT", "ACAN", "misc"),
    74: ("VECTOR", "VX", "vector"),
    75: (None, "MOBILE", "mobile"),
}
BLANK_BADGES = (32, 48, 49, 50, 55)


def badge_rect(frame):
    """Rectangle of badge frame 16..75."""
    if frame == 16:
        return 207, 70
    if frame <= 20:
        return (207, 283, 359, 435)[frame - 17], 104
    row, col = divmod(frame - 21, 5)
    return (131, 207, 283, 359, 435)[col], 138 + 34 * row


def _cell_layout():
    frames = [
        Frame("tbbgLeft", 2, 147, 16, 67),
        Frame("tbbgMid", 44, 147, 8, 67, bleed="x"),
        Frame("tbbgRight", 78, 147, 16, 67),
        Frame("glowLT", 2, 2, 50, 50),
        Frame("glowT", 65, 2, 10, 50, bleed="x"),
        Frame("glowTR", 90, 2, 50, 50),
        Frame("glowL", 2, 66, 50, 10, bleed="y"),
        Frame("glowR", 90, 66, 50, 10, bleed="y"),
        Frame("glowBL", 2, 90, 50, 50),
        Frame("glowB", 65, 90, 10, 50, bleed="x"),
        Frame("glowBR", 90, 90, 50, 50),
        Frame("ctrlGamepad", 144, 2, 52, 36),
        Frame("ctrlRemote", 144, 42, 52, 36),
        Frame("ctrlBoth", 144, 80, 52, 36),
        Frame("placeHolder", 1, 218, 128, 180),
    ]
    for n in range(16, 76):
        x, y = badge_rect(n)
        label = f"blank {n}" if n in BLANK_BADGES else " ".join(p for p in BADGES[n][:2] if p)
        frames.append(Frame(f"badge {label}", x, y, 75, 32))
    frames.append(Frame("corner", 360, 2, 150, 50))
    # The fixed geometry puts the first badge of the big grid 9 x 2 px into the glow's
    # bottom-right corner; both leave it empty, which generate.py checks pixel by pixel.
    sheet = Sheet("cell_layout", {"any": "cellLayout.png"}, 512, 512, frames)
    sheet.shared_corners = {(11, 21)}
    return sheet


# --------------------------------------------------------------------------- tab strips
TABS = ("search", "myGames", "recommended", "remote", "gamepad", "topList")


def _page_selector():
    frames = []
    for row, tab in enumerate(TABS):
        frames.append(Frame(f"{tab}", 0, 60 * row, 240, 60))
        frames.append(Frame(f"{tab}Highlighted", 240, 60 * row, 240, 60))
    frames.append(Frame("redBackdrop", 0, 360, 296, 106))
    return Sheet("page_selector", _variants("pageselector"), 512, 512, frames)


def _top_selector():
    frames = [
        Frame("userCentre", 0, 0, 150, 40),
        Frame("userCentreHighlighted", 150, 0, 150, 40),
        Frame("deviceManager", 0, 40, 150, 40),
        Frame("deviceManagerHighlighted", 150, 40, 150, 40),
        Frame("userIcon", 0, 80, 50, 50),
        Frame("deviceIcon", 50, 80, 50, 50),
        Frame("redBackdrop", 0, 150, 296, 106),
    ]
    for n in range(20):
        row, col = divmod(n, 5)
        frames.append(Frame(f"icon{n}", 310 + 40 * col, 40 * row, 40, 40))
    return Sheet("top_selector", _variants("topSelector"), 512, 256, frames)


# --------------------------------------------------------------------------- download gauge
WAVE_FRAMES = 12


def _progress_ani():
    frames = [Frame(f"wave{i + 1}", 0, 15 * i, 125, 15) for i in range(WAVE_FRAMES)]
    frames.append(Frame("pause", 128, 0, 128, 128))
    return Sheet("progress_ani", {"any": "progressAni.png"}, 256, 256, frames)


# --------------------------------------------------------------------------- options menu icons
def _game_options():
    # Seven icons of 120 x 104 in two rows; the program draws each at its own size.
    names = ["start", "install", "resume", "pause", "update", "detail", "remove"]
    frames = []
    for i, name in enumerate(names):
        row, col = divmod(i, 4)
        frames.append(Frame(name, 120 * col, 105 * row, 120, 104))
    return Sheet("game_options", {"any": "gameOptions.png"}, 512, 256, frames)


# --------------------------------------------------------------------------- device manager
# The settings tiles' icons: (name, x, y, w, h) in frame order, the geometry the screens draw at.
SETTINGS_FRAMES = (
    ("searchGamepad", 0, 0, 200, 136), ("glass", 0, 140, 96, 118),
    ("autoOn", 200, 0, 140, 140), ("autoOff", 340, 0, 140, 140), ("update", 480, 0, 140, 140),
    ("takeoverOn", 620, 0, 140, 140), ("takeoverOff", 760, 0, 140, 140),
    ("assistantOn", 200, 140, 140, 140), ("assistantOff", 340, 140, 140, 140),
    ("advanced", 480, 140, 140, 140), ("storage", 620, 140, 140, 140), ("about", 760, 140, 140, 140),
    ("mouseOn", 0, 280, 145, 115), ("mouseOff", 145, 280, 145, 115),
    ("touchOn", 290, 280, 145, 115), ("touchOff", 435, 280, 145, 115),
    ("wifiOn", 580, 280, 145, 115), ("wifiOff", 725, 280, 145, 115),
    ("usbOn", 0, 395, 145, 115), ("usbOff", 145, 395, 145, 115),
    ("bluetoothOn", 290, 395, 145, 115), ("bluetoothOff", 435, 395, 145, 115),
    ("introduction", 580, 395, 145, 115), ("rootBadge", 725, 395, 161, 67),
)


def _settings():
    return Sheet("settings", {"any": "settings.png"}, 1024, 512, [Frame(*f) for f in SETTINGS_FRAMES])


def _storage():
    frames = [Frame("internalOn", 0, 0, 256, 256), Frame("internalOff", 256, 0, 256, 256),
              Frame("cardOn", 0, 256, 256, 256), Frame("cardOff", 256, 256, 256, 256)]
    return Sheet("storage", {"any": "storage.png"}, 512, 512, frames)


def _about_us():
    frames = [Frame("logo", 0, 0, 255, 255), Frame("chatCode", 256, 0, 256, 256), Frame("groupCode", 0, 256, 256, 256)]
    return Sheet("about_us", {"any": "aboutus.png"}, 512, 512, frames)


# --------------------------------------------------------------------------- platform logos
# The platform list's logos: frame k matches tile badge frame k + 15, so a logo shows the same
# name and family colour as that platform's badge (BADGES); badges left blank leave their logo
# frame blank, and so do the frames that no platform key names (LOGO_FRAMES).
LOGO_COUNT = 60
LOGO_W, LOGO_H = 373, 162
# Platform key -> logo frame; AFBA and MAME share the arcade logo.
LOGO_FRAMES = {
    "AFBA": 1, "MAME": 1, "ThreeDO": 2, "Atari2600": 6, "AtariLynx": 11, "SEGA-CD": 12, "MD": 13,
    "SEGA-32X": 14, "DC": 15, "SMS": 16, "Sega1000": 19, "GG": 20, "FC": 21, "SFC": 22, "GB": 23,
    "GBC": 24, "GBA": 25, "N64": 30, "VB": 31, "ONS": 32, "PS": 36, "PSP": 37, "MSDOS": 42, "PCE": 43,
    "PCECD": 44, "NGP": 49, "PCFX": 50, "WSC": 56, "WS": 57, "Vectrex": 59, "ANDROID": 60,
}


def logo_rect(frame):
    """Rectangle corner of logo frame 1..60: five to a row, 380 x 170 apart."""
    return (frame - 1) % 5 * 380, (frame - 1) // 5 * 170


def _emuicons():
    named = set(LOGO_FRAMES.values())
    frames = []
    for k in range(1, LOGO_COUNT + 1):
        x, y = logo_rect(k)
        label = " ".join(p for p in BADGES[k + 15][:2] if p) if k in named else "unused"
        frames.append(Frame(f"logo{k} {label}", x, y, LOGO_W, LOGO_H))
    return Sheet("emuicons", {"any": "emuicons.png"}, 2048, 2048, frames)


# --------------------------------------------------------------------------- category selector
def _category_selector():
    frames = [
        Frame("rankingCaption", 320, 0, 160, 40),
        Frame("newCaption", 320, 40, 160, 40),
        Frame("highlight", 0, 0, 296, 106),
        Frame("flag", 325, 85, 45, 37),
    ]
    return Sheet("category_selector", _variants("categorySelector"), 512, 128, frames)


SHEETS = {
    "splash": _splash(),
    "main": _main(),
    "cellLayout": _cell_layout(),
    "pageselector": _page_selector(),
    "topSelector": _top_selector(),
    "progressAni": _progress_ani(),
    "gameOptions": _game_options(),
    "settings": _settings(),
    "storage": _storage(),
    "aboutus": _about_us(),
    "emuicons": _emuicons(),
    "categorySelector": _category_selector(),
}

# Single images: file -> (width, height). The backgrounds are stretched over the canvas.
IMAGES = {
    "background.png": (960, 540),
    "background2.png": (960, 540),
    "singleGamePad.png": (64, 64),
    "mask.png": (200, 200),
    "progressMask.png": (123, 160),
    "managerIcon.png": (256, 256),
    "noGameIcon.png": (256, 256),
}
