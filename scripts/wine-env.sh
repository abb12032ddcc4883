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
  wine_windows
}

# Windows without a display: the prefix's desktop uses Wine's null display driver, on which the
# settings window's tests make, paint and drive windows in-process (a test that needs a real display
# starts a desktop of its own with the X11 driver on its own Xvfb). Wine's own fonts are copied into
# the prefix, where Debian's Wine does not look by itself, and Japanese names get a Japanese font.
# The desktop takes its driver when it starts, so a prefix that lacked the setting is started anew,
# unless its server is someone else's.
wine_windows() {
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  if [ -d /usr/share/wine/fonts ] && [ -d "$fonts" ]; then
    cp -n /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true
  fi
  grep -q '^"Graphics"="null"' "$WINEPREFIX/user.reg" 2>/dev/null && return 0
  local key
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
  for key in "MS UI Gothic" "MS Gothic" "MS PGothic"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$key" /d "VL PGothic" /f \
      </dev/null >/dev/null 2>&1
  done
  [ "$wine_started_here" = 1 ] || return 0
  wineserver -k </dev/null >/dev/null 2>&1 || true
  wineserver -w </dev/null >/dev/null 2>&1 || true
  wineserver -p </dev/null >/dev/null 2>&1 || true
  setarch "$(uname -m)" -R wine wineboot </dev/null >/dev/null 2>&1
}

wine_stop() {
  [ "${wine_started_here:-1}" = 1 ] || return 0
  wineserver -k </dev/null >/dev/null 2>&1 || true
}
