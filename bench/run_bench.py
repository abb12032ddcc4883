"""Runs the benchmarks side by side and prints one line per figure (no pass/fail).

Export throughput: the real plug-in, called by the stand-in host, streams into the discarding
reader (bench/reader/ffmpeg.exe); the plain writer pushes a stream of the same size through the
same kind of pipe into the same reader, once making each block with the stand-in host's own code
just before writing it, as the host serves it (the like-for-like baseline), once doing the same
and asking before each block whether the reader still runs, as the plug-in asks of its encoder
(what that required poll costs), and once with every block made beforehand (the pipe alone, with
the plug-in's very bytes); all start the reader as the plug-in starts an encoder, with its
liveness wait. The stand-in host runs with
--bench: on the plug-in's side it does what the writer does on its own, making each block and
nothing else. The reader times each from its first byte to the end of input, so the plug-in's
fixed liveness wait before the first byte is reported on its own. The runs alternate, in an order
that turns from round to round, and each figure is the median of several, with the range of the
runs beside it and a bootstrap interval of the ratio: single runs on a shared machine vary by
several per cent with the speed of the processor they land on. Both sides also time their steps,
so each case says where a block's time goes. Then the row flip against memcpy
(bench/flip_bench.cpp), and the figures as a table for the README, with the machine's state.

Usage: run_bench.py BUILD_ROOT [--repeats N] [--only TEXT]   (under a started Wine prefix; see scripts/bench)
"""

import argparse
import datetime
import os
import random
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
        # "blocks N make-us US write-us US poll-us US transform-us US"
        words = ran.out.decode().split()
        blocks = int(words[1])
        timing["steps"] = {step: per_block(blocks, int(value))
                           for step, value in zip(("make", "write", "poll", "transform"),
                                                  words[3::2])}
        return timing

    def stream_bytes(self, kind, numbers):
        if kind == "video":
            return self.build.generation.pixel_bytes * numbers[0] * numbers[1] * numbers[2]
        return self.build.generation.sample_bytes * numbers[0] * numbers[2]


def measure(gen, label, kind, numbers, rounds):
    """Runs one case; prints its lines and gives its ratios: plug-in to writer, the same with the
    making at its median, pumping writer to writer, plug-in to pumping writer."""
    folder = gen.folder(label)
    sides = {
        "plugin": lambda checksum: gen.plugin_run(folder, kind, numbers, checksum),
        "writer": lambda checksum: gen.writer_run(folder, kind, numbers, checksum, "served"),
        "pumping": lambda checksum: gen.writer_run(folder, kind, numbers, checksum, "pumped"),
        "pipe": lambda checksum: gen.writer_run(folder, kind, numbers, checksum, "prefilled"),
    }
    # One untimed run of each with checksums: the pumping and pipe-alone writers send the plug-in's
    # very bytes, the served writer the host's blocks as served (32-bit frames still bottom-up).
    expected = gen.stream_bytes(kind, numbers)
    check = {name: run(True) for name, run in sides.items()}
    same_order = gen.bits == 64 or kind == "audio"
    same = (all(t["bytes"] == expected for t in check.values())
            and check["pipe"]["checksum"] == check["plugin"]["checksum"]
            and (not same_order or check["writer"]["checksum"] == check["plugin"]["checksum"])
            and check["pumping"]["checksum"] == check["plugin"]["checksum"])

    # The order of the sides turns from round to round, so that no side always follows another.
    names = list(sides)
    runs = {name: [] for name in sides}
    for r in range(rounds):
        for name in names[r % len(names):] + names[:r % len(names)]:
            runs[name].append(sides[name](False))
    shutil.rmtree(folder, ignore_errors=True)

    count = numbers[2]
    unit = "fps" if kind == "video" else "sample frames/s"
    if kind == "audio":
        blocks = -(-count // gen.build.generation.audio_chunk(numbers[0]))
    else:
        blocks = count

    def block_us(t):
        return (t["eof"] - t["first"]) / blocks

    def steps(name, step):
        return [t["steps"][step] for t in runs[name]]

    def unmade_us(t):
        """A block's time apart from making it."""
        return block_us(t) - t["steps"]["make"]

    mbs = {name: [expected / (t["eof"] - t["first"]) for t in timings]  # bytes per us is MB/s
           for name, timings in runs.items()}
    # The sides that make their blocks run the same code on the same numbers, so a run's making
    # time tells how fast the processor it landed on was. Taking every run's making at the common
    # median removes that from the comparison and leaves what differs: polls, flips, writes, the
    # pipe.
    makers = ("plugin", "writer", "pumping")
    makes = [m for name in makers for m in steps(name, "make")]
    made = statistics.median(makes)
    even = {name: [1 / (made + unmade_us(t)) for t in runs[name]] for name in makers}

    def ratio(a, b, rates=mbs):
        """a's median rate over b's, the range of the single rounds' ratios, a 90 % interval."""
        rounds_ab = [x / y for x, y in zip(rates[a], rates[b])]
        return (statistics.median(rates[a]) / statistics.median(rates[b]), min(rounds_ab),
                max(rounds_ab), interval(rates[a], rates[b]))

    def figure(name):
        mb = statistics.median(mbs[name])
        units = mb * 1e6 / (expected / count)
        return (f"{mb:.0f} MB/s {units:.{1 if kind == 'video' else 0}f} {unit} "
                f"(runs {min(mbs[name]):.0f}-{max(mbs[name]):.0f} MB/s)")

    def told(r):
        return (f"{r[0]:.3f} (rounds {r[1]:.3f}-{r[2]:.3f}; 90 % interval "
                f"{r[3][0]:.3f}-{r[3][1]:.3f})")

    head = f"win{gen.bits} {label} x{count}"
    flips = gen.bits == 32 and kind == "video"
    main_ratio = ratio("plugin", "writer")
    print(f"{head}: plugin {figure('plugin')} | writer {figure('writer')} | "
          f"plugin/writer {told(main_ratio)}{'' if same else ' | STREAMS DIFFER'}")
    even_ratio = ratio("plugin", "writer", even)
    print(f"{head}: with every run's making of blocks taken at the common median "
          f"({made:.0f} us a block): plugin/writer {told(even_ratio)}")
    work_ratio = ratio("pumping", "writer", even)
    beyond_work = ratio("plugin", "pumping", even)
    print(f"{head}: writer doing the plug-in's own work on each block too (the encoder poll"
          f"{', the row flip' if flips else ''}) {figure('pumping')}; making taken at the median: "
          f"pumping/writer {told(work_ratio)} | plugin/pumping {told(beyond_work)}")
    print(f"{head}: pipe alone {figure('pipe')} | plugin/pipe alone "
          f"{statistics.median(mbs['plugin']) / statistics.median(mbs['pipe']):.3f}")

    # A block's time from the reader's view and its steps as each side timed them.
    us = statistics.median
    sends = "flips and writes" if flips else "writes"
    flip_part = f", flips {us(steps('pumping', 'transform')):.0f}" if flips else ""
    print(f"{head}: per block (us): plug-in side {us(map(block_us, runs['plugin'])):.0f}, of it "
          f"host makes {us(steps('plugin', 'make')):.0f}, plug-in polls the encoder and shows "
          f"progress {us(steps('plugin', 'poll')):.0f}, {sends} {us(steps('plugin', 'send')):.0f}"
          f" | writer {us(map(block_us, runs['writer'])):.0f}, of it makes "
          f"{us(steps('writer', 'make')):.0f}, writes {us(steps('writer', 'write')):.0f} | "
          f"pumping writer polls {us(steps('pumping', 'poll')):.0f}{flip_part}, writes "
          f"{us(steps('pumping', 'write')):.0f}")
    print(f"{head}: making a block, the same code on each side, took {min(makes):.0f}-"
          f"{max(makes):.0f} us over the runs: how much the processor's speed itself varies")
    wait_ms = us(t["first"] - t["start"] for t in runs["plugin"]) / 1000
    print(f"{head}: plugin, encoder start to first byte {wait_ms:.0f} ms")
    if main_ratio[0] < GOAL or even_ratio[0] < GOAL:
        writer_block = made + us(map(unmade_us, runs["writer"]))

        def share(step, what):
            cost = us(steps("pumping", step))
            return f"{what} {cost:.0f} us ({cost / writer_block:.1%})"

        work = share("poll", "the encoder poll")
        if flips:
            work += " and " + share("transform", "the row flip")
        low, high = even_ratio[3]
        if low >= GOAL:
            verdict = "lies above the goal: the processor's speed made the difference"
        elif high >= GOAL:
            verdict = "reaches the goal, so these runs cannot tell this case from one at it"
        else:
            verdict = "stays below the goal"
        print(f"{head}: below {GOAL}: the plug-in's own work on a block is what the export "
              f"requires, {work} of the writer's {writer_block:.0f} us block by the pumping "
              f"writer's clock (under Wine the poll is a round trip to the Wine server); the "
              f"writer that does this work as well keeps {work_ratio[0]:.3f} of the writer's "
              f"throughput, and the plug-in {beyond_work[0]:.3f} of that writer's; with the "
              f"making at its median, the 90 % interval of plugin/writer {low:.3f}-{high:.3f} "
              f"{verdict}")
    sys.stdout.flush()
    return main_ratio, even_ratio, work_ratio, beyond_work


def interval(a, b, draws=2000):
    """A 90 % bootstrap interval of median(a) / median(b), the rounds drawn in pairs."""
    rng = random.Random(1)
    pairs = list(zip(a, b))
    values = sorted(
        statistics.median(x for x, _ in drawn) / statistics.median(y for _, y in drawn)
        for drawn in ([rng.choice(pairs) for _ in pairs] for _ in range(draws)))
    return values[int(0.05 * draws)], values[int(0.95 * draws) - 1]


def load_average():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


def flip_benchmark(build_root):
    """Runs bench/flip_bench.cpp; gives its lines and flip/memcpy by (width, height)."""
    done = wine([os.path.join(build_root, "win32", "bench", "flip_bench.exe")])
    text = done.out.decode()
    ratios = {(int(m.group(1)), int(m.group(2))): m.group(3)
              for m in re.finditer(r"flip (\d+)x(\d+) .*flip/memcpy ([\d.]+)", text)}
    return text, ratios


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_root")
    parser.add_argument("--repeats", type=int, default=ROUNDS_DEFAULT)
    parser.add_argument("--only", metavar="TEXT", default="",
                        help="run only the cases whose line starts with this, e.g. 'win64 audio'")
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
          "serves it; pumping writer: the same, also doing the plug-in's own work on each block "
          "(asking whether the reader still runs with the plug-in's wait, time-out 0, and for "
          "32-bit frames the plug-in's row flip); pipe alone: the same writer with "
          "every block made beforehand. All writers start the reader as the plug-in starts an "
          "encoder, liveness wait included. The sides' order turns from round to round; the 90 % "
          "interval is a bootstrap over the rounds. Per block: each side's own timing of its "
          "steps. flip: FlipRows (swaps rows in place: reads and writes every byte) against "
          "memcpy of the frame into a second buffer, both counted "
          "as frame bytes per pass.", flush=True)
    flip_text, flip_ratios = flip_benchmark(args.build_root)
    table = []
    for bits in wp.BITS:
        gen = Generation(args.build_root, bits)
        for label, kind, numbers, name in CASES[bits]:
            if not f"win{bits} {label}".startswith(args.only):
                continue
            table.append((name, measure(gen, label, kind, numbers, args.repeats)))
    sys.stdout.write(flip_text)

    print()
    print(f"For the README: {started:%Y-%m-%d}, {os.cpu_count()} cores, load average "
          f"{load_start} at the start and {load_average()} at the end, "
          f"{wine_version.split()[0]}, medians of {args.repeats} rounds:")
    print()
    print("| case | plug-in / plain writer (single rounds) | the same, making at its median "
          "(90 % interval) | pumping writer / writer | plug-in / pumping writer |")
    print("|---|---|---|---|---|")
    for name, (main_ratio, even_ratio, work_ratio, beyond_work) in table:
        print(f"| {name} | {main_ratio[0]:.3f} ({main_ratio[1]:.3f}-{main_ratio[2]:.3f}) "
              f"| {even_ratio[0]:.3f} ({even_ratio[3][0]:.3f}-{even_ratio[3][1]:.3f}) "
              f"| {work_ratio[0]:.3f} | {beyond_work[0]:.3f} |")
    for (width, height), value in flip_ratios.items():
        print(f"| `FlipRows` / `memcpy`, {width}x{height} | {value} | | | |")


if __name__ == "__main__":
    main()
