"""All five jobs of one export, each into a lossless file, decoded back byte for byte."""

import os

import e2e_support as e2e

# Odd height: the middle row stays put in the flip. A 294-byte BGR row is no multiple of 4.
WIDTH, HEIGHT, RATE, FRAMES = 98, 45, "30000/1001", 12
AUDIO_RATE, CHANNELS, SAMPLES = 44100, 2, 44100

PCM = " -c:a pcm_" + e2e.GEN.sample_fmt
# job: (options, name prefix, name suffix). FLAC holds 16-bit integers, not float samples.
JOBS = {
    32: {0: (PCM, "", ".wav"),
         1: (" -c:a flac", "second ", ".flac"),
         2: (" -c:v ffv1", "", ".mkv"),
         3: (" -c:v rawvideo", "", ".avi"),
         4: (" -c:v rawvideo", "raw_", ".nut")},
    64: {0: (PCM, "", ".wav"),
         1: (PCM, "second ", ".mka"),
         2: (" -c:v ffv1 -pix_fmt " + e2e.FFV1_PIX_FMT, "", ".mkv"),
         3: (" -c:v rawvideo", "", ".nut"),
         4: (" -c:v ffv1 -level 3 -pix_fmt " + e2e.FFV1_PIX_FMT, "ffv1_3_", ".avi")},
}[e2e.GEN.bits]
# The byte of each pixel that holds its display row (y & 0xFF) in the stand-in host's ramp.
ROW_BYTE = {"bgr24": 1, "rgba64le": 4}[e2e.GEN.pix_fmt]


def test_every_job_writes_its_lossless_file(scratch, encoder_dir):
    e2e.write_settings(scratch, encoder_dir, JOBS)
    options = e2e.request_options(WIDTH, HEIGHT, RATE, FRAMES, AUDIO_RATE, CHANNELS, SAMPLES)
    trace = e2e.run_export(scratch, "clip.avi", options)
    trace.assert_clean()

    logged = e2e.log_lines(scratch)
    assert len(logged) == len(JOBS), logged
    assert all(line.startswith(f'"{encoder_dir}ffmpeg.exe" ') for line in logged), logged

    expected_video, expected_audio = e2e.write_expected(scratch, options)
    for k, (_, prefix, suffix) in JOBS.items():
        media = os.path.join(scratch, prefix + "clip" + suffix)
        assert os.path.isfile(media), f"job {k} wrote no {media}"
        stream = e2e.probe(media)["streams"][0]
        if k < 2:
            assert (stream["codec_type"], stream["sample_rate"], stream["channels"]) == \
                ("audio", str(AUDIO_RATE), CHANNELS), media
            e2e.assert_same_audio(expected_audio, e2e.decode(media, "a"), CHANNELS)
        else:
            assert (stream["codec_type"], stream["width"], stream["height"],
                    stream["r_frame_rate"]) == ("video", WIDTH, HEIGHT, RATE), media
            decoded = e2e.decode(media, "v")
            e2e.assert_same_video(expected_video, decoded, WIDTH, HEIGHT)
            assert display_rows(decoded, [0, HEIGHT - 1]) == [0, HEIGHT - 1], media


def display_rows(decoded, rows):
    """The display row each given row of frame 0 shows, read from the ramp itself, so the
    orientation is checked apart from the stand-in host's own expectation."""
    row_bytes = e2e.GEN.pixel_bytes * WIDTH
    with open(decoded, "rb") as f:
        frame = f.read(row_bytes * HEIGHT)
    return [frame[y * row_bytes + ROW_BYTE] for y in rows]
