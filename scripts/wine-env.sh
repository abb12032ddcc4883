# Sourced by the scripts: a Wine prefix of the project's own, silent, without Mono/Gecko prompts.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/build/wine}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# The first Wine process starts Wine's background services, which inherit its output; under a
# runner that waits for that output to close (CTest) they would hang it. Start them here, detached.
# True when a Wine server already serves this prefix (it works in a folder named after the
# prefix's device and inode).
wine_server_running() {
  [ -d "$WINEPREFIX" ] || return 1
  local want pid
  printf -v want 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")"
  for pid in $(pgrep -u "$(id -u)" wineserver); do
    [ "$(basename "$(readlink "/proc/$pid/cwd" 2>/dev/null)")" = "$want" ] && return 0
  done
  return 1
}

wine_start() {
  # A server that is already running belongs to someone else's run: leave it running at the end.
  wine_started_here=1
  wine_server_running && wine_started_here=0
  mkdir -p "$WINEPREFIX"
  wineserver -p </dev/null >/dev/null 2>&1 || true
  setarch "$(uname -m)" -R wine wineboot </dev/null >/dev/null 2>&1
}

wine_stop() {
  [ "${wine_started_here:-1}" = 1 ] || return 0
  wineserver -k </dev/null >/dev/null 2>&1 || true
}
