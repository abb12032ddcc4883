"""Audio whose length is no whole number of blocks: the last, short block must arrive too."""

import os

import pytest

import e2e_support as e2e


@pytest.mark.parametrize("channels", [2, 6, 1], ids=["stereo", "6 channels", "mono"])
def test_audio_with_a_short_last_block(scratch, encoder_dir, channels):
    chunk = e2e.GEN.audio_chunk(channels)
    samples = 3 * chunk + 500
    e2e.write_settings(scratch, encoder_dir,
                       {0: (" -c:a pcm_" + e2e.GEN.sample_fmt, "", ".wav")})
    options = e2e.request_options(channels=channels, samples=samples, flags=2)
    trace = e2e.run_export(scratch, "tone.avi", options)
    trace.assert_clean()
    blocks = [tuple(int(v) for v in call[:2]) for call in trace.calls_of("audio")]
    assert blocks == [(0, chunk), (chunk, chunk), (2 * chunk, chunk), (3 * chunk, 500)]

    _, expected_audio = e2e.write_expected(scratch, options)
    e2e.assert_same_audio(expected_audio, e2e.decode(os.path.join(scratch, "tone.wav"), "a"),
                          channels)
