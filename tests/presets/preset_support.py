"""Installing a shipped preset the way a user does, and what the preset tests hold it to.

A user puts ffmpeg.exe and join-video-audio.cmd in one folder, copies a preset into the export
folder and writes that folder over the example "C:\\ffmpeg\\bin\\". The tests do the same, with a
folder whose name has a blank.
"""

import e2e_support as e2e
import wine_plugins as wp

# What the tests hold the presets to (tests/presets/fidelity.py measures): every bar centre of
# a YUV output within this many 8-bit levels of the host's colour; a 64-bit plug-in's output of
# more than 8 bits keeps more distinct levels of the ramp than 8 bits can hold, and more ramp
# bits than a conversion through 8 bits reaches (7.8 to 8.2).
BAR_LEVELS = 1
RAMP_LEVELS_ABOVE = 256
RAMP_BITS_ABOVE = 9.0


def install_tools(folder):
    """The real ffmpeg.exe and the join script in "<folder>/ffmpeg tools"; gives its Windows path
    with the final backslash."""
    return wp.install_tools(folder, e2e.BUILD.ffmpeg_dir)


def probe(media):
    """Container and every stream, with frames counted by decoding."""
    return e2e.probe(media, "format=format_name,duration:stream=index,codec_type,codec_name,"
                            "profile,width,height,pix_fmt,bits_per_raw_sample,bits_per_sample,"
                            "color_space,color_primaries,color_transfer,color_range,sample_rate,"
                            "channels,sample_fmt,nb_read_frames", count_frames=True)
