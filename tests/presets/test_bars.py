"""Colour bars at HD size through the H.264 preset: converted with the BT.709 matrix at limited
range and tagged so, a player that decodes by the tags shows the host's colours."""

import os

import e2e_support as e2e
import preset_support as ps

WIDTH, HEIGHT, FRAMES = 1280, 720, 5


def test_bars_come_back_through_the_tagged_matrix(scratch):
    tools_dir = ps.install_tools(scratch)
    export_dir = os.path.join(scratch, "export folder")
    os.makedirs(export_dir)
    ps.install_preset("Redavuva-h264-aac-mp4.txt", export_dir, tools_dir)
    # Video only: the audio job stays off and the script finds no pair to join.
    options = [*e2e.request_options(WIDTH, HEIGHT, frames=FRAMES, flags=1), "--pattern", "bars"]
    ps.export(scratch, export_dir, "bars.avi", options).assert_clean()

    media = os.path.join(export_dir, "bars.video.mp4")
    stream = ps.probe(media)["streams"][0]
    tags = tuple(stream.get(k) for k in ("color_space", "color_primaries", "color_transfer",
                                         "color_range"))
    assert tags == ("bt709", "bt709", "bt709", "tv")
    ps.assert_bars(media, WIDTH, HEIGHT, stream["color_space"])

    # Through the BT.601 matrix the same picture is visibly off, so the check above can fail.
    errors = ps.bar_errors(ps.first_frame_rgb(media, "bt601"), WIDTH, HEIGHT)
    assert max(errors) > ps.BAR_TOLERANCE, f"BT.601 decoding matches too: {errors}"
