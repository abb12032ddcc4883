"""The two plug-ins as the Linux side drives them under Wine, for every Python test, the demo, the
fidelity report and the benchmark:

- each generation's facts (its file names, log name, raw formats and bit width), written out here
  rather than read from host32/ and host64/, so that a header that changed them fails the tests
  instead of being expected by them; tests/wine_plugins holds them to the build and an export;
- the engine's rules for the settings file and the jobs: comment lines, value lines, the slots,
  the line reader's 511-byte reads, the job layout; stated once here and held against the engine's
  own reading by tests/wine_plugins;
- the build's paths, Wine paths, and Windows programs run through scripts/wine-run;
- the stand-in host's runs and its trace;
- the shipped presets, installed as a user installs them.
"""

import bisect
import dataclasses
import glob
import os
import re
import shutil
import subprocess
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
WINE_RUN = os.path.join(ROOT, "scripts", "wine-run")
FFMPEG_CACHE = os.path.join(ROOT, "scripts", "ffmpeg-cache")
PRESETS_DIR = os.path.join(ROOT, "presets")
BITS = (32, 64)
RUN_TIMEOUT_S = 300


class Failure(Exception):
    """A preset or a run is not what these tools expect."""


# ---- each generation's facts

@dataclasses.dataclass(frozen=True)
class Generation:
    bits: int
    plugin_file: str  # the DLL
    log_name: str  # the export log it appends to in the output folder
    hostsim_file: str  # the stand-in host built to load it
    pix_fmt: str  # the raw video format its command line gives ffmpeg
    sample_fmt: str  # the raw audio format, also the suffix of its PCM codec

    @property
    def name(self):
        return os.path.splitext(self.plugin_file)[0]

    @property
    def host_dir(self):
        return f"host{self.bits}"

    @property
    def check_file(self):
        """The settings check program built beside the plug-in."""
        return f"{self.name}-check.exe"

    @property
    def settings_file(self):
        """The settings window built beside the plug-in, in the build tree's settings folder."""
        return f"{self.name}-settings.exe"

    @property
    def pixel_bytes(self):
        return _format_bytes(self.pix_fmt)

    @property
    def sample_bytes(self):
        return _format_bytes(self.sample_fmt)

    def audio_chunk(self, channels):
        """Sample frames in each audio block the plug-in writes."""
        return AUDIO_CHUNK_BYTES // (self.sample_bytes * channels)


_GENERATIONS = {
    32: Generation(bits=32, plugin_file="Redavuva.dll", log_name="Redavuva.log",
                   hostsim_file="hostsim32.exe", pix_fmt="bgr24", sample_fmt="s16le"),
    64: Generation(bits=64, plugin_file="Rerevuri2.dll", log_name="Rerevuri2.log",
                   hostsim_file="hostsim64.exe", pix_fmt="rgba64le", sample_fmt="f32le"),
}


def generation(bits):
    """The facts of the 32- or the 64-bit generation."""
    if bits not in _GENERATIONS:
        raise Failure(f"no {bits}-bit generation: there are {BITS}")
    return _GENERATIONS[bits]


def _format_bytes(fmt):
    """Bytes of one pixel or sample of a packed raw format, which ffmpeg names by their bits
    (bgr24, rgba64le, s16le, f32le)."""
    bits = re.fullmatch(r"[a-z]+?(\d+)(le|be)?", fmt)
    if not bits or int(bits[1]) % 8:
        raise Failure(f"{fmt} is no packed raw format")
    return int(bits[1]) // 8


# ---- the engine's settings file and jobs

SETTINGS_PATTERN = "Redavuva*.txt"  # both plug-ins read the first file that matches
SETTINGS_NAME = "Redavuva.txt"
SLOT_COUNT = 18
# The line reader takes at most this many bytes at a time; the rest of a longer line is read as a
# line of its own, and so is the LF of a CR LF that one read splits.
READ_BYTES = 511
COMMENT_MARKS = (b"#", b":")  # as a line's very first byte only
ENCODER_DIR_SLOT, SUBFOLDER_FLAG_SLOT, POST_COMMAND_SLOT = 0, 1, 2
JOB_COUNT = 5  # jobs 0 and 1 audio, 2 to 4 video, each with three slots from slot 3 on
AUDIO_CHUNK_BYTES = 0x20000  # audio is written in blocks of at most this many bytes


def job_kind(k):
    return "audio" if k < 2 else "video"


def job_slots(k):
    """The slots of job k: options, name prefix, name suffix."""
    return slice(3 + 3 * k, 6 + 3 * k)


@dataclasses.dataclass(frozen=True)
class ValueLine:
    value: bytes
    file_line: int  # 1-based: the line of the file that the read began in
    rest: bool  # the read began inside that line, after a read that cut it


def read_values(data):
    """Every value line of a settings file's bytes as the engine reads them (the 18 slots and any
    after them): LF, CR LF and a lone CR end a line, a NUL byte ends the file, and a line whose
    very first byte is a comment mark takes no slot."""
    starts = [0] + [m.end() for m in re.finditer(rb"\r\n|\r|\n", data)]
    values = []
    at = 0
    while True:
        chunk = data[at:at + READ_BYTES]
        if not chunk or chunk[0] == 0:
            return values
        end = next((i for i, byte in enumerate(chunk) if byte in b"\r\n\0"), len(chunk))
        if end == len(chunk) or chunk[end] == 0:
            taken = end  # a NUL is read again, and ends the file
        elif chunk[end:end + 2] == b"\r\n":
            taken = end + 2
        else:
            taken = end + 1
        line = chunk[:end]
        if not line.startswith(COMMENT_MARKS):
            index = bisect.bisect_right(starts, at) - 1
            values.append(ValueLine(line, index + 1, at != starts[index]))
        at += taken


def slots(data):
    """The slot values the plug-in fills from the file's bytes: empty where the file has fewer."""
    values = [v.value for v in read_values(data)[:SLOT_COUNT]]
    return values + [b""] * (SLOT_COUNT - len(values))


def jobs_of(slot_values):
    """(options, name prefix, name suffix) of jobs 0 to 4."""
    return [tuple(slot_values[job_slots(k)]) for k in range(JOB_COUNT)]


def job_runs(k, slot_values, audio=True, video=True):
    """Whether job k runs in an export with (or without) audio and video."""
    return bool(slot_values[job_slots(k)][2]) and (audio if job_kind(k) == "audio" else video)


def settings_values(encoder_dir="", jobs=None, subfolder="", post_command=""):
    """The 18 values of a settings file; jobs maps a job number to (options, name prefix, name
    suffix)."""
    values = [encoder_dir, subfolder, post_command] + [""] * (SLOT_COUNT - 3)
    for k, job in (jobs or {}).items():
        values[job_slots(k)] = list(job)
    return values


def write_settings(folder, lines, name=SETTINGS_NAME, encoding="cp1252"):
    """A settings file of these lines (str, or bytes as they stand), each ended with CR LF."""
    with open(os.path.join(folder, name), "wb") as f:
        f.write(b"".join((line if isinstance(line, bytes) else line.encode(encoding)) + b"\r\n"
                         for line in lines))


# ---- the shipped presets

EXAMPLE_FFMPEG_DIR = "C:\\ffmpeg\\bin\\"  # the presets' stand-in for the user's ffmpeg folder
JOIN_SCRIPT = "join-video-audio.cmd"


def preset_files(folder=PRESETS_DIR):
    return sorted(os.path.basename(p) for p in glob.glob(os.path.join(folder, "*.txt")))


def preset_name(file_name):
    """A preset's short name, as the check's init --preset takes it."""
    return file_name.removeprefix("Redavuva-").removesuffix(".txt")


def adapt_preset(name, data, ffmpeg_dir, script_dir=None):
    """A preset's bytes with the example ffmpeg folder replaced by ffmpeg_dir (a Windows path with
    its final backslash), and the join script's by script_dir's where given; gives (bytes, the
    slot values as text). Fails unless the result is 18 value lines, each read whole."""
    if EXAMPLE_FFMPEG_DIR.encode() not in data:
        raise Failure(f"{name} names no example ffmpeg folder {EXAMPLE_FFMPEG_DIR}")
    if script_dir is not None:
        example_script = (EXAMPLE_FFMPEG_DIR + JOIN_SCRIPT).encode()
        if example_script not in data:
            raise Failure(f"{name} runs no {EXAMPLE_FFMPEG_DIR}{JOIN_SCRIPT}")
        # The script's path first: it begins with the example folder.
        data = data.replace(example_script, (script_dir + JOIN_SCRIPT).encode("cp1252"))
    data = data.replace(EXAMPLE_FFMPEG_DIR.encode(), ffmpeg_dir.encode("cp1252"))
    values = read_values(data)
    cut = sorted({v.file_line for v in values if v.rest})
    if cut:
        raise Failure(f"{name}: file line(s) {cut} are longer than one read of {READ_BYTES} "
                      "bytes once adapted (a long checkout or cache path?)")
    if len(values) != SLOT_COUNT:
        raise Failure(f"{name} has {len(values)} value lines, not {SLOT_COUNT}")
    return data, [v.value.decode("cp1252") for v in values]


def install_tools(folder, ffmpeg_dir):
    """ffmpeg.exe (from the Unix folder ffmpeg_dir) with the join script beside it, in
    "<folder>/ffmpeg tools", as a user installs them; gives that folder's Windows path with the
    final backslash, as a settings file's first line wants it."""
    tools = os.path.join(folder, "ffmpeg tools")
    os.makedirs(tools)
    os.symlink(os.path.join(ffmpeg_dir, "ffmpeg.exe"), os.path.join(tools, "ffmpeg.exe"))
    shutil.copy(os.path.join(PRESETS_DIR, JOIN_SCRIPT), tools)
    return wine_path(tools) + "\\"


def install_preset(name, export_dir, ffmpeg_dir, presets_dir=PRESETS_DIR, script_dir=None):
    """Copies a preset into the export folder under its own name, adapted (adapt_preset); gives
    its slot values."""
    with open(os.path.join(presets_dir, name), "rb") as f:
        data, values = adapt_preset(name, f.read(), ffmpeg_dir, script_dir)
    with open(os.path.join(export_dir, name), "wb") as f:
        f.write(data)
    return values


# ---- paths and builds

def wine_path(unix_path):
    """Wine maps the Unix root to Z:."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


def unix_path(windows_path):
    ran = run_wine(["winepath", "-u", windows_path], timeout=60)
    if ran.code != 0:
        raise Failure(f"winepath -u {windows_path}: {ran.output()}")
    return ran.out.decode().strip()


def ffmpeg_dir(bits):
    """The folder of the generation's real ffmpeg.exe, as scripts/ffmpeg-cache names it."""
    return subprocess.run([FFMPEG_CACHE, str(bits)], stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, check=True).stdout.strip()


@dataclasses.dataclass(frozen=True)
class Build:
    """One generation's build tree: the programs the tools run from it."""

    generation: Generation
    dir: str
    plugin: str
    hostsim: str
    check: str
    double_dir: str  # the encoder double, an ffmpeg.exe in a folder of its own
    ffmpeg_dir: str  # the real Windows ffmpeg.exe's folder

    @classmethod
    def in_tree(cls, bits, build_root=os.path.join(ROOT, "build")):
        """As scripts/build lays out build/win32 and build/win64."""
        gen = generation(bits)
        tree = os.path.join(build_root, f"win{bits}")
        return cls(gen, tree, os.path.join(tree, gen.host_dir, gen.plugin_file),
                   os.path.join(tree, "hostsim", gen.hostsim_file),
                   os.path.join(tree, "check", gen.check_file),
                   os.path.join(tree, "tests", "doubles"), ffmpeg_dir(bits))

    @classmethod
    def from_environment(cls):
        """The build of a Python test under CTest, from the environment tests/CMakeLists.txt
        gives it."""
        def env(name):
            value = os.environ.get(name)
            if not value:
                raise Failure(f"{name} is not set: run the Python tests through CTest "
                              "(./scripts/test -R ...)")
            return value

        return cls(generation(int(env("TEST_GENERATION"))), env("TEST_BUILD_DIR"),
                   env("TEST_PLUGIN"), env("TEST_HOSTSIM"), env("TEST_CHECK"),
                   env("TEST_DOUBLE_DIR"), env("TEST_FFMPEG_DIR"))

    def real_ffmpeg(self):
        """The real ffmpeg.exe's folder as a settings file names it."""
        exe = os.path.join(self.ffmpeg_dir, "ffmpeg.exe")
        if not os.path.isfile(exe):
            raise Failure(f"the real Windows ffmpeg.exe is missing at {exe}: scripts/setup "
                          "fetches it (scripts/fetch-ffmpeg)")
        return wine_path(self.ffmpeg_dir) + "\\"


# ---- running Windows programs

@dataclasses.dataclass(frozen=True)
class Ran:
    code: int
    out: bytes
    err: bytes  # empty when it went to the terminal

    def output(self):
        """Both streams as text, for messages."""
        return (self.out + self.err).decode(errors="replace").strip()


def run_wine(args, timeout=RUN_TIMEOUT_S, cwd=None, env=None, err_to_terminal=False):
    """Runs a Windows program through scripts/wine-run (which starts it again when Wine itself
    failed to), with an empty standard input and its output going to files, never pipes: Wine's
    background services, when a run starts them, inherit the output and would hold a pipe open."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        done = subprocess.run([WINE_RUN, *args], stdin=subprocess.DEVNULL, stdout=out,
                              stderr=None if err_to_terminal else err, cwd=cwd, env=env,
                              timeout=timeout)
        out.seek(0)
        err.seek(0)
        return Ran(done.returncode, out.read(), err.read())


# ---- the stand-in host

def request_options(**numbers):
    """hostsim's timeline options for the numbers given, as request_options(width=1280,
    audio_rate=44100, pattern="testcard"); the others keep hostsim's defaults."""
    return [word for key, value in numbers.items()
            for word in ("--" + key.replace("_", "-"), str(value))]


@dataclasses.dataclass
class Call:
    op: str
    values: list  # the call's fields as written, without the time


@dataclasses.dataclass
class Trace:
    exit_code: int
    output: str  # what the host printed
    result: int = None
    request_unchanged: bool = None
    buffers_unchanged: bool = None
    cwd: str = None
    handles: tuple = None
    calls: list = dataclasses.field(default_factory=list)
    records: dict = dataclasses.field(default_factory=dict)  # every other record: its fields

    def calls_of(self, op):
        return [c.values for c in self.calls if c.op == op]

    def assert_clean(self):
        """The export finished, left the host's records alone and kept no handle open."""
        assert self.exit_code == 0, f"hostsim exited {self.exit_code}: {self.output}"
        assert self.result == 1, f"export returned {self.result}: {self.output}"
        assert self.request_unchanged, "the plug-in changed the request"
        assert self.buffers_unchanged, "the plug-in changed a host buffer"
        assert self.handles[0] == self.handles[1], f"handles before/after: {self.handles}"


def parse_trace(text, exit_code=0, output=""):
    trace = Trace(exit_code, output)
    for line in text.splitlines():
        key, *rest = line.split(" ")
        if key == "call":
            trace.calls.append(Call(rest[0], [f for f in rest[1:] if not f.startswith("t=")]))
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
        else:
            trace.records[key] = rest
    return trace


def export(build, save_path, options, trace_file, progress=False, timeout=RUN_TIMEOUT_S):
    """An export to save_path (a Unix path) through the stand-in host, which writes its trace to
    trace_file; with progress its progress line goes to this terminal."""
    ran = run_wine([build.hostsim, "export", "--plugin", wine_path(build.plugin),
                    "--save", wine_path(save_path), "--trace", wine_path(trace_file),
                    *(["--progress"] if progress else []), *options],
                   timeout=timeout, err_to_terminal=progress)
    text = ""
    if os.path.exists(trace_file):
        with open(trace_file, encoding="utf-8", errors="replace") as f:
            text = f.read()
    return parse_trace(text, ran.code, ran.output())


def write_expected(build, folder, options):
    """The streams an encoder must receive for the timeline, as (video file, audio file) in
    folder."""
    video = os.path.join(folder, "expected.video")
    audio = os.path.join(folder, "expected.audio")
    ran = run_wine([build.hostsim, "expected", "--video", wine_path(video),
                    "--audio", wine_path(audio), *options])
    if ran.code != 0:
        raise Failure(f"hostsim expected failed: {ran.output()}")
    return video, audio


def log_lines(folder, gen):
    """The export log's lines in folder."""
    with open(os.path.join(folder, gen.log_name), "rb") as f:
        return f.read().decode("cp1252").split("\r\n")[:-1]
