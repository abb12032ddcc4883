"""The settings window as users get it: a Windows GUI program that needs only Windows' own DLLs,
with its manifest (visual styles, per-monitor DPI), and --screenshot, which draws the window into a
PNG without a display."""

import os
import struct
import subprocess
import zlib

import pefile
import pytest

import display_support as ds
import e2e_support as e2e
import wine_plugins as wp

# Windows' own DLLs; a mingw runtime DLL (libgcc_s, libstdc++, libwinpthread) would not be there.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "shell32.dll",
               "ole32.dll", "advapi32.dll", "uxtheme.dll", "msvcrt.dll"}
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2
RT_MANIFEST = 24


def test_a_gui_program_that_imports_only_windows_dlls_with_its_manifest():
    done = subprocess.run([os.environ["TEST_OBJDUMP"], "-p", ds.SETTINGS], capture_output=True,
                          text=True)
    assert done.returncode == 0, done.stderr
    imports = {line.split("DLL Name:")[1].strip().lower() for line in done.stdout.splitlines()
               if "DLL Name:" in line}
    assert imports and imports <= SYSTEM_DLLS, imports - SYSTEM_DLLS

    pe = pefile.PE(ds.SETTINGS, fast_load=True)
    assert pe.OPTIONAL_HEADER.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_GUI
    pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    manifests = [entry for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries if kind.id == RT_MANIFEST
                 for entry in kind.directory.entries]
    assert [entry.id for entry in manifests] == [1]
    data = manifests[0].directory.entries[0].data.struct
    manifest = pe.get_data(data.OffsetToData, data.Size).decode("utf-8")
    assert 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' in " ".join(manifest.split())
    assert ">PerMonitorV2, PerMonitor</dpiAwareness>" in manifest
    assert ">true/pm</dpiAware>" in manifest


def read_png(path):
    """(width, height, rows of RGB bytes) of an 8-bit RGB PNG, checked chunk by chunk."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, chunks = 8, {}
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        assert struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0] == \
            zlib.crc32(kind + body), kind
        chunks[kind] = chunks.get(kind, b"") + body
        at += 12 + length
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    assert (depth, colour) == (8, 2)
    raw = zlib.decompress(chunks[b"IDAT"])
    stride = 3 * width + 1
    assert len(raw) == stride * height
    assert all(raw[y * stride] == 0 for y in range(height))
    return width, height, [raw[y * stride + 1:(y + 1) * stride] for y in range(height)]


# Its window is shown active on the prefix's desktop, as the in-process tests' windows are.
@pytest.mark.resource_lock("desktop")
def test_a_screenshot_draws_the_whole_window_for_the_folder(scratch):
    e2e.write_settings(scratch, "C:\\missing\\", {2: ("-c:v ffv1", "", ".mkv")})
    picture = os.path.join(scratch, "window.png")
    ran = wp.run_wine([ds.SETTINGS, "--screenshot", wp.wine_path(picture), wp.wine_path(scratch)])
    assert ran.code == 0, ran.output()
    width, height, rows = read_png(picture)
    assert width >= 800 and height >= 550, (width, height)
    # ImageMagick reads it too.
    identified = subprocess.run(["identify", "-format", "%w %h", picture], capture_output=True,
                                text=True)
    assert identified.stdout == f"{width} {height}", identified.stderr
    # The controls are drawn, not only the window's background (as PrintWindow would under Wine):
    # most rows below the caption hold text or frames.
    body = rows[40:-10]
    assert sum(len(set(row[i:i + 3] for i in range(0, len(row), 3))) > 3 for row in body) > \
        len(body) // 2
    # Warnings are drawn in their own colour beside the fields (the window's kWarningColour).
    warning = bytes((150, 40, 0))
    assert any(warning in row for row in rows)
    # Nothing was written while it was drawn.
    assert sorted(os.listdir(scratch)) == [wp.SETTINGS_NAME, "window.png"]
