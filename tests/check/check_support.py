"""Running the check program of the build under test as a user runs it, and reading its report.
Its output, redirected, is UTF-8 with CR LF line ends.
"""

import dataclasses
import os
import re

import e2e_support as e2e
import wine_plugins as wp

CHECK = e2e.BUILD.check
PROGRAM_NAME = e2e.GEN.check_file
# Western code pages: ANSI 1252. Every run names its locale, since Wine's code pages follow it.
WESTERN = "C.UTF-8"
JAPANESE = "ja_JP.UTF-8"
# No ANSI code page of its own: Wine's ANSI code page is then UTF-8 (65001).
UTF8 = "hi_IN.UTF-8"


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
        return [k for k in range(wp.JOB_COUNT)
                if any(line.startswith(f"  job {k} (") and "): runs" in line for line in self.lines)]

    def command_lines(self):
        """Job number to its command line, as the report prints them for the log."""
        commands = {}
        for line in self.lines:
            for k in range(wp.JOB_COUNT):
                if line.startswith(f"job {k}: "):
                    commands[k] = line[len(f"job {k}: "):]
        return commands

    def explain(self):
        return f"exit {self.exit_code}\n--- stdout\n{self.out}\n--- stderr\n{self.err}"


def run_check(args, cwd=None, locale=WESTERN, wine_path_prefix=None, env=None, program=CHECK):
    """Runs the check program (or a copy of it) with the arguments, under the locale's code pages,
    with wine_path_prefix as Wine's PATH prefix (none by default) and env's variables set (or, for
    None, taken out)."""
    environment = dict(os.environ, LC_ALL=locale)
    if wine_path_prefix is not None:
        environment["WINEPATH"] = wine_path_prefix
    else:
        environment.pop("WINEPATH", None)
    for name, value in (env or {}).items():
        if value is None:
            environment.pop(name, None)
        else:
            environment[name] = value
    ran = wp.run_wine([program, *args], cwd=cwd, env=environment)
    return Report(ran.code, ran.out.decode("utf-8", errors="replace"),
                  ran.err.decode("utf-8", errors="replace"), ran.out)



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
    return wp.wine_path(encoder) + "\\"


def folder_state(folder):
    """Every file and folder under it with its size and modification and change times."""
    state = {}
    for top, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(top, name)
            st = os.lstat(path)
            state[os.path.relpath(path, folder)] = (st.st_size, st.st_mtime_ns, st.st_ctime_ns)
    return state


def trial_verdict(report):
    """How a --try report says an export ends: "accepted", "not tried", "post not tried",
    "completes" (not everything accepted, yet the plug-in goes on), "stops at K", or None."""
    if report.line_starting("try: every job accepted"):
        return "accepted"
    if report.line_starting("try: not every job was tried"):
        return "not tried"
    if report.line_starting("try: not everything was tried: every job was accepted, but the trial "
                            "could not run the post-command"):
        return "post not tried"
    if report.line_starting("try: not everything was accepted, yet an export completes"):
        return "completes"
    line = report.line_starting("try: not every job was accepted: an export stops at job ")
    return "stops at " + re.search(r"stops at job (\d)", line)[1] if line else None
