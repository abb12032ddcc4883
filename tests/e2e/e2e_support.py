"""Exports of the build under test through the stand-in host, and checks of what they wrote,
for the end-to-end, preset and check tests.

The build is the one CTest names in the environment (tests/CMakeLists.txt); running, tracing and
the settings rule come from scripts/lib/wine_plugins.py.
"""

import json
import os
import re
import shutil
import subprocess

import wine_plugins as wp

BUILD = wp.Build.from_environment()
GEN = BUILD.generation
# What FFV1 stores this generation's frames in without loss.
FFV1_PIX_FMT = {"bgr24": "bgr0", "rgba64le": "rgba64le"}[GEN.pix_fmt]


def fresh_folder(area, test_name):
    """A new, empty folder build/winNN/test-scratch/<area>/<test>/ for one test's files."""
    name = re.sub(r"[^A-Za-z0-9_.-]+", "_", test_name)
    folder = os.path.join(BUILD.dir, "test-scratch", area, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def write_settings(folder, encoder_dir, jobs, subfolder=False):
    """jobs maps a job number (0, 1 audio; 2, 3, 4 video) to (options, name prefix, name suffix)."""
    wp.write_settings(folder, wp.settings_values(encoder_dir, jobs, "1" if subfolder else ""))


def request_options(width=64, height=48, rate="25/1", frames=10, audio_rate=48000, channels=2,
                    samples=4800, flags=3):
    return wp.request_options(flags=flags, width=width, height=height, rate=rate, frames=frames,
                              audio_rate=audio_rate, channels=channels, samples=samples)


def run_export(folder, save_name, options, trace_folder=None):
    """Exports to folder/save_name; the trace goes into trace_folder, by default beside it."""
    trace_file = os.path.join(trace_folder or folder, "trace.txt")
    return wp.export(BUILD, os.path.join(folder, save_name), options, trace_file)


def write_expected(folder, options):
    """The streams an encoder must receive, as (video file, audio file)."""
    return wp.write_expected(BUILD, folder, options)


def log_lines(folder):
    return wp.log_lines(folder, GEN)


def _tool(name):
    path = shutil.which(name)
    assert path, f"{name} (Debian's) is not installed: scripts/setup installs it"
    return path


def decode(media, kind):
    """Decodes the first stream of a kind ("v" or "a") to this generation's raw format beside it."""
    raw = media + ".decoded"
    if kind == "v":
        fmt = ["-map", "0:v:0", "-f", "rawvideo", "-pix_fmt", GEN.pix_fmt]
    else:
        fmt = ["-map", "0:a:0", "-f", GEN.sample_fmt, "-c:a", "pcm_" + GEN.sample_fmt]
    done = subprocess.run([_tool("ffmpeg"), "-v", "error", "-nostdin", "-y", "-i", media, *fmt,
                           raw], capture_output=True)
    assert done.returncode == 0, f"decoding {media}: {done.stderr.decode(errors='replace')}"
    return raw


def probe(media, entries="stream=codec_type,codec_name,width,height,r_frame_rate,sample_rate,"
                         "channels", count_frames=False):
    """What ffprobe tells of the file, as JSON: the entries asked for, with frames counted by
    decoding if asked."""
    done = subprocess.run([_tool("ffprobe"), "-v", "error",
                           *(["-count_frames"] if count_frames else []),
                           "-show_entries", entries, "-of", "json", media], capture_output=True)
    assert done.returncode == 0, f"probing {media}: {done.stderr.decode(errors='replace')}"
    return json.loads(done.stdout)


def first_difference(expected, actual, block=1 << 20):
    """Offset of the first byte where two files differ (a shorter file differs at its end), or
    None when they are equal."""
    offset = 0
    with open(expected, "rb") as a, open(actual, "rb") as b:
        while True:
            x, y = a.read(block), b.read(block)
            if x != y:
                n = min(len(x), len(y))
                return offset + next((i for i in range(n) if x[i] != y[i]), n)
            if not x:
                return None
            offset += len(x)


def _assert_same(expected, actual, where):
    """Byte-for-byte equality; a mismatch is told as the place in the stream it is at (frame and
    row, or sample frame), which points at the fault: a flip, a block, a lost write."""
    at = first_difference(expected, actual)
    if at is None:
        return
    raise AssertionError(f"{os.path.basename(actual)}: first difference at byte {at}, "
                         f"{where(at)} (expected {os.path.getsize(expected)} bytes, got "
                         f"{os.path.getsize(actual)})")


def assert_same_video(expected, actual, width, height):
    row = GEN.pixel_bytes * width

    def where(at):
        frame, within = divmod(at, row * height)
        return f"frame {frame}, row {within // row}, byte {within % row} of the row"

    _assert_same(expected, actual, where)


def assert_same_audio(expected, actual, channels):
    sample_frame = GEN.sample_bytes * channels
    _assert_same(expected, actual, lambda at: f"sample frame {at // sample_frame}")
