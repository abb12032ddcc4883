"""Runs the benchmarks side by side and prints one line per figure (no pass/fail).

Export throughput: the real plug-in, called by the stand-in host, streams into the discarding
reader (bench/reader/ffmpeg.exe); the plain writer pushes a stream of the same size through the
same kind of pipe into the same reader, once making each block with the stand-in host's own code
just before writing it, as the host serves it (the like-for-like baseline), and once with every
block made beforehand (the pipe alone, with the plug-in's very bytes); both start the reader as
the plug-in starts an encoder, with its liveness wait. The stand-in host runs with
--bench: on the plug-in's side it does what the writer does on its own, making each block and
nothing else. The reader times each from its first byte to the end of input, so the plug-in's
fixed liveness wait before the first byte is reported on its own. The runs alternate and each
figure is the median of several, with the range of the runs beside it. Both sides also time their
steps, so each case says where a block's time goes. Then the row flip against memcpy
(bench/flip_bench.cpp), and the figures as a table for the README, with the machine's state.

Usage: run_bench.py BUILD_ROOT [--repeats N]   (under a started Wine prefix; see scripts/bench)
"""

import argparse
import datetime
import os
import re
import shutil
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts",
                                "lib"))
import wine_plugins as wp  # noqa: E402

ROUNDS_DEFAULT = 7

# A case below this share of the writer's throughput gets a line on where the rest goes.
GOAL = 0.98

# (label, kind, numbers, the README's name): video numbers are width, height, frames; audio
# channels, rate, samples. About 150-200 MB of video a run: long enough against the timer, short
# enough for many rounds.
CASES = {
    32: [("video 640x360", "video", (640, 360, 250), "32-bit, 640x360 BGR frames"),
         ("video 1920x1080", "video", (1920, 1080, 30), "32-bit, 1920x1080 BGR frames"),
         ("audio 2ch 48 kHz", "audio", (2, 48000, 48000 * 120), "32-bit, 16-bit stereo audio")],
    64: [("video 640x360", "video", (640, 360, 100), "64-bit, 640x360 RGBA 16-bit frames"),
         ("video 1920x1080", "video", (1920, 1080, 12), "64-bit, 1920x1080 RGBA 16-bit frames"),
         ("audio 2ch 48 kHz", "audio", (2, 48000, 48000 * 60), "64-bit, float stereo audio")],
}


def wine(args):
    ran = wp.run_wine(args)
    if ran.code != 0:
        sys.exit(f"bench: {' '.join(args[:2])} failed ({ran.code}): {ran.output()}")
    return ran


def per_block(count, micros):
    return micros / count if count > 0 else 0.0


def read_timing(path):
    with open(path) as f:
        fields = dict(line.split() for line in f if line.strip())
    os.remove(path)
    return {k: (v if k == "checksum" else int(v)) for k, v in fields.items()}


class Generation:
    def __init__(self, build_root, bits):
        self.bits = bits
        self.build = wp.Build.in_tree(bits, build_root)
        self.reader = os.path.join(self.build.dir, "bench", "reader", "ffmpeg.exe")
        self.writer = os.path.join(self.build.dir, "bench", "bench_writer.exe")
        self.scratch = os.path.join(self.build.dir, "bench-scratch")

    def folder(self, label):
        folder = os.path.join(self.scratch, label.replace(" ", "_"))
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        return folder

    def plugin_run(self, folder, kind, numbers, checksum):
        """One export through the plug-in; gives the reader's timing."""
        job = 0 if kind == "audio" else 2
        wp.write_settings(folder, wp.settings_values(
            wp.wine_path(os.path.dirname(self.reader)) + "\\",
            {job: (" -checksum" if checksum else "", "", ".raw")}))
        if kind == "video":
            request = wp.request_options(flags=1, width=numbers[0], height=numbers[1],
                                         frames=numbers[2])
        else:
            request = wp.request_options(flags=2, channels=numbers[0], audio_rate=numbers[1],
                                         samples=numbers[2])
        trace_file = os.path.join(folder, "trace.txt")
        trace = wp.export(self.build, os.path.join(folder, "plugin.avi"), ["--bench", *request],
                          trace_file)
        if trace.exit_code != 0 or trace.result != 1:
            sys.exit(f"bench: the export in {folder} did not finish (see {trace_file}): "
                     f"{trace.output}")
        timing = read_timing(os.path.join(folder, "plugin.raw.timing"))
        # "bench-fetches N US" and the like: the host's sums over the blocks.
        steps = {key: tuple(map(int, fields)) for key, fields in trace.records.items()
                 if key.startswith("bench-")}
        timing["steps"] = {"make": per_block(*steps["bench-fetches"]),
                           "poll": per_block(*steps["bench-between-blocks"]),
                           "send": per_block(*steps["bench-after-fetch"])}
        return timing

    def writer_run(self, folder, kind, numbers, checksum, mode):
        output = os.path.join(folder, "writer.raw")
        ran = wine([self.writer, wp.wine_path(self.reader), wp.wine_path(output), kind,
                    *map(str, numbers), mode, *(["-checksum"] if checksum else [])])
        timing = read_timing(output + ".timing")
        # "blocks N make-us US write-us US"
        words = ran.out.decode().split()
        blocks, make, write = int(words[1]), int(words[3]), int(words[5])
        timing["steps"] = {"make": per_block(blocks, make), "write": per_block(blocks, write)}
        return timing

    def stream_bytes(self, kind, numbers):
        if kind == "video":
            return self.build.generation.pixel_bytes * numbers[0] * numbers[1] * numbers[2]
        return self.build.generation.sample_bytes * numbers[0] * numbers[2]


def measure(gen, label, kind, numbers, rounds, flip_rates):
    """Runs one case; prints its lines and gives (ratio, lowest round ratio, highest)."""
    folder = gen.folder(label)
    sides = {
        "plugin": lambda checksum: gen.plugin_run(folder, kind, numbers, checksum),
        "writer": lambda checksum: gen.writer_run(folder, kind, numbers, checksum, "served"),
        "pipe": lambda checksum: gen.writer_run(folder, kind, numbers, checksum, "prefilled"),
    }
    # One untimed run of each with checksums: the pipe-alone writer sends the plug-in's very
    # bytes, the served writer the host's blocks as served (32-bit frames still bottom-up).
    expected = gen.stream_bytes(kind, numbers)
    check = {name: run(True) for name, run in sides.items()}
    same_order = gen.bits == 64 or kind == "audio"
    same = (all(t["bytes"] == expected for t in check.values())
            and check["pipe"]["checksum"] == check["plugin"]["checksum"]
            and (not same_order or check["writer"]["checksum"] == check["plugin"]["checksum"]))

    runs = {name: [] for name in sides}
    for _ in range(rounds):
        for name, run in sides.items():
            runs[name].append(run(False))
    shutil.rmtree(folder, ignore_errors=True)

    count = numbers[2]
    unit = "fps" if kind == "video" else "sample frames/s"
    rate = {}
    spread = {}
    mbs = {}
    for name, timings in runs.items():
        mbs[name] = [expected / (t["eof"] - t["first"]) for t in timings]  # bytes per us is MB/s
        rate[name] = statistics.median(mbs[name])
        spread[name] = (min(mbs[name]), max(mbs[name]))
    # Each round runs the three sides one after another, so a round's ratio compares like with
    # like; its range shows how much one comparison varies.
    round_ratios = [p / w for p, w in zip(mbs["plugin"], mbs["writer"])]
    ratio = rate["plugin"] / rate["writer"]

    def figure(name):
        mb = rate[name]
        units = mb * 1e6 / (expected / count)
        low, high = spread[name]
        return (f"{mb:.0f} MB/s {units:.{1 if kind == 'video' else 0}f} {unit} "
                f"(runs {low:.0f}-{high:.0f} MB/s)")

    head = f"win{gen.bits} {label} x{count}"
    print(f"{head}: plugin {figure('plugin')} | writer {figure('writer')} | "
          f"plugin/writer {ratio:.3f} (rounds {min(round_ratios):.3f}-{max(round_ratios):.3f})"
          f"{'' if same else ' | STREAMS DIFFER'}")
    print(f"{head}: pipe alone {figure('pipe')} | plugin/pipe alone "
          f"{rate['plugin'] / rate['pipe']:.3f}")

    # A block's time from the reader's view and its steps as each side timed them, paired by
    # round: the medians of a round's differences say where the plug-in's side spends more.
    if kind == "audio":
        chunk = gen.build.generation.audio_chunk(numbers[0])
        blocks = -(-count // chunk)
    else:
        blocks = count

    def ms(values):
        return statistics.median(values) / 1000

    def block_us(t):
        return (t["eof"] - t["first"]) / blocks

    pairs = list(zip(runs["plugin"], runs["writer"]))
    plugin_steps = [p["steps"] for p in runs["plugin"]]
    writer_steps = [w["steps"] for w in runs["writer"]]
    flips = gen.bits == 32 and kind == "video"
    sends = "flips and writes" if flips else "writes"
    print(f"{head}: per block (ms): plug-in side {ms(block_us(p) for p in runs['plugin']):.3f}, "
          f"of it host makes {ms(st['make'] for st in plugin_steps):.3f}, plug-in polls the "
          f"encoder {ms(st['poll'] for st in plugin_steps):.3f}, {sends} "
          f"{ms(st['send'] for st in plugin_steps):.3f} | writer "
          f"{ms(block_us(w) for w in runs['writer']):.3f}, of it makes "
          f"{ms(st['make'] for st in writer_steps):.3f}, writes "
          f"{ms(st['write'] for st in writer_steps):.3f}")
    wait_ms = statistics.median(t["first"] - t["start"] for t in runs["plugin"]) / 1000
    print(f"{head}: plugin, encoder start to first byte {wait_ms:.0f} ms")
    if ratio < GOAL:
        more = [block_us(p) - block_us(w) for p, w in pairs]
        send_more = [p["steps"]["send"] - w["steps"]["write"] for p, w in pairs]
        make_more = [p["steps"]["make"] - w["steps"]["make"] for p, w in pairs]
        flip = ""
        if flips and numbers[:2] in flip_rates:
            flip_us = (gen.build.generation.pixel_bytes * numbers[0] * numbers[1]
                       / flip_rates[numbers[:2]])
            flip = f"the row flip alone ~{flip_us:.0f} us by the flip benchmark, "
        print(f"{head}: below {GOAL}: per block, medians of the rounds' differences: "
              f"{statistics.median(more):+.0f} us against the writer's "
              f"{statistics.median(block_us(w) for w in runs['writer']):.0f} us; the plug-in "
              f"polls the encoder and shows progress "
              f"{statistics.median(st['poll'] for st in plugin_steps):.0f} us (under Wine the "
              f"poll is a round trip to the Wine server), {sends} "
              f"{statistics.median(send_more):+.0f} us against the writer's write ({flip}the "
              f"rest is the pipe: {min(send_more):+.0f} to {max(send_more):+.0f} us over the "
              f"rounds), and the host makes the block {statistics.median(make_more):+.0f} us "
              f"against the writer")
    sys.stdout.flush()
    return ratio, min(round_ratios), max(round_ratios)


def load_average():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


def flip_benchmark(build_root):
    """Runs bench/flip_bench.cpp; gives its lines and FlipRows MB/s by (width, height)."""
    done = wine([os.path.join(build_root, "win32", "bench", "flip_bench.exe")])
    text = done.out.decode()
    rates = {}
    ratios = {}
    for m in re.finditer(r"flip (\d+)x(\d+) .*FlipRows (\d+) MB/s .*flip/memcpy ([\d.]+)", text):
        size = (int(m.group(1)), int(m.group(2)))
        rates[size] = float(m.group(3))
        ratios[size] = m.group(4)
    return text, rates, ratios


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_root")
    parser.add_argument("--repeats", type=int, default=ROUNDS_DEFAULT)
    args = parser.parse_args()

    started = datetime.datetime.now(datetime.timezone.utc)
    load_start = load_average()
    wine_version = wine(["--version"]).out.decode().strip()
    print(f"Machine: {started:%Y-%m-%d %H:%M} UTC, {os.cpu_count()} cores, load average "
          f"{load_start} at the start, {wine_version}.")
    print(f"Streaming phase (reader's first byte to end of input), median of {args.repeats}; "
          "MB = 10^6 bytes. plugin: the real DLL through the stand-in host with --bench, which "
          "on the plug-in's side only makes each block with its own code, as the writer does: "
          "no trace records, no copies or checks of served buffers. writer: plain writer making "
          "each block with the stand-in host's own code just before writing it, as the host "
          "serves it; pipe alone: the same writer with every block made beforehand. Both "
          "writers start the reader as the plug-in starts an encoder, liveness wait included. "
          "Per block: each side's own timing of its steps. flip: FlipRows (swaps rows in place: reads and "
          "writes every byte) against memcpy of the frame into a second buffer, both counted "
          "as frame bytes per pass.", flush=True)
    flip_text, flip_rates, flip_ratios = flip_benchmark(args.build_root)
    table = []
    for bits in wp.BITS:
        gen = Generation(args.build_root, bits)
        for label, kind, numbers, name in CASES[bits]:
            table.append((name, *measure(gen, label, kind, numbers, args.repeats, flip_rates)))
    sys.stdout.write(flip_text)

    print()
    print(f"For the README: {started:%Y-%m-%d}, {os.cpu_count()} cores, load average "
          f"{load_start} at the start and {load_average()} at the end, "
          f"{wine_version.split()[0]}, medians of {args.repeats} rounds:")
    print()
    print("| case | plug-in / plain writer | rounds |")
    print("|---|---|---|")
    for name, ratio, low, high in table:
        print(f"| {name} | {ratio:.3f} | {low:.3f}-{high:.3f} |")
    for (width, height), value in flip_ratios.items():
        print(f"| `FlipRows` / `memcpy`, {width}x{height} | {value} | |")


if __name__ == "__main__":
    main()
