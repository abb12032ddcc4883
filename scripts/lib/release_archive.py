"""The release archive, export-plugins-<version>.zip: each generation's plug-in and programs, the
presets, the users' README.txt and CHANGELOG.txt, and SHA256SUMS over all of them.

Its bytes depend only on the files that go in and on SOURCE_DATE_EPOCH (scripts/release sets it to
the commit's date): entries in name order, each dated SOURCE_DATE_EPOCH in UTC, with the same
permissions and no extra fields, so that the same commit gives the same archive in any folder.

    release_archive.py BUILD_ROOT OUT_DIR
writes OUT_DIR/export-plugins-<version>.zip and beside it export-plugins-<version>.zip.sha256, then
prints the version, the archive's path and its SHA-256, one a line; on standard error it warns
when the archive is not the commit's (tree_warnings).
"""

import hashlib
import os
import re
import subprocess
import sys
import time
import zipfile

import wine_plugins as wp

VERSION_HEADER = os.path.join(wp.ROOT, "engine", "version.h")
README = os.path.join(wp.ROOT, "release", "README.txt")
CHANGELOG = os.path.join(wp.ROOT, "CHANGELOG.md")
SUMS_NAME = "SHA256SUMS"
UTF8_BOM = b"\xef\xbb\xbf"
# Zip dates start in 1980.
EARLIEST_ZIP_TIME = 315532800


def version():
    """PLUGIN_VERSION of engine/version.h, the one place of the version."""
    with open(VERSION_HEADER, encoding="utf-8") as f:
        found = re.findall(r'^#define PLUGIN_VERSION "(\d+\.\d+\.\d+)"$', f.read(), re.M)
    if len(found) != 1:
        raise wp.Failure(f"{VERSION_HEADER}: one PLUGIN_VERSION \"MAJOR.MINOR.PATCH\" expected")
    return found[0]


def shipped_programs(bits):
    """Each generation's files in the archive, as paths in its build tree (build/win32,
    build/win64); each carries a version resource (add_version_resource in CMake)."""
    gen = wp.generation(bits)
    return [f"{gen.host_dir}/{gen.plugin_file}", f"check/{gen.check_file}",
            f"settings/{gen.settings_file}"]


def notepad_text(data):
    """Text for Notepad: every line ended with CR LF, whatever the checkout has, and a UTF-8
    byte-order mark when it holds more than ASCII, since an older Notepad reads UTF-8 without one
    as ANSI."""
    data = data.removeprefix(UTF8_BOM).replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    return data if data.isascii() else UTF8_BOM + data


def shipped_presets():
    """The names of the files of presets/ that the archive ships: every file but the dot-files,
    which are for the repository only (and an editor's swap files)."""
    return [name for name in sorted(os.listdir(wp.PRESETS_DIR))
            if os.path.isfile(os.path.join(wp.PRESETS_DIR, name)) and not name.startswith(".")]


def _read(path):
    with open(path, "rb") as f:
        return f.read()


def contents(build_root, release_version):
    """{archive name: bytes} of every file but SHA256SUMS. Names use forward slashes, as zip
    entries and sha256sum do."""
    files = {}
    for bits in wp.BITS:
        for relative in shipped_programs(bits):
            path = os.path.join(build_root, f"win{bits}", relative)
            if not os.path.isfile(path):
                raise wp.Failure(f"{path} is not built: scripts/build builds it")
            files[os.path.basename(relative)] = _read(path)
    # The settings files and the script byte for byte; the folder's README.md is for reading.
    for name in shipped_presets():
        data = _read(os.path.join(wp.PRESETS_DIR, name))
        files[f"presets/{name}"] = notepad_text(data) if name.endswith(".md") else data
    files["README.txt"] = notepad_text(
        _read(README).replace(b"@VERSION@", release_version.encode()))
    files["CHANGELOG.txt"] = notepad_text(_read(CHANGELOG))
    return files


def checksums(files):
    """SHA256SUMS as sha256sum writes it: lowercase digest, two blanks, the name; LF line ends,
    which sha256sum -c and every other reader of this format take, and Notepad shows."""
    return "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n"
                   for name, data in sorted(files.items())).encode("ascii")


def _git(root, *args):
    """git's output in root, or None where there is no git or no repository (a packager's source
    tree)."""
    try:
        done = subprocess.run(["git", "-C", root, *args], capture_output=True)
    except OSError:
        return None
    return done.stdout if done.returncode == 0 else None


def tree_warnings():
    """Why the archive of this tree is not its commit's: uncommitted changes to tracked files, and
    files in presets/ that git does not track, which the archive ships (and whose settings files
    the check programs were built with)."""
    changed = _git(wp.ROOT, "status", "--porcelain", "--untracked-files=no", "--", ".")
    if changed is None:
        return []
    warnings = []
    if changed:
        warnings.append("the tree has uncommitted changes: this archive is not the commit's")
    shipped = {f"presets/{name}" for name in shipped_presets()}
    untracked = os.fsdecode(_git(wp.ROOT, "ls-files", "--others", "-z", "--", "presets") or b"")
    extra = sorted(set(untracked.split("\0")) & shipped)
    if extra:
        warnings.append("this archive ships files in presets/ that git does not track: "
                        + ", ".join(extra))
    return warnings


def source_date_epoch():
    value = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not value.isdigit():
        raise wp.Failure("SOURCE_DATE_EPOCH (seconds since 1970, the commit's date) is not set: "
                         "scripts/release sets it")
    return int(value)


def write_zip(path, files, epoch):
    """The archive of files, in name order, every entry dated epoch (UTC) and readable by all."""
    date_time = time.gmtime(max(epoch, EARLIEST_ZIP_TIME))[:6]
    partial = path + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for name in sorted(files):
            entry = zipfile.ZipInfo(name, date_time)
            entry.create_system = 3  # Unix, so that the permissions below are read
            entry.external_attr = 0o100644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(entry, files[name], compresslevel=9)
    os.replace(partial, path)


def make(build_root, out_dir, epoch):
    """Writes the archive and its .sha256 beside it; returns (version, path, digest)."""
    release_version = version()
    files = contents(build_root, release_version)
    files[SUMS_NAME] = checksums(files)
    os.makedirs(out_dir, exist_ok=True)
    name = f"export-plugins-{release_version}.zip"
    path = os.path.join(out_dir, name)
    write_zip(path, files, epoch)
    digest = hashlib.sha256(_read(path)).hexdigest()
    with open(path + ".sha256", "w", encoding="ascii", newline="\n") as f:
        f.write(f"{digest}  {name}\n")
    return release_version, path, digest


def main():
    build_root, out_dir = sys.argv[1:3]
    # Whether or not SOURCE_DATE_EPOCH was given: a packager's date does not make the tree the
    # commit's.
    for warning in tree_warnings():
        print(f"release: {warning}", file=sys.stderr)
    try:
        release_version, path, digest = make(build_root, out_dir, source_date_epoch())
    except wp.Failure as e:
        print(f"release: {e}", file=sys.stderr)
        return 1
    print(release_version)
    print(path)
    print(digest)
    return 0


if __name__ == "__main__":
    sys.exit(main())
