"""The settings window on a display of its own, driven as a person drives it: an Xvfb server, a
Wine desktop with the X11 driver on it (the prefix's own desktop keeps the null driver, which the
other tests use), and xdotool's keys and clicks.

Measured under Wine 8 (../shared/notes/platform.md and this module's own runs): keys reach the
window only once X has given the desktop's window the focus and the window has been clicked;
xdotool's own --sync waits poll every half second, so this module polls by itself.
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

import e2e_support as e2e
import wine_plugins as wp

SETTINGS = os.path.join(e2e.BUILD.dir, "settings", e2e.GEN.settings_file)
SCREEN = "1280x1024"
START_TIMEOUT_S = 60
POLL_S = 0.1
# Below this the window's caption ends, at 96 DPI.
CAPTION_PX = 26
# No label or button of the window has this letter.
UNUSED_ALT_CHORD = "alt+k"


def _tool(name):
    path = subprocess.run(["sh", "-c", f"command -v {name}"], capture_output=True,
                          text=True).stdout.strip()
    assert path, f"{name} is not installed: scripts/setup installs it"
    return path


class Display:
    """An Xvfb server on a free display number, ended when the test ends."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            [_tool("Xvfb"), "-displayfd", str(write_end), "-screen", "0", SCREEN + "x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        assert number, "Xvfb gave no display number"
        self.name = ":" + number

    def env(self, **more):
        return {**os.environ, "DISPLAY": self.name, **more}

    def xdotool(self, *args):
        done = subprocess.run([_tool("xdotool"), *args], env=self.env(), capture_output=True,
                              text=True, timeout=30)
        return done.stdout.strip()

    def stop(self):
        self.server.kill()
        self.server.wait()


def use_window(display, folder, desktop, env, steps, done, reset, attempts=3, timeout=30):
    """Starts the window for folder, lets steps(window) press its keys, and waits until done()
    holds; then the window is closed with Esc. On a busy machine Wine's X11 driver now and then
    drops keys (the window has never shown it), so an attempt whose outcome does not come is ended
    and, after reset(), made again from a fresh window; every attempt's picture of the screen is
    kept for the failure's message."""
    pictures = []
    for attempt in range(attempts):
        # A desktop of its own each time, so that nothing of an attempt before is found again.
        window = Window(display, folder, f"{desktop}{attempt}", env)
        try:
            steps(window)
            if window.done_within(done, timeout):
                window.keys("Escape")
                assert window.wait_closed() == 0, window.log()
                return
            pictures.append(window.snapshot())
            print(f"attempt {attempt + 1}: the keys had no effect ({pictures[-1]})", file=sys.stderr)
        finally:
            window.end()
        reset()
    raise AssertionError(f"the keys had no effect in {attempts} attempts: {pictures}")


class Window:
    """The settings window in a Wine desktop of its own on the display, with its X windows."""

    pictures = 0

    def __init__(self, display, folder, desktop, env):
        self.display = display
        self.desktop_name = desktop
        self.output = tempfile.TemporaryFile()
        # Through scripts/wine-run, as every Windows program of the tests; explorer makes the
        # desktop with the X11 driver and runs the program in it.
        self.process = subprocess.Popen(
            [wp.WINE_RUN, "explorer", f"/desktop={desktop},{SCREEN},x11", SETTINGS,
             wp.wine_path(folder)],
            env=display.env(**env), stdin=subprocess.DEVNULL, stdout=self.output,
            stderr=subprocess.STDOUT, start_new_session=True)
        self.desktop = self._poll(lambda: display.xdotool("search", "--name",
                                                          f"^{desktop} - Wine desktop$"))
        self.window = self._poll(lambda: display.xdotool("search", "--class",
                                                         e2e.GEN.settings_file))
        self.focus()

    def _poll(self, find):
        deadline = time.monotonic() + START_TIMEOUT_S
        while time.monotonic() < deadline:
            found = find().split()
            if found:
                return found[0]
            assert self.process.poll() is None, f"the window ended: {self.log()}"
            time.sleep(POLL_S)
        raise AssertionError(f"no window after {START_TIMEOUT_S} s: {self.log()}")

    def log(self):
        self.output.seek(0)
        return self.output.read().decode(errors="replace")

    def focus(self):
        """X's focus on the desktop, then a click on the window's own background at its top left,
        which Wine takes as the user's activation. (A click on the caption would start moving the
        window, and that swallows the next key.)"""
        self.display.xdotool("windowfocus", "--sync", self.desktop)
        x, y = self.origin()
        self.display.xdotool("mousemove", str(x + 3), str(y + CAPTION_PX + 4), "click", "1")
        time.sleep(0.5)
        self.display.xdotool("windowfocus", "--sync", self.desktop)
        # The first Alt chord after that is lost on the way through Wine's X11 driver (3 runs of 3,
        # whatever the letter; the later ones arrive), and so, now and then, a second one sent too
        # soon after the click: chords that no control of the window takes go first.
        for _ in range(3):
            self.keys(UNUSED_ALT_CHORD)
            time.sleep(0.3)

    def origin(self):
        geometry = self.display.xdotool("getwindowgeometry", "--shell", self.window)
        values = dict(line.split("=", 1) for line in geometry.splitlines())
        return int(values["X"]), int(values["Y"])

    def keys(self, *keys):
        """Key presses as xdotool names them: alt+t, ctrl+s, Tab."""
        for key in keys:
            self.display.xdotool("key", "--delay", "60", key)
            time.sleep(0.15)

    def type(self, text):
        self.display.xdotool("type", "--delay", "40", text)
        time.sleep(0.2)

    def wait_for(self, holds, what, timeout=30):
        deadline = time.monotonic() + timeout
        while not holds():
            if time.monotonic() >= deadline:
                raise AssertionError(f"{what} did not happen ({self.snapshot()}): {self.log()}")
            assert self.process.poll() is None, f"the window ended: {self.log()}"
            time.sleep(POLL_S)

    def snapshot(self):
        """The display as it is, in a PNG beside the test's files, for a failure's message."""
        Window.pictures += 1
        path = os.path.join(e2e.BUILD.dir, "test-scratch",
                            f"display-{self.desktop_name}-{Window.pictures}.png")
        subprocess.run([_tool("import"), "-window", "root", path], env=self.display.env(),
                       capture_output=True, timeout=30)
        return path

    def done_within(self, holds, timeout):
        """True once holds() does, False after timeout seconds."""
        deadline = time.monotonic() + timeout
        while not holds():
            if time.monotonic() >= deadline or self.process.poll() is not None:
                return False
            time.sleep(POLL_S)
        return True

    def wait_closed(self, timeout=30):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the window did not close") from None

    def end(self):
        """Ends what this window started, Wine's processes of its desktop included: they are of
        its own process group."""
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        self.output.close()
