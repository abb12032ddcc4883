"""With the sub-folder flag set, outputs named "\\..." land in a folder named after the base."""

import os

import e2e_support as e2e

WIDTH, HEIGHT, FRAMES = 64, 48, 10


def test_outputs_go_into_the_base_name_folder(scratch, encoder_dir):
    jobs = {0: (" -c:a pcm_" + e2e.GEN.sample_fmt, "", "\\audio.wav"),
            2: (" -c:v ffv1 -pix_fmt " + e2e.FFV1_PIX_FMT, "", "\\video.mkv")}
    e2e.write_settings(scratch, encoder_dir, jobs, subfolder=True)
    options = e2e.request_options(WIDTH, HEIGHT, frames=FRAMES)
    e2e.run_export(scratch, "take 1.avi", options).assert_clean()

    folder = os.path.join(scratch, "take 1")
    assert sorted(os.listdir(folder)) == ["audio.wav", "video.mkv"]
    expected_video, expected_audio = e2e.write_expected(scratch, options)
    e2e.assert_same_video(expected_video, e2e.decode(os.path.join(folder, "video.mkv"), "v"),
                          WIDTH, HEIGHT)
    e2e.assert_same_audio(expected_audio, e2e.decode(os.path.join(folder, "audio.wav"), "a"), 2)
