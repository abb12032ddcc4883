"""What the check reports for files without mistakes: slots, jobs, command lines, the request's
numbers, and the cases where the plug-in reads nothing or gives up. No program is started, so an
empty ffmpeg.exe stands in for the encoder."""

import os

import pytest

import check_support as cs
import e2e_support as e2e
import wine_plugins as wp

AUDIO_INPUT = f"-f {e2e.GEN.sample_fmt} -acodec pcm_{e2e.GEN.sample_fmt}"
PIX_FMT = e2e.GEN.pix_fmt


def check_folder(export_dir, *options, **kwargs):
    return cs.run_check([wp.wine_path(export_dir), *options], **kwargs)


def test_clean_file_gives_the_exact_command_lines_and_no_warning(export_dir, encoder):
    wp.write_settings(export_dir, cs.clean_settings(encoder))
    report = check_folder(export_dir, "--size", "320x240", "--rate", "25/1", "--audio-rate",
                          "44100", "--channels", "6")
    assert report.exit_code == 0, report.explain()
    assert report.warnings == []
    assert report.line_with("no warnings") is not None
    assert report.line_starting("result: the export completes when every job's ffmpeg starts and "
                                "takes its whole stream; otherwise it stops at the first that does "
                                "not")
    assert report.line_with('settings file: "Redavuva.txt" in ' + wp.wine_path(export_dir) + "\\")
    assert report.command_lines() == {
        0: f'"{encoder}ffmpeg.exe" -y {AUDIO_INPUT} -ac 6 -ar 44100 -i "-" -c:a flac '
           '"out-clip.flac"',
        2: f'"{encoder}ffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt {PIX_FMT} -s 320x240 '
           '-r 25/1 -i "-" -c:v ffv1 "clip.mkv"',
    }


def test_a_usual_project_is_the_default_request(export_dir, encoder):
    wp.write_settings(export_dir, cs.clean_settings(encoder))
    report = check_folder(export_dir)
    assert report.exit_code == 0, report.explain()
    commands = report.command_lines()
    assert "-ac 2 -ar 48000 " in commands[0]
    assert "-s 1920x1080 -r 30000/1001 " in commands[2]
    assert report.running_jobs() == [0, 2]


def test_the_save_name_gives_the_base_name(export_dir, encoder):
    wp.write_settings(export_dir, cs.clean_settings(encoder))
    report = check_folder(export_dir, "--name", "holiday 2.final.avi")
    assert report.exit_code == 0, report.explain()
    assert report.line_with('base name: "holiday 2.final"')
    assert report.command_lines()[2].endswith('"holiday 2.final.mkv"')


def tokens(line):
    return line.split()


SLOTS = [
    # meaning, value line, file line, value as shown
    ("encoderDir", "1", "2", None),
    ("postCommand", "3", "4", '""'),
    ("job 0 (audio) options", "4", "6", '" -c:a flac"'),
    ("job 0 (audio) namePrefix", "5", "7", '"out-"'),
    ("job 2 (video) nameSuffix", "12", "15", '".mkv"'),
    ("job 4 (video) nameSuffix", "18", "21", '""'),
]


def test_every_slot_is_listed_with_its_value_line_file_line_and_value(export_dir, encoder):
    wp.write_settings(export_dir, cs.clean_settings(encoder))
    report = check_folder(export_dir)
    assert report.exit_code == 0, report.explain()
    for meaning, value_line, file_line, shown in SLOTS:
        line = report.line_with(f"  {meaning}  ")
        assert line is not None, f"{meaning}\n{report.out}"
        assert tokens(line)[:2] == [value_line, file_line], line
        assert "  " + (shown or f'"{encoder}"') in line, line


def test_a_slot_the_file_lacks_is_shown_so(export_dir, encoder):
    wp.write_settings(export_dir, cs.clean_settings(encoder)[:-1])
    report = check_folder(export_dir)
    line = report.line_with("  job 4 (video) nameSuffix  ")
    assert tokens(line)[:2] == ["18", "-"] and line.endswith("(not in the file)"), line


FLAG_CASES = [
    # options, jobs that run, a job that does not, and why
    (["--flags", "1"], [2], "job 0 (audio)", "the export has no audio"),
    (["--video-only"], [2], "job 0 (audio)", "the export has no audio"),
    (["--flags", "2"], [0], "job 2 (video)", "the export has no video"),
    (["--audio-only"], [0], "job 2 (video)", "the export has no video"),
    (["--flags", "3"], [0, 2], "job 3 (video)", "its nameSuffix (line 15) is empty"),
    (["--flags", "0"], [], "job 1 (audio)",
     "its nameSuffix (line 9) is empty, and the export has no audio"),
]


@pytest.mark.parametrize("options,runs,refused,reason", FLAG_CASES,
                         ids=[" ".join(c[0]) for c in FLAG_CASES])
def test_the_request_chooses_the_jobs_that_run(export_dir, encoder, options, runs, refused,
                                                reason):
    wp.write_settings(export_dir, cs.clean_settings(encoder))
    report = check_folder(export_dir, *options)
    assert report.exit_code == 0, report.explain()
    assert report.running_jobs() == runs
    assert sorted(report.command_lines()) == runs
    line = report.line_with(f"  {refused}: ")
    assert line == f"  {refused}: does not run: {reason}", line
    if not runs:
        assert report.line_starting("result: the export completes, though nothing is exported")


def test_a_save_path_longer_than_the_path_buffer_reads_nothing(export_dir, encoder):
    wp.write_settings(export_dir, cs.clean_settings(encoder))
    name = "a" * 500 + ".avi"
    report = check_folder(export_dir, "--name", name)
    assert report.exit_code == 1, report.explain()
    assert report.command_lines() == {}
    assert report.warnings == [
        "the plug-in cannot use this folder: it finds no usable save path (one longer than 511 "
        "bytes in the ANSI code page 1252, or with characters that code page lacks), so an "
        "export here reads no settings and writes nothing"]


def test_a_missing_folder_is_a_usage_error(scratch):
    report = cs.run_check([wp.wine_path(os.path.join(scratch, "missing"))])
    assert report.exit_code == 2, report.explain()
    assert "does not exist" in report.err
    assert report.out == ""


def test_the_word_check_in_front_changes_nothing(export_dir, encoder):
    wp.write_settings(export_dir, cs.clean_settings(encoder))
    folder = wp.wine_path(export_dir)
    plain = cs.run_check([folder])
    worded = cs.run_check(["check", folder])
    assert worded.exit_code == plain.exit_code == 0, worded.explain()
    assert worded.out == plain.out
    assert cs.run_check(["check"], cwd=export_dir).out == plain.out


def test_the_current_folder_is_checked_when_none_is_given(export_dir, encoder):
    wp.write_settings(export_dir, cs.clean_settings(encoder))
    report = cs.run_check([], cwd=export_dir)
    assert report.exit_code == 0, report.explain()
    assert report.line_with('settings file: "Redavuva.txt" in ' + wp.wine_path(export_dir) + "\\")


# A video job whose frames cannot be sent ends the export: nothing after it runs.
def test_an_unusable_frame_size_stops_the_export_at_the_video_job(export_dir, encoder):
    settings = cs.clean_settings(encoder)
    settings[3] = "post.cmd"
    settings[15:18] = [" -c:v ffv1", "", ".avi"]  # job 3
    wp.write_settings(export_dir, settings)
    report = check_folder(export_dir, "--size", "0x240")
    assert report.running_jobs() == [0, 2], report.explain()
    assert report.line_with("  job 3 (video): is not reached")
    assert report.line_with("then: <ABORT in 2> clip")
    assert report.line_starting("result: the export stops at job 2")
    assert report.line_with("post-command: does not run")


# The editor's own folder comes first in Windows' search, and only the export knows it.
def test_an_empty_encoder_dir_is_looked_up_on_the_path_after_the_editors_folder(export_dir,
                                                                                 encoder):
    wp.write_settings(export_dir, cs.clean_settings(""))
    found = check_folder(export_dir, wine_path_prefix=encoder[:-1])
    assert found.line_with(f"encoder: Windows starts {encoder}ffmpeg.exe (from a folder of PATH)"), \
        found.explain()
    assert found.line_with("    1. the editor's program folder (unknown to the check): not known "
                           "here")
    assert found.warnings == [
        'encoderDir is empty, so Windows looks for "ffmpeg.exe" first in the editor\'s own program '
        "folder, which the check cannot know, then in the places above: the export may start "
        f"another program than {encoder}ffmpeg.exe; write the full folder of ffmpeg.exe there"]
    missing = check_folder(export_dir)
    assert missing.exit_code == 1
    assert missing.line_with('encoder: Windows finds no program for "ffmpeg.exe"')
    assert [w.split(":")[0] for w in missing.warnings] == [
        'encoderDir is empty, so Windows looks for "ffmpeg.exe" first in the editor\'s own program '
        "folder, which the check cannot know, then in the places above"]


USAGE_ERRORS = [
    ["--flags", "three"],
    ["--size", "1920"],
    ["--rate", "25"],
    ["--frobnicate"],
    ["FOLDER", "another"],
    ["--seconds", "2"],
    ["--post"],
    ["--try", "--seconds", "0"],
    ["--try", "--seconds", "many"],
    ["--preset", "h264-aac-mp4"],
    ["--list"],
    ["init", "FOLDER", "--try"],
    ["init", "FOLDER", "--ffmpeg", "C:\\ffmpeg\\bin\\"],
    ["init", "FOLDER", "--preset", "h264-aac-mp4"],
    ["init", "--preset", "h264-aac-mp4", "--ffmpeg", "C:\\ffmpeg\\bin\\"],
    ["init", "--list", "FOLDER"],
    ["--name"],
    ["--video-only", "--audio-only"],
]


@pytest.mark.parametrize("args", USAGE_ERRORS, ids=[" ".join(a) for a in USAGE_ERRORS])
def test_usage_errors_exit_with_2_and_print_no_report(export_dir, args):
    args = [wp.wine_path(export_dir) if a == "FOLDER" else a for a in args]
    report = cs.run_check(args)
    assert report.exit_code == 2, report.explain()
    assert report.out == ""
    assert "(see --help)" in report.err


def test_help_names_every_way_to_run_it():
    report = cs.run_check(["--help"])
    assert report.exit_code == 0, report.explain()
    for usage in ("[check] [FOLDER]", "[check] --try [FOLDER]",
                  "init FOLDER --preset NAME --ffmpeg DIR",
                  "init --list"):
        assert report.line_with(f"{cs.PROGRAM_NAME} {usage}"), usage


def busy_settings():
    """The encoder double for job 0, the sub-folder on, and a post-command that writes made.raw."""
    return wp.settings_values(wp.wine_path(e2e.BUILD.double_dir) + "\\",
                              {0: (" -c:a flac", "", ".flac")}, subfolder="1",
                              post_command=f'"{wp.wine_path(e2e.BUILD.hostsim)}" expected '
                                           "--audio made.raw")


def test_an_export_with_these_settings_creates_what_the_check_must_not(export_dir):
    wp.write_settings(export_dir, busy_settings())
    trace = e2e.run_export(export_dir, "clip.avi", ["--flags", "2"])
    assert trace.result == 1, trace.stderr
    for made in ("clip", e2e.GEN.log_name, "clip.flac", "made.raw", "trace.txt"):
        assert os.path.exists(os.path.join(export_dir, made)), made


def test_the_check_starts_creates_and_writes_nothing(export_dir):
    wp.write_settings(export_dir, busy_settings())
    before = cs.folder_state(export_dir)
    report = check_folder(export_dir, "--audio-only")
    assert report.exit_code == 0, report.explain()
    assert report.running_jobs() == [0]
    assert report.line_with('sub-folder: "clip" would be made')
    assert report.line_with("post-command: runs in the output folder after the jobs")
    assert cs.folder_state(export_dir) == before


@pytest.mark.parametrize("name,taken", [("Redavuva.txt", True), ("notes.txt", False)])
def test_a_file_given_for_the_folder_checks_its_folder_and_says_whether_it_is_read(
        export_dir, encoder, name, taken):
    wp.write_settings(export_dir, cs.clean_settings(encoder))
    with open(os.path.join(export_dir, "notes.txt"), "wb") as f:
        f.write(b"notes\r\n")
    report = check_folder(os.path.join(export_dir, name))
    assert report.exit_code == 0, report.explain()
    assert report.line_with('settings file: "Redavuva.txt" in ' + wp.wine_path(export_dir) + "\\")
    said = "it is the settings file the plug-in reads there" if taken else \
        "the plug-in does not read it as its settings file"
    assert report.lines[1] == f"({name} is a file: its folder is checked, and {said})"
