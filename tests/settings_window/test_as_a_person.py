"""The settings window as a person uses it, on a display of its own: keys typed into a folder's
values, Save, and then a real export through the stand-in host does what was typed. Also a
Japanese folder without a settings file under code page 932, filled from a preset. These share
one display lock: CTest runs them one at a time."""

import os

import pytest

import display_support as ds
import e2e_support as e2e
import wine_plugins as wp

# Keys typed through the X server reach the window only when the machine has time for it: under
# a loaded parallel run whole attempts lost every key.
pytestmark = [pytest.mark.resource_lock("display"), pytest.mark.run_alone]


@pytest.fixture
def display():
    shown = ds.Display()
    yield shown
    shown.stop()


def settings_bytes(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def test_typed_options_are_saved_and_the_export_uses_them(scratch, display, encoder_dir):
    def write():
        e2e.write_settings(scratch, encoder_dir, {0: (" -c:a pcm_s16le", "", ".wav")})

    def steps(window):
        window.keys("alt+t")  # job 0's options, all of it selected
        window.type(" -c:a pcm_s24le")
        window.keys("ctrl+s")

    write()
    before = settings_bytes(scratch, wp.SETTINGS_NAME)
    ds.use_window(display, scratch, "typed", {}, steps,
                  lambda: settings_bytes(scratch, wp.SETTINGS_NAME) != before, write)
    values = wp.slots(settings_bytes(scratch, wp.SETTINGS_NAME))
    assert values[3] == b" -c:a pcm_s24le"
    assert os.path.isfile(os.path.join(scratch, wp.SETTINGS_NAME + ".previous"))

    e2e.run_export(scratch, "clip.avi", e2e.request_options(frames=5)).assert_clean()
    streams = e2e.probe(os.path.join(scratch, "clip.wav"))["streams"]
    assert [s["codec_name"] for s in streams] == ["pcm_s24le"]


def test_a_japanese_folder_starts_from_a_preset_under_code_page_932(scratch, display,
                                                                     encoder_dir):
    folder = os.path.join(scratch, "表示")
    os.makedirs(folder)
    japanese = {"LC_ALL": "ja_JP.UTF-8"}
    preset = "Redavuva-audio-wav-flac.txt"

    def steps(window):
        window.keys("alt+m")  # the ffmpeg folder
        window.type(encoder_dir)
        window.keys("alt+r")  # the presets; typing a name's start selects it
        window.type("audio-wav")
        window.keys("alt+u", "ctrl+s")

    def empty():
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))

    ds.use_window(display, folder, "preset932", japanese, steps,
                  lambda: os.path.isfile(os.path.join(folder, preset)), empty)
    values = wp.slots(settings_bytes(folder, preset))
    assert values[0] == encoder_dir.encode("ascii")

    options = e2e.request_options(frames=5)
    env = {**os.environ, **japanese}
    trace = os.path.join(scratch, "trace.txt")
    ran = wp.run_wine([e2e.BUILD.hostsim, "export", "--plugin", wp.wine_path(e2e.BUILD.plugin),
                       "--save", wp.wine_path(os.path.join(folder, "clip.avi")),
                       "--trace", wp.wine_path(trace), *options], env=env)
    assert ran.code == 0, ran.output()
    for name, codec in (("clip.wav", "pcm_s24le"), ("clip.flac", "flac")):
        streams = e2e.probe(os.path.join(folder, name))["streams"]
        assert [s["codec_name"] for s in streams] == [codec], name
