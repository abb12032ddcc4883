"""Running the check program of this generation as a user runs it, and reading its report.

The program's path comes from the environment that tests/check/CMakeLists.txt gives each test.
Its output, redirected, is UTF-8 with CR LF line ends.
"""

import dataclasses
import os
import subprocess

import e2e_support as e2e

CHECK = os.environ.get("CHECK_PROGRAM", "")
PROGRAM_NAME = {32: "Redavuva-check.exe", 64: "Rerevuri2-check.exe"}[e2e.GENERATION]
SLOT_COUNT = 18
RUN_TIMEOUT_S = 300
# Western code pages: ANSI 1252. Every run names its locale, since Wine's code pages follow it.
WESTERN = "C.UTF-8"
JAPANESE = "ja_JP.UTF-8"


@dataclasses.dataclass
class Report:
    exit_code: int
    out: str
    err: str
    raw: bytes

    @property
    def lines(self):
        return self.out.split("\r\n")[:-1] if self.out.endswith("\r\n") else self.out.split("\r\n")

    @property
    def warnings(self):
        return [line[len("warning: "):] for line in self.lines if line.startswith("warning: ")]

    def line_with(self, text):
        """The first line that holds the text, or None."""
        return next((line for line in self.lines if text in line), None)

    def line_starting(self, text):
        """The first line that begins with the text, or None."""
        return next((line for line in self.lines if line.startswith(text)), None)

    def running_jobs(self):
        return [k for k in range(5)
                if any(line.startswith(f"  job {k} (") and "): runs" in line for line in self.lines)]

    def command_lines(self):
        """Job number to its command line, as the report prints them for the log."""
        commands = {}
        for line in self.lines:
            for k in range(5):
                if line.startswith(f"job {k}: "):
                    commands[k] = line[len(f"job {k}: "):]
        return commands

    def explain(self):
        return f"exit {self.exit_code}\n--- stdout\n{self.out}\n--- stderr\n{self.err}"


def run_check(args, cwd=None, locale=WESTERN, wine_path_prefix=None, timeout=RUN_TIMEOUT_S):
    """Runs the check program with the arguments; output goes to files, not pipes, so that nothing
    the program starts can hold the run open."""
    assert CHECK, "CHECK_PROGRAM is not set: run these tests through CTest (./scripts/test -R check)"
    env = dict(os.environ, LC_ALL=locale)
    if wine_path_prefix is not None:
        env["WINEPATH"] = wine_path_prefix
    else:
        env.pop("WINEPATH", None)
    out_file = os.path.join(e2e.BUILD_DIR, "test-scratch", f"check-{os.getpid()}.out")
    err_file = out_file[:-4] + ".err"
    os.makedirs(os.path.dirname(out_file), exist_ok=True)
    with open(out_file, "wb") as out, open(err_file, "wb") as err:
        done = subprocess.run(["wine", CHECK, *args], stdin=subprocess.DEVNULL, stdout=out,
                              stderr=err, cwd=cwd, env=env, timeout=timeout)
    with open(out_file, "rb") as f:
        raw = f.read()
    with open(err_file, "rb") as f:
        err_text = f.read().decode("utf-8", errors="replace")
    os.remove(out_file)
    os.remove(err_file)
    return Report(done.returncode, raw.decode("utf-8", errors="replace"), err_text, raw)


def write_settings(folder, lines, name="Redavuva.txt", encoding="cp1252"):
    """A settings file of the given lines (str, or bytes as they stand), each ended with CR LF."""
    data = b"".join((line if isinstance(line, bytes) else line.encode(encoding)) + b"\r\n"
                    for line in lines)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def clean_settings(encoder_dir):
    """18 value lines without a mistake, with comments so that value and file lines differ: job 0
    (audio, " -c:a flac", "out-", ".flac") on value lines 4-6 = file lines 6-8, job 2 (video,
    " -c:v ffv1", "", ".mkv") on value lines 10-12 = file lines 13-15; jobs 1, 3, 4 unset."""
    return ["# encoder folder", encoder_dir, "", "",
            "# job 0: audio", " -c:a flac", "out-", ".flac", "", "", "",
            "# job 2: video", " -c:v ffv1", "", ".mkv", "", "", "", "", "", ""]


def fake_encoder(folder):
    encoder = os.path.join(folder, "encoder")
    os.makedirs(encoder, exist_ok=True)
    open(os.path.join(encoder, "ffmpeg.exe"), "wb").close()
    return e2e.wine_path(encoder) + "\\"


def folder_state(folder):
    """Every file and folder under it with its size and modification and change times."""
    state = {}
    for top, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(top, name)
            st = os.lstat(path)
            state[os.path.relpath(path, folder)] = (st.st_size, st.st_mtime_ns, st.st_ctime_ns)
    return state


def unix_path(windows_path):
    """Wine's Unix path for a Windows path."""
    done = subprocess.run(["winepath", "-u", windows_path], capture_output=True,
                          stdin=subprocess.DEVNULL, timeout=60)
    assert done.returncode == 0, done.stderr.decode(errors="replace")
    return done.stdout.decode().strip()
