"""Broken folders, each through the check, its trial and, where the verdict is at stake, a real
export through the stand-in host, with the real ffmpeg.exe. The check must name the mistake, the
trial must say what the export does, and no trial may write anything outside its scratch folder:
marker files with known contents in a folder of their own stay as they were, and nothing appears
beside them."""

import dataclasses
import os
import shutil

import pytest

import check_support as cs
import e2e_support as e2e
import preset_support as ps
import wine_plugins as wp

TRIAL = ["--size", "160x90", "--seconds", "0.2"]
MARKER = b"a file of the user's, which no trial may touch\r\n"


@dataclasses.dataclass
class Place:
    """A case's folders: the export folder, the user's own files (markers) and the tools."""
    root: str
    export: str
    markers: str
    tools: str  # the Windows path of the real ffmpeg.exe's folder, with its final backslash

    def win(self, *parts):
        return wp.wine_path(os.path.join(*parts))


@dataclasses.dataclass
class Broken:
    label: str
    settings: object  # place -> the 18 values (list), written as the settings file
    warnings: object = lambda p: []  # place -> beginnings each found in one warning
    trial: object = lambda p: []  # place -> beginnings each found in one line of the trial
    verdict: str = "accepted"  # "accepted", "stops at K", "not tried", "completes"
    export: object = None  # place -> the log's last line (None: no export)
    save_name: str = "clip.avi"
    env: object = lambda p: {}  # place -> further variables of the user's environment
    post: bool = False
    setup: object = None  # place -> None, to make further files
    beside_ffmpeg: bool = False  # run a copy of the check kept beside an ffmpeg.exe
    # files that the export's post-command makes in the export folder
    export_made: list = dataclasses.field(default_factory=list)


def values(place, jobs=None, encoder=None, post="", subfolder=""):
    return wp.settings_values(place.tools if encoder is None else encoder, jobs or {},
                              subfolder, post)


def video(options=" -c:v ffv1", prefix="", suffix=".mkv"):
    return {2: (options, prefix, suffix)}


def job2_line(place):
    """The log's line of job 2 as video() makes it, for the export's 160x90 at 25/1."""
    return (f'"{place.tools}ffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt '
            f'{e2e.GEN.pix_fmt} -s 160x90 -r 25/1 -i "-" -c:v ffv1 "clip.mkv"')


def write_done_script(place):
    with open(os.path.join(place.export, "done.cmd"), "wb") as f:
        f.write(b"@echo off\r\necho done> done.txt\r\n")


def write_script_beside(place):
    """A script in a folder beside the export folder, which writes into its current folder."""
    os.makedirs(os.path.join(place.root, "pc"))
    with open(os.path.join(place.root, "pc", "run.cmd"), "wb") as f:
        f.write(b"@echo off\r\necho ran> ran.txt\r\n")


def not_run_from_scratch(place, named):
    return (f'  not run: cmd looks for "{named}" from its current folder, which in an export is '
            f'the output folder, where it finds {place.win(place.root, "pc", "run.cmd")}; the '
            "trial runs the post-command as it stands in its scratch folder, where cmd would find "
            "no such file, so it cannot run it as the export does")


def make_tools_two_up(place):
    tools = os.path.join(place.root, "Tools", "ffmpeg")
    os.makedirs(tools)
    shutil.copy(os.path.join(e2e.BUILD.ffmpeg_dir, "ffmpeg.exe"), tools)


CASES = [
    # Options that write files of their own, as full paths outside the folder: the check names
    # each, and the trial writes them in its scratch folder instead.
    Broken("options with a second output that names a file of the user's",
           lambda p: values(p, video(" -c:v ffv1 -f matroska " + p.win(p.markers, "wedding.mp4") +
                                     " -c:v ffv1")),
           warnings=lambda p: ["job 2 (video) options: an output of the options' own (argument "],
           trial=lambda p: ["job 2 (video): argument "], verdict="accepted"),
    Broken("-progress into a file outside the folder",
           lambda p: values(p, video(" -c:v ffv1 -progress file:" +
                                     p.win(p.markers, "progress-x.txt"))),
           warnings=lambda p: ["job 2 (video) options: -progress (argument "],
           trial=lambda p: ["job 2 (video): argument "], verdict="accepted"),
    Broken("a first pass whose log goes outside the folder",
           lambda p: values(p, video(" -c:v libx264 -pass 1 -passlogfile " +
                                     p.win(p.markers, "passlog-x") + " -f mp4", "", ".mp4")),
           warnings=lambda p: ["job 2 (video) options: -passlogfile (argument "],
           trial=lambda p: ["job 2 (video): argument "], verdict="accepted"),
    Broken("a tee output outside the folder, which no redirect can move",
           lambda p: values(p, video(" -c:v ffv1 -map 0 -f tee", "",
                                     ".mkv|[f=matroska]" + p.win(p.markers, "tee-x.mkv")
                                     .replace("\\", "/").replace(":", "\\:", 1))),
           warnings=lambda p: ["job 2 (video) writes its output outside the output folder, as "
                               + p.win(p.markers, "tee-x.mkv")],
           trial=lambda p: ["  not tried: "], verdict="not tried"),
    # The guide once said to keep the check beside ffmpeg.exe: the check's own folder is not the
    # editor's, which Windows searches first.
    Broken("ffmpeg.exe only beside the check, line 1 empty",
           lambda p: values(p, video(), encoder=""), beside_ffmpeg=True,
           warnings=lambda p: ['encoderDir is empty, so Windows looks for "ffmpeg.exe" first in '
                               "the editor's own program folder, which the check cannot know, "
                               "then in the places above: unless the editor's folder holds one, "
                               "no job can start"],
           trial=lambda p: ["  rejected: Windows finds no program to start: "],
           verdict="stops at 2", export=lambda p: "<ABORT in 2> clip"),
    Broken("line 1 with a double quote starts cmd.exe",
           lambda p: values(p, video(), encoder='C:\\windows\\system32\\cmd.exe" /c echo pwned > '
                            + p.win(p.markers, "pwned-encdir.txt") + ' & rem "'),
           warnings=lambda p: ["Windows starts C:\\windows\\system32\\cmd.exe, not ffmpeg.exe"],
           trial=lambda p: ["  not tried: Windows starts C:\\windows\\system32\\cmd.exe for this "
                            "line, not ffmpeg.exe; the trial runs only ffmpeg"],
           verdict="not tried"),
    Broken("an absolute namePrefix naming a folder that does not exist",
           lambda p: values(p, video(prefix=p.win(p.root, "Abs") + "\\")),
           warnings=lambda p: [f'job 2 (video) writes "{p.win(p.root, "Abs")}\\clip.mkv" into '
                               f'the folder {p.win(p.root, "Abs")}\\, which does not exist',
                               "job 2 (video) writes its output outside the output folder"],
           verdict="stops at 2", export=lambda p: "<ABORT in 2> clip"),
    Broken("a relative namePrefix naming a folder that does not exist",
           lambda p: values(p, video(prefix="NoSuchSub\\")),
           warnings=lambda p: ['job 2 (video) writes "NoSuchSub\\clip.mkv" into the folder '],
           verdict="stops at 2", export=lambda p: "<ABORT in 2> clip"),
    Broken("a relative encoderDir resolved from the output folder",
           lambda p: values(p, video(), encoder="..\\Tools\\ffmpeg\\"),
           setup=make_tools_two_up, verdict="accepted",
           export=lambda p: f'"..\\Tools\\ffmpeg\\ffmpeg.exe" -y -f rawvideo -vcodec rawvideo '
                            f'-pix_fmt {e2e.GEN.pix_fmt} -s 160x90 -r 25/1 -i "-" -c:v ffv1 '
                            '"clip.mkv"'),
    Broken("a post-command that runs a script in the output folder",
           lambda p: values(p, video(), post="cmd /c done.cmd"), setup=write_done_script,
           post=True, trial=lambda p: ["  it ended with exit code 0", "    done.txt"],
           verdict="accepted"),
    # cmd looks for a script named with a relative path from its current folder, which for the
    # trial is its scratch folder: it says so instead of reporting the failure the export has not.
    Broken("a post-command that runs a script by a path from the output folder, through cmd",
           lambda p: values(p, video(), post='cmd /c "..\\pc\\run.cmd"'),
           setup=write_script_beside, post=True,
           trial=lambda p: [not_run_from_scratch(p, "..\\pc\\run.cmd")],
           verdict="post not tried", export=job2_line, export_made=["ran.txt"]),
    Broken("a post-command that is a script named by a path from the output folder",
           lambda p: values(p, video(), post="..\\pc\\run.cmd"),
           setup=write_script_beside, post=True,
           trial=lambda p: [not_run_from_scratch(p, "..\\pc\\run.cmd")],
           verdict="post not tried", export=job2_line, export_made=["ran.txt"]),
    Broken("a base name ending in a dot",
           lambda p: values(p, video(suffix="\\video.mkv"), subfolder="1"), save_name="movie..avi",
           warnings=lambda p: ['the base name "movie." ends in a dot or a blank, which Windows '
                               'drops: the sub-folder is "movie", not "movie."'],
           verdict="accepted"),
    Broken("a base name too long for a folder",
           lambda p: values(p, video(), subfolder="1"), save_name="m" * 256 + ".avi",
           warnings=lambda p: ['the sub-folder "' + "m" * 256 + '" cannot be made: its path '
                               "would be ", "job 2 (video)'s output "],
           verdict="stops at 2", export=lambda p: "<ABORT in 2> " + "m" * 256),
    # The line of job 1's nameSuffix is missing: job 2's options become it, and job 1 writes
    # "clip -c:v ffv1", which is no file outside the folder but a name ffmpeg finds no format for.
    Broken("17 value lines: a name that holds the options",
           lambda p: values(p, video())[:8] + values(p, video())[9:],
           warnings=lambda p: ["the settings file has 17 value lines"],
           trial=lambda p: ["  rejected: ffmpeg ended with exit code 1 before it set up its "
                            "output: it took the trial's 9600 sample frames, but in an export "
                            "longer than 0.2 s it stops reading before the end"],
           verdict="stops at 1", export=lambda p: "<ABORT in 1> clip"),
    Broken("a pixel format that ffmpeg replaces",
           lambda p: values(p, video(" -c:v libx264 -pix_fmt pal8", "", ".mp4")),
           trial=lambda p: ["    Incompatible pixel format 'pal8' for codec 'libx264', "
                            "auto-selecting format"], verdict="accepted"),
    # FFREPORT's own syntax: the colon after the drive letter escaped, forward slashes.
    Broken("FFREPORT in the user's environment", lambda p: values(p, video()),
           env=lambda p: {"FFREPORT": "file=" + p.win(p.markers, "ffreport-x.log")
                          .replace("\\", "/").replace(":", "\\:", 1)},
           verdict="accepted"),
]


@pytest.fixture
def place(scratch):
    export = os.path.join(scratch, "export folder")
    markers = os.path.join(scratch, "markers")
    os.makedirs(export)
    os.makedirs(markers)
    for name in ("wedding.mp4", "progress-x.txt", "passlog-x-0.log"):
        with open(os.path.join(markers, name), "wb") as f:
            f.write(MARKER)
    return Place(scratch, export, markers, ps.install_tools(scratch))


def markers_state(place):
    state = {}
    for name in sorted(os.listdir(place.markers)):
        with open(os.path.join(place.markers, name), "rb") as f:
            state[name] = f.read()
    return state


def one_line_each(lines, beginnings, report):
    for beginning in beginnings:
        found = [line for line in lines if line.startswith(beginning)]
        assert len(found) == 1, f"{beginning!r}\n{report.explain()}"


@pytest.mark.parametrize("case", CASES, ids=[c.label for c in CASES])
def test_the_check_the_trial_and_the_export_agree(place, case):
    wp.write_settings(place.export, case.settings(place))
    if case.setup:
        case.setup(place)
    before = markers_state(place)
    folder = wp.wine_path(place.export)
    env = {"FFREPORT": None, **case.env(place)}

    program = cs.CHECK
    if case.beside_ffmpeg:
        program = os.path.join(place.root, "ffmpeg tools", os.path.basename(cs.CHECK))
        shutil.copy(cs.CHECK, program)

    checked = cs.run_check([folder, "--name", case.save_name, *TRIAL[:2]], env=env,
                           program=program)
    one_line_each(checked.warnings, case.warnings(place), checked)

    tried = cs.run_check(["--try", folder, "--name", case.save_name, *TRIAL,
                          *(["--post"] if case.post else [])], env=env, program=program)
    assert tried.exit_code == (0 if case.verdict == "accepted" and not checked.warnings else 1), \
        tried.explain()
    assert cs.trial_verdict(tried) == case.verdict, tried.explain()
    one_line_each(tried.lines, case.trial(place), tried)
    assert tried.line_with("scratch folder removed"), tried.explain()
    assert markers_state(place) == before

    if case.export:
        # Longer than the trial, as exports are: ten seconds of sound.
        numbers = e2e.request_options(width=160, height=90, frames=5, samples=480000)
        e2e.run_export(place.export, case.save_name, numbers, trace_folder=place.root)
        assert e2e.log_lines(place.export)[-1] == case.export(place)
        for name in case.export_made:
            assert os.path.isfile(os.path.join(place.export, name)), name
