import os
import sys

import pytest

# The Wine and export helpers are shared with the end-to-end and preset tests.
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "e2e"))
sys.path.insert(0, os.path.join(here, "..", "presets"))

import check_support as cs  # noqa: E402
import e2e_support as e2e  # noqa: E402


@pytest.fixture
def scratch(request):
    """A fresh folder build/winNN/test-scratch/check/<test>/ for this test's files."""
    return e2e.fresh_folder("check", request.node.name)


@pytest.fixture
def export_dir(scratch):
    """The folder that is checked, inside the test's scratch folder."""
    folder = os.path.join(scratch, "export folder")
    os.makedirs(folder)
    return folder


@pytest.fixture
def encoder(scratch):
    """The Windows path, with its final backslash, of a folder holding an (empty) ffmpeg.exe: an
    encoder that is there, for checks that start nothing."""
    return cs.fake_encoder(scratch)
