#!/bin/sh
# Checks a built plug-in DLL as the host's loader sees it: its file format, its one export (by
# name and ordinal), the module name in its export directory, and that it imports only system DLLs
# (no mingw runtime DLL, nothing of the stand-in host).
# Usage: module_exports.sh OBJDUMP DLL FORMAT MODULE_NAME
set -u
objdump=$1 dll=$2 format=$3 module=$4

dump=$("$objdump" -p "$dll") || { echo "FAIL: $objdump -p $dll"; exit 1; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

actual_format=$(printf '%s\n' "$dump" | sed -n 's/.*file format //p' | head -n 1)
[ "$actual_format" = "$format" ] || fail "file format '$actual_format', expected '$format'"

exports=$(printf '%s\n' "$dump" | sed -n '/^The Export Tables/,/^The /p')
[ -n "$exports" ] || fail "no export directory"

name=$(printf '%s\n' "$exports" | awk '$1 == "Name" { print $3; exit }')
[ "$name" = "$module" ] || fail "export directory names the module '$name', expected '$module'"

base=$(printf '%s\n' "$exports" | awk '$1 == "Ordinal" && $2 == "Base" { print $3; exit }')

# One line per exported address: "[   0] +base[   1] 14b0 Export RVA".
addresses=$(printf '%s\n' "$exports" | grep -c '+base\[')
ordinals=$(printf '%s\n' "$exports" | sed -n 's/.*+base\[ *\([0-9]*\)\].*/\1/p' | tr '\n' ' ')
[ "$addresses" = 1 ] && [ "$ordinals" = "1 " ] ||
  fail "exported ordinals '$ordinals', expected exactly ordinal 1"

# One line per name: "[   0] GetOutputPluginTable", the number being the ordinal less the base.
names=$(printf '%s\n' "$exports" |
  sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p')
count=$(printf '%s\n' "$names" | grep -c .)
if [ "$count" != 1 ]; then
  fail "$count exported names, expected one: $(printf '%s' "$names" | tr '\n' ',')"
else
  set -- $names
  [ "$2" = GetOutputPluginTable ] || fail "exported name '$2', expected GetOutputPluginTable"
  [ -n "$base" ] && [ $((base + $1)) = 1 ] ||
    fail "GetOutputPluginTable has ordinal base $base + $1, expected ordinal 1"
fi

imports=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort | tr '\n' ' ')
case $imports in
  *hostsim*) fail "imports the stand-in host: $imports" ;;
esac
expected_imports=$(printf '%s\n' KERNEL32.dll USER32.dll msvcrt.dll | sort | tr '\n' ' ')
[ "$imports" = "$expected_imports" ] || fail "imports '$imports', expected '$expected_imports'"

[ "$failures" = 0 ] || exit 1
echo "PASS: $dll ($format, $module): GetOutputPluginTable @1, imports $imports"
