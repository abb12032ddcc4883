"""A realistic frame size over many frames, where a pipe or block fault would show."""

import os

import e2e_support as e2e

WIDTH, HEIGHT, FRAMES = 1280, 720, 30


def test_720p_stream_into_ffv1(scratch, encoder_dir):
    e2e.write_settings(scratch, encoder_dir,
                       {2: (" -c:v ffv1 -level 3 -slices 4 -threads 4 -pix_fmt "
                            + e2e.FFV1_PIX_FMT, "", ".mkv")})
    options = e2e.request_options(WIDTH, HEIGHT, frames=FRAMES, flags=1)
    e2e.run_export(scratch, "long.avi", options).assert_clean()

    expected_video, _ = e2e.write_expected(scratch, options)
    decoded = e2e.decode(os.path.join(scratch, "long.mkv"), "v")
    e2e.assert_same_video(expected_video, decoded, WIDTH, HEIGHT)
    for big in (expected_video, decoded, os.path.join(scratch, "long.mkv")):
        os.remove(big)
