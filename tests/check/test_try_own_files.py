"""--try and what it does with files, its own and the user's: links that a post-command makes in
the scratch folder are removed as links or left, never followed; when the trial's own set-up
fails (a file of its own it cannot make, a program its job object cannot hold) the job is "not
tried", with Windows' reason, and a program the trial could not stop keeps its scratch folder.

Under Wine a Windows program cannot make a link, but Wine starts a Unix program named in a
command line: a copy of /bin/ln named ln.exe makes a Unix symbolic link, which Windows programs
see as a folder with a reparse point (a link to a folder) or as a plain file (a link to a file).
Wine also cannot hold a Unix program in a job object, nor stop it, nor wait for it."""

import os
import re
import shutil
import stat
import time

import pytest

import check_support as cs
import preset_support as ps
import wine_plugins as wp

TRIAL = ["--size", "160x90", "--seconds", "0.2"]
MARKER = b"a file of the user's, which no trial may touch\r\n"


@pytest.fixture
def tools(scratch):
    return ps.install_tools(scratch)


@pytest.fixture
def markers(scratch):
    """The user's own files: a folder with a marker in it, and a read-only marker file."""
    folder = os.path.join(scratch, "markers")
    os.makedirs(os.path.join(folder, "videos"))
    for name in ("videos/wedding.mp4", "notes.txt"):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(MARKER)
    os.chmod(os.path.join(folder, "notes.txt"), 0o444)
    return folder


def state_of(folder):
    """Every file and folder under it, with its contents and permission bits."""
    state = {}
    for top, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(top, name)
            st = os.lstat(path)
            content = None
            if stat.S_ISREG(st.st_mode):
                with open(path, "rb") as f:
                    content = f.read()
            state[os.path.relpath(path, folder)] = (stat.S_IMODE(st.st_mode), content)
    return state


def unix_program(folder, name, program):
    shutil.copy(program, os.path.join(folder, name))


def trial(export_dir, *options):
    return cs.run_check(["--try", wp.wine_path(export_dir), *TRIAL, *options])


def scratch_of(report):
    """The scratch folder's Unix path, from the line below the trial's first."""
    first = report.lines.index(report.line_with("try: each job that runs"))
    return wp.unix_path(report.lines[first + 1].strip())


def test_links_the_post_command_makes_are_never_followed(export_dir, tools, markers):
    """The script makes a link to a folder of the user's and one to a file of the user's, and
    ends once both are there (cmd cannot wait for a Unix program)."""
    unix_program(export_dir, "ln.exe", "/bin/ln")
    with open(os.path.join(export_dir, "links.cmd"), "wb") as f:
        f.write(("@echo off\r\n"
                 f"ln.exe -s {markers}/videos videos-link\r\n"
                 f"ln.exe -s {markers}/notes.txt notes-link.txt\r\n"
                 "set n=0\r\n"
                 ":wait\r\n"
                 "set /a n+=1\r\n"
                 "if %n% gtr 2000 exit /b 1\r\n"
                 "if not exist videos-link\\wedding.mp4 goto wait\r\n"
                 "if not exist notes-link.txt goto wait\r\n").encode())
    wp.write_settings(export_dir, wp.settings_values(tools, {2: (" -c:v ffv1", "", ".mkv")},
                                                     post_command="cmd /c links.cmd"))
    before = state_of(markers)
    report = trial(export_dir, "--post")
    scratch = scratch_of(report)
    made = sorted(os.listdir(scratch)) if os.path.isdir(scratch) else []
    shutil.rmtree(scratch, ignore_errors=True)

    assert state_of(markers) == before, report.explain()
    assert report.line_with("  it ended with exit code 0"), report.explain()
    assert "videos-link" in made and "notes-link.txt" in made, report.explain()
    # What the links lead to is neither listed as the scratch folder's nor counted as made.
    assert not report.line_with("wedding.mp4"), report.explain()
    assert report.line_with("    videos-link\\ (a link, not followed)"), report.explain()
    # Wine follows both links whatever a Windows program asks: so both are left, and said to be.
    for name, target in (("videos-link", "videos"), ("notes-link.txt", "notes.txt")):
        line = report.line_with(f"\\{name} is left, since Windows here would remove what it "
                                "leads to, not the link: ")
        assert line and line.endswith(wp.wine_path(os.path.join(markers, target))), \
            report.explain()
    assert report.line_with("the scratch folder is left, with the links in it: "), \
        report.explain()
    assert report.exit_code == 0, report.explain()


# A folder of the export folder's that a job's name needs is made in the scratch folder too; one
# named like a file the trial makes for itself takes that file's place, or the file (of a job
# tried before) takes the folder's.
OWN_FILE_TAKEN = [
    ("ffmpeg's messages", "ffmpeg-messages-job2.txt", {},
     "  not tried: the trial cannot make its file for ffmpeg's messages, "
     '"ffmpeg-messages-job2.txt": ', "not every job was tried"),
    ("what the post-command prints", "post-command-output.txt", {},
     "  not run: the trial cannot make its file for what the post-command prints, "
     '"post-command-output.txt": ', "not everything was tried"),
    ("a folder that an earlier job's messages take", "ffmpeg-messages-job0.txt",
     {0: (" -c:a flac", "", ".flac")},
     '  not tried: the trial cannot make the folder "ffmpeg-messages-job0.txt\\" in the scratch '
     "folder: ", "not every job was tried"),
]


@pytest.mark.parametrize("label,name,jobs,says,verdict", OWN_FILE_TAKEN,
                         ids=[case[0] for case in OWN_FILE_TAKEN])
def test_a_file_of_the_trials_own_that_cannot_be_made_means_not_tried(export_dir, tools, label,
                                                                       name, jobs, says, verdict):
    os.makedirs(os.path.join(export_dir, name))
    jobs = {**jobs, 2: (" -c:v ffv1", name + "\\", ".mkv")}
    wp.write_settings(export_dir, wp.settings_values(tools, jobs, post_command="cmd /c echo done"))
    report = trial(export_dir, "--post")
    line = report.line_starting(says)
    assert line, report.explain()
    # Windows' own reason, with its number.
    assert re.search(r": \S.* \(error [1-9]\d*\)$", line), line
    assert not report.line_with("in an export the plug-in stops at this job"), report.explain()
    assert report.line_starting("try: " + verdict), report.explain()
    assert report.line_with("scratch folder removed"), report.explain()
    assert report.exit_code == 1, report.explain()


# Wine starts a Unix program, but gives no handle that a job object takes, that stops it or that a
# wait can use: the trial cannot know when it ends. The shell writes a file a second after it was
# started, by when the trial has ended.
UNHELD = [
    ("ffmpeg.exe", lambda tools: ("/bin/true", tools, ""),
     "  not tried: the trial cannot hold it in its job object: ", "not every job was tried"),
    ("the post-command", lambda tools: ("/bin/sh", None, 'late.exe -c "sleep 1; echo > late.txt"'),
     "  not run: the trial cannot hold it in its job object: ", "not everything was tried"),
]


@pytest.mark.parametrize("label,program,says,verdict", UNHELD, ids=[case[0] for case in UNHELD])
def test_a_program_the_trial_cannot_stop_keeps_its_scratch_folder(scratch, export_dir, tools, label,
                                                                  program, says, verdict):
    unix, encoder, post = program(tools)
    if encoder is None:
        unix_program(export_dir, "late.exe", unix)
        encoder = tools
    else:
        folder = os.path.join(scratch, "unix")
        os.makedirs(folder)
        unix_program(folder, "ffmpeg.exe", unix)
        encoder = wp.wine_path(folder) + "\\"
    wp.write_settings(export_dir, wp.settings_values(encoder, {2: (" -c:v ffv1", "", ".mkv")},
                                                     post_command=post))
    report = trial(export_dir, "--post")
    folder = scratch_of(report)
    try:
        line = report.line_starting(says)
        assert line and line.endswith(", and cannot tell whether it has ended"), report.explain()
        assert not report.line_with("in an export the plug-in stops at this job"), report.explain()
        assert report.line_starting("try: " + verdict), report.explain()
        assert report.line_with("the scratch folder is kept, since a program of the trial may "
                                "still be running and writing in it: "), report.explain()
        assert report.exit_code == 1, report.explain()
        if post:
            for _ in range(100):
                if os.path.exists(os.path.join(folder, "late.txt")):
                    break
                time.sleep(0.1)
            assert os.path.exists(os.path.join(folder, "late.txt"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)



# The trial's programs keep their temporary files in a folder "temp" of the scratch folder: a job
# whose name needs a folder of that name, which the output folder lacks, fails in the export, but
# would write into the trial's own folder.
def test_a_folder_of_the_trials_own_that_the_output_folder_lacks_means_not_tried(export_dir,
                                                                                 tools):
    wp.write_settings(export_dir, wp.settings_values(tools, {2: (" -c:v ffv1", "TEMP\\", ".mkv")}))
    report = trial(export_dir)
    assert report.line_with('writes "TEMP\\clip.mkv" into the folder '), report.explain()
    assert report.line_starting('  not tried: the folder "TEMP\\" that the job\'s name needs is '
                                "not in the output folder"), report.explain()
    assert not report.line_with("  accepted: "), report.explain()
    assert report.line_starting("try: not every job was tried"), report.explain()
    assert report.line_with("scratch folder removed"), report.explain()
    assert report.exit_code == 1, report.explain()
