import pytest

import e2e_support as e2e


@pytest.fixture
def encoder_dir():
    """The real ffmpeg.exe's folder as the settings file names it."""
    return e2e.BUILD.real_ffmpeg()
