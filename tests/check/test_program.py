"""The check program is shipped to users on its own: it must need nothing but Windows."""

import os
import subprocess

import check_support as cs
import e2e_support as e2e

# Windows' own DLLs; a mingw runtime DLL (libgcc_s, libstdc++, libwinpthread) would not be there.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "shell32.dll", "advapi32.dll", "msvcrt.dll"}
FORMAT = {32: "pei-i386", 64: "pei-x86-64"}[e2e.GEN.bits]


def test_the_program_imports_only_windows_dlls():
    done = subprocess.run([os.environ["TEST_OBJDUMP"], "-p", cs.CHECK], capture_output=True,
                          text=True)
    assert done.returncode == 0, done.stderr
    assert f"file format {FORMAT}" in done.stdout
    imports = {line.split("DLL Name:")[1].strip().lower() for line in done.stdout.splitlines()
               if "DLL Name:" in line}
    assert imports and imports <= SYSTEM_DLLS, imports
    assert os.path.basename(cs.CHECK) == cs.PROGRAM_NAME
