"""scripts/release as a packager runs it, in a copy of this checkout's files committed as a
repository of its own, with this build's trees linked in so that its build has nothing to do: what
it prints, the commit's date on the archive's entries, and its warnings when the archive is not
the commit's (uncommitted changes; files in presets/ that git does not track, which the archive
ships), whether or not SOURCE_DATE_EPOCH is set."""

import hashlib
import os
import re
import shutil
import subprocess
import time
import zipfile

import pytest

import e2e_support as e2e
import wine_plugins as wp

BUILD_ROOT = os.path.dirname(e2e.BUILD.dir)
# The copy's commit date, 2026-12-19 00:29:17 UTC, and a packager's own date.
COMMIT_EPOCH = 1797640157
GIVEN_EPOCH = 1767225600
UNCOMMITTED = r"release: the tree has uncommitted changes: this archive is not the commit's"
UNTRACKED_PRESET = r"release: .*git does not track.*: presets/Redavuva-mine\.txt$"
# One copy for every case, set back after each: one CTest test.
pytestmark = pytest.mark.run_as_one_test


def git(tree, *args, env=None):
    return subprocess.run(["git", "-C", tree, *args], check=True, capture_output=True,
                          env=env).stdout


@pytest.fixture(scope="module")
def copy():
    """This checkout's tracked files as they are now, committed at COMMIT_EPOCH in a repository
    of their own, with build/win32 and build/win64 linked to this build's."""
    folder = e2e.fresh_folder("release", "script")
    tree = os.path.join(folder, "src")
    for name in os.fsdecode(git(wp.ROOT, "ls-files", "-z")).split("\0"):
        source = os.path.join(wp.ROOT, name)
        if name and os.path.lexists(source):  # a file deleted but not yet committed is left out
            target = os.path.join(tree, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy2(source, target, follow_symlinks=False)
    date = f"@{COMMIT_EPOCH} +0000"
    env = dict(os.environ, GIT_AUTHOR_DATE=date, GIT_COMMITTER_DATE=date,
               GIT_CEILING_DIRECTORIES=folder)
    git(tree, "init", "-q", env=env)
    git(tree, "add", "-A", env=env)
    git(tree, "-c", "user.name=Release test", "-c", "user.email=release@test.invalid",
        "-c", "commit.gpgsign=false", "commit", "-q", "--no-verify", "-m", "release", env=env)
    os.makedirs(os.path.join(tree, "build"))
    for bits in wp.BITS:
        name = f"win{bits}"
        os.symlink(os.path.join(BUILD_ROOT, name), os.path.join(tree, "build", name))
    return tree


@pytest.fixture
def tree(copy):
    shutil.rmtree(os.path.join(copy, "build", "release"), ignore_errors=True)
    yield copy
    aside = os.path.join(copy, ".git-set-aside")
    if os.path.exists(aside):
        os.rename(aside, os.path.join(copy, ".git"))
    git(copy, "checkout", "-q", "--", ".")
    git(copy, "clean", "-fdxq", "-e", "/build")


def release(tree, epoch=None):
    env = dict(os.environ, GIT_CEILING_DIRECTORIES=os.path.dirname(tree))
    env.pop("SOURCE_DATE_EPOCH", None)
    if epoch is not None:
        env["SOURCE_DATE_EPOCH"] = str(epoch)
    return subprocess.run([os.path.join(tree, "scripts", "release")], env=env,
                          capture_output=True, text=True, timeout=900)


def change_a_tracked_file(tree):
    with open(os.path.join(tree, "CHANGELOG.md"), "a", encoding="utf-8") as f:
        f.write("\nA line not yet committed.\n")


def add_an_untracked_preset(tree):
    shutil.copy(os.path.join(tree, "presets", "Redavuva-audio-opus.txt"),
                os.path.join(tree, "presets", "Redavuva-mine.txt"))


def add_an_editors_swap_file(tree):
    with open(os.path.join(tree, "presets", ".Redavuva-audio-opus.txt.swp"), "wb") as f:
        f.write(b"\0swap")


def set_git_aside(tree):
    os.rename(os.path.join(tree, ".git"), os.path.join(tree, ".git-set-aside"))


# (what is done to the copy, SOURCE_DATE_EPOCH or None, the warnings wanted)
CASES = {
    "clean": (None, None, []),
    "clean-date-given": (None, GIVEN_EPOCH, []),
    "changed": (change_a_tracked_file, None, [UNCOMMITTED]),
    "changed-date-given": (change_a_tracked_file, GIVEN_EPOCH, [UNCOMMITTED]),
    "untracked-preset": (add_an_untracked_preset, None, [UNTRACKED_PRESET]),
    "untracked-preset-date-given": (add_an_untracked_preset, GIVEN_EPOCH, [UNTRACKED_PRESET]),
    "swap-file-in-presets": (add_an_editors_swap_file, None, []),
    "no-git-date-given": (set_git_aside, GIVEN_EPOCH, []),
}


@pytest.mark.parametrize("case", CASES)
def test_release_prints_the_archive_and_warns_when_it_is_not_the_commits(tree, case):
    change, epoch, wanted = CASES[case]
    if change:
        change(tree)
    done = release(tree, epoch)
    assert done.returncode == 0, done.stdout + done.stderr
    warnings = [line for line in done.stderr.splitlines() if line.startswith("release:")]
    assert len(warnings) == len(wanted), done.stderr
    for line, pattern in zip(warnings, wanted):
        assert re.fullmatch(pattern, line), line

    version_line, path, digest_line = done.stdout.splitlines()[-3:]
    version = version_line.removeprefix("version ")
    assert os.path.basename(path) == f"export-plugins-{version}.zip"
    assert os.path.dirname(path) == os.path.join(tree, "build", "release")
    with open(path, "rb") as f:
        assert digest_line == f"SHA-256 {hashlib.sha256(f.read()).hexdigest()}"
    # Zip dates count two-second steps.
    year, month, day, hour, minute, second = time.gmtime(epoch or COMMIT_EPOCH)[:6]
    with zipfile.ZipFile(path) as archive:
        assert {info.date_time for info in archive.infolist()} == \
            {(year, month, day, hour, minute, second - second % 2)}


def test_without_git_a_date_must_be_given(tree):
    set_git_aside(tree)
    done = release(tree)
    assert done.returncode == 1
    assert "set SOURCE_DATE_EPOCH" in done.stderr
    assert not os.path.exists(os.path.join(tree, "build", "release"))
