import os

import pytest

import check_support as cs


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
