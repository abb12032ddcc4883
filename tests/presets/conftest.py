import os
import sys

import pytest

# The export helpers are shared with the end-to-end tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import e2e_support as e2e  # noqa: E402


@pytest.fixture
def scratch(request):
    """A fresh folder build/winNN/test-scratch/presets/<test>/ for this test's export."""
    return e2e.fresh_folder("presets", request.node.name)
