#!/usr/bin/python3
"""Generates the demo catalogue in data/demo/: games, layouts, topics, platforms, user, posters
and preview videos.

    /usr/bin/python3 data/demo/generate.py                    # the committed catalogue
    /usr/bin/python3 data/demo/generate.py --no-posters --no-videos   # data files only (fast)
    /usr/bin/python3 data/demo/generate.py --top-list 10000 --out /tmp/big   # benchmark catalogue

Needs Debian's python3-pil and the fonts of scripts/install-deps.sh; the preview videos also
need ffmpeg (only to regenerate them: the build and the tests use the committed files). The output depends only on
this code and the fonts: the random generator starts from a fixed value, so every run writes
the same files. docs/catalogue.md describes every file this writes.
"""
import argparse
import datetime
import json
import math
import os
import random
import re
import sys
import time
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from gen import art, video, words  # noqa: E402

FIXED_START = 611              # the generator's fixed start value
GAME_COUNT = 200
CATALOGUE_DATE = datetime.date(2025, 6, 2)   # "today" of the catalogue; newer than a week = new
ADDRESS_SCHEME = "demo://"     # image addresses: demo://posters/<file>, relative to data/demo/
POSTER_DIR = "posters"
JPEG_QUALITY = 82
PORTRAIT_SIZE = (328, 512)     # the game's poster: search results, tall tiles
WIDE_SIZE = (348, 256)         # the game's wide poster: every 4 x 2 tile, the detail screen
VIDEO_SIZE = (910, 512)        # the still of the detail screen's video tile (featured games)
FEATURED_COUNT = 32            # the most downloaded games get a video still and a preview video
BROKEN_VIDEO_PLACE = 3         # the featured game at this place of the top list has a video address
                               # that the demo host's server answers with 404 (the error alert)
VIDEO_DIR = "videos"
PAGE_SIZE = 32                 # records per server page (top list, categories)
# Games added after the first GAME_COUNT, from a random generator of their own so that the first
# games, their posters, videos, layouts and topics stay as they were: enough that every platform
# has a few games in more than one category, that the FC list runs over a page, and that the
# TV-remote list (control type with "a") holds more than a hundred games, which pages through.
EXTRA_START = FIXED_START + 2
EXTRA_COUNT = 96
EXTRA_FC = 20                  # extra games for the FC, beyond the minimum
MIN_GAMES_PER_PLATFORM = 5
EXTRA_NEW_SHARE = 0.25         # the extra games are recent: more of them are new this week
EXTRA_BELOW_PLACE = 40         # extra games are downloaded less than the first games' place 40
MIN_REMOTE_GAMES = 101

SAFE_ID = re.compile(r"^[0-9]{1,12}$")
SAFE_FILE = re.compile(r"^[a-z0-9_]+\.jpg$")
SAFE_VIDEO = re.compile(r"^demo://videos/[a-z0-9_]+\.mp4$")
GRID_COLUMNS, GRID_ROWS = 16, 4
CELL_W, CELL_H, GUTTER = 108, 162, 20
TITLE_BAR = 67                 # height of a tile's title bar over the bottom of its poster

# The three main-screen layouts and the search page's two recommended games:
# (left, top, right, bottom, what the cell shows). Every page covers its grid exactly once.
LAYOUT_PLANS = {
    "hot": [
        (1, 1, 4, 4, "game"), (5, 1, 8, 2, "game"), (5, 3, 6, 4, "game"), (7, 3, 8, 4, "topic"),
        (9, 1, 9, 2, "game"), (10, 1, 12, 2, "game"), (9, 3, 12, 4, "topic"), (13, 1, 14, 4, "game"),
        (15, 1, 16, 2, "remote_more"), (15, 3, 16, 4, "gamepad_more"),
    ],
    "remote": [
        (1, 1, 3, 2, "game"), (1, 3, 3, 4, "game"), (4, 1, 5, 4, "game"), (6, 1, 11, 2, "game"),
        (6, 3, 7, 4, "game"), (8, 3, 8, 4, "game"), (9, 3, 11, 4, "topic"), (12, 1, 14, 3, "game"),
        (12, 4, 14, 4, "game"), (15, 1, 16, 4, "remote_more"),
    ],
    "gamepad": [
        (1, 1, 2, 4, "game"), (3, 1, 8, 3, "game"), (3, 4, 5, 4, "game"), (6, 4, 8, 4, "game"),
        (9, 1, 10, 2, "game"), (9, 3, 10, 4, "game"), (11, 1, 14, 2, "topic"), (11, 3, 11, 4, "game"),
        (12, 3, 14, 4, "game"), (15, 1, 16, 1, "game"), (15, 2, 16, 4, "gamepad_more"),
    ],
    "search_recommend": [(1, 1, 4, 4, "game"), (5, 1, 8, 4, "game")],
}
LAYOUT_TOPICS = {"hot": ["501", "503"], "remote": ["506"], "gamepad": ["502"], "search_recommend": []}
SUMMARY_NAMES = {"remote_more": ("TV Remote Games", "遥控器游戏"), "gamepad_more": ("GamePad Games", "手柄游戏")}


# ---------------------------------------------------------------------------------------------
# Small helpers

def address(file_name, folder=POSTER_DIR):
    return f"{ADDRESS_SCHEME}{folder}/{file_name}"


def video_file(g):
    return f"{g['poster_of']}_v.mp4"


def video_address(g, place):
    """The preview address of a featured game at `place` (from 1) of the top list; the broken one
    names a file that is never made."""
    if place == BROKEN_VIDEO_PLACE:
        return address(f"{g['poster_of']}_missing.mp4", VIDEO_DIR)
    return address(video_file(g), VIDEO_DIR)


def size_text(mb):
    if mb < 1:
        return f"{max(1, round(mb * 1024))} KB"
    if mb < 1024:
        return f"{mb:.1f} MB"
    return f"{mb / 1024:.2f} GB"


def weighted(rng, items, weight_of):
    total = sum(weight_of(x) for x in items)
    pick = rng.uniform(0, total)
    for x in items:
        pick -= weight_of(x)
        if pick <= 0:
            return x
    return items[-1]


def localised(record, lang):
    """The record as a payload in one language: for "CHN" the members of `chs` replace the
    English ones; `chs` itself never goes out. The demo host applies the same rule."""
    out = {k: v for k, v in record.items() if k != "chs"}
    if lang == "CHN":
        out.update(record.get("chs", {}))
    return out


def tile_geometry(left, top, right, bottom):
    """Poster size of a tile, whether the grid asks for its tall or its wide image, and the
    height it asks for (the layout grid's rule)."""
    cw, ch = right - left + 1, bottom - top + 1
    iw, ih = CELL_W * cw - GUTTER, CELL_H * ch - GUTTER
    portrait = cw < 1.5 * ch
    height = 512 if portrait and ih > 512 else 256
    return cw, ch, iw, ih, portrait, height


# ---------------------------------------------------------------------------------------------
# Games

class NameMaker:
    """Invented bilingual game names, never the same twice."""

    def __init__(self, rng):
        self.rng = rng
        self.used_en, self.used_cn = set(), set()
        self.repeats = {}

    def make(self, genre, allow_numbering=False):
        pool = words.BOLD_WORDS if genre["mood"] == "bold" else words.BRIGHT_WORDS
        for attempt in range(60):
            mod = self.rng.choice(pool)
            noun = self.rng.choice(genre["nouns"])
            en, cn, py = f"{mod[0]} {noun[0]}", mod[1] + noun[1], mod[2] + noun[2]
            if en in words.AVOIDED_NAMES:
                continue
            if self.rng.random() < 0.18 or attempt > 30:
                end = self.rng.choice(words.NAME_ENDINGS)
                en, cn, py = en + end[0], cn + end[1], py + end[2]
            if en not in self.used_en and cn not in self.used_cn:
                self.used_en.add(en)
                self.used_cn.add(cn)
                return en, cn, py
        if not allow_numbering:
            raise RuntimeError("ran out of names")
        # benchmark catalogues outgrow the word lists: number the repeats
        n = self.repeats.get(en, 1) + 1
        while f"{en} {n}" in self.used_en or f"{cn}{n}" in self.used_cn:
            n += 1
        self.repeats[en] = n
        self.used_en.add(f"{en} {n}")
        self.used_cn.add(f"{cn}{n}")
        return f"{en} {n}", f"{cn}{n}", f"{py}{n}"


def control_type(rng, platform):
    if platform == "ANDROID":
        table = [("a", 45), ("as", 18), ("a,s", 14), ("sa", 10), ("", 8), ("s", 5)]
    else:
        table = [("s", 58), ("sa", 10), ("as", 10), ("s,a", 8), ("a", 8), ("a,s", 5), ("", 1)]
    return weighted(rng, table, lambda x: x[1])[0]


def control_kind(ctrl):
    has_a, has_s = "a" in ctrl, "s" in ctrl
    return "both" if has_a and has_s else "remote" if has_a else "gamepad" if has_s else "none"


def description(rng, genre, ctrl, players):
    n, k = rng.randint(*genre["n"]), rng.randint(*genre["k"])
    place = rng.choice(genre["places"])
    opening = rng.choice(genre["opening"])
    feats = rng.sample(genre["features"], rng.choice([1, 2]))
    parts = [opening] + feats + [words.CONTROL_SENTENCES[control_kind(ctrl)]]
    if players > 1:
        parts.append(words.PLAYERS_SENTENCE)
    en = " ".join(p[0].format(place=place[0], n=n, k=k, p=players) for p in parts)
    cn = "".join(p[1].format(place=place[1], n=n, k=k, p=players) for p in parts)
    return en, cn


def make_games(rng, count, first_ids=None, names=None, allow_numbering=False, platform_plan=None,
               max_downloads=None, new_share=0.08, downloads_used=None):
    """`count` games as internal records (payload records plus what the generator needs).
    `platform_plan` gives each game's platform in turn (default: every platform once, then by
    weight); `max_downloads` caps the download counts, which stay clear of `downloads_used`."""
    names = names or NameMaker(rng)
    platforms = list(words.PLATFORMS)
    genres = list(words.GENRES)
    order_platforms = rng.sample(platforms, len(platforms))   # every platform at least once
    order_genres = rng.sample(genres, len(genres))
    ids = first_ids or [str(x) for x in rng.sample(range(1000, 100000), count)]
    downloads_used = set() if downloads_used is None else set(downloads_used)
    top_exponent = math.log10(max_downloads) if max_downloads else 6.4
    start = datetime.datetime(2021, 1, 1)
    span_days = (CATALOGUE_DATE - start.date()).days - 8
    games = []
    for i in range(count):
        if platform_plan:
            platform = platform_plan[i]
        else:
            platform = order_platforms[i] if i < len(order_platforms) else weighted(rng, platforms, lambda p: p[4])
        genre = order_genres[i] if i < len(order_genres) else rng.choice(genres)
        en, cn, py = names.make(genre, allow_numbering)
        ctrl = control_type(rng, platform[0])
        players = rng.choice(genre["players"])
        downloads = int(10 ** rng.uniform(2.3, top_exponent))
        while downloads in downloads_used and not allow_numbering:   # benchmark lists may tie
            downloads += 1
        downloads_used.add(downloads)
        is_new = rng.random() < new_share
        if is_new:
            when = datetime.datetime.combine(CATALOGUE_DATE, datetime.time()) - datetime.timedelta(
                days=rng.randint(0, 6), seconds=rng.randint(0, 86399))
        else:
            when = start + datetime.timedelta(days=rng.randint(0, span_days), seconds=rng.randint(0, 86399))
        low, high = platform[3]
        mb = math.exp(rng.uniform(math.log(low), math.log(high)))
        lang = weighted(rng, words.GAME_LANGUAGES, lambda x: x[2])
        desc_en, desc_cn = description(rng, genre, ctrl, players)
        second = rng.choice(genres) if rng.random() < 0.2 else None
        categories = [genre["id"]] + ([second["id"]] if second and second["id"] != genre["id"] else [])
        games.append(dict(
            app_id=ids[i], name_en=en, name_cn=cn, pinyin=py, platform=platform[0], genre=genre,
            ctrl=ctrl, players=players, downloads=downloads, is_new=is_new, when=when, mb=mb,
            version=f"{rng.randint(1, 3)}.{rng.randint(0, 9)}.{rng.randint(0, 20)}", lang=lang,
            desc_en=desc_en, desc_cn=desc_cn, categories=categories, state=0, progress=None,
            poster_of=ids[i],
        ))
    games.sort(key=lambda g: (-g["downloads"], g["app_id"]))
    return games


def make_extra_games(base):
    """The games added after the first ones (see EXTRA_COUNT), in download order."""
    rng = random.Random(EXTRA_START)
    platforms = list(words.PLATFORMS)
    have = {p[0]: 0 for p in platforms}
    for g in base:
        have[g["platform"]] += 1
    plan = [p for p in platforms for _ in range(max(0, MIN_GAMES_PER_PLATFORM - have[p[0]]))]
    plan += [next(p for p in platforms if p[0] == "FC")] * EXTRA_FC
    assert len(plan) <= EXTRA_COUNT, "the extra games do not reach every platform's minimum"
    plan += [weighted(rng, platforms, lambda p: p[4]) for _ in range(EXTRA_COUNT - len(plan))]
    rng.shuffle(plan)
    taken = {g["app_id"] for g in base}
    ids = [str(x) for x in rng.sample(range(1000, 100000), EXTRA_COUNT + len(taken)) if str(x) not in taken][:EXTRA_COUNT]
    names = NameMaker(rng)
    names.used_en.update(g["name_en"] for g in base)
    names.used_cn.update(g["name_cn"] for g in base)
    return make_games(rng, EXTRA_COUNT, ids, names, platform_plan=plan,
                      max_downloads=base[EXTRA_BELOW_PLACE - 1]["downloads"], new_share=EXTRA_NEW_SHARE,
                      downloads_used={g["downloads"] for g in base})


def all_games():
    """Every game of the committed catalogue, in download order: the first GAME_COUNT (with
    their starting states) and the extra ones. Returns (all games, the first ones)."""
    rng = random.Random(FIXED_START)
    base = make_games(rng, GAME_COUNT)
    assign_initial_states(rng, base)
    games = sorted(base + make_extra_games(base), key=lambda g: (-g["downloads"], g["app_id"]))
    return games, base


def assign_initial_states(rng, games):
    """A few games start installed, updatable, downloaded or paused, so that "my games" and the
    game manager have something to show at start."""
    picks = rng.sample(range(len(games)), 14)
    for n, i in enumerate(picks):
        games[i]["state"] = 7 if n < 10 else 8 if n < 12 else 6 if n < 13 else 4
        if games[i]["state"] == 4:
            games[i]["progress"] = f"{rng.randint(12, 88)}%"


def game_record(g, featured_place):
    p, w = address(f"{g['poster_of']}_p.jpg"), address(f"{g['poster_of']}_w.jpg")
    video = address(f"{g['poster_of']}_v.jpg") if featured_place else ""
    clip = video_address(g, featured_place) if featured_place else ""
    genre = g["genre"]
    entry = {
        "app_id": g["app_id"], "struct_name": g["name_en"], "struct_background": w, "struct_icon": p,
        "struct_platform": g["platform"], "struct_ctrltype": g["ctrl"], "struct_onclick": "game_detail",
        "struct_download_cnt": str(g["downloads"]), "struct_app_count": str(g["downloads"]),
        "chs": {"struct_name": g["name_cn"]},
    }
    detail = {
        "app_id": g["app_id"], "app_name": g["name_en"], "app_type": genre["en"], "app_size": size_text(g["mb"]),
        "app_download": str(g["downloads"]), "app_lastmodify": g["when"].strftime("%Y-%m-%d %H:%M:%S"),
        "app_language": g["lang"][0], "app_version": g["version"], "app_description": g["desc_en"],
        "app_state": g["state"],
    }
    if g["progress"]:
        detail["app_download_progress"] = g["progress"]
    detail.update({
        "app_ctrltype": g["ctrl"], "app_platform": g["platform"], "app_icon": w, "app_video_icon": video,
        "app_video_url": clip,
        "chs": {"app_name": g["name_cn"], "app_type": genre["cn"], "app_language": g["lang"][1],
                "app_description": g["desc_cn"]},
    })
    return {
        "app_id": g["app_id"],
        "entry": entry,
        "detail": detail,
        "category_ids": g["categories"],
        "is_new": g["is_new"],
        "players": g["players"],
        "size_bytes": int(g["mb"] * 1024 * 1024),
        "search_keys": [g["name_en"].lower(), g["pinyin"].lower()],
    }


def catalogue_document(games, featured_places):
    platforms = [{"struct_id": str(301 + i), "struct_name_id": p[0], "struct_name": p[1], "chs": {"struct_name": p[2]}}
                 for i, p in enumerate(words.PLATFORMS)]
    categories = [{"struct_id": words.RANKING_CATEGORY[0], "struct_name": words.RANKING_CATEGORY[1]}]
    categories += [{"struct_id": g["id"], "struct_name": g["en"], "chs": {"struct_name": g["cn"]}}
                   for g in sorted(words.GENRES, key=lambda g: g["id"])]
    return {
        "format": "gamecentre-demo-catalogue/1",
        "catalogue_date": CATALOGUE_DATE.isoformat(),
        "page_size": PAGE_SIZE,
        "categories": categories,
        "platforms": platforms,
        "games": [game_record(g, featured_places.get(g["app_id"])) for g in games],
    }


# ---------------------------------------------------------------------------------------------
# Topics, layouts, platform list, search topics

def topic_members(rule, games):
    pick = {
        "multiplayer": lambda g: g["players"] > 1,
        "arcade": lambda g: g["platform"] in ("AFBA", "MAME", "NGP", "Vectrex") or g["genre"]["key"] in ("fighting", "shooter"),
        "thinking": lambda g: g["genre"]["key"] in ("puzzle", "board"),
        "speed": lambda g: g["genre"]["key"] in ("racing", "action"),
        "space": lambda g: g["genre"]["key"] == "shooter",
        "remote": lambda g: "a" in g["ctrl"],
    }[rule]
    return [g for g in games if pick(g)][:24]


def make_topics(games):
    topics = []
    for tid, en, cn, blurb_en, blurb_cn, rule in words.TOPICS:
        members = topic_members(rule, games)
        assert len(members) >= 8, f"topic {tid} has only {len(members)} games"
        topics.append(dict(id=tid, en=en, cn=cn, blurb_en=blurb_en, blurb_cn=blurb_cn, games=members))
    return topics


def check_cover(name, cells, columns, rows):
    """Every cell of the page grid is covered by exactly one tile."""
    cover = [[0] * (columns + 1) for _ in range(rows + 1)]
    for left, top, right, bottom in cells:
        assert 1 <= left <= right <= columns and 1 <= top <= bottom <= rows, f"{name}: cell out of the grid"
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                cover[y][x] += 1
    for y in range(1, rows + 1):
        for x in range(1, columns + 1):
            assert cover[y][x] == 1, f"{name}: cell ({x}, {y}) covered {cover[y][x]} times"


class PosterJobs:
    """Collects the pictures to draw, each under a unique safe file name."""

    def __init__(self):
        self.jobs = {}

    def add(self, file_name, job):
        assert SAFE_FILE.match(file_name), file_name
        self.jobs.setdefault(file_name, job)
        return address(file_name)


def game_art_job(g, size, bottom_free):
    return ("game", g["poster_of"], g["genre"]["scene"], g["name_en"], g["name_cn"], size, bottom_free)


def standard_posters(jobs, g, featured):
    jobs.add(f"{g['poster_of']}_p.jpg", game_art_job(g, PORTRAIT_SIZE, 0.24))
    jobs.add(f"{g['poster_of']}_w.jpg", game_art_job(g, WIDE_SIZE, 0.24))
    if featured:
        jobs.add(f"{g['poster_of']}_v.jpg", game_art_job(g, VIDEO_SIZE, 0.05))


def tile_art(jobs, stem, cw, ch, iw, ih, height, make_job, standard=None):
    """The picture for one layout tile, at the aspect of its poster and the height the grid asks
    for. A game's standard poster serves when its aspect is within 3 % of the tile's."""
    aspect = iw / ih
    if standard:
        std_size, std_address = standard
        if abs(std_size[0] / std_size[1] - aspect) / aspect < 0.03:
            return std_address
    size = (max(16, round(height * aspect)), height)
    bottom_free = min(0.6, (TITLE_BAR + 6) / ih)
    return jobs.add(f"{stem}_t{cw}x{ch}.jpg", make_job(size, bottom_free))


def pick_layout_games(page, games, taken_everywhere):
    if page == "remote":
        pool = [g for g in games if "a" in g["ctrl"]]
    elif page == "gamepad":
        pool = [g for g in games if "s" in g["ctrl"]]
    else:
        pool = list(games)
    fresh = [g for g in pool if g["app_id"] not in taken_everywhere]
    # the strongest first, then a varied mix of the next ones
    head, rest = fresh[:3], fresh[3:60]
    return head + random.Random(f"layout:{page}").sample(rest, min(len(rest), 12))


def make_layouts(games, topics, jobs, counted=None):
    """The layout pages, their tiles picked from `games`; the summary tiles count `counted`
    (default: the same games)."""
    by_topic = {t["id"]: t for t in topics}
    counted = games if counted is None else counted
    remote_games = [g for g in counted if "a" in g["ctrl"]]
    gamepad_games = [g for g in counted if "s" in g["ctrl"]]
    counts = {
        "remote_more": (len(remote_games), sum(g["is_new"] for g in remote_games)),
        "gamepad_more": (len(gamepad_games), sum(g["is_new"] for g in gamepad_games)),
    }
    taken = set()
    layouts = {}
    for page, plan in LAYOUT_PLANS.items():
        if page != "search_recommend":
            check_cover(page, [c[:4] for c in plan], GRID_COLUMNS, GRID_ROWS)
        else:
            check_cover(page, [c[:4] for c in plan], 8, GRID_ROWS)
        candidates = iter(pick_layout_games(page, games, taken))
        topic_ids = iter(LAYOUT_TOPICS[page])
        records = []
        for left, top, right, bottom, kind in plan:
            cw, ch, iw, ih, portrait, height = tile_geometry(left, top, right, bottom)
            rec = {"struct_position": f"{left},{top},{right},{bottom}"}
            if kind == "game":
                g = next(candidates)
                taken.add(g["app_id"])
                p_addr, w_addr = address(f"{g['poster_of']}_p.jpg"), address(f"{g['poster_of']}_w.jpg")
                art_addr = tile_art(jobs, g["poster_of"], cw, ch, iw, ih, height,
                                    lambda size, free, g=g: game_art_job(g, size, free),
                                    (PORTRAIT_SIZE, p_addr) if portrait else (WIDE_SIZE, w_addr))
                rec.update({
                    "struct_display": art_addr if portrait else p_addr, "struct_icon": p_addr,
                    "struct_background": w_addr if portrait else art_addr,
                    "struct_name": g["name_en"], "struct_platform": g["platform"], "struct_ctrltype": g["ctrl"],
                    "struct_new": "0", "struct_app_count": "", "struct_count": "",
                    "app_id": g["app_id"], "struct_id": g["app_id"], "struct_onclick": "game_detail",
                    "struct_type": f"{page}_r", "struct_desc": g["desc_en"].split(". ")[0].rstrip(".") + ".",
                    "chs": {"struct_name": g["name_cn"], "struct_desc": g["desc_cn"].split("。")[0] + "。"},
                })
            elif kind == "topic":
                t = by_topic[next(topic_ids)]
                members = [(m["poster_of"], m["genre"]["scene"], m["name_en"], m["name_cn"]) for m in t["games"][:3]]
                art_addr = tile_art(jobs, f"topic_{t['id']}", cw, ch, iw, ih, height,
                                    lambda size, free, t=t, members=members: ("topic", t["id"], t["en"], t["cn"], members, size, free),
                                    (WIDE_SIZE, address(f"topic_{t['id']}_w.jpg")))
                rec.update({
                    "struct_display": art_addr, "struct_icon": art_addr, "struct_background": art_addr,
                    "struct_name": t["en"], "struct_platform": "", "struct_ctrltype": "",
                    "struct_new": "0", "struct_app_count": "", "struct_count": str(len(t["games"])),
                    "app_id": "0", "struct_id": t["id"], "struct_onclick": "topic",
                    "struct_type": f"{page}_r", "struct_desc": t["blurb_en"],
                    "chs": {"struct_name": t["cn"], "struct_desc": t["blurb_cn"]},
                })
            else:
                total, new = counts[kind]
                which = kind.split("_")[0]
                art_addr = tile_art(jobs, f"more_{which}", cw, ch, iw, ih, height,
                                    lambda size, free, which=which: ("summary", which, size))
                en, cn = SUMMARY_NAMES[kind]
                rec.update({
                    "struct_display": art_addr, "struct_icon": art_addr, "struct_background": art_addr,
                    "struct_name": en, "struct_platform": "", "struct_ctrltype": "",
                    "struct_new": str(new), "struct_app_count": "", "struct_count": str(total),
                    "app_id": "0", "struct_id": "0", "struct_onclick": kind,
                    "struct_type": f"{page}_r", "struct_desc": "",
                    "chs": {"struct_name": cn},
                })
            records.append(rec)
        layouts[page] = records
    return layouts


def make_platform_list(games):
    """The platform list (the "more gamepad games" screen): one 4 x 2 tile per platform, four in
    a row, the platforms with most games first."""
    stats = {p[0]: [0, 0] for p in words.PLATFORMS}
    for g in games:
        stats[g["platform"]][0] += 1
        stats[g["platform"]][1] += g["is_new"]
    assert all(v[0] > 0 for v in stats.values()), "every platform needs a game"
    ordered = sorted(enumerate(words.PLATFORMS), key=lambda ip: (-stats[ip[1][0]][0], ip[0]))
    records, cells = [], []
    for n, (i, p) in enumerate(ordered):
        col, row = n % 4, n // 4
        cell = (col * 4 + 1, row * 2 + 1, col * 4 + 4, row * 2 + 2)
        cells.append(cell)
        records.append({
            "struct_position": ",".join(map(str, cell)), "struct_name_id": p[0], "struct_name": p[1],
            "struct_app_count": str(stats[p[0]][0]), "struct_new": str(stats[p[0]][1]),
            "struct_id": str(301 + i), "chs": {"struct_name": p[2]},
        })
    rows = (len(records) + 3) // 4 * 2
    full_rows = len(records) // 4 * 2
    check_cover("platforms", cells[:len(records) // 4 * 4], 16, full_rows)
    assert max(c[3] for c in cells) == rows
    return records


def make_search_topics(topics):
    """The search page's topic buttons: two cells wide, two in a row."""
    records = []
    for n, t in enumerate(topics):
        col, row = n % 2, n // 2
        records.append({"struct_name": t["en"], "struct_position": f"{col * 2 + 1},{row + 1},{col * 2 + 2},{row + 1}",
                        "struct_id": t["id"], "struct_onclick": "search", "chs": {"struct_name": t["cn"]}})
    return records


def topics_document(topics):
    return {"topics": [{
        "struct_id": t["id"], "struct_name": t["en"], "struct_desc": t["blurb_en"],
        "chs": {"struct_name": t["cn"], "struct_desc": t["blurb_cn"]},
        "app_ids": [g["app_id"] for g in t["games"]],
    } for t in topics]}


# ---------------------------------------------------------------------------------------------
# Writing

def write_json(path, value, compact=False):
    text = json.dumps(value, ensure_ascii=False, indent=None if compact else 1,
                      separators=(",", ":") if compact else None)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text + "\n")


def write_payload(path, records, lang):
    """A list payload, one record per line, ready to be sent as the message data."""
    lines = [json.dumps(localised(r, lang), ensure_ascii=False) for r in records]
    with open(path, "w", encoding="utf-8") as f:
        f.write("[\n" + ",\n".join(lines) + "\n]\n")


def draw_job(item):
    file_name, job, out_dir = item
    kind = job[0]
    if kind == "game":
        _, key, scene, en, cn, size, free = job
        img = art.game_art(key, scene, en, cn, size[0], size[1], free)
    elif kind == "topic":
        _, key, en, cn, members, size, free = job
        img = art.topic_art(key, en, cn, members, size[0], size[1], free)
    else:
        _, which, size = job
        img = art.summary_art(which, size[0], size[1])
    img.save(os.path.join(out_dir, file_name), "JPEG", quality=JPEG_QUALITY, optimize=True)
    return file_name


def draw_posters(jobs, out_dir, workers):
    os.makedirs(out_dir, exist_ok=True)
    for old in os.listdir(out_dir):
        if old.endswith(".jpg") and old not in jobs.jobs:
            os.remove(os.path.join(out_dir, old))
    items = [(name, job, out_dir) for name, job in sorted(jobs.jobs.items())]
    if workers > 1:
        with ProcessPoolExecutor(max_workers=workers) as pool:
            list(pool.map(draw_job, items, chunksize=4))
    else:
        for item in items:
            draw_job(item)
    total = sum(os.path.getsize(os.path.join(out_dir, n)) for n in jobs.jobs)
    return len(items), total


def validate(doc, layouts):
    ids = [g["app_id"] for g in doc["games"]]
    assert len(set(ids)) == len(ids), "duplicate app ids"
    assert all(SAFE_ID.match(i) for i in ids), "an app id is not all digits"
    names = [g["entry"]["struct_name"] for g in doc["games"]]
    cn_names = [g["entry"]["chs"]["struct_name"] for g in doc["games"]]
    assert len(set(names)) == len(names) and len(set(cn_names)) == len(cn_names), "duplicate names"
    present = {g["entry"]["struct_platform"] for g in doc["games"]}
    missing = {p[0] for p in words.PLATFORMS} - present
    assert not missing, f"platforms without games: {missing}"
    for p in words.PLATFORMS:
        mine = [g for g in doc["games"] if g["entry"]["struct_platform"] == p[0]]
        assert len(mine) >= MIN_GAMES_PER_PLATFORM, f"platform {p[0]} has only {len(mine)} games"
        assert len({c for g in mine for c in g["category_ids"]}) >= 2, f"platform {p[0]} has one category"
    remote = [g for g in doc["games"] if "a" in g["entry"]["struct_ctrltype"]]
    assert len(remote) >= MIN_REMOTE_GAMES, f"only {len(remote)} TV-remote games"
    counts = [int(g["entry"]["struct_download_cnt"]) for g in doc["games"]]
    assert counts == sorted(counts, reverse=True), "games are not in download order"
    videos = [g["detail"]["app_video_url"] for g in doc["games"] if g["detail"]["app_video_url"]]
    assert all(SAFE_VIDEO.match(v) for v in videos), "a video address is not demo://videos/<safe name>.mp4"
    assert len(videos) == FEATURED_COUNT, "every featured game has a video address"
    ctrls = {g["entry"]["struct_ctrltype"] for g in doc["games"]}
    assert {"a", "s", "as", "sa", "a,s", "s,a", ""} <= ctrls, f"control types missing: {ctrls}"
    for page, records in layouts.items():
        for r in records:
            assert all(isinstance(v, str) for k, v in r.items() if k != "chs"), f"{page}: a field is not text"
            for key in ("struct_display", "struct_icon", "struct_background"):
                assert "'" not in r[key] and "=" not in r[key] and "\\" not in r[key]


# ---------------------------------------------------------------------------------------------

def featured_places(games):
    """{app id: place in the top list, from 1} of the games with a video still and a preview."""
    return {g["app_id"]: place for place, g in enumerate(games[:FEATURED_COUNT], start=1)}


def video_jobs(games, featured, poster_dir):
    """{video file: (still, title, index)} of every featured game whose preview is made."""
    jobs = {}
    for g in games:
        place = featured.get(g["app_id"])
        if place and place != BROKEN_VIDEO_PLACE:
            jobs[video_file(g)] = (os.path.join(poster_dir, f"{g['poster_of']}_v.jpg"), g["name_en"], place - 1)
    return jobs


def build_default(out, workers, with_posters, with_videos):
    games, base = all_games()
    featured = featured_places(games)
    assert featured == featured_places(base), "an extra game reached the featured places"
    jobs = PosterJobs()
    for g in games:
        standard_posters(jobs, g, g["app_id"] in featured)
    # Topics and layouts show the first games, so that adding games leaves their artwork as it was.
    topics = make_topics(base)
    for t in topics:
        members = [(m["poster_of"], m["genre"]["scene"], m["name_en"], m["name_cn"]) for m in t["games"][:3]]
        jobs.add(f"topic_{t['id']}_w.jpg", ("topic", t["id"], t["en"], t["cn"], members, WIDE_SIZE, 0.24))
    layouts = make_layouts(base, topics, jobs, counted=games)
    doc = catalogue_document(games, featured)
    validate(doc, layouts)

    os.makedirs(os.path.join(out, "layouts"), exist_ok=True)
    write_json(os.path.join(out, "games.json"), doc)
    tdoc = topics_document(topics)
    for t in tdoc["topics"]:
        t["art"] = address(f"topic_{t['struct_id']}_w.jpg")
    write_json(os.path.join(out, "topics.json"), tdoc)
    write_json(os.path.join(out, "user.json"), words.DEMO_USER)
    payloads = dict(layouts)
    payloads["platforms"] = make_platform_list(games)
    payloads["search_topics"] = make_search_topics(topics)
    for name, records in payloads.items():
        write_payload(os.path.join(out, "layouts", f"{name}.json"), records, "ENG")
        write_payload(os.path.join(out, "layouts", f"{name}_chs.json"), records, "CHN")
    if with_posters:
        n, total = draw_posters(jobs, os.path.join(out, POSTER_DIR), workers)
        print(f"{n} posters, {total / 1e6:.1f} MB")
    if with_videos:
        n, total = video.make_videos(video_jobs(games, featured, os.path.join(out, POSTER_DIR)),
                                     os.path.join(out, VIDEO_DIR), workers)
        print(f"{n} preview videos, {total / 1e6:.1f} MB")
    print(f"{len(games)} games, {len(topics)} topics, {len(payloads)} page payloads in {out}")


def build_top_list(count, out):
    """A catalogue of `count` games for benchmarks: the first GAME_COUNT demo games, then invented
    ones that reuse their posters in turn. Same format as games.json, in download order."""
    rng = random.Random(FIXED_START)
    base = make_games(rng, GAME_COUNT)
    assign_initial_states(rng, base)
    featured = featured_places(base)
    games = list(base)
    if count > GAME_COUNT:
        extra_rng = random.Random(FIXED_START + 1)
        extra_ids = [str(1000000 + i) for i in range(count - GAME_COUNT)]
        names = NameMaker(extra_rng)
        names.used_en.update(g["name_en"] for g in base)
        names.used_cn.update(g["name_cn"] for g in base)
        extras = make_games(extra_rng, count - GAME_COUNT, extra_ids, names, allow_numbering=True)
        for i, g in enumerate(extras):
            g["poster_of"] = base[i % len(base)]["app_id"]
        games += extras
        games.sort(key=lambda g: (-g["downloads"], g["app_id"]))
    else:
        games = games[:count]
    ids = [g["app_id"] for g in games]
    assert len(set(ids)) == len(ids)
    os.makedirs(out, exist_ok=True)
    doc = catalogue_document(games, featured)
    write_json(os.path.join(out, "games.json"), doc, compact=True)
    print(f"{len(games)} games in {os.path.join(out, 'games.json')} (posters: demo://posters/ of data/demo)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=HERE, help="output folder (default: data/demo)")
    parser.add_argument("--top-list", type=int, metavar="N", help="write a top-list catalogue of N games only")
    parser.add_argument("--no-posters", action="store_true", help="write the data files, draw no posters")
    parser.add_argument("--no-videos", action="store_true", help="make no preview videos (they need ffmpeg)")
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1), help="drawing processes")
    args = parser.parse_args()
    started = time.time()
    if args.top_list is not None:
        if args.top_list < 1:
            parser.error("--top-list needs a positive number")
        build_top_list(args.top_list, args.out)
    else:
        build_default(args.out, max(1, args.jobs), not args.no_posters, not args.no_videos)
    print(f"done in {time.time() - started:.1f} s")


if __name__ == "__main__":
    main()
