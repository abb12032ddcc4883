"""Each generation's facts as wine_plugins states them, against the build CMake made and what an
export of its plug-in writes."""

import os

import e2e_support as e2e
import wine_plugins as wp

GEN = e2e.GEN
WIDTH, HEIGHT, FRAMES, CHANNELS, SAMPLES = 34, 6, 3, 3, 5000


def test_the_scripts_find_the_build_where_cmake_put_it():
    """The demo, the fidelity report and the benchmark take their paths from Build.in_tree."""
    assert wp.Build.in_tree(GEN.bits, os.path.dirname(e2e.BUILD.dir)) == e2e.BUILD


def test_an_export_writes_the_generations_log_and_raw_formats(scratch):
    double = wp.wine_path(e2e.BUILD.double_dir) + "\\"
    e2e.write_settings(scratch, double, {0: ("", "", ".audio"), 2: ("", "", ".video")})
    options = e2e.request_options(WIDTH, HEIGHT, frames=FRAMES, channels=CHANNELS,
                                  samples=SAMPLES)
    trace = e2e.run_export(scratch, "clip.avi", options)
    trace.assert_clean()
    assert trace.records["hostsim"] == [str(GEN.bits)]
    assert trace.cwd == wp.wine_path(scratch)
    assert len(trace.calls_of("video")) == FRAMES

    assert sorted(n for n in os.listdir(scratch) if n.endswith(".log")) == [GEN.log_name]
    audio, video = e2e.log_lines(scratch)
    assert f" -f {GEN.sample_fmt} -acodec pcm_{GEN.sample_fmt} " in audio, audio
    assert f" -pix_fmt {GEN.pix_fmt} " in video, video
    # The encoder double keeps what it was sent.
    assert os.path.getsize(os.path.join(scratch, "clip.audio")) == \
        SAMPLES * CHANNELS * GEN.sample_bytes
    assert os.path.getsize(os.path.join(scratch, "clip.video")) == \
        FRAMES * WIDTH * HEIGHT * GEN.pixel_bytes
