"""The demo's exports and report, run by scripts/demo once the build and the Wine prefix are up.

Each plug-in exports the stand-in host's synthetic timeline into a folder of its own, with the
default preset installed there the way a user installs it; afterwards every output is probed with
Debian's ffprobe, the export logs are shown and each video gets a contact sheet beside it.
"""

import argparse
import json
import math
import os
import shutil
import subprocess
import sys

import wine_plugins as wp

PRESET = "Redavuva-h264-aac-mp4.txt"
BASE_NAME = "demo"
# The host offers the plug-ins' "*.avi" filter; the plug-in keeps only the base name.
SAVE_NAME = BASE_NAME + ".avi"
# The preset's post-command joins "<name>.video.mp4" and "<name>.audio.m4a" into this.
JOINED_NAME = BASE_NAME + ".mp4"
EXPORT_TIMEOUT_S = 1800
SHEET_THUMBS = 12
SHEET_THUMB_WIDTH = 320


class DemoError(Exception):
    pass


# What the output entry's result means, in the words the stand-in host's progress line uses.
RESULT_MEANING = {
    1: "completed: every job that ran delivered its whole stream and its ffmpeg ended",
    0: "aborted: a job failed or was cancelled; the log's last line, <ABORT in N>, names job N",
}


def started_jobs(values):
    """The jobs an export with audio and video starts, by their numbers in the log (0 to 4)."""
    return [k for k in range(wp.JOB_COUNT) if wp.job_runs(k, values)]


def expected_outputs(values):
    """Every job's output file, relative to the export folder, then the joined file."""
    names = []
    for _, prefix, suffix in wp.jobs_of(values):
        if suffix:
            names.append((prefix + BASE_NAME + suffix).replace("\\", "/"))
    names.append(JOINED_NAME)
    return names


def export(build, export_dir, timeline):
    """Runs the stand-in host with its progress bar on this terminal; gives the entry's result."""
    bits = build.generation.bits
    trace = wp.export(build, os.path.join(export_dir, SAVE_NAME), timeline,
                      os.path.join(export_dir, "hostsim-trace.txt"), progress=True,
                      timeout=EXPORT_TIMEOUT_S)
    if trace.exit_code != 0:
        raise DemoError(f"hostsim{bits} exited {trace.exit_code}: {trace.output}")
    if trace.result is None:
        raise DemoError(f"hostsim{bits} wrote no result: {trace.output}")
    return trace.result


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


def report(build, export_dir, outputs, jobs, frames):
    """Prints what the export wrote; gives the problems found."""
    plugin = build.generation.name
    problems = []
    print(f"  {'file':<18} {'streams':<40} {'size':>10} {'duration':>9}  frames")
    videos = []
    for name in outputs:
        media = os.path.join(export_dir, name)
        if not os.path.isfile(media) or os.path.getsize(media) == 0:
            print(f"  {name:<18} MISSING")
            problems.append(f"{plugin}: {name} is missing or empty")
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
                problems.append(f"{plugin}: {name} has {s.get('nb_read_frames')} frames, "
                                f"the timeline {frames}")
    log_name = build.generation.log_name
    log = os.path.join(export_dir, log_name)
    print(f"  log {log}:")
    if os.path.isfile(log):
        # Each command line is written before its job starts, in job order.
        for i, line in enumerate(wp.log_lines(export_dir, build.generation)):
            numbered = i < len(jobs) and not line.startswith("<ABORT in ")
            print(f"    job {jobs[i]}: {line}" if numbered else f"    {line}")
    else:
        print("    MISSING")
        problems.append(f"{plugin}: {log_name} is missing")
    for media in videos:
        sheet, shown = contact_sheet(media, frames)
        print(f"  contact sheet {sheet}")
        print(f"    frames {', '.join(map(str, shown))}, left to right, top to bottom")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", required=True)
    parser.add_argument("--frames", type=int, required=True)
    parser.add_argument("--samples", type=int, required=True)
    parser.add_argument("--pattern", default="ramp")
    args = parser.parse_args()

    timeline = wp.request_options(width=1280, height=720, rate="30000/1001", frames=args.frames,
                                  audio_rate=48000, channels=2, samples=args.samples,
                                  pattern=args.pattern)
    # The join script runs from the presets folder, beside ffmpeg.exe's cache.
    script_dir = wp.wine_path(wp.PRESETS_DIR) + "\\"
    problems = []
    exported = []
    for build in (wp.Build.in_tree(bits) for bits in wp.BITS):
        plugin, bits = build.generation.name, build.generation.bits
        export_dir = os.path.join(args.out, plugin)
        ffmpeg = os.path.join(build.ffmpeg_dir, "ffmpeg.exe")
        print(f"== {plugin} ({bits}-bit) through {build.generation.hostsim_file} and {ffmpeg}",
              flush=True)
        try:
            # Only this plug-in's own folder is cleared: outputs of an earlier run would hide a
            # missing one.
            shutil.rmtree(export_dir, ignore_errors=True)
            os.makedirs(export_dir)
            for needed in (build.plugin, build.hostsim, ffmpeg):
                if not os.path.isfile(needed):
                    raise DemoError(f"{needed} is missing: scripts/setup fetches ffmpeg.exe, "
                                    "scripts/build makes the rest")
            values = wp.install_preset(PRESET, export_dir, build.real_ffmpeg(),
                                       script_dir=script_dir)
            result = export(build, export_dir, timeline)
            meaning = RESULT_MEANING.get(result, "not a result the plug-in gives")
            print(f"  export result {result}: {meaning}")
            if result != 1:
                problems.append(f"{plugin}: the export's result is {result}, {meaning}")
            exported.append((build, export_dir, expected_outputs(values), started_jobs(values)))
        except (DemoError, wp.Failure, subprocess.TimeoutExpired, OSError) as e:
            problems.append(f"{plugin}: {e}")

    print()
    print(f"== Written into {os.path.abspath(args.out)}")
    for build, export_dir, outputs, jobs in exported:
        print(f"{build.generation.name} ({export_dir}):")
        try:
            problems += report(build, export_dir, outputs, jobs, args.frames)
        except DemoError as e:
            problems.append(f"{build.generation.name}: {e}")
    if problems:
        print()
        for p in problems:
            print(f"demo: {p}", file=sys.stderr)
        return 1
    print("demo: both exports done")
    return 0


if __name__ == "__main__":
    sys.exit(main())
