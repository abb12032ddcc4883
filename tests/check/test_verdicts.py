"""Folders where the check's and the trial's verdicts once differed from the export's: each goes
through the check, its trial and a real export through the stand-in host, with the real
ffmpeg.exe, and all three must agree."""

import dataclasses
import os
import re
import shutil
import subprocess

import pytest

import check_support as cs
import e2e_support as e2e
import preset_support as ps
import wine_plugins as wp

TRIAL = ["--size", "160x90", "--seconds", "0.2"]


@dataclasses.dataclass
class Place:
    root: str    # holds the export folder
    export: str
    tools: str   # the Windows path of the real ffmpeg.exe's folder, with its final backslash


def write_logo(place):
    """A picture for an overlay, beside the settings file."""
    done = subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-f", "lavfi", "-i",
                           "color=red:s=16x16", "-frames:v", "1",
                           os.path.join(place.export, "logo.png")], capture_output=True)
    assert done.returncode == 0, done.stderr.decode(errors="replace")


def write_numbered_logos(place):
    """Two pictures numbered from 1, which ffmpeg reads as one input by the name's "%03d"."""
    for number in (1, 2):
        done = subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-f", "lavfi", "-i",
                               "color=red:s=16x16", "-frames:v", "1",
                               os.path.join(place.export, f"logo{number:03d}.png")],
                              capture_output=True)
        assert done.returncode == 0, done.stderr.decode(errors="replace")


def write_font(place):
    """A Matroska attachment takes any bytes: a stand-in for a font file."""
    with open(os.path.join(place.export, "font.ttf"), "wb") as f:
        f.write(b"\x00\x01\x00\x00 a font's bytes")


def write_lut(place):
    """A 3D LUT that changes no colour, beside the settings file."""
    with open(os.path.join(place.export, "same.cube"), "w") as f:
        f.write("LUT_3D_SIZE 2\n" + "".join(f"{r} {g} {b}\n" for b in (0, 1) for g in (0, 1)
                                             for r in (0, 1)))


@dataclasses.dataclass
class Verdict:
    label: str
    video: tuple  # job 2's options, namePrefix and nameSuffix
    warnings: object  # place -> every warning of the check, in order
    trial: str  # "accepted", "stops at 2" or "not tried"; None: not tried here
    trial_line: str = ""  # a line the trial's report begins with
    setup: object = None  # place -> None, to make further files
    export: str = None  # "accepted" or "stops at 2"; None: as the trial says
    frames: int = 5  # the export's length, at 25 frames a second


CASES = [
    # The export runs in the output folder, and the trial in its scratch folder: a file that a
    # job reads by a relative name is passed to the trial by its full name.
    Verdict("an overlay picture beside the settings file",
            (" -i logo.png -filter_complex overlay -c:v ffv1", "", ".mkv"),
            lambda p: [], "accepted", "job 2 (video): argument 15 reads \"logo.png\" from the "
            "output folder, so this try names it", setup=write_logo),
    Verdict("numbered pictures beside the settings file",
            (" -i logo%03d.png -filter_complex overlay -c:v ffv1", "", ".mkv"),
            lambda p: [], "accepted", "job 2 (video): argument 15 reads \"logo%03d.png\" from "
            "the output folder, so this try names it", setup=write_numbered_logos),
    Verdict("a font attached from beside the settings file",
            (" -attach font.ttf -metadata:s:t mimetype=application/x-truetype-font -c:v ffv1", "",
             ".mkv"),
            lambda p: [], "accepted", "job 2 (video): argument 15 reads \"font.ttf\" from the "
            "output folder, so this try names it", setup=write_font),
    Verdict("a nameSuffix whose extension names no format", (" -c:v ffv1", "", ".video"),
            lambda p: ['job 2 (video) output "clip.video" ends in ".video", which is no extension '
                       "that ffmpeg knows a format by, and its options name no format (-f): "
                       "ffmpeg cannot tell what to write"], "stops at 2"),
    # The trial makes the folder in its scratch folder, where ffmpeg then fails as in the export.
    Verdict("an output named like a folder beside it", (" -c:v ffv1", "", ".mkv"),
            lambda p: ['job 2 (video)\'s output "clip.mkv" is a folder in the output folder: '
                       "ffmpeg cannot write it, and the export stops at job 2"], "stops at 2",
            setup=lambda p: os.makedirs(os.path.join(p.export, "clip.mkv"))),
    Verdict("an output name with a character that Windows does not take",
            (" -c:v ffv1", "", "<1>.mkv"),
            lambda p: ['job 2 (video)\'s output "clip<1>.mkv" holds "<", which Windows does not '
                       "take in a file name: ffmpeg cannot write it, and the export stops at "
                       "job 2"],
            "stops at 2"),
    # A limit longer than the trial and shorter than the export.
    Verdict("a length limit", (" -c:v ffv1 -t 0.5", "", ".mkv"),
            lambda p: ['job 2 (video) options hold "-t 0.5": ffmpeg stops reading the stream '
                       "there, and an export that goes on past it stops at job 2, since the "
                       "plug-in cannot send the rest"], "accepted", export="stops at 2",
            frames=50),
    # A name inside a filter's options cannot be given in full without changing the options.
    Verdict("a filter's file beside the settings file",
            (" -vf lut3d=same.cube -c:v ffv1", "", ".mkv"),
            lambda p: [], "not tried", "  not tried: the filter lut3d in -vf (argument 15) reads "
            "same.cube from the output folder", setup=write_lut, export="accepted"),
    # ffmpeg takes "file:" off the name: the file lands one folder up, which exists.
    Verdict("a namePrefix that is a file: URL climbing out of the folder",
            (" -c:v ffv1", "file:..\\", ".mkv"),
            lambda p: ["job 2 (video) writes its output outside the output folder, as "
                       f"{wp.wine_path(p.root)}\\clip.mkv (the export writes it there)"],
            "accepted"),
    # A quote in a name splits it otherwise than the plug-in's quotes around it.
    Verdict("a nameSuffix whose quote adds an output that writes no file",
            (" -c:v ffv1", "", '.mkv" -f null "x'),
            lambda p: ['value line 12 (job 2 (video) nameSuffix) looks like ffmpeg options, '
                       '".mkv" -f null "x": a line above it is missing or one too many',
                       'value line 12 (job 2 (video) nameSuffix) holds a double quote, which '
                       "changes how ffmpeg reads the line: it takes job 2's name "
                       '"clip.mkv" -f null "x" as 4 arguments, and writes "clip.mkv"; "x" '
                       "(-f null) is an output that writes no file"],
            "accepted", '  accepted: ffmpeg took all 6 frames and ended with exit code 0; '
            '"clip.mkv" has '),
    # The options' -f null holds for the name's first part, the quote's for its second.
    Verdict("a nameSuffix whose quote leaves only outputs that write no file",
            (" -c:v ffv1 -f null", "", '.x" -f null "y'),
            lambda p: ['value line 12 (job 2 (video) nameSuffix) looks like ffmpeg options, '
                       '".x" -f null "y": a line above it is missing or one too many',
                       'value line 12 (job 2 (video) nameSuffix) holds a double quote, which '
                       "changes how ffmpeg reads the line: it takes job 2's name "
                       '"clip.x" -f null "y" as 4 arguments, and writes no file of it; "clip.x" '
                       '(-f null) and "y" (-f null) are outputs that write no file'],
            "accepted", "  accepted: ffmpeg took all 6 frames and ended with exit code 0; the "
            "job's name, split by a quote, names no file for it to write"),
    Verdict("a namePrefix whose quote takes the output out of the folder, over a file",
            (" -c:v ffv1", '"..\\', ".mkv"),
            lambda p: ['value line 11 (job 2 (video) namePrefix) holds a double quote, which '
                       "changes how ffmpeg reads the line: it takes job 2's name "
                       '""..\\clip.mkv" as "..\\clip.mkv", and writes "..\\clip.mkv"',
                       "job 2 (video) writes its output outside the output folder, as "
                       f"{wp.wine_path(p.root)}\\clip.mkv (the export overwrites the file there)"],
            "accepted", setup=lambda p: open(os.path.join(p.root, "clip.mkv"), "wb").close()),
    Verdict("a nameSuffix whose last backslash takes the closing quote into the name",
            (" -c:v ffv1", "", "\\"),
            lambda p: ['job 2 (video) output "clip"" has no extension and its options name no '
                       "format (-f): ffmpeg cannot tell what to write",
                       "value line 12 (job 2 (video) nameSuffix) ends in a backslash before the "
                       "plug-in's closing quote, which changes how ffmpeg reads the line: it "
                       'takes job 2\'s name "clip\\" as "clip"", and writes "clip""',
                       'job 2 (video)\'s output "clip"" holds """, which Windows does not take '
                       "in a file name: ffmpeg cannot write it, and the export stops at job 2"],
            "stops at 2"),
    # The options' quote takes the name into -metadata's value, and no output is left.
    Verdict("options whose quote takes the name into their last value",
            (' -c:v ffv1 -metadata title="x', "", ".mkv"),
            lambda p: ["value line 10 (job 2 (video) options) holds a double quote that it does "
                       "not close, which changes how ffmpeg reads the line: it takes job 2's "
                       'name "clip.mkv" as "title=x clip.mkv", which is no output: the line '
                       "names no output at all, so ffmpeg ends at once, and the export stops at "
                       "job 2"],
            "stops at 2", "    At least one output file must be specified"),
    # tee takes its list's backslashes for escapes: a folder is named with '/'.
    Verdict("a namePrefix that makes the output a tee list into a missing folder",
            (" -c:v ffv1 -map 0 -f tee", "[f=matroska]NoSuch/", ".mkv"),
            lambda p: ['job 2 (video) writes "NoSuch/clip.mkv" into the folder '
                       f"{wp.wine_path(p.export)}\\NoSuch\\, which does not exist: ffmpeg cannot "
                       "write it, and the export stops at job 2"], "stops at 2"),
]


@pytest.fixture
def place(scratch):
    export = os.path.join(scratch, "export folder")
    os.makedirs(export)
    return Place(scratch, export, ps.install_tools(scratch))


@pytest.mark.parametrize("case", CASES, ids=[c.label for c in CASES])
def test_the_check_the_trial_and_the_export_agree(place, case):
    wp.write_settings(place.export, wp.settings_values(place.tools, {2: case.video}))
    if case.setup:
        case.setup(place)
    folder = wp.wine_path(place.export)

    checked = cs.run_check([folder, "--video-only"])
    assert checked.warnings == case.warnings(place), checked.explain()

    if case.trial is not None:
        tried = cs.run_check(["--try", folder, "--video-only", *TRIAL])
        assert cs.trial_verdict(tried) == case.trial, tried.explain()
        if case.trial_line:
            assert tried.line_starting(case.trial_line), tried.explain()

    numbers = e2e.request_options(width=160, height=90, frames=case.frames, flags=1)
    e2e.run_export(place.export, "clip.avi", numbers, trace_folder=place.root)
    last = e2e.log_lines(place.export)[-1]
    aborted = re.match(r"<ABORT in (\d)> ", last)
    assert (f"stops at {aborted[1]}" if aborted else "accepted") == (case.export or case.trial), \
        last


def test_an_unquoted_post_command_with_a_blank_starts_the_program_at_the_shorter_start(place):
    """Windows tries "...\\Program" before "...\\Program Files\\Tools\\run.exe": with a program
    there, the export starts it, and the check says so. That program is the encoder double, which
    leaves marker.record in the folder it runs in; run.exe is no program at all."""
    tools = os.path.join(place.root, "Program Files", "Tools")
    os.makedirs(tools)
    open(os.path.join(tools, "run.exe"), "wb").close()
    shutil.copy(os.path.join(e2e.BUILD.double_dir, "ffmpeg.exe"),
                os.path.join(place.root, "Program.exe"))
    meant = wp.wine_path(os.path.join(tools, "run.exe"))
    wp.write_settings(place.export, wp.settings_values(
        place.tools, {2: (" -c:v ffv1", "", ".mkv")}, post_command=meant + " marker"))

    checked = cs.run_check([wp.wine_path(place.export), "--video-only"])
    started = wp.wine_path(os.path.join(place.root, "Program.exe"))
    assert checked.warnings == [
        "the post-command's program is not in double quotes, so Windows tries the words up to "
        f"each blank in turn and starts {started}, not {meant}; put the program's path in double "
        "quotes"], checked.explain()

    numbers = e2e.request_options(width=160, height=90, frames=5, flags=1)
    e2e.run_export(place.export, "clip.avi", numbers, trace_folder=place.root)
    assert os.path.isfile(os.path.join(place.export, "marker.record"))
