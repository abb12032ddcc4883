"""init writes a shipped preset with the user's ffmpeg folder in place of the example one and
checks the result; it refuses a folder that holds a settings file. init --list names every preset
in presets/ with the first sentence of its notes."""

import os

import pytest

import check_support as cs
import preset_support as ps
import wine_plugins as wp

PRESETS = wp.preset_files()


def shipped(file_name):
    with open(os.path.join(wp.PRESETS_DIR, file_name), "rb") as f:
        return f.read()


def adapted(data, tools):
    """The preset as init should write it: the ffmpeg folder as the first value, and in place of
    the preset's example folder in the post-command (the third value); notes as they stand."""
    lines = data.split(b"\r\n")
    values = wp.read_values(data)
    first = values[wp.ENCODER_DIR_SLOT].file_line - 1
    post = values[wp.POST_COMMAND_SLOT].file_line - 1
    example = lines[first]
    lines[post] = lines[post].replace(example, tools.encode())
    lines[first] = tools.encode()
    return b"\r\n".join(lines)


def first_sentence(data):
    """The notes at the top of a preset up to the first dot that ends a sentence."""
    text = ""
    for line in data.splitlines():
        if not line.startswith(wp.COMMENT_MARKS) or not line[1:].strip():
            break
        text = (text + " " + line[1:].decode("cp1252").strip()).strip()
        for i, c in enumerate(text):
            if c == "." and (i + 1 == len(text) or text[i + 1] == " "):
                return text[:i + 1]
    return text


def test_list_names_every_preset_with_its_first_sentence():
    report = cs.run_check(["init", "--list"])
    assert report.exit_code == 0, report.explain()
    listed = {line.split()[0]: " ".join(line.split()[1:]) for line in report.lines[1:]}
    assert listed == {wp.preset_name(p): " ".join(first_sentence(shipped(p)).split())
                      for p in PRESETS}


@pytest.mark.parametrize("preset", PRESETS)
def test_init_on_an_empty_folder_gives_a_file_that_checks_clean(scratch, export_dir, preset):
    tools = ps.install_tools(scratch)
    report = cs.run_check(["init", wp.wine_path(export_dir), "--preset", wp.preset_name(preset),
                           "--ffmpeg", tools])
    assert report.exit_code == 0, report.explain()
    assert os.listdir(export_dir) == [preset]
    with open(os.path.join(export_dir, preset), "rb") as f:
        written = f.read()
    assert written == adapted(shipped(preset), tools)
    assert report.line_with("no warnings")
    again = cs.run_check([wp.wine_path(export_dir)])
    assert (again.exit_code, again.warnings) == (0, []), again.explain()


def test_init_adds_the_final_backslash_and_takes_the_file_name_too(scratch, export_dir):
    tools = ps.install_tools(scratch)
    preset = PRESETS[0]
    report = cs.run_check(["init", wp.wine_path(export_dir), "--preset", preset.upper(),
                           "--ffmpeg", tools.rstrip("\\")])
    assert report.exit_code == 0, report.explain()
    with open(os.path.join(export_dir, preset), "rb") as f:
        assert wp.slots(f.read())[wp.ENCODER_DIR_SLOT] == tools.encode()


def test_init_refuses_a_folder_that_holds_a_settings_file(scratch, export_dir):
    tools = ps.install_tools(scratch)
    wp.write_settings(export_dir, ["mine"], name="Redavuva old.txt")
    before = cs.folder_state(export_dir)
    report = cs.run_check(["init", wp.wine_path(export_dir), "--preset", wp.preset_name(PRESETS[0]),
                           "--ffmpeg", tools])
    assert report.exit_code == 2, report.explain()
    assert 'already holds the settings file "Redavuva old.txt": nothing is written' in report.err
    assert cs.folder_state(export_dir) == before

    forced = cs.run_check(["init", wp.wine_path(export_dir), "--preset", wp.preset_name(PRESETS[0]),
                           "--ffmpeg", tools, "--force"])
    assert sorted(os.listdir(export_dir)) == sorted(["Redavuva old.txt", PRESETS[0]])
    assert forced.exit_code == 1, forced.explain()
    assert any("also matches Redavuva*.txt and is ignored" in w for w in forced.warnings)


@pytest.mark.parametrize("args", [["--preset", "no-such-preset"], ["--ffmpeg", "C:\\ffmpeg\\中\\"]],
                         ids=["unknown preset", "ffmpeg folder outside the code page"])
def test_init_writes_nothing_for_a_bad_request(export_dir, args):
    given = {"--preset": wp.preset_name(PRESETS[0]), "--ffmpeg": "C:\\ffmpeg\\bin\\"}
    given[args[0]] = args[1]
    report = cs.run_check(["init", wp.wine_path(export_dir), *[w for kv in given.items()
                                                                  for w in kv]])
    assert report.exit_code == 2, report.explain()
    assert os.listdir(export_dir) == []
