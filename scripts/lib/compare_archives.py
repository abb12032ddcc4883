"""Names what differs between two release archives, for scripts/reproducible: entries that one
lacks, entries whose bytes or zip fields differ, and in a program or DLL the header fields and
sections that differ.

    compare_archives.py FIRST.zip SECOND.zip
"""

import sys
import zipfile

import pefile

ZIP_FIELDS = ("date_time", "create_system", "create_version", "external_attr", "extra",
              "compress_type", "flag_bits")


def pe_differences(first, second):
    a, b = pefile.PE(data=first, fast_load=True), pefile.PE(data=second, fast_load=True)
    lines = []
    for header in ("FILE_HEADER", "OPTIONAL_HEADER"):
        x, y = getattr(a, header).dump_dict(), getattr(b, header).dump_dict()
        lines += [f"{header}.{field}: {x[field]['Value']} / {y[field]['Value']}"
                  for field in x if field != "Structure" and x[field] != y.get(field)]
    sections = {s.Name.rstrip(b"\0").decode(): s.get_data() for s in b.sections}
    for s in a.sections:
        name = s.Name.rstrip(b"\0").decode()
        other = sections.get(name)
        if other is None:
            lines.append(f"section {name}: only in the first")
        elif s.get_data() != other:
            at = next((i for i, (x, y) in enumerate(zip(s.get_data(), other)) if x != y),
                      min(len(other), s.SizeOfRawData))
            lines.append(f"section {name}: differs from byte {at:#x} of the section on")
    return lines


def main():
    first, second = (zipfile.ZipFile(path) for path in sys.argv[1:3])
    a = {info.filename: info for info in first.infolist()}
    b = {info.filename: info for info in second.infolist()}
    if list(a) != list(b):
        print(f"entries: {list(a)}\n     vs: {list(b)}")
    for name in sorted(a.keys() & b.keys()):
        fields = [f"{field} {getattr(a[name], field)!r} / {getattr(b[name], field)!r}"
                  for field in ZIP_FIELDS if getattr(a[name], field) != getattr(b[name], field)]
        x, y = first.read(name), second.read(name)
        if x != y:
            fields.append(f"content ({len(x)} / {len(y)} bytes)")
            if name.lower().endswith((".dll", ".exe")):
                fields += pe_differences(x, y)
        for line in fields:
            print(f"{name}: {line}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
