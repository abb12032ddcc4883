"""Runs the benchmarks side by side and prints one line per figure (no pass/fail).

Export throughput: the real plug-in, called by the stand-in host, streams into the discarding
reader (bench/reader/ffmpeg.exe); the plain writer pushes a stream of the same size through the
same kind of pipe into the same reader, once making each block with the stand-in host's own code
just before writing it, as the host serves it (the like-for-like baseline), and once with every
block made beforehand (the pipe alone, with the plug-in's very bytes). The reader times each from
its first byte to the end of input, so the plug-in's fixed liveness wait before the first byte is
reported on its own. The runs alternate and each figure is the median of several, with the
range of the runs beside it. Then the row flip against memcpy (bench/flip_bench.cpp).

Usage: run_bench.py BUILD_ROOT [--repeats N]   (under a started Wine prefix; see scripts/bench)
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys

ROUNDS_DEFAULT = 7

# (label, kind, numbers): video numbers are width, height, frames; audio channels, rate, samples.
# About 150-200 MB of video a run: long enough against the timer, short enough for many rounds.
CASES = {
    32: [("video 640x360", "video", (640, 360, 250)),
         ("video 1920x1080", "video", (1920, 1080, 30)),
         ("audio 2ch 48 kHz", "audio", (2, 48000, 48000 * 120))],
    64: [("video 640x360", "video", (640, 360, 100)),
         ("video 1920x1080", "video", (1920, 1080, 12)),
         ("audio 2ch 48 kHz", "audio", (2, 48000, 48000 * 60))],
}
PIXEL_BYTES = {32: 3, 64: 8}
SAMPLE_BYTES = {32: 2, 64: 4}
PLUGIN = {32: "host32/Redavuva.dll", 64: "host64/Rerevuri2.dll"}


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine(args):
    done = subprocess.run(["wine", *args], stdin=subprocess.DEVNULL, capture_output=True)
    if done.returncode != 0:
        sys.exit(f"bench: {' '.join(args[:2])} failed ({done.returncode}): "
                 f"{done.stderr.decode(errors='replace')}")
    return done


def read_timing(path):
    with open(path) as f:
        fields = dict(line.split() for line in f if line.strip())
    os.remove(path)
    return {k: (v if k == "checksum" else int(v)) for k, v in fields.items()}


class Generation:
    def __init__(self, build_root, bits):
        self.bits = bits
        self.build = os.path.join(build_root, f"win{bits}")
        self.hostsim = os.path.join(self.build, "hostsim", f"hostsim{bits}.exe")
        self.plugin = os.path.join(self.build, PLUGIN[bits])
        self.reader = os.path.join(self.build, "bench", "reader", "ffmpeg.exe")
        self.writer = os.path.join(self.build, "bench", "bench_writer.exe")
        self.scratch = os.path.join(self.build, "bench-scratch")

    def folder(self, label):
        folder = os.path.join(self.scratch, label.replace(" ", "_"))
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        return folder

    def plugin_run(self, folder, kind, numbers, checksum):
        """One export through the plug-in; gives the reader's timing."""
        slots = [""] * 18
        slots[0] = wine_path(os.path.dirname(self.reader)) + "\\"
        job = 0 if kind == "audio" else 2
        slots[3 + 3 * job: 6 + 3 * job] = [" -checksum" if checksum else "", "", ".raw"]
        with open(os.path.join(folder, "Redavuva.txt"), "wb") as f:
            f.write("".join(s + "\r\n" for s in slots).encode())
        if kind == "video":
            request = ["--flags", "1", "--width", str(numbers[0]), "--height", str(numbers[1]),
                       "--frames", str(numbers[2])]
        else:
            request = ["--flags", "2", "--channels", str(numbers[0]),
                       "--audio-rate", str(numbers[1]), "--samples", str(numbers[2])]
        trace = os.path.join(folder, "trace.txt")
        wine([self.hostsim, "export", "--plugin", wine_path(self.plugin),
              "--save", wine_path(os.path.join(folder, "plugin.avi")), "--no-call-lines",
              "--trace", wine_path(trace), *request])
        with open(trace) as f:
            if "result 1" not in f.read().splitlines():
                sys.exit(f"bench: the export in {folder} did not finish (see {trace})")
        return read_timing(os.path.join(folder, "plugin.raw.timing"))

    def writer_run(self, folder, kind, numbers, checksum, mode):
        output = os.path.join(folder, "writer.raw")
        wine([self.writer, wine_path(self.reader), wine_path(output), kind, *map(str, numbers),
              mode, *(["-checksum"] if checksum else [])])
        return read_timing(output + ".timing")

    def stream_bytes(self, kind, numbers):
        if kind == "video":
            return PIXEL_BYTES[self.bits] * numbers[0] * numbers[1] * numbers[2]
        return SAMPLE_BYTES[self.bits] * numbers[0] * numbers[2]


def measure(gen, label, kind, numbers, rounds):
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
    for name, timings in runs.items():
        mbs = [expected / (t["eof"] - t["first"]) for t in timings]  # bytes per us is MB/s
        rate[name] = statistics.median(mbs)
        spread[name] = (min(mbs), max(mbs))

    def figure(name):
        mb = rate[name]
        units = mb * 1e6 / (expected / count)
        low, high = spread[name]
        return (f"{mb:.0f} MB/s {units:.{1 if kind == 'video' else 0}f} {unit} "
                f"(runs {low:.0f}-{high:.0f} MB/s)")

    head = f"win{gen.bits} {label} x{count}"
    print(f"{head}: plugin {figure('plugin')} | writer {figure('writer')} | "
          f"plugin/writer {rate['plugin'] / rate['writer']:.3f}"
          f"{'' if same else ' | STREAMS DIFFER'}")
    print(f"{head}: pipe alone {figure('pipe')} | plugin/pipe alone "
          f"{rate['plugin'] / rate['pipe']:.3f}")
    wait_ms = statistics.median(t["first"] - t["start"] for t in runs["plugin"]) / 1000
    print(f"{head}: plugin, encoder start to first byte {wait_ms:.0f} ms", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_root")
    parser.add_argument("--repeats", type=int, default=ROUNDS_DEFAULT)
    args = parser.parse_args()

    print(f"Streaming phase (reader's first byte to end of input), median of {args.repeats}; "
          "MB = 10^6 bytes. writer: plain writer making each block with the stand-in host's "
          "own code just before writing it, as the host serves it; pipe alone: the same writer "
          "with every block made beforehand. flip: FlipRows (swaps rows in place: reads and "
          "writes every byte) against memcpy of the frame into a second buffer, both counted "
          "as frame bytes per pass.", flush=True)
    for bits in (32, 64):
        gen = Generation(args.build_root, bits)
        for label, kind, numbers in CASES[bits]:
            measure(gen, label, kind, numbers, args.repeats)
    flip = wine([os.path.join(args.build_root, "win32", "bench", "flip_bench.exe")])
    sys.stdout.write(flip.stdout.decode())


if __name__ == "__main__":
    main()
