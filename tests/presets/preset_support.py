"""Installing a shipped preset the way a user does, and checking what it made.

A user puts ffmpeg.exe and join-video-audio.cmd in one folder, copies a preset into the export
folder and writes that folder over the example "C:\\ffmpeg\\bin\\". The tests do the same, with a
folder whose name has a blank.
"""

import json
import os
import shutil
import subprocess

import e2e_support as e2e

PRESETS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "presets")
EXAMPLE_FFMPEG_DIR = "C:\\ffmpeg\\bin\\"
JOIN_SCRIPT = "join-video-audio.cmd"
SLOT_COUNT = 18

WINE_TIMEOUT_S = 300
# What the tests hold the presets to (tests/presets/fidelity.py measures): every bar centre of
# a YUV output within this many 8-bit levels of the host's colour; a 64-bit plug-in's output of
# more than 8 bits keeps more distinct levels of the ramp than 8 bits can hold, and more ramp
# bits than a conversion through 8 bits reaches (7.8 to 8.2).
BAR_LEVELS = 1
RAMP_LEVELS_ABOVE = 256
RAMP_BITS_ABOVE = 9.0


def run_wine(args, output_file):
    """Runs a Windows program with its output going to a file, not a pipe: Wine services started
    by it (after someone stopped the prefix) would hold a pipe open and hang the wait."""
    with open(output_file, "wb") as out:
        done = subprocess.run(["wine", *args], stdin=subprocess.DEVNULL, stdout=out,
                              stderr=subprocess.STDOUT, timeout=WINE_TIMEOUT_S)
    with open(output_file, "rb") as f:
        return done.returncode, f.read().decode(errors="replace")


def export(scratch, export_dir, save_name, options):
    """Exports to export_dir/save_name through the stand-in host; the trace and the host's
    output stay in scratch, out of the export folder."""
    trace_file = os.path.join(scratch, "trace.txt")
    code, output = run_wine([e2e.HOSTSIM, "export", "--plugin", e2e.wine_path(e2e.PLUGIN),
                             "--save", e2e.wine_path(os.path.join(export_dir, save_name)),
                             "--trace", e2e.wine_path(trace_file), *options],
                            os.path.join(scratch, "hostsim.out"))
    text = ""
    if os.path.exists(trace_file):
        with open(trace_file, encoding="utf-8", errors="replace") as f:
            text = f.read()
    return e2e.parse_trace(text, code, output)


def write_expected(scratch, options):
    """The streams an encoder must receive, as (video file, audio file) in scratch."""
    video = os.path.join(scratch, "expected.video")
    audio = os.path.join(scratch, "expected.audio")
    code, output = run_wine([e2e.HOSTSIM, "expected", "--video", e2e.wine_path(video),
                             "--audio", e2e.wine_path(audio), *options],
                            os.path.join(scratch, "expected.out"))
    assert code == 0, f"hostsim expected failed: {output}"
    return video, audio


def install_tools(folder):
    """ffmpeg.exe with the join script beside it, in "<folder>/ffmpeg tools"; gives its Windows
    path with the final backslash, as a preset's first line wants it."""
    tools = os.path.join(folder, "ffmpeg tools")
    os.makedirs(tools)
    os.symlink(os.path.join(e2e.FFMPEG_DIR, "ffmpeg.exe"), os.path.join(tools, "ffmpeg.exe"))
    shutil.copy(os.path.join(PRESETS_DIR, JOIN_SCRIPT), tools)
    return e2e.wine_path(tools) + "\\"


def value_lines(data):
    """The settings values of a file's bytes, as the plug-in reads them: comment lines out."""
    lines = data.replace(b"\r\n", b"\n").split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return [line.decode("cp1252") for line in lines if not line.startswith((b"#", b":"))]


def install_preset(name, export_dir, tools_dir, presets_dir=PRESETS_DIR):
    """Copies the preset into the export folder under its own name with the example ffmpeg
    folder replaced; gives its 18 values."""
    with open(os.path.join(presets_dir, name), "rb") as f:
        shipped = f.read()
    assert EXAMPLE_FFMPEG_DIR.encode() in shipped, f"{name} names no example ffmpeg folder"
    adapted = shipped.replace(EXAMPLE_FFMPEG_DIR.encode(), tools_dir.encode("cp1252"))
    with open(os.path.join(export_dir, name), "wb") as f:
        f.write(adapted)
    values = value_lines(adapted)
    assert len(values) == SLOT_COUNT, f"{name} has {len(values)} value lines"
    return values


def jobs_of(values):
    """(options, name prefix, name suffix) for jobs 0..4."""
    return [tuple(values[3 + 3 * k: 6 + 3 * k]) for k in range(5)]


def probe(media):
    """Container and every stream, with frames counted by decoding."""
    done = subprocess.run(
        ["ffprobe", "-v", "error", "-count_frames", "-show_entries",
         "format=format_name,duration:stream=index,codec_type,codec_name,profile,width,height,"
         "pix_fmt,bits_per_raw_sample,bits_per_sample,color_space,color_primaries,"
         "color_transfer,color_range,sample_rate,channels,sample_fmt,nb_read_frames", "-of", "json", media],
        capture_output=True)
    assert done.returncode == 0, f"probing {media}: {done.stderr.decode(errors='replace')}"
    return json.loads(done.stdout)

