"""set changes values of the settings file the plug-in reads in a folder, by name: only the lines
of the changed values change, the previous file is kept under a name the plug-in does not read,
and an export then does what was set; once saved, set prints the check's warnings. When anything
is refused, nothing is saved."""

import fnmatch
import os

import pytest

import check_support as cs
import e2e_support as e2e
import preset_support as ps
import wine_plugins as wp


def matches(folder):
    """The names the plug-in's pattern matches, in any letter case."""
    return sorted(name for name in os.listdir(folder)
                  if fnmatch.fnmatch(name.lower(), wp.SETTINGS_PATTERN.lower()))


def content(path):
    with open(path, "rb") as f:
        return f.read()


def crlf(lines):
    return b"".join(line.encode("cp1252") + b"\r\n" for line in lines)


def test_set_changes_only_the_named_lines_and_the_export_does_what_was_set(scratch, export_dir):
    tools = ps.install_tools(scratch)
    lines = cs.clean_settings(tools)
    wp.write_settings(export_dir, lines)
    before = content(os.path.join(export_dir, "Redavuva.txt"))
    folder = wp.wine_path(export_dir)

    report = cs.run_check(["set", folder, "job2.nameSuffix=.x.mkv", "postCommand=",
                           "job2.options= -c:v ffv1 -level 3"])
    assert report.exit_code == 0, report.explain()
    lines[12] = " -c:v ffv1 -level 3"
    lines[14] = ".x.mkv"
    assert content(os.path.join(export_dir, "Redavuva.txt")) == crlf(lines)
    assert content(os.path.join(export_dir, "Redavuva.txt.previous")) == before
    assert matches(export_dir) == ["Redavuva.txt"]
    assert report.lines == [
        f'settings file: "Redavuva.txt" in {folder}\\',
        '  job2.options (value line 10, file line 13): " -c:v ffv1" -> " -c:v ffv1 -level 3"',
        '  job2.nameSuffix (value line 12, file line 15): ".mkv" -> ".x.mkv"',
        f"saved {folder}\\Redavuva.txt; the previous file is kept as {folder}\\Redavuva.txt."
        "previous, which the plug-in does not read", "", "no warnings"], report.explain()

    trace = e2e.run_export(export_dir, "clip.avi", e2e.request_options(flags=1))
    trace.assert_clean()
    assert e2e.log_lines(export_dir)[0].endswith(' -c:v ffv1 -level 3 "clip.x.mkv"')
    streams = e2e.probe(os.path.join(export_dir, "clip.x.mkv"))["streams"]
    assert [s["codec_name"] for s in streams] == ["ffv1"]


# One previous file is kept: a save over a folder that already holds one replaces it, and says so.
def test_set_says_when_the_previous_file_replaces_an_older_one(export_dir, encoder):
    wp.write_settings(export_dir, cs.clean_settings(encoder))
    path = os.path.join(export_dir, "Redavuva.txt")
    before = content(path)
    with open(path + ".previous", "wb") as f:
        f.write(b"older\r\n")
    folder = wp.wine_path(export_dir)
    report = cs.run_check(["set", folder, "job2.nameSuffix=.x.mkv"])
    assert report.exit_code == 0, report.explain()
    assert content(path + ".previous") == before
    assert report.line_starting("saved ") == (
        f"saved {folder}\\Redavuva.txt; the previous file is kept as {folder}\\Redavuva.txt."
        "previous, which the plug-in does not read; the older file of that name is gone (only one "
        "previous file is kept)"), report.explain()


# A value the check warns of is saved (it is the user's to choose), and set says what the check
# finds in the folder then, as the check itself does.
def test_set_saves_a_value_the_check_warns_of_and_prints_the_checks_warnings(export_dir, encoder):
    wp.write_settings(export_dir, cs.clean_settings(encoder))
    folder = wp.wine_path(export_dir)
    report = cs.run_check(["set", folder, "job2.options=-c:v ffv1", "job0.nameSuffix=.flac "])
    assert report.exit_code == 0, report.explain()
    assert wp.slots(content(os.path.join(export_dir, "Redavuva.txt")))[9] == b"-c:v ffv1"
    check = cs.run_check([folder])
    # The blank after ".flac" is warned of twice: as a blank, and as no extension ffmpeg knows.
    assert check.exit_code == 1 and len(check.warnings) == 3, check.explain()
    assert report.warnings == check.warnings, report.explain()
    saved = report.lines.index(report.line_starting("saved "))
    assert report.lines[saved + 1:] == ["", *["warning: " + w for w in check.warnings],
                                        "3 warnings"], report.explain()


def test_set_of_values_already_there_writes_nothing(export_dir, encoder):
    wp.write_settings(export_dir, cs.clean_settings(encoder))
    before = cs.folder_state(export_dir)
    report = cs.run_check(["set", wp.wine_path(export_dir), "job2.nameSuffix=.mkv", "postCommand="])
    assert report.exit_code == 0, report.explain()
    assert report.lines[-1] == "nothing to save: every value already is as given"
    assert cs.folder_state(export_dir) == before


CLEAN = "clean"
BOM = b"\xef\xbb\xbf"


@pytest.mark.parametrize("settings, args, says", [
    (CLEAN, ["job5.options=x"], 'no value is named "job5.options"; the names are encoderDir, '
     "subfolderFlag, postCommand, jobK.options, jobK.namePrefix, jobK.nameSuffix with K from 0 "
     "to 4"),
    (CLEAN, ["job2.nameSuffix"], '"job2.nameSuffix" is not NAME=VALUE'),
    (CLEAN, ["job2.nameSuffix=.a", "JOB2.NAMESUFFIX=.b"], "job2.nameSuffix is given twice"),
    (CLEAN, ["job2.nameSuffix=.\u4e2d.mkv"],
     "job2.nameSuffix has a character that the ANSI code page 1252 lacks (U+4E2D)"),
    (CLEAN, ["job2.nameSuffix=.\uff02x.mkv"],
     "job2.nameSuffix has a character that the ANSI code page 1252 lacks (U+FF02)"),
    (CLEAN, ["postCommand=cmd /c a\nb"], "postCommand holds a line break"),
    (CLEAN, ["postCommand=" + "a" * 512], "postCommand is 512 bytes long"),
    (CLEAN, ["job2.nameSuffix=#x"], 'job2.nameSuffix begins with "#": the plug-in takes such a '
     "line as a comment"),
    # All or nothing: the good value is not saved either.
    (CLEAN, ["job2.nameSuffix=.ok.mkv", "job0.options=:x"], 'job0.options begins with ":"'),
    (None, ["postCommand="], "holds no settings file (nothing there matches Redavuva*.txt): init "
     "writes one from a preset"),
    (BOM, ["postCommand=x"], "the file begins with a UTF-8 byte-order mark, which the plug-in "
     "reads as part of its first line"),
], ids=["unknown name", "no value", "name twice", "Han", "full-width quote", "line break",
        "too long", "comment mark", "one refused among good ones", "no settings file",
        "byte-order mark in place"])
def test_set_refuses_and_saves_nothing(export_dir, encoder, settings, args, says):
    if settings is CLEAN:
        wp.write_settings(export_dir, cs.clean_settings(encoder))
    elif settings is BOM:
        wp.write_settings(export_dir, [BOM + b"# notes"] + cs.clean_settings(encoder))
    before = cs.folder_state(export_dir)
    report = cs.run_check(["set", wp.wine_path(export_dir), *args])
    assert report.exit_code == 2, report.explain()
    assert says in report.err, report.explain()
    assert "nothing is saved" in report.err, report.explain()
    assert cs.folder_state(export_dir) == before


@pytest.mark.parametrize("saved_as", ["UTF-8 with a byte-order mark", "UTF-16"])
def test_set_rewrite_gives_a_file_the_check_finds_nothing_wrong_with(export_dir, encoder,
                                                                     saved_as):
    text = "\r\n".join(cs.clean_settings(encoder)) + "\r\n"
    data = BOM + text.encode("utf-8") if saved_as.startswith("UTF-8") else text.encode("utf-16")
    path = os.path.join(export_dir, "Redavuva.txt")
    with open(path, "wb") as f:
        f.write(data)
    folder = wp.wine_path(export_dir)
    refused = cs.run_check(["set", folder, "job2.nameSuffix=.x.mkv"])
    assert refused.exit_code == 2 and "run set again with --rewrite" in refused.err, \
        refused.explain()

    report = cs.run_check(["set", folder, "job2.nameSuffix=.x.mkv", "--rewrite"])
    assert report.exit_code == 0, report.explain()
    assert content(path + ".previous") == data
    check = cs.run_check([folder])
    assert (check.exit_code, check.warnings) == (0, []), check.explain()
    values = wp.slots(content(path))
    assert (values[wp.ENCODER_DIR_SLOT], values[11]) == (encoder.encode(), b".x.mkv")


def test_set_under_code_page_932_saves_the_values_in_that_code_page(export_dir, encoder):
    lines = cs.clean_settings(encoder)
    wp.write_settings(export_dir, lines)
    folder = wp.wine_path(export_dir)
    refused = cs.run_check(["set", folder, "job2.nameSuffix=.vid\u00e9o.mkv"], locale=cs.JAPANESE)
    assert refused.exit_code == 2, refused.explain()
    assert "job2.nameSuffix has a character that the ANSI code page 932 lacks (U+00E9)" in \
        refused.err, refused.explain()

    # 表 is 0x95 0x5C in code page 932: its second byte is a backslash.
    report = cs.run_check(["set", folder, "job2.nameSuffix=.\u8868.mkv"], locale=cs.JAPANESE)
    assert report.exit_code == 0, report.explain()
    assert report.line_with('job2.nameSuffix (value line 12, file line 15): ".mkv" -> '
                            '".\u8868.mkv"'), report.explain()
    lines[14] = ".\u8868.mkv"
    assert content(os.path.join(export_dir, "Redavuva.txt")) == \
        b"".join(line.encode("cp932") + b"\r\n" for line in lines)


# A file whose reads fail: under Wine a link to /proc/self/mem, whose first bytes are no memory of
# the process, so every read of it fails (EIO), as on a disk with a bad sector.
def test_set_saves_nothing_over_a_file_it_could_not_read(export_dir):
    os.symlink("/proc/self/mem", os.path.join(export_dir, "Redavuva.txt"))
    before = cs.folder_state(export_dir)
    report = cs.run_check(["set", wp.wine_path(export_dir), "job0.options= -c:a flac"])
    assert report.exit_code == 2, report.explain()
    assert 'the settings file "Redavuva.txt" cannot be read' in report.err, report.explain()
    assert "nothing is saved" in report.err, report.explain()
    assert cs.folder_state(export_dir) == before
