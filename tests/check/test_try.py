"""--try with the real ffmpeg.exe: every shipped preset's jobs are accepted and their outputs
decode with Debian's ffmpeg; ffmpeg's own words when it rejects a job; outputs that would leave the
scratch folder are kept in it; the post-command runs there only with --post; and the checked
folder stays as it was, names, sizes and times."""

import os
import re
import shutil
import subprocess

import pytest

import check_support as cs
import e2e_support as e2e
import preset_support as ps
import wine_plugins as wp

PRESETS = wp.preset_files()
# Small and short: a trial shows whether ffmpeg takes the options, not how it encodes.
TRIAL = ["--size", "320x180", "--seconds", "0.2"]
BASE = "clip"


def try_folder(folder, *options):
    return cs.run_check(["--try", wp.wine_path(folder), *TRIAL, "--keep", *options])


def kept_scratch(report):
    line = report.line_with("scratch folder kept: ")
    assert line, report.explain()
    return wp.unix_path(line[len("scratch folder kept: "):])


def probe_streams(media):
    return [s["codec_type"] for s in e2e.probe(media, "stream=codec_type")["streams"]]


def assert_decodes(media):
    done = subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-i", media, "-f", "null", "-"],
                          capture_output=True)
    assert done.returncode == 0, f"{media}: {done.stderr.decode(errors='replace')}"


@pytest.fixture
def tools(scratch):
    """The real ffmpeg.exe and the join script in one folder, as a user installs them."""
    return ps.install_tools(scratch)


@pytest.mark.parametrize("preset", PRESETS)
def test_every_job_of_a_preset_is_accepted_and_its_output_decodes(export_dir, tools, preset):
    values = wp.install_preset(preset, export_dir, tools)
    before = cs.folder_state(export_dir)
    report = try_folder(export_dir, "--post")
    scratch = kept_scratch(report)
    try:
        assert report.exit_code == 0, report.explain()
        for k, (options, prefix, suffix) in enumerate(wp.jobs_of(values)):
            if not suffix:
                continue
            kind = wp.job_kind(k)
            line = report.line_starting(f"job {k} ({kind}): ")
            assert line.endswith(f'{options} "{prefix}{BASE}{suffix}"'), line
            name = (prefix + BASE + suffix).replace("\\", "/")
            media = os.path.join(scratch, name)
            assert report.line_with(f'exit code 0; "{prefix}{BASE}{suffix}" has '), report.explain()
            assert probe_streams(media) == [kind], media
            assert_decodes(media)
        if values[2]:
            assert report.line_with("post-command, in the scratch folder: " + values[2])
            assert report.line_with("  it ended with exit code 0"), report.explain()
        assert cs.folder_state(export_dir) == before
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def trial_settings(tools, **jobs):
    """18 values: the tools' ffmpeg.exe and the given jobs (k -> options, prefix, suffix)."""
    return wp.settings_values(tools, {int(k[1:]): job for k, job in jobs.items()})


REJECTIONS = [
    ("misspelt encoder", (" -c:v libx246", "", ".mkv"), "Unknown encoder 'libx246'"),
    ("unknown option", (" -c:v ffv1 -frobnicate 1", "", ".mkv"),
     "Unrecognized option 'frobnicate'."),
    ("output into a folder that does not exist", (" -c:v ffv1", "missing\\", ".mkv"),
     "missing\\clip.mkv: No such file or directory"),
]


@pytest.mark.parametrize("label,job,words", REJECTIONS, ids=[c[0] for c in REJECTIONS])
def test_a_rejected_job_is_reported_with_ffmpegs_own_words(export_dir, tools, label, job, words):
    wp.write_settings(export_dir, trial_settings(tools, j0=(" -c:a flac", "", ".flac"), j2=job))
    before = cs.folder_state(export_dir)
    report = try_folder(export_dir)
    scratch = kept_scratch(report)
    shutil.rmtree(scratch, ignore_errors=True)
    assert report.exit_code == 1, report.explain()
    assert report.line_with('exit code 0; "clip.flac" has '), report.explain()
    lines = report.lines
    rejected = lines.index(report.line_with("  rejected: ffmpeg ended with exit code 1 after "
                                            "taking "))
    assert lines[rejected + 1] == "  ffmpeg says:"
    assert "    " + words in lines[rejected + 2:], report.explain()
    assert '"<ABORT in 2> clip"' in lines[rejected]
    assert report.line_with("try: not every job was accepted")
    assert cs.folder_state(export_dir) == before


def test_outputs_that_would_leave_the_folder_are_written_into_the_scratch_folder(scratch,
                                                                                 export_dir,
                                                                                 tools):
    elsewhere = os.path.join(scratch, "elsewhere")
    os.makedirs(elsewhere)
    os.makedirs(os.path.join(export_dir, "renders"))
    absolute = wp.wine_path(elsewhere) + "\\"
    wp.write_settings(export_dir, trial_settings(
        tools, j0=(" -c:a flac", "renders\\", ".flac"), j1=(" -c:a pcm_s16le", "..\\", ".wav"),
        j2=(" -c:v ffv1", absolute, ".mkv")))
    before = cs.folder_state(scratch)
    report = try_folder(export_dir)
    trial = kept_scratch(report)
    try:
        # The plain check warns that the export writes there.
        assert report.exit_code == 1, report.explain()
        assert len(report.warnings) == 2, report.explain()
        redirected = {}
        for k, name in ((2, f"{absolute}clip.mkv"), (1, "..\\clip.wav")):
            line = report.line_starting(f'job {k} ({wp.job_kind(k)}): its output "{name}" lies '
                                        'outside the folder, so this try writes "')
            assert line and line.endswith('" in the scratch folder instead'), report.explain()
            redirected[k] = line.split('"')[-2]
            assert re.fullmatch(rf"redirected-job{k}-arg\d+\.(mkv|wav)", redirected[k])
        assert report.line_with('job 0 (audio): "renders\\" exists in the output folder, so an '
                                "empty one is made in the scratch folder")
        assert probe_streams(os.path.join(trial, redirected[2])) == ["video"]
        assert probe_streams(os.path.join(trial, redirected[1])) == ["audio"]
        assert probe_streams(os.path.join(trial, "renders", "clip.flac")) == ["audio"]
        assert cs.folder_state(scratch) == before
    finally:
        shutil.rmtree(trial, ignore_errors=True)


def test_the_post_command_runs_only_with_post_and_in_the_scratch_folder(export_dir, tools):
    join = f'cmd /c ""{tools}join-video-audio.cmd" "{tools}""'
    settings = trial_settings(tools, j0=(" -c:a aac", "", ".audio.m4a"),
                              j2=(" -c:v libx264 -pix_fmt yuv420p", "", ".video.mp4"))
    settings[2] = join
    wp.write_settings(export_dir, settings)
    before = cs.folder_state(export_dir)

    without = try_folder(export_dir)
    trial = kept_scratch(without)
    joined = os.path.exists(os.path.join(trial, "clip.mp4"))
    shutil.rmtree(trial, ignore_errors=True)
    assert without.exit_code == 0, without.explain()
    assert without.line_with("post-command: not run; --post runs it in the scratch folder")
    assert not joined

    # Redirects keep ffmpeg in the scratch folder; only a low-integrity token, which Wine does not
    # give, would keep the post-command there.
    assert without.line_with("what keeps ffmpeg in it is that every file it would write "
                             "elsewhere is redirected into it)"), without.explain()

    with_post = try_folder(export_dir, "--post")
    trial = kept_scratch(with_post)
    try:
        assert with_post.exit_code == 0, with_post.explain()
        assert with_post.line_with("redirected into it; nothing keeps the post-command in it)"), \
            with_post.explain()
        assert with_post.line_with("  it runs with your own rights: nothing keeps it in the scratch "
                                   "folder"), with_post.explain()
        assert with_post.line_with("  it ended with exit code 0")
        assert with_post.line_with("  the output folder did not change while it ran"), \
            with_post.explain()
        assert probe_streams(os.path.join(trial, "clip.mp4")) == ["video", "audio"]
        assert cs.folder_state(export_dir) == before
    finally:
        shutil.rmtree(trial, ignore_errors=True)


def test_what_the_post_command_changes_in_the_output_folder_is_reported(export_dir, tools):
    """Nothing keeps a post-command in the scratch folder (Wine gives no low-integrity token): a
    script beside the settings file that writes next to itself changes the output folder, and the
    trial says so before it runs it and lists what changed, in sub-folders too; keep.txt keeps its
    size, so only its time shows the change."""
    os.makedirs(os.path.join(export_dir, "renders"))
    for name, text in (("keep.txt", b"before\r\n"), ("old.txt", b"old\r\n"),
                       ("renders/take1.txt", b"take 1\r\n")):
        with open(os.path.join(export_dir, name), "wb") as f:
            f.write(text)
    with open(os.path.join(export_dir, "done.cmd"), "wb") as f:
        f.write(b'@echo off\r\n'
                b'echo done> "%~dp0done.txt"\r\n'
                b'echo behind> "%~dp0keep.txt"\r\n'
                b'del "%~dp0old.txt"\r\n'
                b'echo second take> "%~dp0renders\\take2.txt"\r\n'
                b'echo here> here.txt\r\n')
    settings = trial_settings(tools, j0=(" -c:a flac", "", ".flac"))
    settings[2] = "cmd /c done.cmd"
    wp.write_settings(export_dir, settings)
    report = try_folder(export_dir, "--post")
    shutil.rmtree(kept_scratch(report), ignore_errors=True)
    lines = report.lines
    assert report.exit_code == 0, report.explain()
    warned = lines.index(report.line_starting("  it runs with your own rights: "))
    assert "it can make, change or remove files anywhere, in the output folder too" in \
        lines[warned], lines[warned]
    ended = lines.index(report.line_starting("  it ended with exit code 0"))
    assert warned < ended
    changed = lines.index("  while it ran, the output folder changed:", ended)
    assert lines[changed + 1:changed + 5] == ["    done.txt  made", "    keep.txt  changed",
                                              "    old.txt  removed",
                                              "    renders\\take2.txt  made"], report.explain()
    assert not lines[changed + 5].startswith("    "), report.explain()
    # What it wrote into its current folder is the scratch folder's.
    assert lines[lines.index("  it made:", ended) + 1] == "    here.txt", report.explain()
    assert report.line_starting("try: every job accepted, so an export with these numbers should "
                                "complete; the post-command changed the output folder (above)"), \
        report.explain()


def test_the_scratch_folder_is_removed_unless_kept(export_dir, tools):
    wp.write_settings(export_dir, trial_settings(tools, j0=(" -c:a flac", "", ".flac")))
    report = cs.run_check(["--try", wp.wine_path(export_dir), *TRIAL])
    assert report.exit_code == 0, report.explain()
    folder = report.lines[report.lines.index(report.line_with("try: each job that runs")) + 1]
    assert report.line_with("scratch folder removed")
    assert not os.path.exists(wp.unix_path(folder.strip()))


# The encoder double takes the whole stream, then ends with the exit code it is given.
def test_an_exit_code_after_the_whole_stream_is_a_failure_the_export_does_not_notice(export_dir):
    double = wp.wine_path(e2e.BUILD.double_dir) + "\\"
    wp.write_settings(export_dir, trial_settings(double, j0=(" -fake-exit-code 3", "", ".a0")))
    report = try_folder(export_dir)
    shutil.rmtree(kept_scratch(report), ignore_errors=True)
    assert report.exit_code == 1, report.explain()
    # 0.2 s of 48 kHz
    assert report.line_with("  rejected: ffmpeg took all 9600 sample frames but ended with exit "
                            "code 3; in an export the plug-in does not notice: it goes on, and "
                            "the export completes all the same"), report.explain()
    assert report.line_with("try: not everything was accepted, yet an export completes")


def test_an_encoder_that_is_not_there_is_reported_with_windows_reason(export_dir, scratch):
    missing = wp.wine_path(os.path.join(scratch, "no ffmpeg here")) + "\\"
    wp.write_settings(export_dir, trial_settings(missing, j0=(" -c:a flac", "", ".flac")))
    report = try_folder(export_dir)
    shutil.rmtree(kept_scratch(report), ignore_errors=True)
    assert report.exit_code == 1, report.explain()
    line = report.line_starting("  rejected: Windows finds no program to start: ")
    assert line and line.endswith('; in an export the plug-in stops at this job, the log ends with '
                                  '"<ABORT in 0> clip", and no later job nor the post-command '
                                  'runs'), report.explain()


# The check never looks at a network path, so the trial cannot tell whether the export finds the
# program there: it runs neither, and says so, where it said the export stops or skips it.
SHARE = "\\\\server\\share\\"
ON_A_SHARE = [
    ("encoderDir", lambda tools: trial_settings(SHARE, j0=(" -c:a flac", "", ".flac")),
     "  not tried: ", "try: not every job was tried", "encoder: "),
    ("post-command", lambda tools: wp.settings_values(tools, {0: (" -c:a flac", "", ".flac")},
                                                      post_command=SHARE + "notify.exe done"),
     "  not run: ", "try: not everything was tried", "post-command program: "),
]


@pytest.mark.parametrize("label,settings,says,verdict,plain", ON_A_SHARE,
                         ids=[case[0] for case in ON_A_SHARE])
def test_a_program_on_a_network_path_is_not_run(export_dir, tools, label, settings, says,
                                                verdict, plain):
    wp.write_settings(export_dir, settings(tools))
    report = try_folder(export_dir, "--post")
    shutil.rmtree(kept_scratch(report), ignore_errors=True)
    line = report.line_starting(says)
    assert line and line.startswith(f'{says}"{SHARE}') and \
        "is on a network path, which the check does not look up" in line, report.explain()
    # The report above the trial does not call it missing either.
    assert "not found" not in report.line_starting(plain), report.explain()
    assert not report.line_with("in an export the plug-in stops at this job"), report.explain()
    assert not report.line_with("in an export it does nothing"), report.explain()
    assert report.line_starting(verdict), report.explain()
    assert report.exit_code == 1, report.explain()


# ffmpeg's realtime filter takes the stream no faster than it plays: a trial of six seconds
# runs at least that long, and a redirected report shows how far the job is meanwhile.
def test_a_long_trial_reports_its_progress_now_and_then(export_dir, tools):
    wp.write_settings(export_dir, trial_settings(tools, j2=(" -vf realtime -c:v ffv1", "",
                                                            ".mkv")))
    report = cs.run_check(["--try", wp.wine_path(export_dir), "--size", "160x90", "--rate",
                           "25/1", "--seconds", "6"])
    assert report.exit_code == 0, report.explain()
    progress = [line for line in report.lines
                if re.fullmatch(r"  job 2 \(video\): (\d+) of 150 frames \((\d+) %\)", line)]
    assert progress, report.explain()
    done = [int(re.search(r": (\d+) of", line)[1]) for line in progress]
    assert all(0 < n < 150 for n in done) and done == sorted(done), progress


# image2 writes one file per frame, numbered as the name's %d or %0Nd says ("%%" is a '%').
SERIES = [
    ("%03d", lambda n: f"{n:03d}", ".png", " -c:v png -f image2"),
    ("%d", str, ".png", " -c:v png"),
    ("%%-%02d", lambda n: f"%-{n:02d}", ".bmp", " -c:v bmp -f image2"),
]


@pytest.mark.parametrize("pattern,number,extension,options", SERIES,
                         ids=[case[0] for case in SERIES])
def test_a_numbered_series_is_counted_as_the_jobs_output(export_dir, tools, pattern, number,
                                                          extension, options):
    suffix = "_" + pattern + extension
    wp.write_settings(export_dir, trial_settings(tools, j2=(options, "", suffix)))
    report = try_folder(export_dir)
    scratch = kept_scratch(report)
    try:
        files = sorted(os.listdir(scratch))
        # 0.2 s at 30000/1001 frames a second
        expected = [f"{BASE}_{number(n)}{extension}" for n in range(1, 7)]
        assert [name for name in files if name.endswith(extension)] == expected, report.explain()
        total = sum(os.path.getsize(os.path.join(scratch, name)) for name in expected)
        assert report.line_with(f'exit code 0; "{BASE}{suffix}" is a series of 6 files, {total} '
                                "bytes in all:"), report.explain()
        assert report.exit_code == 0, report.explain()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


# A base name of "." or ".." names the output folder itself or the one above it as the sub-folder.
@pytest.mark.parametrize("save_name", ["..avi", "...avi"])
def test_a_sub_folder_that_is_no_folder_of_the_output_folders_is_not_made(export_dir, tools,
                                                                          save_name):
    settings = trial_settings(tools, j2=(" -c:v ffv1", "", ".mkv"))
    settings[1] = "1"
    wp.write_settings(export_dir, settings)
    before = cs.folder_state(export_dir)
    report = cs.run_check(["--try", wp.wine_path(export_dir), "--name", save_name, *TRIAL])
    assert report.line_with("  accepted: ffmpeg took all 6 frames"), report.explain()
    assert report.line_with("scratch folder removed"), report.explain()
    assert cs.folder_state(export_dir) == before
