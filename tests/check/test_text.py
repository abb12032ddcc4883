"""Text as the plug-in sees it: values decoded in the ANSI code page, bytes that are no text there
shown as <XX>, names that the code page cannot hold; and the report's own bytes when redirected.
Each case runs under the locale that gives its code page (1252 Western, 932 Japanese, 65001
UTF-8)."""

import os

import pytest

import check_support as cs
import e2e_support as e2e
import wine_plugins as wp

SHIFT_JIS_TABLE = b"\x95\x5c"  # 表, whose second byte is a backslash


def slot_line(report, meaning):
    line = report.line_with(f"  {meaning}  ")
    assert line is not None, report.explain()
    return line


SHOWN = [
    # locale, the value's bytes (job 0's nameSuffix), how the report shows it
    (cs.WESTERN, b".vid\xe9o.flac", '".vidéo.flac"'),
    (cs.WESTERN, b".vid\xc3\xa9o.flac", '".vidÃ©o.flac"'),
    (cs.WESTERN, b".a\x81b.flac", '".a<81>b.flac"'),
    (cs.WESTERN, b".a\tb.flac", '".a<09>b.flac"'),
    (cs.JAPANESE, b"." + SHIFT_JIS_TABLE + b".flac", '".表.flac"'),
    (cs.JAPANESE, b".\x95.flac", '".<95>.flac"'),
    (cs.UTF8, b".vid\xc3\xa9o.flac", '".vidéo.flac"'),
    (cs.UTF8, b".\xe4\xb8\xad\xf0\x9f\x8e\xac.flac", '".中🎬.flac"'),
    (cs.UTF8, b".vid\xe9o.flac", '".vid<E9>o.flac"'),
]


@pytest.mark.parametrize("locale,value,shown", SHOWN, ids=[c[2] for c in SHOWN])
def test_values_are_shown_as_the_plugin_reads_them(export_dir, encoder, locale, value, shown):
    settings = cs.clean_settings(encoder)
    settings[7] = value
    wp.write_settings(export_dir, settings)
    report = cs.run_check([wp.wine_path(export_dir)], locale=locale)
    assert slot_line(report, "job 0 (audio) nameSuffix").endswith("  " + shown)


def test_shift_jis_text_is_not_taken_for_utf8_nor_its_trail_byte_for_a_backslash(export_dir,
                                                                                  encoder):
    settings = cs.clean_settings(encoder)
    settings[1] = encoder.encode() + SHIFT_JIS_TABLE  # ends with 表, not with a backslash
    settings[7] = "." + "表" + ".flac"
    wp.write_settings(export_dir, settings, encoding="cp932")
    report = cs.run_check([wp.wine_path(export_dir)], locale=cs.JAPANESE)
    assert len(report.warnings) == 2, report.explain()
    assert report.warnings[0].startswith("encoderDir does not end with a backslash")
    assert report.warnings[1].startswith(
        f'the encoder "{encoder}表ffmpeg.exe" does not exist where encoderDir points')


FOLDERS = [
    # locale, folder name, the warning's beginning (None: usable)
    (cs.WESTERN, "Vidéos", None),
    (cs.WESTERN, "中", "the plug-in cannot use this folder"),
    (cs.JAPANESE, "表", None),
    (cs.UTF8, "中 Vidéos", None),
]


@pytest.mark.parametrize("locale,name,warning", FOLDERS, ids=[c[1] for c in FOLDERS])
def test_a_folder_name_is_usable_when_the_code_page_holds_it(export_dir, encoder, locale, name,
                                                             warning):
    folder = os.path.join(export_dir, name)
    os.makedirs(folder)
    encoding = {cs.JAPANESE: "cp932", cs.UTF8: "utf-8"}.get(locale, "cp1252")
    wp.write_settings(folder, cs.clean_settings(encoder), encoding=encoding)
    report = cs.run_check([wp.wine_path(folder)], locale=locale)
    if warning is None:
        assert (report.exit_code, report.warnings) == (0, []), report.explain()
        assert report.line_with(f'output folder: "{wp.wine_path(folder)}\\"'), report.explain()
    else:
        assert report.exit_code == 1, report.explain()
        assert any(w.startswith(warning) for w in report.warnings), report.explain()
        assert report.command_lines() == {}


# Under code page 932 each あ takes two bytes: a folder of 240 characters takes more bytes than
# MAX_PATH, and the check must still read the settings file in it, as the export does.
def test_a_folder_of_more_bytes_than_max_path_is_read_as_the_export_reads_it(export_dir, encoder,
                                                                            monkeypatch):
    folder = export_dir
    while len(wp.wine_path(folder)) < 240:
        # At most 80 of them a folder: Linux takes names of 255 bytes, and あ is 3 in UTF-8.
        folder = os.path.join(folder, "あ" * min(80, 240 - len(wp.wine_path(folder)) - 1))
    os.makedirs(folder)
    assert len(wp.wine_path(folder)) == 240
    wp.write_settings(folder, cs.clean_settings(encoder), encoding="cp932")
    report = cs.run_check([wp.wine_path(folder)], locale=cs.JAPANESE)
    assert (report.exit_code, report.warnings) == (0, []), report.explain()
    assert report.line_with(f'settings file: "Redavuva.txt" in {wp.wine_path(folder)}\\'), \
        report.explain()
    monkeypatch.setenv("LC_ALL", cs.JAPANESE)
    e2e.run_export(folder, "clip.avi", ["--flags", "2"])
    assert e2e.log_lines(folder)[0] == report.command_lines()[0]


def test_redirected_output_is_utf8_with_cr_lf_line_ends(export_dir, encoder):
    settings = cs.clean_settings(encoder)
    settings[7] = b".vid\xe9o.flac"
    wp.write_settings(export_dir, settings)
    report = cs.run_check([wp.wine_path(export_dir)])
    assert '".vidéo.flac"'.encode("utf-8") in report.raw
    assert report.raw.count(b"\n") == report.raw.count(b"\r\n") > 20
