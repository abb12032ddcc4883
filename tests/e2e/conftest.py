import os
import re
import shutil

import pytest

import e2e_support as e2e


@pytest.fixture
def scratch(request):
    """A fresh folder build/winNN/test-scratch/e2e/<test>/ for this test's export."""
    name = re.sub(r"[^A-Za-z0-9_.-]+", "_", request.node.name)
    folder = os.path.join(e2e.BUILD_DIR, "test-scratch", "e2e", name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


@pytest.fixture
def encoder_dir():
    """The real ffmpeg.exe's folder as the settings file names it."""
    return e2e.real_ffmpeg_dir()
