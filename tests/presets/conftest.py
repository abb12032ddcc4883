import os
import re
import shutil
import sys

import pytest

# The export helpers are shared with the end-to-end tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import e2e_support as e2e  # noqa: E402


@pytest.fixture
def scratch(request):
    """A fresh folder build/winNN/test-scratch/presets/<test>/."""
    name = re.sub(r"[^A-Za-z0-9_.-]+", "_", request.node.name)
    folder = os.path.join(e2e.BUILD_DIR, "test-scratch", "presets", name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder
