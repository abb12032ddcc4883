"""One settings folder per usual mistake: the check warns about it, and about nothing else, and
exits with 1; the same checks find nothing to say about correct files, the shipped presets among
them. Every warning's words are stated here."""

import dataclasses
import os
import re

import pytest

import check_support as cs
import e2e_support as e2e
import preset_support as ps
import wine_plugins as wp

BOM = b"\xef\xbb\xbf"
PRESETS = wp.preset_files()


def padded(head, length):
    """head, then letters and digits up to length bytes: no line end, no comment mark, no blank."""
    run = "abcdefghijklmnopqrstuvwxyz0123456789"
    text = head
    while len(text) < length:
        text += run[len(text) % 36]
    return text


def clean_with(**changes):
    """The clean settings with some file lines (by index) replaced; enc is filled in later."""
    def lines(enc):
        s = cs.clean_settings(enc)
        for index, value in changes.items():
            s[int(index[1:])] = value(enc) if callable(value) else value
        return s
    return lines


def parent_of(enc):
    """The folder that holds the export folder (and the encoder's), with its final backslash."""
    return enc[:-len("encoder\\")]


def utf16(with_mark):
    """The clean settings as Notepad saves them as "Unicode": UTF-16 little-endian."""
    def lines(enc):
        text = "\r\n".join(cs.clean_settings(enc)) + "\r\n"
        return [text.encode("utf-16" if with_mark else "utf-16-le")]
    return lines


@dataclasses.dataclass
class Case:
    label: str
    settings: object  # enc -> lines (str or bytes), or None for no settings file
    warnings: object  # enc -> the warnings' beginnings, each found in exactly one warning
    encoding: str = "cp1252"
    files: tuple = ()  # further files in the folder, by name
    folders: tuple = ()  # folders in the folder, by name


CASES = [
    Case("options without a leading blank", clean_with(l5="-c:a flac"), lambda enc: [
        'job 0 (audio) options does not begin with a blank: it runs into the input argument, '
        '-i "-"-c:a flac']),
    Case("encoderDir without its final backslash", clean_with(l1=lambda enc: enc[:-1]),
         lambda enc: [
             "encoderDir does not end with a backslash: its last folder name runs into the "
             f'program name, "{enc[:-1]}ffmpeg.exe"',
             f'the encoder "{enc[:-1]}ffmpeg.exe" does not exist where encoderDir points: no job '
             "can start"]),
    Case("encoder missing where encoderDir points", clean_with(l1=lambda enc: enc + "bin\\"),
         lambda enc: [f'the encoder "{enc}bin\\ffmpeg.exe" does not exist where encoderDir points']),
    Case("empty encoderDir and no ffmpeg.exe on the PATH", clean_with(l1=""), lambda enc: [
        'encoderDir is empty, so Windows looks for "ffmpeg.exe" first in the editor\'s own program '
        "folder, which the check cannot know, then in the places above: unless the editor's "
        "folder holds one, no job can start; write the full folder of ffmpeg.exe there"]),
    Case("encoderDir with a trailing blank", clean_with(l1=lambda enc: enc + " "), lambda enc: [
        "encoderDir begins or ends with a blank, which belongs to the value: the program becomes "
        f'"{enc} ffmpeg.exe"; remove the blanks',
        f'the encoder "{enc} ffmpeg.exe" does not exist']),
    # The check does not contact other machines: the share is left to the export.
    Case("encoderDir on a network share", clean_with(l1="\\\\server\\share\\"), lambda enc: [
        "encoderDir names a network path, which the check does not look up: the export will, and "
        'each job starts only if the server has "\\\\server\\share\\ffmpeg.exe"']),
    # Windows starts cmd.exe: nothing after it is ffmpeg's, and no output or option is judged.
    Case("encoderDir whose quote makes the line start cmd.exe",
         clean_with(l1='C:\\windows\\system32\\cmd.exe" /c rem "'), lambda enc: [
             "encoderDir is in double quotes: the plug-in puts its own quotes around the program",
             'Windows starts C:\\windows\\system32\\cmd.exe, not ffmpeg.exe: encoderDir '
             '"C:\\windows\\system32\\cmd.exe" /c rem "" changes the program every job starts']),
    Case("encoderDir in quotes", clean_with(l1=lambda enc: f'"{enc}"'), lambda enc: [
        "encoderDir is in double quotes: the plug-in puts its own quotes around the program, "
        f'which becomes ""{enc}"ffmpeg.exe"; write the folder without quotes',
        f'the encoder ""{enc}"ffmpeg.exe" does not exist']),
    Case("20 value lines", lambda enc: cs.clean_settings(enc) + ["late", "later"], lambda enc: [
        "the settings file has 20 value lines: only the first 18 are read, and the other 2 value "
        "lines, from file line 22 on, are ignored"]),
    Case("17 value lines", lambda enc: cs.clean_settings(enc)[:-1], lambda enc: [
        "the settings file has 17 value lines, not 18: if one is missing, every value after it "
        "sits one slot too early"]),
    # The sub-folder line is gone: the post-command gets job 0's options, and an audio job's name
    # gets the video job's options.
    Case("one value line missing", lambda enc: cs.clean_settings(enc)[:2] + cs.clean_settings(enc)[3:],
         lambda enc: [
             "the settings file has 17 value lines, not 18",
             'the post-command\'s program "-c:a" is not found: the export still reports success, '
             "but the post-command does nothing",
             'job 0 (audio) options does not begin with a blank: it runs into the input argument, '
             '-i "-"out-',
             'value line 9 (job 1 (audio) nameSuffix) looks like ffmpeg options, " -c:v ffv1": a '
             "line above it is missing or one too many",
             'job 1 (audio) nameSuffix " -c:v ffv1" has no extension']),
    Case("options line of 600 bytes",
         lambda enc: ["# cut", enc, "", "", padded(" -metadata comment=", 600), ".flac"] + [""] * 12,
         lambda enc: [
             "file line 5 is 600 bytes long: value line 4 (job 0 (audio) options) ends after 511 "
             "bytes and the rest, from byte 512, is read as value line 5 (job 0 (audio) "
             "namePrefix); every later value moves down"]),
    Case("comment line of 600 bytes",
         lambda enc: [enc, "", "", padded("# ", 600), " -c:a flac", "", ".flac"] + [""] * 11,
         lambda enc: [
             "file line 4 is 600 bytes long: a comment ends after 511 bytes and the rest, from "
             "byte 512, is read as value line 4 (job 0 (audio) options)",
             "job 0 (audio) options does not begin with a blank",
             'value line 5 (job 0 (audio) namePrefix) looks like ffmpeg options, " -c:a flac"',
             'job 1 (audio) options does not begin with a blank: it runs into the input argument, '
             '-i "-".flac']),
    # The 511-byte read ends between CR and LF, and the LF alone is read as an empty line.
    Case("options line of 510 bytes",
         lambda enc: [enc, "", "", padded(" -metadata comment=", 510), "", ".flac"] + [""] * 11,
         lambda enc: [
             "file line 4 is 510 bytes long and the read of 511 bytes ends before its line end, "
             "which is read as the empty value line 5 (job 0 (audio) namePrefix)",
             'job 1 (audio) options does not begin with a blank: it runs into the input argument, '
             '-i "-".flac']),
    Case("no settings file", None, lambda enc: [
        "no settings file: nothing here matches Redavuva*.txt, so an export into this folder "
        "starts nothing, writes nothing and still reports success"]),
    Case("byte-order mark before the first value",
         lambda enc: [BOM + enc.encode(), "", "", " -c:a flac", "", ".flac"] + [""] * 12,
         lambda enc: [
             "the file begins with a UTF-8 byte-order mark: the plug-in reads its three bytes as "
             "the start of the first line, so encoderDir begins with them; save the file as ANSI "
             "text, without a byte-order mark",
             f'the encoder "ï»¿{enc}ffmpeg.exe" does not exist where encoderDir points']),
    # As a preset saved with a mark: its first note becomes encoderDir, and all moves down.
    Case("byte-order mark before a comment line",
         lambda enc: [BOM + b"# encoder folder"] + cs.clean_settings(enc)[1:],
         lambda enc: [
             "the file begins with a UTF-8 byte-order mark: the plug-in reads its three bytes as "
             "the start of the first line, which is then no comment but a value, so every value "
             "moves down one slot",
             "the settings file has 19 value lines: only the first 18 are read, and the other 1 "
             "value line, from file line 21 on, is ignored",
             "encoderDir does not end with a backslash",
             'the encoder "ï»¿# encoder folderffmpeg.exe" does not exist where encoderDir points',
             "value line 5 (job 0 (audio) namePrefix) looks like ffmpeg options",
             'job 0 (audio) nameSuffix "out-" has no extension',
             "job 1 (audio) options does not begin with a blank",
             "value line 11 (job 2 (video) namePrefix) looks like ffmpeg options",
             "job 3 (video) options does not begin with a blank"]),
    Case("values saved as UTF-8", clean_with(l6="Vidéos\\", l7=".音声.flac"), lambda enc: [
        "value line 5 (job 0 (audio) namePrefix) is UTF-8 text: the plug-in reads its bytes in "
        'the ANSI code page 1252, as "VidÃ©os\\"; save the file as ANSI text',
        "value line 6 (job 0 (audio) nameSuffix) is UTF-8 text: the plug-in reads its bytes in "
        'the ANSI code page 1252, as ".éŸ³å£°.flac"',
        'job 0 (audio) writes "VidÃ©os\\clip.éŸ³å£°.flac" into the folder '], encoding="utf-8"),
    Case("post-command with the preset's example folder left in",
         clean_with(l3='cmd /c ""C:\\ffmpeg\\bin\\join-video-audio.cmd" "C:\\ffmpeg\\bin\\""'),
         lambda enc: [
             'the post-command runs "C:\\ffmpeg\\bin\\join-video-audio.cmd" through cmd, and it is '
             "not found: the export still reports success, but the post-command does nothing"]),
    Case("post-command whose program does not exist",
         clean_with(l3='"C:\\ffmpeg\\bin\\join.exe" .'), lambda enc: [
             'the post-command\'s program "C:\\ffmpeg\\bin\\join.exe" is not found: the export '
             "still reports success, but the post-command does nothing"]),
    Case("options that name an output file of their own",
         clean_with(l5=" -c:a flac extra.wav"), lambda enc: [
             'job 0 (audio) options hold "extra.wav" where an option name belongs: ffmpeg takes '
             "it as an output file of its own"]),
    Case("nameSuffix without an extension", clean_with(l7="-final"), lambda enc: [
        'job 0 (audio) nameSuffix "-final" has no extension and its options name no format '
        "(-f): ffmpeg cannot tell what to write"]),
    Case("files that look meant as settings files but are never read", None, lambda enc: [
        '"Redavuva" looks like a settings file, but its name does not match Redavuva*.txt: '
        "neither plug-in reads it",
        '"Rerevuri2.txt" looks like a settings file',
        '"redavuva-h264.ini" looks like a settings file',
        "no settings file"],
        files=("Rerevuri2.txt", "Redavuva", "redavuva-h264.ini", "Redavuva.log", "Rerevuri2.log",
               "Redavuva-demo.mp4")),
    # ffmpeg guesses the format from the text after the last dot, among its muxers' extensions.
    Case("a nameSuffix whose extension names no format", clean_with(l14=".video"), lambda enc: [
        'job 2 (video) output "clip.video" ends in ".video", which is no extension that ffmpeg '
        "knows a format by, and its options name no format (-f): ffmpeg cannot tell what to "
        "write"]),
    Case("a -f that the options give their second output only",
         clean_with(l12=" -c:v ffv1 -f matroska second.mkv -c:v ffv1", l14=".video"), lambda enc: [
             'job 2 (video) options hold "second.mkv" where an option name belongs',
             'job 2 (video) output "clip.video" ends in ".video", which is no extension']),
    Case("an output named like a folder beside it", cs.clean_settings, lambda enc: [
        'job 2 (video)\'s output "clip.mkv" is a folder in the output folder: ffmpeg cannot write '
        "it, and the export stops at job 2"], folders=("clip.mkv",)),
    Case("an output name with a character that Windows does not take", clean_with(l14="?.mkv"),
         lambda enc: ['job 2 (video)\'s output "clip?.mkv" holds "?", which Windows does not take '
                      "in a file name: ffmpeg cannot write it, and the export stops at job 2"]),
    # Wine takes the colon into the name; Windows does not.
    Case("an output name with a colon", clean_with(l14=" 12:30.mkv"), lambda enc: [
        'value line 12 (job 2 (video) nameSuffix) " 12:30.mkv" begins or ends with a blank',
        'job 2 (video)\'s output "clip 12:30.mkv" holds ":", which Windows takes for the start of '
        'a stream\'s name: on an NTFS drive the output goes into a hidden stream of the file '
        '"clip 12", elsewhere ffmpeg cannot write it and the export stops at job 2']),
    Case("two jobs writing one file", clean_with(l15=" -c:v ffv1 -s 640x360", l17=".MKV"),
         lambda enc: ['job 3 (video) writes "clip.MKV", the same file as job 2 (video): the export '
                      "overwrites job 2's output with it"]),
    Case("options that forbid overwriting", clean_with(l12=" -c:v ffv1 -n"), lambda enc: [
        "job 2 (video) options hold -n, and the plug-in's command line begins with -y: ffmpeg "
        "takes neither then (\"both -y and -n supplied\"), and the export stops at job 2"]),
    # ffmpeg stops reading at a limit of the output, and the plug-in cannot send the rest.
    Case("a thumbnail of one frame", clean_with(l12=" -c:v png -frames:v 1", l14=".png"),
         lambda enc: ['job 2 (video) options hold "-frames:v 1": ffmpeg stops reading the stream '
                      "there, and an export that goes on past it stops at job 2, since the "
                      "plug-in cannot send the rest"]),
    Case("a length limit", clean_with(l5=" -c:a flac -t 10"), lambda enc: [
        'job 0 (audio) options hold "-t 10": ffmpeg stops reading the stream there']),
    # Files that the options read, which ffmpeg must open.
    Case("an overlay picture that the output folder lacks",
         clean_with(l12=" -i logo.png -filter_complex overlay -c:v ffv1"), lambda enc: [
             "job 2 (video) options: -i (argument 15) reads logo.png, which the output folder does "
             "not hold: ffmpeg cannot open it, and the export stops at job 2"]),
    # A relative name that is more than a file name is looked for elsewhere than in the folder.
    Case("an overlay picture one folder up that is not there",
         clean_with(l12=" -i ..\\logo.png -filter_complex overlay -c:v ffv1"), lambda enc: [
             "job 2 (video) options: -i (argument 15) reads ..\\logo.png, found from the output "
             f"folder as {parent_of(enc)}logo.png, which is not there: ffmpeg cannot open it, and "
             "the export stops at job 2"]),
    Case("a filter's file that is not there",
         clean_with(l12=" -c:v ffv1 -vf lut3d=C\\\\:/No/a.cube"), lambda enc: [
             "job 2 (video) options: the filter lut3d in -vf (argument 17) reads C:/No/a.cube, "
             "which is not there: ffmpeg cannot open it, and the export stops at job 2"]),
    Case("an output name longer than Windows takes", clean_with(l14="_" + "x" * 250 + ".mkv"),
         lambda enc: [f"job 2 (video)'s output {parent_of(enc)}export folder\\clip_{'x' * 250}.mkv "
                      f"is {len(parent_of(enc)) + len('export folder') + 260} characters long, and "
                      "Windows opens files of at most 259 characters with names of at most 255: "
                      "ffmpeg cannot write it, and the export stops at job 2"]),
    Case("a nameSuffix into the sub-folder without subfolderFlag", clean_with(l14="\\x.mkv"),
         lambda enc: ['job 2 (video) writes "clip\\x.mkv" into the folder ']),
    Case("a nameSuffix with a blank at its end", clean_with(l14=".mkv "), lambda enc: [
        'value line 12 (job 2 (video) nameSuffix) ".mkv " begins or ends with a blank, which '
        "belongs to the output's name",
        'job 2 (video) output "clip.mkv " ends in ".mkv ", which is no extension that ffmpeg '
        "knows a format by"]),
    Case("a namePrefix that climbs out of the folder", clean_with(l6="..\\"), lambda enc: [
        "job 0 (audio) writes its output outside the output folder, as "]),
    # ffmpeg takes "file:" off a name, and sends a name with another known scheme over the network.
    Case("a namePrefix that is a file: URL climbing out of the folder", clean_with(l6="file:..\\"),
         lambda enc: ["job 0 (audio) writes its output outside the output folder, as "
                      f"{parent_of(enc)}clip.flac (the export writes it there)"]),
    Case("a namePrefix that is a network URL", clean_with(l6="udp://127.0.0.1:1234/"),
         lambda enc: ["job 0 (audio) options: the job's output (argument 14) sends to "
                      "udp://127.0.0.1:1234/clip.flac over the network; the export sends it "
                      "there"]),
    Case("a namePrefix naming a folder that does not exist", clean_with(l6="NoSuchSub\\"),
         lambda enc: ['job 0 (audio) writes "NoSuchSub\\clip.flac" into the folder ']),
    Case("an absolute namePrefix naming a folder that does not exist",
         clean_with(l13="C:\\No Such Folder\\"),
         lambda enc: ['job 2 (video) writes "C:\\No Such Folder\\clip.mkv" into the folder '
                      "C:\\No Such Folder\\, which does not exist: ffmpeg cannot write it, and "
                      "the export stops at job 2",
                      "job 2 (video) writes its output outside the output folder"]),
    Case("a file saved as UTF-16 with its byte-order mark", utf16(with_mark=True), lambda enc: [
        "the file is saved as Unicode (UTF-16 little-endian, with its byte-order mark): the "
        "plug-in reads 8-bit text and stops at the first zero byte, so it reads 1 value line of "
        "nonsense; save the file as ANSI text (in Notepad: File, Save As, Encoding: ANSI)",
        "encoderDir does not end with a backslash"]),
    Case("a file saved as UTF-16 without a byte-order mark", utf16(with_mark=False), lambda enc: [
        "the file is saved as Unicode (UTF-16 little-endian, without a byte-order mark): the "
        "plug-in reads 8-bit text and stops at the first zero byte, so it reads 0 value lines"]),
    Case("a folder named like a settings file", None, lambda enc: [
        '"Redavuva-a.txt" is a folder named like a settings file, and the plug-in takes the first '
        "name that matches Redavuva*.txt: it cannot read a folder, so an export here reads no "
        "settings"], folders=("Redavuva-a.txt",)),
    Case("a look-alike beside the settings file", cs.clean_settings, lambda enc: [
        '"Rerevuri2.txt" looks like a settings file, but its name does not match Redavuva*.txt'],
        files=("Rerevuri2.txt",)),
]


def write_case(folder, case, enc):
    if case.settings is not None:
        wp.write_settings(folder, case.settings(enc), encoding=case.encoding)
    for name in case.folders:
        os.mkdir(os.path.join(folder, name))
    for name in case.files:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"\r\n".join(line.encode() for line in cs.clean_settings(enc)))


@pytest.mark.parametrize("case", CASES, ids=[c.label for c in CASES])
def test_each_mistake_gives_its_warning_and_no_other(export_dir, encoder, case):
    write_case(export_dir, case, encoder)
    report = cs.run_check([wp.wine_path(export_dir)])
    assert report.exit_code == 1, report.explain()
    expected = case.warnings(encoder)
    for beginning in expected:
        matches = [w for w in report.warnings if w.startswith(beginning)]
        assert len(matches) == 1, f"{beginning!r}\n{report.explain()}"
    assert len(report.warnings) == len(expected), report.explain()


CLEAN_VARIANTS = [
    ("a nameSuffix without an extension where the options name the format",
     clean_with(l5=" -c:a flac -f flac", l7="-final"), ()),
    ("an options value with a quoted value holding blanks",
     clean_with(l12=' -c:v ffv1 -metadata title="a b.mkv"'), ()),
    ("a name with a dash", clean_with(l7="-final.flac"), ()),
    ("an extension in capitals", clean_with(l14=".MKV"), ()),
    ("an overlay picture beside the settings file",
     clean_with(l12=" -i logo.png -filter_complex overlay -c:v ffv1"), ("logo.png",)),
    # Limits of an input, and of streams that the job has not.
    ("limits that leave the stream alone",
     clean_with(l5=" -c:a flac -frames:v 1",
                l12=" -t 1 -i logo.png -filter_complex overlay -c:v ffv1"),
     ("logo.png",)),
    # The first pass writes the file that the second reads.
    ("a stabilisation in two passes", clean_with(l12=" -vf vidstabdetect -f null", l14=".x",
                                                 l15=" -vf vidstabtransform -c:v ffv1",
                                                 l17=".mkv"), ()),
    ("the outputs and logs of earlier exports beside it", cs.clean_settings,
     ("Redavuva.log", "Rerevuri2.log", "clip.mkv", "Redavuva-demo.mp4", "Redavuva.txt.bak")),
]


@pytest.mark.parametrize("label,settings,files", CLEAN_VARIANTS, ids=[c[0] for c in CLEAN_VARIANTS])
def test_correct_files_give_no_warning(export_dir, encoder, label, settings, files):
    wp.write_settings(export_dir, settings(encoder))
    for name in files:
        open(os.path.join(export_dir, name), "wb").close()
    report = cs.run_check([wp.wine_path(export_dir)])
    assert (report.exit_code, report.warnings) == (0, []), report.explain()


def test_a_name_ending_in_txt_txt_matches_and_is_read(export_dir, encoder):
    wp.write_settings(export_dir, cs.clean_settings(encoder), name="Redavuva.txt.txt")
    report = cs.run_check([wp.wine_path(export_dir)])
    assert (report.exit_code, report.warnings) == (0, []), report.explain()
    assert report.line_with('settings file: "Redavuva.txt.txt"')


@pytest.mark.parametrize("preset", PRESETS)
def test_a_shipped_preset_with_its_folders_filled_in_gives_no_warning(scratch, export_dir, preset):
    tools = ps.install_tools(scratch)
    wp.install_preset(preset, export_dir, tools)
    report = cs.run_check([wp.wine_path(export_dir)])
    assert (report.exit_code, report.warnings) == (0, []), report.explain()
    assert report.line_with(f'settings file: "{preset}"')


# Which of two matching files is read is the file system's choice: the plug-in's own export shows
# it, and the check must name the same one and warn about the other.
def test_a_second_matching_file_is_named_as_ignored(export_dir, encoder):
    other = cs.clean_settings(encoder)
    other[7] = ".wav"
    wp.write_settings(export_dir, cs.clean_settings(encoder), name="Redavuva.txt")
    wp.write_settings(export_dir, other, name="Redavuva old.txt")
    before = set(os.listdir(export_dir))
    e2e.run_export(export_dir, "clip.avi", ["--flags", "2"])
    logged = e2e.log_lines(export_dir)[0]
    for made in set(os.listdir(export_dir)) - before:
        os.remove(os.path.join(export_dir, made))
    read, ignored = (("Redavuva.txt", "Redavuva old.txt") if logged.endswith('"out-clip.flac"')
                     else ("Redavuva old.txt", "Redavuva.txt"))
    assert re.search(r'"out-clip\.(flac|wav)"$', logged), logged

    report = cs.run_check([wp.wine_path(export_dir), "--audio-only"])
    assert report.exit_code == 1, report.explain()
    assert report.line_with(f'settings file: "{read}"'), report.explain()
    assert report.warnings == [
        f'"{ignored}" also matches Redavuva*.txt and is ignored: only "{read}" is read']
    assert report.command_lines()[0] == logged


# A flood of one mistake is one warning with its count: what is left are the warnings about the
# 18 values the plug-in reads, each at most once.
FLOODS = [
    ("one line of 5 MB", b"v" * (5 << 20), "CutRead"),
    ("2 MB of lone CRs", b"\r" * (2 << 20), None),
]


@pytest.mark.parametrize("label,data,kind", FLOODS, ids=[f[0] for f in FLOODS])
def test_a_flood_of_one_mistake_is_one_warning_with_its_count(export_dir, label, data, kind):
    with open(os.path.join(export_dir, wp.SETTINGS_NAME), "wb") as f:
        f.write(data)
    report = cs.run_check([wp.wine_path(export_dir)])
    assert report.exit_code == 1, report.explain()
    assert len(report.warnings) <= wp.SLOT_COUNT, report.explain()
    if kind == "CutRead":
        cut = [w for w in report.warnings if w.startswith("file line 1 is 5242880 bytes long")]
        assert len(cut) == 1 and cut[0].endswith(" more like it)"), report.explain()
        more = int(re.search(r"\(and (\d+) more like it\)", cut[0])[1])
        assert more == (5 << 20) // 511 - 1
        lines = (5 << 20) // 511 + 1
        assert f"the settings file has {lines} value lines: only the first 18 are read, and the " \
               f"other {lines - 18} value lines, from inside file line 1 on, are ignored" \
               in report.warnings, report.explain()
    assert len(report.raw) < 64 << 10


def folder_of_length(parent, length):
    """A new folder under parent whose Windows path is length characters long."""
    folder = os.path.join(parent, "long")
    while len(wp.wine_path(folder)) < length:
        folder = os.path.join(folder, "x" * min(200, length - len(wp.wine_path(folder)) - 1))
    os.makedirs(folder)
    assert len(wp.wine_path(folder)) == length
    return folder


# Windows takes relative names of at most 259 characters with the current folder, and the plug-in
# names its settings file relative to the output folder: in a long folder its search, or the open
# of a long name that the search found, fails. Wine takes longer ones, so an export under Wine
# cannot show it; the words must give the lengths.
LONG_FOLDERS = [
    # the folder's length, the settings file's name, the warnings
    (245, "Redavuva.txt", []),
    (250, "Redavuva.txt", [
        '"Redavuva.txt" matches Redavuva*.txt, but the plug-in\'s search here names 264 '
        "characters, more than the 259 that Windows takes: neither plug-in reads it",
        "no settings file that the plug-in finds: its search here names 264 characters, more "
        "than the 259 that Windows takes, so an export into this folder starts nothing, writes "
        "nothing and still reports success, whatever settings file it holds; use a shorter "
        "folder"]),
    (240, "Redavuva-h264-aac-mp4.txt", [
        'the settings file "Redavuva-h264-aac-mp4.txt" cannot be opened: its full path is 266 '
        "characters, more than the 259 that Windows opens, so every slot is empty and no job "
        "runs"]),
]


@pytest.mark.parametrize("length,name,warnings", LONG_FOLDERS,
                         ids=[f"{c[0]} {c[1]}" for c in LONG_FOLDERS])
def test_in_a_long_folder_the_words_give_the_length_windows_refuses(scratch, encoder, length, name,
                                                                    warnings):
    folder = folder_of_length(scratch, length)
    wp.write_settings(folder, cs.clean_settings(encoder), name=name)
    report = cs.run_check([wp.wine_path(folder)])
    assert (report.exit_code, report.warnings) == (1 if warnings else 0, warnings), report.explain()
