"""The fidelity report, run by scripts/fidelity once the build and the Wine prefix are up.

Every preset is installed as a user installs it and exported through each plug-in, with the
real ffmpeg.exe, from the stand-in host's test card; every file the user keeps is decoded with
Debian's ffmpeg and measured with tests/presets/fidelity.py, the module the preset tests hold
the presets with. The table goes to standard output and, with one PNG per video preset (top row
the 32-bit plug-in, bottom row the 64-bit one; source, decoded, difference amplified), into the
output folder. Each generation is measured by a worker process of its own, so both run at once.
"""

import argparse
import dataclasses
import datetime
import glob
import json
import math
import os
import re
import shutil
import subprocess
import sys

import numpy as np

import wine_plugins as wp

sys.path.insert(0, os.path.join(wp.ROOT, "tests", "presets"))
import fidelity as fd  # noqa: E402

WIDTH, HEIGHT, RATE, FRAMES = 1280, 720, "25/1", 10
AUDIO_RATE, CHANNELS, SAMPLES = 48000, 2, 72000
BASE = "testcard"
PICTURE_FRAME = FRAMES // 2
TIMELINE = wp.request_options(flags=3, width=WIDTH, height=HEIGHT, rate=RATE, frames=FRAMES,
                              audio_rate=AUDIO_RATE, channels=CHANNELS, samples=SAMPLES,
                              pattern="testcard")


def kept_files(export_dir, preset):
    """The files a user keeps: every output but the parts the post-command joined."""
    found = []
    for top, _, names in os.walk(export_dir):
        for name in names:
            found.append(os.path.relpath(os.path.join(top, name), export_dir))
    found = [f for f in found if f != preset and not f.endswith(".log")]
    joined = set()
    for f in found:
        match = re.fullmatch(r"(.*)\.video\.([^.]+)", f)
        if match and f"{match[1]}.{match[2]}" in found:
            joined.add(match[1])
    return sorted(f for f in found if not any(f.startswith(stem + ".video.") or
                                              f.startswith(stem + ".audio.") for stem in joined))


# ---- one generation (the worker)

def measure_preset(build, preset, presets_dir, work, source):
    """One row per kept file; writes the comparison picture of the first full-size video."""
    folder = os.path.join(work, os.path.splitext(preset)[0])
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    tools = wp.install_tools(folder, build.ffmpeg_dir)
    export_dir = os.path.join(folder, "export")
    os.makedirs(export_dir)
    wp.install_preset(preset, export_dir, tools, presets_dir)
    trace = wp.export(build, os.path.join(export_dir, BASE + ".avi"), TIMELINE,
                      os.path.join(folder, "trace.txt"))
    if trace.exit_code != 0 or trace.result != 1:
        return [{"file": "", "failure": f"export returned {trace.result}, hostsim exited "
                                        f"{trace.exit_code}: {trace.output}"}]
    rows = []
    picture = None
    for name in kept_files(export_dir, preset):
        media = os.path.join(export_dir, name)
        # Named by what follows the export's name, as the preset's suffixes are written.
        inside = name.startswith(BASE + os.sep)
        label = "\\" + name[len(BASE) + 1:] if inside else name[len(BASE):]
        row = {"file": label, "video": None, "audio": []}
        for stream in fd.probe(media):
            if stream["codec_type"] == "video" and row["video"] is None:
                figures, decoded = fd.measure_video(media, stream, source)
                row["video"] = dataclasses.asdict(figures) | {"codec": stream["codec_name"]}
                if picture is None and figures.psnr is not None:
                    picture = fd.comparison_picture(source, decoded, PICTURE_FRAME)
            elif stream["codec_type"] == "audio":
                row["audio"].append(dataclasses.asdict(fd.measure_audio(media, stream, source)))
        rows.append(row)
    if picture is not None:
        np.save(os.path.join(work, os.path.splitext(preset)[0] + ".npy"), picture)
    return rows


def run_worker(bits, presets, presets_dir, work):
    build = wp.Build.in_tree(bits)
    os.makedirs(work, exist_ok=True)
    video, audio = wp.write_expected(build, work, TIMELINE)
    source = fd.read_source(video, audio, build.generation, WIDTH, HEIGHT, CHANNELS, AUDIO_RATE)
    results = {}
    for preset in presets:
        try:
            results[preset] = measure_preset(build, preset, presets_dir, work, source)
        except (AssertionError, OSError, subprocess.SubprocessError, wp.Failure) as e:
            reason = (str(e) or type(e).__name__).splitlines()[0]
            results[preset] = [{"file": "", "failure": reason}]
        print(f"fidelity: {build.generation.name} {preset} measured", file=sys.stderr,
              flush=True)
    with open(os.path.join(work, "results.json"), "w") as f:
        json.dump(results, f, indent=1)


def start_worker(bits, args, presets):
    work = os.path.join(args.out, "work", f"win{bits}")
    command = [sys.executable, os.path.abspath(__file__), "--worker", str(bits),
               "--presets", args.presets, "--out", args.out, *presets]
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
    return subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL), work


# ---- the table

def decibels(value):
    return "exact" if value is None or math.isinf(value) else f"{value:.1f} dB"


def picture_cells(v):
    if v is None:
        return ["", "", "", "", ""]
    tags = "RGB" if v["matrix"] == "-" else f"{v['chroma']} {v['matrix']} {v['range']}"
    psnr = "(scaled)" if v["psnr"] is None else decibels(v["psnr"])
    return [f"{v['codec']} {v['bits']}-bit {tags}", f"{v['bar_max']} / {v['bar_mean']:.2f}",
            str(v["levels"]), f"{v['ramp_bits']:.1f}", psnr]


def sound_cell(audio):
    parts = []
    for a in audio:
        if a["snr"] is not None:
            parts.append(f"{a['codec']}: SNR {decibels(a['snr'])}, "
                         f"{decibels(a['snr_low'])} to {fd.LOW_BAND_HZ / 1000:.0f} kHz")
        elif a["exact"]:
            parts.append(f"{a['codec']} {a['bits']}-bit: bit-exact")
        else:
            held = "" if a["holds_input"] else " (cannot hold the input)"
            parts.append(f"{a['codec']} {a['bits']}-bit: within {a['steps']:.3f} step{held}")
    return "; ".join(parts)


def table(results, presets):
    lines = ["| plug-in | preset | file | picture | bars max / mean | ramp levels | ramp bits "
             "| PSNR | sound |", "|---|---|---|---|---|---|---|---|---|"]
    for preset in presets:
        for bits in wp.BITS:
            for row in results[bits].get(preset, []):
                if "failure" in row:
                    cells = ["FAILED: " + row["failure"], "", "", "", "", ""]
                else:
                    cells = [row["file"], *picture_cells(row["video"]), sound_cell(row["audio"])]
                lines.append("| " + " | ".join([wp.generation(bits).name, wp.preset_name(preset),
                                                *cells]) + " |")
    return "\n".join(lines)


def versions():
    def first_line(out):
        return out.decode(errors="replace").splitlines()[0] if out else "?"

    builds = {first_line(wp.run_wine([os.path.join(wp.ffmpeg_dir(bits), "ffmpeg.exe"),
                                      "-version"]).out) for bits in wp.BITS}
    exe = " and ".join(sorted(b.split()[2] if len(b.split()) > 2 else b for b in builds))
    debian = subprocess.run(["ffmpeg", "-version"], stdin=subprocess.DEVNULL,
                            capture_output=True).stdout
    return exe, first_line(debian).split()[2]


def write_pictures(out, presets):
    written = []
    for preset in presets:
        stem = os.path.splitext(preset)[0]
        strips = [os.path.join(out, "work", f"win{bits}", stem + ".npy") for bits in wp.BITS]
        strips = [np.load(s) for s in strips if os.path.exists(s)]
        if strips:
            path = os.path.join(out, stem + ".png")
            fd.write_png(path, np.concatenate(strips, axis=0))
            written.append(path)
    return written


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", default=os.path.join(wp.ROOT, "build", "fidelity"))
    parser.add_argument("--presets", default=wp.PRESETS_DIR,
                        help="folder of the settings files to measure (Redavuva*.txt)")
    parser.add_argument("--worker", type=int, choices=wp.BITS, help=argparse.SUPPRESS)
    parser.add_argument("names", nargs="*", help="only these presets (file names)")
    args = parser.parse_args()
    args.presets = os.path.abspath(args.presets)
    presets = args.names or sorted(os.path.basename(p) for p in
                                   glob.glob(os.path.join(args.presets, wp.SETTINGS_PATTERN)))
    if args.worker:
        run_worker(args.worker, presets, args.presets,
                   os.path.join(args.out, "work", f"win{args.worker}"))
        return 0

    os.makedirs(args.out, exist_ok=True)
    for stale in glob.glob(os.path.join(args.out, "*.png")):
        os.remove(stale)
    workers = [start_worker(bits, args, presets) for bits in wp.BITS]
    results = {}
    for bits, (process, work) in zip(wp.BITS, workers):
        if process.wait() != 0:
            print(f"fidelity: the {bits}-bit worker failed", file=sys.stderr)
            return 1
        with open(os.path.join(work, "results.json")) as f:
            results[bits] = json.load(f)
    exe, debian = versions()
    heading = (f"Measured {datetime.date.today().isoformat()} with ffmpeg.exe {exe} (32- and "
               f"64-bit), decoded with Debian's ffmpeg {debian}; test card {WIDTH}x{HEIGHT}, "
               f"{FRAMES} frames at {RATE}, {SAMPLES / AUDIO_RATE:g} s of {AUDIO_RATE} Hz "
               "stereo.")
    text = heading + "\n\n" + table(results, presets) + "\n"
    with open(os.path.join(args.out, "fidelity.md"), "w") as f:
        f.write(text)
    print(text)
    for path in write_pictures(args.out, presets):
        print(f"picture {path}")
    failed = any("failure" in row for r in results.values() for rows in r.values() for row in rows)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
