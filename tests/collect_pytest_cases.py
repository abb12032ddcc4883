"""Writes a CTest file with one test per pytest case of a folder, so that a new test function or
a new parametrised case (a new preset) runs without being listed anywhere. A module marked
run_as_one_test is one test: its cases share one module-scoped fixture. Cases marked
resource_lock(NAME) get CTest's RESOURCE_LOCK NAME, so that no two of them run at once; cases
marked run_alone get RUN_SERIAL, so that CTest runs nothing else beside them.

Run at build time by add_pytest_cases() in tests/CMakeLists.txt, with the tests' environment set,
since collection imports the test modules.
    collect_pytest_cases.py FOLDER PREFIX OUT TIMEOUT ENVIRONMENT
ENVIRONMENT is the CTest ENVIRONMENT property of every test (NAME=VALUE;NAME=VALUE).
"""

import contextlib
import io
import sys

import pytest


class Collector:
    def __init__(self):
        self.node_ids = []
        self.locks = {}
        self.alone = set()

    def pytest_collection_modifyitems(self, items):
        for item in items:
            # The file's own path: node ids are relative to a root that pytest chooses.
            node_id = str(item.path)
            if not item.get_closest_marker("run_as_one_test"):
                node_id += "::" + item.nodeid.split("::", 1)[1]
            if node_id not in self.node_ids:
                self.node_ids.append(node_id)
            lock = item.get_closest_marker("resource_lock")
            if lock:
                self.locks[node_id] = lock.args[0]
            if item.get_closest_marker("run_alone"):
                self.alone.add(node_id)


def bracket(text):
    """A CMake bracket argument, which holds any text as it stands."""
    equals = "="
    while f"]{equals}]" in text:
        equals += "="
    return f"[{equals}[{text}]{equals}]"


def main():
    folder, prefix, out, timeout, environment = sys.argv[1:6]
    collector = Collector()
    listing = io.StringIO()
    with contextlib.redirect_stdout(listing):
        code = pytest.main(["--collect-only", "-q", "-p", "no:cacheprovider", folder],
                           plugins=[collector])
    if code != 0 or not collector.node_ids:
        print(listing.getvalue(), file=sys.stderr)
        print(f"collect_pytest_cases: pytest found no cases in {folder} (exit {code})",
              file=sys.stderr)
        return 1
    lines = []
    for node_id in collector.node_ids:
        # ".../test_try.py::test_x[case]" is named "<prefix>.try.test_x[case]", a whole module
        # ".../test_conversion.py" "<prefix>.conversion".
        path, _, case = node_id.partition("::")
        module = path.rsplit("/", 1)[-1].removesuffix(".py").removeprefix("test_")
        name = f"{prefix}.{module}.{case}" if case else f"{prefix}.{module}"
        lines.append(f"add_test({bracket(name)} /usr/bin/python3 -m pytest -q -p no:cacheprovider "
                     f"{bracket(node_id)})")
        lock = collector.locks.get(node_id)
        lines.append(f"set_tests_properties({bracket(name)} PROPERTIES TIMEOUT {timeout} "
                     f"ENVIRONMENT {bracket(environment)}"
                     + (f" RESOURCE_LOCK {bracket(lock)}" if lock else "")
                     + (" RUN_SERIAL TRUE" if node_id in collector.alone else "") + ")")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
