"""--try and what it does with files, its own and the user's: links that a post-command makes in
the scratch folder are removed as links or left, never followed; when the trial's own set-up
fails (a file of its own it cannot make, a program its job object cannot hold) the job is "not
tried", with Windows' reason, and a program the trial could not stop keeps its scratch folder.

Under Wine a Windows program cannot make a link, but Wine starts a Unix program named in a
command line: a copy of /bin/ln named ln.exe makes a Unix symbolic link, which Windows programs
see as a folder with a reparse point (a link to a folder) or as a plain file (a link to a file).
Wine also cannot hold a Unix program in a job object, nor stop it, nor wait for it."""

import os
import shutil
import stat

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
