"""The demo's exports and report, run by scripts/demo once the build and the Wine prefix are up.

Each plug-in exports the stand-in host's synthetic timeline into a folder of its own, with the
default preset installed there the way a user installs it; afterwards every output is probed with
Debian's ffprobe, the export logs are shown and each video gets a contact sheet beside it.
"""

import argparse
import dataclasses
import json
import math
import os
import shutil
import subprocess
import sys

PRESET = "Redavuva-h264-aac-mp4.txt"
JOIN_SCRIPT = "join-video-audio.cmd"
EXAMPLE_FFMPEG_DIR = "C:\\ffmpeg\\bin\\"
EXAMPLE_SCRIPT = EXAMPLE_FFMPEG_DIR + JOIN_SCRIPT
SLOT_COUNT = 18
LINE_LIMIT = 511
JOB_COUNT = 5
BASE_NAME = "demo"
# The host offers the plug-ins' "*.avi" filter; the plug-in keeps only the base name.
SAVE_NAME = BASE_NAME + ".avi"
# The preset's post-command joins "<name>.video.mp4" and "<name>.audio.m4a" into this.
JOINED_NAME = BASE_NAME + ".mp4"
EXPORT_TIMEOUT_S = 1800
SHEET_THUMBS = 12
SHEET_THUMB_WIDTH = 320


@dataclasses.dataclass(frozen=True)
class Plugin:
    name: str
    bits: int
    dll: str
    hostsim: str
    ffmpeg_dir: str
    log_name: str


class DemoError(Exception):
    pass


def plugins(build, ffmpeg_cache):
    return [
        Plugin("Redavuva", 32, os.path.join(build, "win32", "host32", "Redavuva.dll"),
               os.path.join(build, "win32", "hostsim", "hostsim32.exe"),
               os.path.join(ffmpeg_cache, "win32-ia32"), "Redavuva.log"),
        Plugin("Rerevuri2", 64, os.path.join(build, "win64", "host64", "Rerevuri2.dll"),
               os.path.join(build, "win64", "hostsim", "hostsim64.exe"),
               os.path.join(ffmpeg_cache, "win32-x64"), "Rerevuri2.log"),
    ]


def wine_path(unix_path):
    """Wine maps the Unix root to Z:."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


def value_lines(data):
    """The settings values as the plug-in reads them: lines starting with # or : are notes."""
    lines = data.replace(b"\r\n", b"\n").split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return [line for line in lines if not line.startswith((b"#", b":"))]


def install_preset(presets_dir, export_dir, ffmpeg_dir):
    """Copies the preset into the export folder with the real script and ffmpeg folder in place of
    the examples; gives its values."""
    with open(os.path.join(presets_dir, PRESET), "rb") as f:
        shipped = f.read()
    for example in (EXAMPLE_SCRIPT, EXAMPLE_FFMPEG_DIR):
        if example.encode() not in shipped:
            raise DemoError(f"{PRESET} no longer names the example {example}")
    script = wine_path(os.path.join(presets_dir, JOIN_SCRIPT))
    # The script's path first: it starts with the example ffmpeg folder.
    adapted = shipped.replace(EXAMPLE_SCRIPT.encode(), script.encode("cp1252"))
    adapted = adapted.replace(EXAMPLE_FFMPEG_DIR.encode(),
                              (wine_path(ffmpeg_dir) + "\\").encode("cp1252"))
    values = value_lines(adapted)
    if len(values) != SLOT_COUNT:
        raise DemoError(f"{PRESET} has {len(values)} value lines, not {SLOT_COUNT}")
    too_long = [i + 1 for i, v in enumerate(values) if len(v) > LINE_LIMIT]
    if too_long:
        raise DemoError(f"{PRESET} line(s) {too_long} exceed {LINE_LIMIT} bytes once adapted "
                        "(a long checkout or cache path?)")
    with open(os.path.join(export_dir, PRESET), "wb") as f:
        f.write(adapted)
    return [v.decode("cp1252") for v in values]


# What the output entry's result means, in the words the stand-in host's progress line uses.
RESULT_MEANING = {
    1: "completed: every job that ran delivered its whole stream and its ffmpeg ended",
    0: "aborted: a job failed or was cancelled; the log's last line, <ABORT in N>, names job N",
}


def started_jobs(values):
    """The jobs an export with audio and video starts, by their numbers in the log (0 to 4)."""
    return [k for k in range(JOB_COUNT) if values[5 + 3 * k]]


def expected_outputs(values):
    """Every job's output file, relative to the export folder, then the joined file."""
    names = []
    for k in range(JOB_COUNT):
        prefix, suffix = values[4 + 3 * k], values[5 + 3 * k]
        if suffix:
            names.append((prefix + BASE_NAME + suffix).replace("\\", "/"))
    names.append(JOINED_NAME)
    return names


def export(plugin, export_dir, timeline):
    """Runs the stand-in host with its progress bar on this terminal; gives the entry's result."""
    trace = os.path.join(export_dir, "hostsim-trace.txt")
    command = ["wine", plugin.hostsim, "export", "--plugin", wine_path(plugin.dll),
               "--save", wine_path(os.path.join(export_dir, SAVE_NAME)),
               "--trace", wine_path(trace), "--progress", *timeline]
    done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          timeout=EXPORT_TIMEOUT_S)
    out = done.stdout.decode(errors="replace")
    if done.returncode != 0:
        raise DemoError(f"hostsim{plugin.bits} exited {done.returncode}: {out.strip()}")
    for line in out.splitlines():
        if line.startswith("result "):
            return int(line.split()[1])
    raise DemoError(f"hostsim{plugin.bits} printed no result: {out.strip()}")


def probe(media):
    done = subprocess.run(
        ["ffprobe", "-v", "error", "-count_frames", "-show_entries",
         "format=duration,size:stream=codec_type,codec_name,width,height,sample_rate,channels,"
         "nb_read_frames", "-of", "json", media], capture_output=True)
    if done.returncode != 0:
        raise DemoError(f"ffprobe cannot read {media}: {done.stderr.decode(errors='replace')}")
    return json.loads(done.stdout)


def describe_streams(streams):
    parts = []
    for s in streams:
        if s.get("codec_type") == "video":
            parts.append(f"{s['codec_name']} {s['width']}x{s['height']}")
        elif s.get("codec_type") == "audio":
            parts.append(f"{s['codec_name']} {int(s['sample_rate']) // 1000} kHz "
                         f"{s['channels']} ch")
    return " + ".join(parts)


def frame_counts(streams):
    return " + ".join(str(s.get("nb_read_frames", "?")) for s in streams
                      if s.get("codec_type") in ("video", "audio"))


def human_size(n):
    for unit in ("B", "KiB", "MiB"):
        if n < 1024 or unit == "MiB":
            return f"{n:.0f} {unit}" if unit == "B" else f"{n:.1f} {unit}"
        n /= 1024
    return ""


def sheet_layout(frames):
    """(every how many frames a thumbnail, columns, rows) for up to SHEET_THUMBS thumbnails."""
    count = min(SHEET_THUMBS, frames)
    step = frames // count
    columns = next((c for c in (4, 5, 3) if count % c == 0), 4)
    return step, columns, math.ceil(count / columns), count


def contact_sheet(media, frames):
    """A PNG of evenly spaced frames beside the file, read left to right, top to bottom."""
    step, columns, rows, count = sheet_layout(frames)
    sheet = os.path.splitext(media)[0] + ".contact.png"
    graph = (f"select=not(mod(n\\,{step})),scale={SHEET_THUMB_WIDTH}:-2,"
             f"tile={columns}x{rows}:padding=4:margin=4:color=gray")
    done = subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-y", "-i", media, "-map", "0:v:0",
                           "-vf", graph, "-fps_mode", "passthrough", "-frames:v", "1", sheet],
                          capture_output=True)
    if done.returncode != 0 or not os.path.isfile(sheet):
        raise DemoError(f"no contact sheet of {media}: {done.stderr.decode(errors='replace')}")
    return sheet, [step * i for i in range(count)]


def report(plugin, export_dir, outputs, jobs, frames):
    """Prints what the export wrote; gives the problems found."""
    problems = []
    print(f"  {'file':<18} {'streams':<40} {'size':>10} {'duration':>9}  frames")
    videos = []
    for name in outputs:
        media = os.path.join(export_dir, name)
        if not os.path.isfile(media) or os.path.getsize(media) == 0:
            print(f"  {name:<18} MISSING")
            problems.append(f"{plugin.name}: {name} is missing or empty")
            continue
        info = probe(media)
        streams = info.get("streams", [])
        duration = float(info.get("format", {}).get("duration", "nan"))
        print(f"  {name:<18} {describe_streams(streams):<40} "
              f"{human_size(os.path.getsize(media)):>10} {duration:>8.3f}s  "
              f"{frame_counts(streams)}")
        for s in streams:
            if s.get("codec_type") != "video":
                continue
            videos.append(media)
            if int(s.get("nb_read_frames", -1)) != frames:
                problems.append(f"{plugin.name}: {name} has {s.get('nb_read_frames')} frames, "
                                f"the timeline {frames}")
    log = os.path.join(export_dir, plugin.log_name)
    print(f"  log {log}:")
    if os.path.isfile(log):
        with open(log, "rb") as f:
            # Each command line is written before its job starts, in job order.
            lines = [line for line in f.read().decode("cp1252").split("\r\n") if line]
            for i, line in enumerate(lines):
                numbered = i < len(jobs) and not line.startswith("<ABORT in ")
                print(f"    job {jobs[i]}: {line}" if numbered else f"    {line}")
    else:
        print("    MISSING")
        problems.append(f"{plugin.name}: {plugin.log_name} is missing")
    for media in videos:
        sheet, shown = contact_sheet(media, frames)
        print(f"  contact sheet {sheet}")
        print(f"    frames {', '.join(map(str, shown))}, left to right, top to bottom")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--ffmpeg-cache", required=True)
    parser.add_argument("--frames", type=int, required=True)
    parser.add_argument("--samples", type=int, required=True)
    parser.add_argument("--pattern", default="ramp")
    args = parser.parse_args()

    timeline = ["--width", "1280", "--height", "720", "--rate", "30000/1001",
                "--frames", str(args.frames), "--audio-rate", "48000", "--channels", "2",
                "--samples", str(args.samples), "--pattern", args.pattern]
    build = os.path.join(args.root, "build")
    presets_dir = os.path.join(args.root, "presets")
    problems = []
    exported = []
    for plugin in plugins(build, args.ffmpeg_cache):
        export_dir = os.path.join(args.out, plugin.name)
        print(f"== {plugin.name} ({plugin.bits}-bit) through hostsim{plugin.bits}.exe and "
              f"{os.path.join(plugin.ffmpeg_dir, 'ffmpeg.exe')}", flush=True)
        try:
            # Only this plug-in's own folder is cleared: outputs of an earlier run would hide a
            # missing one.
            shutil.rmtree(export_dir, ignore_errors=True)
            os.makedirs(export_dir)
            for needed in (plugin.dll, plugin.hostsim, os.path.join(plugin.ffmpeg_dir,
                                                                      "ffmpeg.exe")):
                if not os.path.isfile(needed):
                    raise DemoError(f"{needed} is missing: scripts/setup fetches ffmpeg.exe, "
                                    "scripts/build makes the rest")
            values = install_preset(presets_dir, export_dir, plugin.ffmpeg_dir)
            result = export(plugin, export_dir, timeline)
            meaning = RESULT_MEANING.get(result, "not a result the plug-in gives")
            print(f"  export result {result}: {meaning}")
            if result != 1:
                problems.append(f"{plugin.name}: the export's result is {result}, {meaning}")
            exported.append((plugin, export_dir, expected_outputs(values), started_jobs(values)))
        except (DemoError, subprocess.TimeoutExpired, OSError) as e:
            problems.append(f"{plugin.name}: {e}")

    print()
    print(f"== Written into {os.path.abspath(args.out)}")
    for plugin, export_dir, outputs, jobs in exported:
        print(f"{plugin.name} ({export_dir}):")
        try:
            problems += report(plugin, export_dir, outputs, jobs, args.frames)
        except DemoError as e:
            problems.append(f"{plugin.name}: {e}")
    if problems:
        print()
        for p in problems:
            print(f"demo: {p}", file=sys.stderr)
        return 1
    print("demo: both exports done")
    return 0


if __name__ == "__main__":
    sys.exit(main())
