"""add_version_resource on two test programs: with MANIFEST the manifest goes in as the program's
own (resource 1 of type 24), beside the version resource, and Windows follows it: the program with
it gets the common controls' version 6, the same program without it the system's. A description
keeps its quotes and backslashes."""

import os

import pefile
import pytest

import e2e_support as e2e
import wine_plugins as wp

BUILD_ROOT = os.path.dirname(e2e.BUILD.dir)
MANIFEST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "common_controls.manifest")
RT_MANIFEST = 24
CASES = [(bits, kind) for bits in wp.BITS for kind in ("manifest", "plain")]


def resources(path):
    """{(type, id): bytes} of a PE file's resources."""
    pe = pefile.PE(path)
    found = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for entry in kind.directory.entries:
            for language in entry.directory.entries:
                where = language.data.struct
                found[(kind.id, entry.id)] = pe.get_data(where.OffsetToData, where.Size)
    return found


def description(path):
    pe = pefile.PE(path)
    [strings] = [info.StringTable[0].entries for info in pe.FileInfo[0]
                 if info.Key == b"StringFileInfo"]
    return strings[b"FileDescription"].decode()


@pytest.mark.parametrize("bits, kind", CASES, ids=[f"win{b}-{k}" for b, k in CASES])
def test_version_resource_with_and_without_a_manifest(bits, kind):
    program = os.path.join(BUILD_ROOT, f"win{bits}", "tests", "release",
                           f"controls_path_{kind}.exe")
    found = resources(program)
    assert (pefile.RESOURCE_TYPE["RT_VERSION"], 1) in found
    if kind == "manifest":
        with open(MANIFEST, "rb") as f:
            assert found[(RT_MANIFEST, 1)] == f.read()
    else:
        assert not [key for key in found if key[0] == RT_MANIFEST]
        assert description(program) == \
            'Test program without a manifest, "quoted" in C:\\Tools\\'

    ran = wp.run_wine([program])
    assert ran.code == 0, ran.output()
    loaded = ran.out.decode().strip().lower()
    assert loaded.endswith("\\comctl32.dll"), loaded
    assert ("\\winsxs\\" in loaded) == (kind == "manifest"), loaded
