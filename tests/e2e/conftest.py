import pytest

import e2e_support as e2e


@pytest.fixture
def scratch(request):
    """A fresh folder build/winNN/test-scratch/e2e/<test>/ for this test's export."""
    return e2e.fresh_folder("e2e", request.node.name)


@pytest.fixture
def encoder_dir():
    """The real ffmpeg.exe's folder as the settings file names it."""
    return e2e.real_ffmpeg_dir()
