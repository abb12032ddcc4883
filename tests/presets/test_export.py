"""Every shipped preset, exported through the stand-in host and the real plug-in with the real
ffmpeg.exe, installed as a user would, then every file it made checked with Debian's ffprobe and
measured on the host's test card as scripts/fidelity measures it. Every file in presets/ is a
case: one that CASES does not describe fails until its outputs are written down there."""

import dataclasses
import os

import pytest

import e2e_support as e2e
import fidelity
import preset_support as ps
import wine_plugins as wp

GEN = e2e.GEN
DEEP = GEN.bits == 64  # the 64-bit plug-in sends 16 bits a channel
SAVE_NAME = "scene 1.2.avi"  # a dot in the base name, as a stem the join script must keep
BASE = "scene 1.2"
FRAMES, RATE, CHANNELS, SECONDS = 25, "25/1", 2, 1.0
DURATION_TOLERANCE_S = 0.05
MP4 = "mov,mp4,m4a,3gp,3g2,mj2"  # ffprobe names the QuickTime family so, .mov included
MKV = "matroska,webm"


@dataclasses.dataclass(frozen=True)
class Video:
    codec: str
    pix_fmt: tuple  # what Debian's decoder may report
    width: int
    height: int
    profile: str = None
    bt709: bool = True  # YUV made through the BT.709 matrix at limited range, and so tagged
    lossless: bool = False  # decodes to exactly the frames the host served
    deep: bool = False  # more than 8 bits a channel, kept from the 64-bit plug-in's 16


@dataclasses.dataclass(frozen=True)
class Audio:
    codec: str
    sample_rate: int = 48000
    lossless: bool = False  # exact where the format holds the samples, else within one step


@dataclasses.dataclass(frozen=True)
class Output:
    name: str  # relative to the export folder
    container: str  # ffprobe's format_name
    streams: tuple


@dataclasses.dataclass(frozen=True)
class Case:
    preset: str
    outputs: tuple
    width: int = 320
    height: int = 180
    audio_rate: int = 48000
    bits: tuple = wp.BITS  # the plug-ins it is meant for


def h264(width=320, height=180):
    return Video("h264", ("yuv420p",), width, height)


AAC = Audio("aac")
PCM24 = Audio("pcm_s24le", lossless=True)
FLAC = Audio("flac", lossless=True)
# Without a -pix_fmt FFV1 keeps each plug-in's pixels; Debian's decoder gives them as 8-bit BGR
# and as planar 16-bit RGBA.
FFV1 = Video("ffv1", ({"bgr24": "bgr0", "rgba64le": "gbrap16le"}[GEN.pix_fmt],), 320, 180,
             bt709=False, lossless=True, deep=DEEP)
PRORES_HQ = Video("prores", ("yuv422p10le",), 320, 180, profile="HQ", deep=DEEP)
# Newer decoders give every 4444 stream at 12 bits, whatever the encoder's input was.
PRORES_4444 = Video("prores", ("yuva444p10le", "yuva444p12le"), 320, 180, profile="4444",
                    deep=DEEP)

CASES = {
    "h264-aac-mp4": Case("Redavuva-h264-aac-mp4.txt", (
        Output(BASE + ".mp4", MP4, (h264(), AAC)),
        Output(BASE + ".video.mp4", MP4, (h264(),)),
        Output(BASE + ".audio.m4a", MP4, (AAC,)))),
    "archive-ffv1-flac-mkv": Case("Redavuva-archive-ffv1-flac-mkv.txt", (
        Output(BASE + ".mkv", MKV, (FFV1, FLAC)),
        Output(BASE + ".video.mkv", MKV, (FFV1,)),
        Output(BASE + ".audio.mka", MKV, (FLAC,)))),
    "prores422hq-pcm-mov": Case("Redavuva-prores422hq-pcm-mov.txt", (
        Output(BASE + ".mov", MP4, (PRORES_HQ, PCM24)),
        Output(BASE + ".video.mov", MP4, (PRORES_HQ,)),
        Output(BASE + ".audio.wav", "wav", (PCM24,)))),
    # Only the 64-bit plug-in sends more than 8 bits a channel to keep.
    "prores4444-10bit-mov": Case("Redavuva-prores4444-10bit-mov.txt", (
        Output(BASE + ".mov", MP4, (PRORES_4444, PCM24)),
        Output(BASE + ".video.mov", MP4, (PRORES_4444,)),
        Output(BASE + ".audio.wav", "wav", (PCM24,))), bits=(64,)),
    # The host asks for video too: these presets must still write sound only.
    "audio-wav-flac": Case("Redavuva-audio-wav-flac.txt", (
        Output(BASE + ".wav", "wav", (PCM24,)),
        Output(BASE + ".flac", "flac", (FLAC,)))),
    # Opus has no 44.1 kHz: ffmpeg must resample.
    "audio-opus": Case("Redavuva-audio-opus.txt", (
        Output(BASE + ".opus", "ogg", (Audio("opus"),)),), audio_rate=44100),
    "h264-two-sizes-mp4": Case("Redavuva-h264-two-sizes-mp4.txt", (
        Output(BASE + ".mp4", MP4, (h264(960, 540), AAC)),
        Output(BASE + ".640w.mp4", MP4, (h264(640, 360), AAC)),
        Output(BASE + ".video.mp4", MP4, (h264(960, 540),)),
        Output(BASE + ".audio.m4a", MP4, (AAC,)),
        Output(BASE + ".640w.video.mp4", MP4, (h264(640, 360),)),
        Output(BASE + ".640w.audio.m4a", MP4, (AAC,))), width=960, height=540),
    "h264-aac-subfolder": Case("Redavuva-h264-aac-subfolder.txt", (
        Output(BASE + "/video.mp4", MP4, (h264(),)),
        Output(BASE + "/audio.m4a", MP4, (AAC,)))),
}


def files_under(folder):
    found = set()
    for top, _, names in os.walk(folder):
        found.update(os.path.relpath(os.path.join(top, n), folder).replace(os.sep, "/")
                     for n in names)
    return found


def assert_logged_jobs(export_dir, tools_dir, values):
    """One log line per job the preset turns on, in job order, each naming the tools' ffmpeg.exe
    and ending with the preset's options and output name."""
    wanted = [job for job in wp.jobs_of(values) if job[2]]
    logged = e2e.log_lines(export_dir)
    assert len(logged) == len(wanted), logged
    for line, (options, prefix, suffix) in zip(logged, wanted):
        assert line.startswith(f'"{tools_dir}ffmpeg.exe" -y '), line
        assert line.endswith(f'{options} "{prefix}{BASE}{suffix}"'), line


def check_video(media, stream, want, case, source, expected_video):
    got = (stream["codec_name"], stream["width"], stream["height"], int(stream["nb_read_frames"]))
    assert got == (want.codec, want.width, want.height, FRAMES), media
    assert stream["pix_fmt"] in want.pix_fmt, media
    if want.profile:
        assert stream["profile"] == want.profile, media
    if want.lossless:
        e2e.assert_same_video(expected_video, e2e.decode(media, "v"), case.width, case.height)
    figures, _ = fidelity.measure_video(media, stream, source)
    if want.bt709:
        tags = tuple(stream.get(k) for k in ("color_space", "color_primaries", "color_transfer",
                                             "color_range"))
        assert tags == ("bt709", "bt709", "bt709", "tv"), f"{media}: colour tags {tags}"
        assert figures.bar_max <= ps.BAR_LEVELS, f"{media}: {figures}"
    if want.deep:
        assert figures.levels > ps.RAMP_LEVELS_ABOVE, f"{media}: {figures}"
        assert figures.ramp_bits > ps.RAMP_BITS_ABOVE, f"{media}: {figures}"


def check_audio(media, stream, want, source):
    got = (stream["codec_name"], int(stream["sample_rate"]), stream["channels"])
    assert got == (want.codec, want.sample_rate, CHANNELS), media
    if want.lossless:
        figures = fidelity.measure_audio(media, stream, source)
        if figures.holds_input:
            assert figures.exact, f"{media}: {figures}"
        else:
            assert figures.steps < 1, f"{media}: {figures}"


def shipped_presets():
    """Every preset in presets/ but those meant for the other plug-in only."""
    described = {case.preset: case for case in CASES.values()}
    return [wp.preset_name(f) for f in wp.preset_files()
            if f not in described or GEN.bits in described[f].bits]


@pytest.mark.parametrize("name", shipped_presets())
def test_preset(name, scratch):
    assert name in CASES, f"presets/ holds {name}, whose outputs CASES does not describe"
    case = CASES[name]
    tools_dir = ps.install_tools(scratch)
    export_dir = os.path.join(scratch, "export folder")
    os.makedirs(export_dir)
    values = wp.install_preset(case.preset, export_dir, tools_dir)
    samples = int(SECONDS * case.audio_rate)
    options = [*e2e.request_options(case.width, case.height, RATE, FRAMES, case.audio_rate,
                                    CHANNELS, samples), "--pattern", "testcard"]

    e2e.run_export(export_dir, SAVE_NAME, options, trace_folder=scratch).assert_clean()
    assert_logged_jobs(export_dir, tools_dir, values)
    assert files_under(export_dir) == {o.name for o in case.outputs} | {
        case.preset, GEN.log_name}

    expected_video, expected_audio = e2e.write_expected(scratch, options)
    source = fidelity.read_source(expected_video, expected_audio, GEN, case.width, case.height,
                                  CHANNELS, case.audio_rate)
    for output in case.outputs:
        media = os.path.join(export_dir, output.name)
        info = ps.probe(media)
        assert info["format"]["format_name"] == output.container, media
        assert abs(float(info["format"]["duration"]) - SECONDS) <= DURATION_TOLERANCE_S, media
        streams = info["streams"]
        assert [s["codec_type"] for s in streams] == \
            ["video" if isinstance(w, Video) else "audio" for w in output.streams], media
        for stream, want in zip(streams, output.streams):
            if isinstance(want, Video):
                check_video(media, stream, want, case, source, expected_video)
            else:
                check_audio(media, stream, want, source)
