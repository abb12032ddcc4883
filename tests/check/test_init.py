"""init writes a shipped preset with the user's ffmpeg folder in place of the example one and
checks the result; it refuses a folder that holds a settings file unless --force, which replaces
every file the plug-in could read there and keeps each under a name it does not read. init --list
names every preset in presets/ with the first sentence of its notes."""

import os

import pytest

import check_support as cs
import e2e_support as e2e
import preset_support as ps
import wine_plugins as wp

PRESETS = wp.preset_files()
# What init says of a preset meant for the other plug-in, for each generation.
NOTES = {
    (32, "Redavuva-prores4444-10bit-mov.txt"):
        "note: this preset is meant for Rerevuri2.dll, the 64-bit plug-in, not for Redavuva.dll, "
        'which Redavuva-check checks; its notes say: "The 32-bit plug-in sends 8-bit video, so '
        'there this preset only makes bigger files."',
}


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
    assert report.line_starting("note: ") == NOTES.get((e2e.GEN.bits, preset)), report.explain()
    again = cs.run_check([wp.wine_path(export_dir)])
    assert (again.exit_code, again.warnings) == (0, []), again.explain()


@pytest.mark.parametrize("given", ["folder without its backslash", "ffmpeg.exe itself"])
def test_init_takes_the_ffmpeg_folder_as_given_and_the_preset_by_its_file_name(scratch, export_dir,
                                                                              given):
    tools = ps.install_tools(scratch)
    preset = PRESETS[0]
    ffmpeg = tools.rstrip("\\") if given.startswith("folder") else tools + "ffmpeg.exe"
    report = cs.run_check(["init", wp.wine_path(export_dir), "--preset", preset.upper(),
                           "--ffmpeg", ffmpeg])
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


# What init says after where a file is kept when that name held an older kept file.
OLDER_GONE = "; the older file of that name is gone (only one previous file is kept)"


# Each old file the plug-in could read: its name and bytes; and the names whose NAME.previous
# already held an older kept file.
@pytest.mark.parametrize("old, older", [
    ({"Redavuva old.txt": b"mine\r\n"}, []),
    ({PRESETS[0]: b"same name\r\n", "Redavuva.txt": b"another\r\n", "redavuva-B.TXT": b"b\r\n"},
     []),
    ({PRESETS[0]: b"same name\r\n", "Redavuva.txt": b"old\r\n", "Redavuva-x.txt": b"x\r\n"},
     [PRESETS[0], "Redavuva.txt"]),
], ids=["another name", "its own name and others", "older kept files"])
def test_init_force_replaces_every_old_file_and_keeps_each_where_the_plugin_does_not_look(
        scratch, export_dir, old, older):
    tools = ps.install_tools(scratch)
    for name, data in old.items():
        with open(os.path.join(export_dir, name), "wb") as f:
            f.write(data)
    for name in older:
        with open(os.path.join(export_dir, name + ".previous"), "wb") as f:
            f.write(b"prev\r\n")
    folder = wp.wine_path(export_dir)
    report = cs.run_check(["init", folder, "--preset", wp.preset_name(PRESETS[0]), "--ffmpeg",
                           tools, "--force"])
    assert report.exit_code == 0, report.explain()
    assert report.warnings == [], report.explain()
    assert report.line_with(f'settings file: "{PRESETS[0]}"'), report.explain()
    assert sorted(os.listdir(export_dir)) == sorted([PRESETS[0]] +
                                                    [name + ".previous" for name in old])
    for name, data in old.items():
        with open(os.path.join(export_dir, name + ".previous"), "rb") as f:
            assert f.read() == data, name
        said = (f'kept the previous "{name}" as ' if name == PRESETS[0]
                else f'kept "{name}", which the plug-in could have read instead, as ')
        said += f"{folder}\\{name}.previous, which the plug-in does not read"
        assert report.line_starting(said) == said + (OLDER_GONE if name in older else ""), \
            report.explain()
    with open(os.path.join(export_dir, PRESETS[0]), "rb") as f:
        assert f.read() == adapted(shipped(PRESETS[0]), tools)


@pytest.mark.parametrize("args", [["--preset", "no-such-preset"], ["--ffmpeg", "C:\\ffmpeg\\中\\"],
                                  ["--ffmpeg", wp.wine_path(cs.CHECK)]],
                         ids=["unknown preset", "ffmpeg folder outside the code page",
                              "a file other than ffmpeg.exe"])
def test_init_writes_nothing_for_a_bad_request(export_dir, args):
    given = {"--preset": wp.preset_name(PRESETS[0]), "--ffmpeg": "C:\\ffmpeg\\bin\\"}
    given[args[0]] = args[1]
    report = cs.run_check(["init", wp.wine_path(export_dir), *[w for kv in given.items()
                                                                  for w in kv]])
    assert report.exit_code == 2, report.explain()
    assert os.listdir(export_dir) == []


# Under the UTF-8 ANSI code page the exact conversion takes neither the best-fit flag nor a
# default-character pointer on Windows: the folder's name must still come out as UTF-8.
def test_init_writes_a_folder_that_only_the_utf8_code_page_holds(scratch, export_dir):
    ps.install_tools(scratch)
    tools = os.path.join(scratch, "中 Vidéos")
    os.rename(os.path.join(scratch, "ffmpeg tools"), tools)
    report = cs.run_check(["init", wp.wine_path(export_dir), "--preset", PRESETS[0],
                           "--ffmpeg", wp.wine_path(tools)], locale=cs.UTF8)
    assert report.exit_code == 0, report.explain()
    with open(os.path.join(export_dir, PRESETS[0]), "rb") as f:
        assert wp.slots(f.read())[wp.ENCODER_DIR_SLOT] == (wp.wine_path(tools) + "\\").encode()


def tools_of_length(scratch, length):
    """ffmpeg.exe and the join script in a folder whose Windows path, with its final backslash, is
    length bytes long."""
    lead = wp.wine_path(scratch) + "\\" + "\\ffmpeg tools\\"
    parts, rest = [], length - len(lead)
    while rest > 0:
        part = min(rest, 200)
        if rest - part == 1:  # no part may be empty, and each one takes a backslash
            part -= 1
        parts.append("d" * part)
        rest -= part + (1 if rest > part else 0)
    parent = os.path.join(scratch, *parts)
    os.makedirs(parent)
    tools = ps.install_tools(parent)
    assert len(tools) == length, tools
    return tools


# The default preset names the ffmpeg folder twice in its post-command, which is then 34 bytes and
# twice the folder long: a folder of 237 bytes gives 508, which fits one read of the plug-in with
# its CR LF; one of 238 gives 510, and the plug-in would read the LF as one more value line, moving
# every later value down a line.
@pytest.mark.parametrize("length, fits", [(237, True), (238, False)])
def test_init_writes_only_a_file_the_plugin_reads_as_the_preset(scratch, export_dir, length, fits):
    preset = "Redavuva-h264-aac-mp4.txt"
    tools = tools_of_length(scratch, length)
    old = os.path.join(export_dir, "Redavuva.txt")
    with open(old, "wb") as f:
        f.write(b"mine\r\n")
    before = cs.folder_state(export_dir)
    report = cs.run_check(["init", wp.wine_path(export_dir), "--preset", preset, "--ffmpeg",
                           tools, "--force"])
    if not fits:
        assert report.exit_code == 2, report.explain()
        assert "value line 3 (postCommand) is 510 bytes long" in report.err, report.explain()
        assert "nothing is changed" in report.err, report.explain()
        assert cs.folder_state(export_dir) == before
        return
    assert report.exit_code == 0, report.explain()
    with open(os.path.join(export_dir, preset), "rb") as f:
        written = f.read()
    assert written == adapted(shipped(preset), tools)
    values = wp.read_values(written)
    assert len(values) == wp.SLOT_COUNT and not any(v.rest for v in values)
    assert len(values[wp.POST_COMMAND_SLOT].value) == 508
