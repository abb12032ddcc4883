"""The settings-file rule as wine_plugins reads it, against the engine's own reading: each file is
written byte for byte, then read by the module and by the check program, which fills the slots with
the engine's line reader and places each read in the file's lines. The two must agree on every
slot's value and file line, on the reads that began inside a line, and on the count of value
lines."""

import os
import re

import pytest

import check_support as cs
import wine_plugins as wp

LONG = b"v" * 600

CASES = {
    "comment marks only as the first byte, empty values kept":
        b"# note\r\n: note\r\nA\r\n\r\n #blank first\r\n \r\n:x\r\n\r\nB\r\n",
    "LF, lone CR and CR LF line ends": b"a\nb\rc\r\nd\n\re\r\r\nf\n",
    "no line end after the last value": b"a\r\nb\r\nlast",
    "a value longer than one read": b"enc\r\n" + LONG + b"\r\nafter\r\n",
    "a comment longer than one read, its rest a value": b"#" + LONG + b"\r\nafter\r\n",
    "the rest of a long value beginning with a comment mark":
        b"v" * 511 + b"#rest\r\nafter\r\n",
    "a read that splits a CR LF": b"v" * 510 + b"\r\nafter\r\n",
    "a read that ends at the line end": b"v" * 511 + b"\r\nafter\r\n",
    "a NUL byte ends the file": b"a\r\nb\x00c\r\nd\r\n",
    "a NUL byte first in a line": b"a\r\n\x00b\r\nc\r\n",
    "more than 18 value lines": b"".join(b"value %d\r\n" % i for i in range(1, 23)),
    "a byte-order mark before a comment": b"\xef\xbb\xbf# note\r\nx\r\n",
    "comments only": b"# a\r\n: b\r\n",
    "an empty file": b"",
}

# A slot's line in the report: "  <value line>  <file line or ->  <meaning>  <value>".
SLOT_LINE = re.compile(r"  +(\d+)  +(\d+|-)  (.{24})  (.*)")
# The value as shown: quoted, with its length when long, and where it came from.
SHOWN = re.compile(r'"(.*)"(?: \((\d+) bytes\))?(?:  \(the rest of file line (\d+)\))?'
                   r'(  \(not in the file\))?')


def engine_reading(report):
    """(file line, value, rest) of each slot, and the count of value lines, from the report."""
    slots = []
    for line in report.lines:
        slot = SLOT_LINE.fullmatch(line)
        if not slot:
            continue
        shown = SHOWN.fullmatch(slot[4])
        assert shown, line
        if shown[4]:
            slots.append(None)
            continue
        value = shown[1].encode("cp1252")
        assert shown[2] is None or int(shown[2]) == len(value), line
        slots.append((int(slot[2]), value, shown[3] is not None))
    assert len(slots) == wp.SLOT_COUNT, report.explain()
    counts = [int(m[1]) for w in report.warnings
              if (m := re.match(r"the settings file has (\d+) value lines?\b", w))]
    return slots, counts[0] if counts else wp.SLOT_COUNT


@pytest.mark.parametrize("data", CASES.values(), ids=CASES)
def test_values_are_read_as_the_engine_reads_them(scratch, data):
    with open(os.path.join(scratch, wp.SETTINGS_NAME), "wb") as f:
        f.write(data)
    slots, count = engine_reading(cs.run_check([wp.wine_path(scratch)]))

    values = wp.read_values(data)
    assert len(values) == count
    assert slots == [(v.file_line, v.value, v.rest) for v in values[:wp.SLOT_COUNT]] + \
        [None] * (wp.SLOT_COUNT - len(values))
