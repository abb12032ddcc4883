"""join-video-audio.cmd on its own, run by cmd.exe with the command line a preset gives it, on
parts made by Debian's ffmpeg: which pairs it joins, into what, and its exit code."""

import dataclasses
import os
import subprocess

import pytest

import preset_support as ps
import wine_plugins as wp

PART_SECONDS = "0.4"


def make_part(folder, name):
    """A short H.264, AAC, FFV1 or FLAC part, chosen by the name's extension; "broken" parts are
    not media at all."""
    path = os.path.join(folder, name)
    if ".broken." in name:
        with open(path, "wb") as f:
            f.write(b"not a media file")
        return
    video = name.endswith((".mp4", ".mkv"))
    source = (f"testsrc=size=64x48:rate=25:duration={PART_SECONDS}" if video
              else f"sine=sample_rate=48000:duration={PART_SECONDS}")
    codec = {".mp4": ["-c:v", "libx264", "-pix_fmt", "yuv420p"], ".mkv": ["-c:v", "ffv1"],
             ".m4a": ["-c:a", "aac"], ".mka": ["-c:a", "flac"]}[os.path.splitext(name)[1]]
    done = subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-f", "lavfi", "-i", source,
                           *codec, path], capture_output=True)
    assert done.returncode == 0, done.stderr.decode(errors="replace")


@dataclasses.dataclass(frozen=True)
class Case:
    parts: tuple
    arguments: tuple  # after the ffmpeg folder; "{folder}" stands for the parts' folder
    run_inside: bool  # the script starts in the parts' folder (as after an export)
    joined: dict  # the files it must add, with their (video, audio) codecs
    exit_code: int


CASES = {
    "named-folder": Case(
        ("take 1.video.mp4", "take 1.audio.m4a",
         "scene 1.2 & (b)!.video.mp4", "scene 1.2 & (b)!.audio.m4a",
         "lonely.video.mp4", "other.audio.m4a"),
        ('"{folder}"',), False,
        {"take 1.mp4": ("h264", "aac"), "scene 1.2 & (b)!.mp4": ("h264", "aac")}, 0),
    "current-folder-other-extensions": Case(
        ("a b.video.mkv", "a b.audio.mka", "c.video.mp4", "c.audio.m4a"),
        (".", "mkv", "mka"), True, {"a b.mkv": ("ffv1", "flac")}, 0),
    "broken-part": Case(
        ("bad.broken.video.mp4", "bad.broken.audio.m4a", "good.video.mp4", "good.audio.m4a"),
        (), True, {"good.mp4": ("h264", "aac")}, 1),
}


@pytest.mark.parametrize("name", CASES)
def test_join(name, scratch):
    case = CASES[name]
    tools_dir = ps.install_tools(scratch)
    folder = os.path.join(scratch, "parts folder")
    os.makedirs(folder)
    for part in case.parts:
        make_part(folder, part)

    # The line as a preset's post-command has it, run by a batch file that passes on the code.
    args = " ".join(a.format(folder=wp.wine_path(folder))
                    for a in (f'"{tools_dir}"', *case.arguments))
    start_in = wp.wine_path(folder if case.run_inside else scratch)
    runner = os.path.join(scratch, "runner.cmd")
    with open(runner, "wb") as f:
        f.write(f'@echo off\r\ncd /d "{start_in}"\r\n'
                f'cmd /c ""{tools_dir}{wp.JOIN_SCRIPT}" {args}"\r\n'
                "exit %errorlevel%\r\n".encode("cp1252"))
    ran = wp.run_wine(["cmd", "/c", wp.wine_path(runner)])
    assert ran.code == case.exit_code, ran.output()

    assert set(os.listdir(folder)) - set(case.parts) == set(case.joined)
    for media, codecs in case.joined.items():
        streams = ps.probe(os.path.join(folder, media))["streams"]
        assert [(s["codec_type"], s["codec_name"]) for s in streams] == \
            list(zip(("video", "audio"), codecs)), media
