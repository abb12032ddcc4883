"""The presets' colour conversion at HD size, against the bounds the preset tests hold them to.
The default preset's H.264 returns every bar centre within a level through the matrix it is
tagged with; the same file through the wrong matrix, the conversion the presets had before, and
(64-bit) a 10-bit conversion cut to 8 bits on the way each break a bound, so the bounds can
fail."""

import dataclasses
import os
import re

import pytest

import e2e_support as e2e
import fidelity
import preset_support as ps
import wine_plugins as wp

GEN = e2e.GEN
# The cases share one export: CTest runs them as one test.
pytestmark = pytest.mark.run_as_one_test
WIDTH, HEIGHT, FRAMES = 1280, 720, 5
OLD_CONVERSION = "scale=out_color_matrix=bt709:out_range=tv"


def video_options(preset):
    """Job 2's options of a shipped preset, with the conversion it names."""
    with open(os.path.join(wp.PRESETS_DIR, preset), "rb") as f:
        options = wp.jobs_of(wp.slots(f.read()))[2][0].decode("cp1252")
    assert re.search(r"-vf zscale=[^,]*,", options), f"{preset}: {options}"
    return options


def with_old_conversion(options):
    return re.sub(r"-vf zscale=[^,]*,", f"-vf {OLD_CONVERSION},", options)


def through_8_bits(options):
    return options.replace("-vf zscale=", "-vf format=rgb24,zscale=")


@dataclasses.dataclass(frozen=True)
class Case:
    preset: str
    change: object  # what the case does to the preset's options
    suffix: str
    matrix: str = None  # None: the one the file is tagged with
    bars_hold: bool = True
    ramp_holds: bool = None  # None: not looked at


CASES = {
    "as-shipped": Case("Redavuva-h264-aac-mp4.txt", None, ".mp4"),
    "wrong-matrix": Case("Redavuva-h264-aac-mp4.txt", None, ".mp4", matrix="bt601",
                         bars_hold=False),
    "old-conversion": Case("Redavuva-h264-aac-mp4.txt", with_old_conversion, ".old.mp4",
                           bars_hold=False),
}
if GEN.bits == 64:
    # Only the 64-bit plug-in sends more than 8 bits to lose. Its level count stays above 256
    # all the same (codec noise makes new values), so the precision of the ramp must tell.
    CASES["prores-through-8-bits"] = Case("Redavuva-prores422hq-pcm-mov.txt", through_8_bits,
                                          ".cut.mov", ramp_holds=False)


@pytest.fixture(scope="module")
def exported():
    """One export with a video job for each file the cases measure; gives (folder, source)."""
    folder = e2e.fresh_folder("presets", "conversion")
    jobs = {}
    for case in CASES.values():
        options = video_options(case.preset)
        entry = (case.change(options) if case.change else options, "", case.suffix)
        if entry not in jobs.values():
            jobs[2 + len(jobs)] = entry
    e2e.write_settings(folder, e2e.BUILD.real_ffmpeg(), jobs)
    options = [*e2e.request_options(WIDTH, HEIGHT, frames=FRAMES, flags=1),
               "--pattern", "testcard"]
    e2e.run_export(folder, "card.avi", options).assert_clean()
    video, audio = e2e.write_expected(folder, options)
    return folder, fidelity.read_source(video, audio, GEN, WIDTH, HEIGHT, 2, 48000)


@pytest.mark.parametrize("name", CASES)
def test_conversion(name, exported):
    case = CASES[name]
    folder, source = exported
    media = os.path.join(folder, "card" + case.suffix)
    stream = next(s for s in fidelity.probe(media) if s["codec_type"] == "video")
    figures, _ = fidelity.measure_video(media, stream, source, case.matrix)
    assert (figures.bar_max <= ps.BAR_LEVELS) == case.bars_hold, figures
    if case.ramp_holds is not None:
        assert (figures.ramp_bits > ps.RAMP_BITS_ABOVE) == case.ramp_holds, figures
