import os

import pytest

import e2e_support as e2e


@pytest.fixture
def scratch(request):
    """A fresh folder build/winNN/test-scratch/<test folder>/<test>/ for this test's files."""
    return e2e.fresh_folder(os.path.basename(request.node.path.parent), request.node.name)
