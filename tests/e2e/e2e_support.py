"""Exports through the stand-in host with the real ffmpeg.exe, and checks of what it wrote.

The paths of this generation's build come from the environment that tests/e2e/CMakeLists.txt
gives each test. Windows programs run under Wine, which maps the Unix root to Z:.
"""

import dataclasses
import json
import os
import re
import shutil
import subprocess

SETTINGS_NAME = "Redavuva.txt"
SLOT_COUNT = 18
AUDIO_CHUNK_BYTES = 0x20000
EXPORT_TIMEOUT_S = 300


def _env(name):
    value = os.environ.get(name)
    assert value, f"{name} is not set: run these tests through CTest (./scripts/test -R e2e)"
    return value


BUILD_DIR = _env("E2E_BUILD_DIR")
GENERATION = int(_env("E2E_GENERATION"))
PLUGIN = _env("E2E_PLUGIN")
HOSTSIM = _env("E2E_HOSTSIM")
FFMPEG_DIR = _env("E2E_FFMPEG_DIR")


def fresh_folder(area, test_name):
    """A new, empty folder build/winNN/test-scratch/<area>/<test>/ for one test's files."""
    name = re.sub(r"[^A-Za-z0-9_.-]+", "_", test_name)
    folder = os.path.join(BUILD_DIR, "test-scratch", area, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def wine_path(unix_path):
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


@dataclasses.dataclass(frozen=True)
class Formats:
    """What the plug-in of this generation hands the encoder."""

    pix_fmt: str
    pixel_bytes: int
    row_byte: int  # the byte of each pixel that holds its display row (y & 0xFF) in the ramp
    ffv1_pix_fmt: str  # what FFV1 stores these frames in without loss
    sample_fmt: str  # raw format for decoding, also the PCM codec's suffix
    sample_bytes: int
    log_name: str

    def audio_chunk(self, channels):
        """Sample frames per audio block the plug-in writes."""
        return AUDIO_CHUNK_BYTES // (self.sample_bytes * channels)


FORMATS = {
    32: Formats("bgr24", 3, 1, "bgr0", "s16le", 2, "Redavuva.log"),
    64: Formats("rgba64le", 8, 4, "rgba64le", "f32le", 4, "Rerevuri2.log"),
}[GENERATION]


def real_ffmpeg_dir():
    exe = os.path.join(FFMPEG_DIR, "ffmpeg.exe")
    assert os.path.isfile(exe), (
        f"the real Windows ffmpeg.exe is missing at {exe}: scripts/setup fetches it "
        "(scripts/fetch-ffmpeg)")
    return wine_path(FFMPEG_DIR) + "\\"


def write_settings(folder, encoder_dir, jobs, subfolder=False):
    """jobs maps a job number (0, 1 audio; 2, 3, 4 video) to (options, name prefix, name suffix)."""
    slots = [""] * SLOT_COUNT
    slots[0] = encoder_dir
    slots[1] = "1" if subfolder else ""
    for k, (options, prefix, suffix) in jobs.items():
        slots[3 + 3 * k: 6 + 3 * k] = [options, prefix, suffix]
    with open(os.path.join(folder, SETTINGS_NAME), "wb") as f:
        f.write("".join(s + "\r\n" for s in slots).encode("cp1252"))


@dataclasses.dataclass
class Call:
    op: str
    values: list  # the call's fields as written, without the time


@dataclasses.dataclass
class Trace:
    exit_code: int
    stderr: str
    result: int = None
    request_unchanged: bool = None
    buffers_unchanged: bool = None
    cwd: str = None
    handles: tuple = None
    calls: list = dataclasses.field(default_factory=list)

    def calls_of(self, op):
        return [c.values for c in self.calls if c.op == op]

    def assert_clean(self):
        """The export finished, left the host's records alone and kept no handle open."""
        assert self.exit_code == 0, f"hostsim exited {self.exit_code}: {self.stderr}"
        assert self.result == 1, f"export returned {self.result}"
        assert self.request_unchanged, "the plug-in changed the request"
        assert self.buffers_unchanged, "the plug-in changed a host buffer"
        assert self.handles[0] == self.handles[1], f"handles before/after: {self.handles}"


def parse_trace(text, exit_code, stderr):
    trace = Trace(exit_code, stderr)
    for line in text.splitlines():
        fields = line.split(" ")
        key, rest = fields[0], fields[1:]
        if key == "call":
            values = [f for f in rest[1:] if not f.startswith("t=")]
            trace.calls.append(Call(rest[0], values))
        elif key == "result":
            trace.result = int(rest[0])
        elif key == "request-unchanged":
            trace.request_unchanged = rest[0] == "yes"
        elif key == "buffers-unchanged":
            trace.buffers_unchanged = rest[0] == "yes"
        elif key == "cwd":
            trace.cwd = " ".join(rest)
        elif key == "handles":
            trace.handles = (int(rest[0]), int(rest[1]))
    return trace


def request_options(width=64, height=48, rate="25/1", frames=10, audio_rate=48000, channels=2,
                    samples=4800, flags=3):
    return ["--flags", str(flags), "--width", str(width), "--height", str(height),
            "--rate", rate, "--frames", str(frames), "--audio-rate", str(audio_rate),
            "--channels", str(channels), "--samples", str(samples)]


def run_wine(args, timeout=EXPORT_TIMEOUT_S):
    return subprocess.run(["wine", *args], stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=timeout)


def run_export(folder, save_name, options):
    """Exports to folder/save_name through the stand-in host; the trace goes beside it."""
    trace_file = os.path.join(folder, "trace.txt")
    done = run_wine([HOSTSIM, "export", "--plugin", wine_path(PLUGIN),
                     "--save", wine_path(os.path.join(folder, save_name)),
                     "--trace", wine_path(trace_file), *options])
    stderr = done.stderr.decode(errors="replace")
    text = ""
    if os.path.exists(trace_file):
        with open(trace_file, encoding="utf-8", errors="replace") as f:
            text = f.read()
    return parse_trace(text, done.returncode, stderr)


def write_expected(folder, options):
    """The streams an encoder must receive, as (video file, audio file)."""
    video = os.path.join(folder, "expected.video")
    audio = os.path.join(folder, "expected.audio")
    done = run_wine([HOSTSIM, "expected", "--video", wine_path(video),
                     "--audio", wine_path(audio), *options])
    assert done.returncode == 0, f"hostsim expected failed: {done.stderr.decode(errors='replace')}"
    return video, audio


def log_lines(folder):
    with open(os.path.join(folder, FORMATS.log_name), "rb") as f:
        return f.read().decode("cp1252").split("\r\n")[:-1]


def _tool(name):
    path = shutil.which(name)
    assert path, f"{name} (Debian's) is not installed: scripts/setup installs it"
    return path


def decode(media, kind):
    """Decodes the first stream of a kind ("v" or "a") to this generation's raw format beside it."""
    raw = media + ".decoded"
    if kind == "v":
        fmt = ["-map", "0:v:0", "-f", "rawvideo", "-pix_fmt", FORMATS.pix_fmt]
    else:
        fmt = ["-map", "0:a:0", "-f", FORMATS.sample_fmt, "-c:a", "pcm_" + FORMATS.sample_fmt]
    done = subprocess.run([_tool("ffmpeg"), "-v", "error", "-nostdin", "-y", "-i", media, *fmt,
                           raw], capture_output=True)
    assert done.returncode == 0, f"decoding {media}: {done.stderr.decode(errors='replace')}"
    return raw


def probe(media):
    """The first stream's parameters as ffprobe gives them."""
    done = subprocess.run([_tool("ffprobe"), "-v", "error", "-show_entries",
                           "stream=codec_type,codec_name,width,height,r_frame_rate,sample_rate,"
                           "channels", "-of", "json", media], capture_output=True)
    assert done.returncode == 0, f"probing {media}: {done.stderr.decode(errors='replace')}"
    return json.loads(done.stdout)["streams"][0]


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
    row = FORMATS.pixel_bytes * width

    def where(at):
        frame, within = divmod(at, row * height)
        return f"frame {frame}, row {within // row}, byte {within % row} of the row"

    _assert_same(expected, actual, where)


def assert_same_audio(expected, actual, channels):
    sample_frame = FORMATS.sample_bytes * channels
    _assert_same(expected, actual, lambda at: f"sample frame {at // sample_frame}")
