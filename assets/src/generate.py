#!/usr/bin/python3
"""Draws every image sheet and single image into assets/ and writes assets/sheets.json.

    /usr/bin/python3 assets/src/generate.py            # everything
    /usr/bin/python3 assets/src/generate.py --only main cellLayout
    /usr/bin/python3 assets/src/generate.py --preview /tmp/sheets   # also contact sheets

Geometry comes from layout.py, artwork from sheets/*.py and images.py. Needs PIL
(Debian's python3-pil) and the DejaVu and Droid fonts.
"""
import argparse
import importlib
import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.dirname(HERE)
sys.path.insert(0, HERE)

from PIL import Image  # noqa: E402

import layout  # noqa: E402


def _expanded(frame, sheet):
    """The frame's rectangle grown by its bleed, within the sheet: (x0, y0, x1, y1), ends exclusive."""
    bx = 1 if "x" in frame.bleed else 0
    by = 1 if "y" in frame.bleed else 0
    return (max(0, frame.x - bx), max(0, frame.y - by),
            min(sheet.width, frame.x + frame.w + bx), min(sheet.height, frame.y + frame.h + by))


def layout_problems(sheet):
    """Frames that leave the sheet or overlap another frame (bleed included)."""
    problems = []
    for i, f in enumerate(sheet.frames, 1):
        if f.w <= 0 or f.h <= 0 or f.x < 0 or f.y < 0 or f.x + f.w > sheet.width or f.y + f.h > sheet.height:
            problems.append(f"frame {i} ({f.name}) lies outside the {sheet.width}x{sheet.height} sheet")
    for i, a in enumerate(sheet.frames, 1):
        ax0, ay0, ax1, ay1 = _expanded(a, sheet)
        for j, b in enumerate(sheet.frames, 1):
            if j == i or (j < i and not b.bleed and not a.bleed):
                continue
            if (min(i, j), max(i, j)) in sheet.shared_corners and not a.bleed and not b.bleed:
                continue
            if ax0 < b.x + b.w and b.x < ax1 and ay0 < b.y + b.h and b.y < ay1:
                problems.append(f"frame {i} ({a.name}) overlaps frame {j} ({b.name})")
    return problems


def _bleed(img, f):
    """Copies the frame's edge pixels one pixel outwards, where its bleed asks for it."""
    w, h = img.size
    if "x" in f.bleed:
        if f.x > 0:
            img.paste(img.crop((f.x, f.y, f.x + 1, f.y + f.h)), (f.x - 1, f.y))
        if f.x + f.w < w:
            img.paste(img.crop((f.x + f.w - 1, f.y, f.x + f.w, f.y + f.h)), (f.x + f.w, f.y))
    if "y" in f.bleed:
        if f.y > 0:
            img.paste(img.crop((f.x, f.y, f.x + f.w, f.y + 1)), (f.x, f.y - 1))
        if f.y + f.h < h:
            img.paste(img.crop((f.x, f.y + f.h - 1, f.x + f.w, f.y + f.h)), (f.x, f.y + f.h))


def _check_shared_corners(sheet, arts, file):
    """Frames whose rectangles overlap by design must both be empty there: each frame's
    rectangle would otherwise show a piece of the other."""
    for i, j in sheet.shared_corners:
        a, b = sheet.frames[i - 1], sheet.frames[j - 1]
        x0, y0 = max(a.x, b.x), max(a.y, b.y)
        x1, y1 = min(a.x + a.w, b.x + b.w), min(a.y + a.h, b.y + b.h)
        for y in range(y0, y1):
            for x in range(x0, x1):
                pa = arts[a.name].getpixel((x - a.x, y - a.y))[3]
                pb = arts[b.name].getpixel((x - b.x, y - b.y))[3]
                if pa or pb:
                    raise SystemExit(f"{file}: frames {i} and {j} share ({x}, {y}), which must stay empty")


def save_png(img, path):
    """Saves compactly: fully opaque images without alpha, everything optimized."""
    if img.mode == "RGBA" and img.getchannel("A").getextrema() == (255, 255):
        img = img.convert("RGB")
    img.save(path, optimize=True)


def build_sheet(name, sheet, out_dir):
    module = importlib.import_module(f"sheets.{sheet.key}")
    text_frames = getattr(module, "TEXT_FRAMES", set())
    shared = {}
    results = {}
    for variant, file in sheet.files.items():
        img = Image.new("RGBA", (sheet.width, sheet.height), (0, 0, 0, 0))
        arts = {}
        for f in sheet.frames:
            if f.name in text_frames:
                art = module.draw(f, variant)
            else:
                if f.name not in shared:
                    shared[f.name] = module.draw(f, variant)
                art = shared[f.name]
            if art.size != (f.w, f.h):
                raise SystemExit(f"{file}: frame {f.name} drawn {art.size}, expected {(f.w, f.h)}")
            arts[f.name] = art.convert("RGBA")
            img.alpha_composite(arts[f.name], (f.x, f.y))
        _check_shared_corners(sheet, arts, file)
        for f in sheet.frames:
            if f.bleed:
                _bleed(img, f)
        save_png(img, os.path.join(out_dir, file))
        results[file] = img
    return results


def build_images(names, out_dir):
    import images
    results = {}
    for file, (w, h) in layout.IMAGES.items():
        if names and file not in names and file.rsplit(".", 1)[0] not in names:
            continue
        img = images.draw(file, w, h)
        if img.size != (w, h):
            raise SystemExit(f"{file} drawn {img.size}, expected {(w, h)}")
        save_png(img, os.path.join(out_dir, file))
        results[file] = img
    return results


def table():
    """The frame table as the C++ code reads it (see assets/README.md)."""
    out = {"sheets": {}, "images": {}}
    for name, s in layout.SHEETS.items():
        out["sheets"][name] = {
            "files": s.files,
            "width": s.width,
            "height": s.height,
            "frames": [{"name": f.name, "x": f.x, "y": f.y, "w": f.w, "h": f.h} for f in s.frames],
        }
    for file, (w, h) in layout.IMAGES.items():
        out["images"][file] = {"w": w, "h": h}
    return out


def write_table(out_dir):
    doc = table()
    lines = ["{", '  "sheets": {']
    sheet_items = list(doc["sheets"].items())
    for si, (name, s) in enumerate(sheet_items):
        lines.append(f'    "{name}": {{')
        lines.append(f'      "files": {json.dumps(s["files"], ensure_ascii=False)},')
        lines.append(f'      "width": {s["width"]}, "height": {s["height"]},')
        lines.append('      "frames": [')
        for fi, f in enumerate(s["frames"]):
            comma = "," if fi < len(s["frames"]) - 1 else ""
            lines.append(f"        {json.dumps(f, ensure_ascii=False)}{comma}")
        lines.append("      ]")
        lines.append("    }" + ("," if si < len(sheet_items) - 1 else ""))
    lines.append("  },")
    image_items = list(doc["images"].items())
    lines.append('  "images": {')
    for ii, (file, size) in enumerate(image_items):
        comma = "," if ii < len(image_items) - 1 else ""
        lines.append(f'    "{file}": {json.dumps(size)}{comma}')
    lines.append("  }")
    lines.append("}")
    text = "\n".join(lines) + "\n"
    assert json.loads(text) == doc
    with open(os.path.join(out_dir, "sheets.json"), "w", encoding="utf-8") as fh:
        fh.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--only", nargs="*", default=[], help="sheet keys or image names to draw")
    parser.add_argument("--out", default=ASSETS, help="output folder (default: assets/)")
    parser.add_argument("--preview", help="also write contact sheets of every frame into this folder")
    args = parser.parse_args()

    problems = [p for s in layout.SHEETS.values() for p in layout_problems(s)]
    if problems:
        raise SystemExit("layout problems:\n  " + "\n  ".join(problems))

    start = time.time()
    drawn = {}
    for name, sheet in layout.SHEETS.items():
        if args.only and name not in args.only:
            continue
        drawn[name] = build_sheet(name, sheet, args.out)
        print(f"{name}: {', '.join(sheet.files.values())}")
    singles = build_images(args.only, args.out)
    for file in singles:
        print(file)
    write_table(args.out)
    print(f"sheets.json; {time.time() - start:.1f} s")

    if args.preview:
        import preview
        os.makedirs(args.preview, exist_ok=True)
        for name, files in drawn.items():
            for file, img in files.items():
                preview.contact_sheet(img, layout.SHEETS[name]).save(os.path.join(args.preview, "frames_" + file))
        if len(drawn) == len(layout.SHEETS) and len(singles) == len(layout.IMAGES):
            sheets = {file: img for files in drawn.values() for file, img in files.items()}
            for variant in layout.BOTH:
                preview.mock_main(sheets, singles, variant).save(os.path.join(args.preview, f"mock_main_{variant}.png"))
                preview.mock_splash(sheets, variant).save(os.path.join(args.preview, f"mock_splash_{variant}.png"))
        print(f"previews in {args.preview}")


if __name__ == "__main__":
    main()
