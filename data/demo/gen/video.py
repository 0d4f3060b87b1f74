"""The preview videos of the demo catalogue, made with ffmpeg from each game's own video still.

Each video is a slow zoom or pan over the still (910 x 512) with a title card in the lower third
for its first seconds: H.264 in MP4, 640 x 360 at 25 frames per second, no sound, with the index
at the front of the file (faststart) so that a player can start while the rest is still coming.
The encoder runs on one thread with bit-exact flags, so the same ffmpeg writes the same bytes on
every run.
"""
import os
import shutil
import subprocess

SECONDS = 8
FPS = 25
SIZE = (640, 360)
CRF = 30                      # quality: every video stays well under MAX_BYTES
MAX_BYTES = 250 * 1024
CARD_SECONDS = 3.2            # the title card fades in, stays and fades out within this
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def ffmpeg():
    path = shutil.which("ffmpeg")
    if not path:
        raise SystemExit("ffmpeg is needed to make the preview videos: apt-get install ffmpeg "
                         "(or run the generator with --no-videos)")
    return path


def motion(index):
    """The zoompan expressions (zoom, x, y) of the index-th video: zoom in, zoom out, pan right,
    pan left, in turn, so that the previews do not all move alike."""
    frames = SECONDS * FPS
    centre_x, centre_y = "iw/2-(iw/zoom/2)", "ih/2-(ih/zoom/2)"
    kind = index % 4
    if kind == 0:
        return f"1+0.15*on/{frames}", centre_x, centre_y
    if kind == 1:
        return f"1.15-0.15*on/{frames}", centre_x, centre_y
    pan = f"(iw-iw/zoom)*on/{frames}" if kind == 2 else f"(iw-iw/zoom)*(1-on/{frames})"
    return "1.15", pan, centre_y


def escaped(text):
    """A text for drawtext's text= option inside a filter graph."""
    for ch in ("\\", ":", "'", "%", ",", "[", "]", ";"):
        text = text.replace(ch, "\\" + ch)
    return text


def filter_graph(title, index):
    zoom, x, y = motion(index)
    w, h = SIZE
    fade = 0.4
    alpha = (f"if(lt(t,{fade}),t/{fade},if(lt(t,{CARD_SECONDS - fade}),1,"
             f"max(0,({CARD_SECONDS}-t)/{fade})))")
    # The still is scaled up first: zoompan moves in whole pixels, which judders at the small size.
    return (
        f"[0:v]scale={w * 3}:{h * 3},"
        f"zoompan=z='{zoom}':x='{x}':y='{y}':d={SECONDS * FPS}:s={w}x{h}:fps={FPS},"
        f"drawbox=x=0:y=ih-84:w=iw:h=60:color=black@0.55:t=fill:enable='lt(t,{CARD_SECONDS})',"
        f"drawtext=fontfile={FONT}:text='{escaped(title)}':fontsize=30:fontcolor=white:"
        f"x=24:y=h-76:alpha='{alpha}',"
        f"format=yuv420p[v]"
    )


def make_video(still, out, title, index):
    """Writes the preview of one game to `out` (written aside, then renamed)."""
    temporary = out + ".part.mp4"
    command = [
        ffmpeg(), "-hide_banner", "-loglevel", "error", "-y",
        "-loop", "1", "-framerate", str(FPS), "-i", still,
        "-filter_complex", filter_graph(title, index), "-map", "[v]", "-t", str(SECONDS),
        "-c:v", "libx264", "-preset", "slow", "-crf", str(CRF), "-tune", "stillimage", "-threads", "1",
        "-movflags", "+faststart", "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:v", "+bitexact",
        temporary,
    ]
    subprocess.run(command, check=True)
    size = os.path.getsize(temporary)
    if size > MAX_BYTES:
        os.remove(temporary)
        raise SystemExit(f"{out}: {size} bytes, over the {MAX_BYTES} a preview may have")
    os.replace(temporary, out)
    return size


def make_videos(jobs, out_dir, workers):
    """jobs: {file name: (still path, title, index)}. Deletes videos no job names any more."""
    from concurrent.futures import ThreadPoolExecutor
    ffmpeg()
    os.makedirs(out_dir, exist_ok=True)
    for old in os.listdir(out_dir):
        if old.endswith(".mp4") and old not in jobs:
            os.remove(os.path.join(out_dir, old))
    items = sorted(jobs.items())
    with ThreadPoolExecutor(max_workers=max(1, workers)) as pool:
        sizes = list(pool.map(lambda item: make_video(item[1][0], os.path.join(out_dir, item[0]), item[1][1], item[1][2]),
                              items))
    return len(items), sum(sizes)
