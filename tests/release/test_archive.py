"""The release archive as scripts/release makes it from both generations' builds: its entries'
order, dates and permissions, SHA256SUMS as sha256sum -c reads it, the texts for Notepad, the
README's list of the files, and the version resource of every program and DLL in it."""

import io
import os
import re
import subprocess
import time
import zipfile

import pefile
import pytest

import e2e_support as e2e
import release_archive as ra
import wine_plugins as wp

BUILD_ROOT = os.path.dirname(e2e.BUILD.dir)
# A commit's date, 2026-12-19 00:29:17 UTC; an odd second, which a zip date cannot hold.
EPOCH = 1797640157
VERSION = ra.version()
PROGRAMS = [(bits, os.path.basename(path)) for bits in wp.BITS for path in ra.shipped_programs(bits)]
VFT_APP, VFT_DLL = 1, 2
RT_MANIFEST = 24
UTF8_BOM = ra.UTF8_BOM
# One archive for every case: one CTest test.
pytestmark = pytest.mark.run_as_one_test


@pytest.fixture(scope="module")
def made():
    folder = e2e.fresh_folder("release", "archive")
    release_version, path, digest = ra.make(BUILD_ROOT, folder, EPOCH)
    assert release_version == VERSION
    assert os.path.basename(path) == f"export-plugins-{VERSION}.zip"
    return path, digest


@pytest.fixture(scope="module")
def entries(made):
    with zipfile.ZipFile(made[0]) as archive:
        return {info.filename: archive.read(info) for info in archive.infolist()}


def test_entries_in_name_order_dated_from_the_epoch_alike(made):
    with zipfile.ZipFile(made[0]) as archive:
        infos = archive.infolist()
        assert archive.testzip() is None
        assert archive.comment == b""
    names = [info.filename for info in infos]
    assert names == sorted(names)
    # Zip dates count two-second steps in local time; the archive takes UTC.
    year, month, day, hour, minute, second = time.gmtime(EPOCH)[:6]
    wanted = (year, month, day, hour, minute, second - second % 2)
    for info in infos:
        assert (info.date_time, info.create_system, info.external_attr >> 16, info.extra,
                info.compress_type) == (wanted, 3, 0o100644, b"", zipfile.ZIP_DEFLATED), \
            info.filename


def test_the_published_checksum_is_the_archives(made):
    path, digest = made
    with open(path + ".sha256", encoding="ascii") as f:
        assert f.read() == f"{digest}  {os.path.basename(path)}\n"
    checked = subprocess.run(["sha256sum", "-c", "--strict", os.path.basename(path) + ".sha256"],
                             cwd=os.path.dirname(path), capture_output=True, text=True)
    assert checked.returncode == 0, checked.stdout + checked.stderr


def unpack(entries, folder):
    for name, data in entries.items():
        target = os.path.join(folder, *name.split("/"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)


def sha256sum_check(folder):
    return subprocess.run(["sha256sum", "-c", "--strict", ra.SUMS_NAME], cwd=folder,
                          capture_output=True, text=True)


def test_sha256sums_lists_every_other_file_and_sha256sum_checks_them(entries, scratch):
    sums = entries[ra.SUMS_NAME].decode("ascii")
    listed = [line.split("  ", 1)[1] for line in sums.splitlines()]
    assert listed == sorted(set(entries) - {ra.SUMS_NAME})
    assert re.fullmatch(r"([0-9a-f]{64}  [!-~]+\n)+", sums), "sha256sum's own format, LF ends"
    unpack(entries, scratch)
    checked = sha256sum_check(scratch)
    assert checked.returncode == 0, checked.stdout + checked.stderr
    assert checked.stdout.splitlines() == [f"{name}: OK" for name in listed]

    # And a changed file is found.
    with open(os.path.join(scratch, "presets", "join-video-audio.cmd"), "ab") as f:
        f.write(b"\r\n")
    checked = sha256sum_check(scratch)
    assert checked.returncode != 0
    assert "presets/join-video-audio.cmd: FAILED" in checked.stdout


@pytest.mark.parametrize("name", ["README.txt", "CHANGELOG.txt", "presets/README.md"])
def test_texts_for_notepad_have_cr_lf_line_ends_and_a_byte_order_mark_beyond_ascii(entries, name):
    text = entries[name]
    assert text.endswith(b"\r\n")
    assert text.count(b"\n") == text.count(b"\r\n") == text.count(b"\r")
    # An older Notepad reads UTF-8 without the mark as ANSI ("VidÃ©os").
    body = text.removeprefix(UTF8_BOM)
    assert text.startswith(UTF8_BOM) == (not body.isascii()), name
    assert UTF8_BOM not in body
    body.decode("utf-8")


# (the text as written, the text for Notepad)
NOTEPAD_CASES = [
    (b"plain\nASCII\n", b"plain\r\nASCII\r\n"),
    (b"Vid\xc3\xa9os\r\nmixed\nends\r\n", UTF8_BOM + b"Vid\xc3\xa9os\r\nmixed\r\nends\r\n"),
    # Saved with the mark already: one mark, not two.
    (UTF8_BOM + b"Vid\xc3\xa9os\n", UTF8_BOM + b"Vid\xc3\xa9os\r\n"),
    (UTF8_BOM + b"ASCII\n", b"ASCII\r\n"),
]


@pytest.mark.parametrize("written, shown", NOTEPAD_CASES)
def test_text_for_notepad(written, shown):
    assert ra.notepad_text(written) == shown


def test_readme_names_the_version_and_every_file(entries):
    readme = entries["README.txt"].decode("utf-8")
    assert f"Version {VERSION}\r\n" in readme
    assert "@VERSION@" not in readme
    listing = readme.split("What is in this archive", 1)[1].split("\r\n\r\n", 1)[0]
    listed = re.findall(r"^  (\S+)", listing, re.M)
    shipped = sorted({name.split("/")[0] + ("\\" if "/" in name else "") for name in entries})
    assert sorted(listed) == shipped


def test_readme_checks_the_download_by_the_archives_own_name(made, entries):
    readme = entries["README.txt"].decode("utf-8-sig")
    named = re.findall(r"^  (?:certutil -hashfile|Get-FileHash) (\S+)", readme, re.M)
    assert len(named) == 2 and set(named) == {os.path.basename(made[0])}, named


def test_changelog_has_the_version_as_its_newest_entry(entries):
    versions = re.findall(r"^## (\S+)", entries["CHANGELOG.txt"].decode("utf-8"), re.M)
    assert versions and versions[0] == VERSION, versions


def version_info(data):
    """(the fixed file information, {name: value} of its one string table, its translations)."""
    pe = pefile.PE(data=data, fast_load=True)
    pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    assert getattr(pe, "VS_FIXEDFILEINFO", None), "no version resource"
    tables, translations = [], []
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            tables += info.StringTable
        elif info.Key == b"VarFileInfo":
            translations += [var.entry[b"Translation"] for var in info.Var]
    assert len(tables) == 1
    strings = {key.decode(): value.decode() for key, value in tables[0].entries.items()}
    return pe.VS_FIXEDFILEINFO[0], tables[0].LangID.decode(), strings, translations


@pytest.mark.parametrize("bits, name", PROGRAMS, ids=[name for _, name in PROGRAMS])
def test_program_carries_its_version_resource(entries, bits, name):
    fixed, table, strings, translations = version_info(entries[name])
    major, minor, patch = (int(n) for n in VERSION.split("."))
    assert (fixed.FileVersionMS, fixed.FileVersionLS) == (major << 16 | minor, patch << 16)
    assert (fixed.ProductVersionMS, fixed.ProductVersionLS) == (major << 16 | minor, patch << 16)
    assert fixed.FileType == (VFT_DLL if name.endswith(".dll") else VFT_APP)
    assert (table, translations) == ("040904b0", ["0x0409 0x04b0"])
    plugin = wp.generation(bits).name
    description = strings.pop("FileDescription")
    assert description.startswith(plugin + " "), description
    assert strings.pop("LegalCopyright").startswith("Copyright (C) ")
    assert strings == {
        "FileVersion": f"{VERSION}.0",
        "ProductVersion": VERSION,
        "ProductName": plugin,
        "OriginalFilename": name,
        "InternalName": os.path.splitext(name)[0],
    }


def build_details(data):
    """The link times a PE file holds (file header, export, resource and debug directories) and
    whether this checkout's folder or the build's is written in it (as bytes or UTF-16)."""
    pe = pefile.PE(data=data)
    times = {"file header": pe.FILE_HEADER.TimeDateStamp}
    if hasattr(pe, "DIRECTORY_ENTRY_EXPORT"):
        times["exports"] = pe.DIRECTORY_ENTRY_EXPORT.struct.TimeDateStamp
    if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        times["resources"] = pe.DIRECTORY_ENTRY_RESOURCE.struct.TimeDateStamp
    for i, debug in enumerate(getattr(pe, "DIRECTORY_ENTRY_DEBUG", [])):
        times[f"debug {i}"] = debug.struct.TimeDateStamp
    folders = {os.path.realpath(wp.ROOT), os.path.realpath(BUILD_ROOT), wp.ROOT, BUILD_ROOT}
    paths = sorted(folder for folder in folders
                   if folder.encode() in data or folder.encode("utf-16-le") in data)
    return times, paths


@pytest.mark.parametrize("bits, name", PROGRAMS, ids=[name for _, name in PROGRAMS])
def test_program_holds_no_link_time_and_no_build_folder(entries, bits, name):
    times, paths = build_details(entries[name])
    assert times == dict.fromkeys(times, 0)
    assert paths == []


@pytest.mark.parametrize("bits, name", [p for p in PROGRAMS if p[1].endswith(".exe")],
                         ids=[name for _, name in PROGRAMS if name.endswith(".exe")])
def test_program_runs_with_the_users_rights_unvirtualised(entries, bits, name):
    # Without a manifest a 32-bit program's writes into a protected folder (Program Files) are
    # quietly moved to the user's VirtualStore, so init or set would save where no export looks.
    pe = pefile.PE(data=entries[name], fast_load=True)
    pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    manifests = [language.data.struct
                 for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries if kind.id == RT_MANIFEST
                 for entry in kind.directory.entries if entry.id == 1
                 for language in entry.directory.entries]
    assert len(manifests) == 1, "no application manifest"
    text = pe.get_data(manifests[0].OffsetToData, manifests[0].Size).decode()
    assert re.search(r'<requestedExecutionLevel level="asInvoker"', text), text
    # The program's own assembly, where the manifest names one, has the program's version.
    own = re.findall(r'<assemblyIdentity type="win32" name="ExportPlugins\.[^"]*" version="([^"]*)"',
                     text)
    assert own == ([f"{VERSION}.0"] if "-settings" in name else []), text
