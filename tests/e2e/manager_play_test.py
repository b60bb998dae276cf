#!/usr/bin/python3
"""The real quendalor and tolvern on an X display: a fresh data folder, the first
run's name entry, a shipped patience played and given up through the engine's
menu, "Zurück", and the statistics file with one loss. Then the manager's ends
from outside: a display that is missing, SIGTERM or SIGHUP on the list page and
in the name entry, the same while an engine runs (passed on to the engine, which
saves), and its window destroyed by another client.

Arguments: STAGE_DIR BINARY_DIR. Works on a copy of the stage. Exit code 77
skips the test when there is no display to run on."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from x_support import RUNNING, SKIP, display_to_test_on, fail, mapped_windows, xdotool


class Stage:
    def __init__(self, source, temp):
        from Xlib import display
        self.display = display.Display()
        self.folder = os.path.join(temp, "stage")
        shutil.copytree(source, self.folder, symlinks=True)
        # A list of four, so that the places on the list page stay fixed however
        # large the shipped library grows.
        spiele = os.path.join(self.folder, "spiele")
        for name in os.listdir(spiele):
            if name.endswith(".xml") and name[:-4] not in ("freecell", "golf", "klondike", "spinne"):
                os.remove(os.path.join(spiele, name))
        self.reset_users()

    def reset_users(self):
        users = os.path.join(self.folder, "benutzer")
        shutil.rmtree(users, ignore_errors=True)
        os.makedirs(users)
        for leftover in ("datenpfad", "tolvern_calls"):
            path = os.path.join(self.folder, leftover)
            if os.path.exists(path):
                os.remove(path)

    def existing_user(self, name):
        os.makedirs(os.path.join(self.folder, "benutzer", name), exist_ok=True)
        with open(os.path.join(self.folder, "benutzer", "aktuellerBenutzer"), "wb") as f:
            f.write(name.encode() + b"\r\n")

    def start(self, env=None):
        process = subprocess.Popen([os.path.join(self.folder, "quendalor")], cwd="/", env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        RUNNING.append(process)
        return process

    def windows_of(self, accept):
        return mapped_windows(self.display, accept)

    def window(self, accept, what, seconds=30):
        deadline = time.time() + seconds
        while time.time() < deadline:
            found = self.windows_of(accept)
            if found:
                time.sleep(0.7)  # let the first drawing settle
                return found[0]
            time.sleep(0.05)
        fail("no window of %s within %d s" % (what, seconds))

    def pixel(self, window, x, y):
        from Xlib import X
        image = window.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        return data[0] | data[1] << 8 | data[2] << 16

    def wait_for_page(self, window, seconds=30):
        """Until the list page shows its first entry button's frame."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            try:
                if self.pixel(window, 10, 70) == 0xFFFFFF:
                    return
            except Exception:
                pass
            time.sleep(0.05)
        fail("no list page within %d s" % seconds)

    def wait_until_gone(self, accept, what, seconds=30):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if not self.windows_of(accept):
                return
            time.sleep(0.1)
        fail("the window of %s is still open after %d s" % (what, seconds))

    def focus(self, window, x=400, y=300):
        xdotool("mousemove", "--window", window.id, x, y)
        time.sleep(0.2)
        xdotool("windowfocus", window.id)
        time.sleep(0.2)

    def click(self, window, x, y):
        xdotool("mousemove", "--window", window.id, x, y)
        time.sleep(0.2)
        xdotool("mousedown", 1)
        time.sleep(0.15)
        xdotool("mouseup", 1)


def ends_within(process, seconds):
    try:
        process.wait(timeout=seconds)
        return True
    except subprocess.TimeoutExpired:
        return False


def play_and_give_up(stage):
    manager = stage.start()
    window = stage.window(lambda pid: pid == manager.pid, "quendalor")
    stage.focus(window)
    xdotool("type", "--delay", "50", "e2e_spieler")
    xdotool("key", "Return")
    stage.wait_for_page(window)
    # The shipped library sorts freecell, golf, klondike, spinne: Klondike heads the second column.
    stage.click(window, 385, 82)
    engine = stage.window(lambda pid: pid != manager.pid, "tolvern")
    width, height = engine.get_geometry().width, engine.get_geometry().height
    stage.focus(engine, width // 2, height // 2)
    xdotool("key", "Escape")
    time.sleep(0.5)
    stage.click(engine, width - 140 + 70, height - 128 + 7)  # the menu's first row, "Spielabruch"
    stage.wait_until_gone(lambda pid: pid != manager.pid, "tolvern")
    # The game is recorded before the closing dialog shows.
    statistics = os.path.join(stage.folder, "benutzer", "e2e_spieler", "klondike.stat")
    deadline = time.time() + 30
    while True:
        with open(statistics, "rb") as f:
            first_line = f.read().split(b"\r\n")[0].split(b",")
        if len(first_line) == 35 and first_line[:2] == [b"0", b"1"]:
            break
        if time.time() > deadline:
            fail("statistics after one lost game: %r" % first_line)
        time.sleep(0.1)
    stage.focus(window)
    xdotool("key", "Escape")  # the closing dialog's "Zurück"
    xdotool("key", "Escape")  # the list page: the end
    if not ends_within(manager, 5) or manager.returncode != 0:
        fail("the manager did not end with 0 after Esc")
    if not os.path.exists(os.path.join(stage.folder, "benutzer", "e2e_spieler", "inaktiv")):
        fail("no hidden list in the new user's folder")


def no_display(stage):
    if os.path.exists("/dev/dri"):
        return  # a console with a graphics device is a display of its own
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    manager = stage.start(env)
    if not ends_within(manager, 10):
        fail("without a display the manager did not end")
    err = manager.stderr.read()
    if manager.returncode != 1 or not err.strip():
        fail("without a display: status %r, standard error %r" % (manager.returncode, err))


def signal_on_list_page(stage, number):
    stage.reset_users()
    stage.existing_user("signal")
    manager = stage.start()
    window = stage.window(lambda pid: pid == manager.pid, "quendalor")
    stage.wait_for_page(window)
    manager.send_signal(number)
    if not ends_within(manager, 1.0):
        fail("signal %d on the list page: still running after a second" % number)


def signal_in_name_entry(stage):
    stage.reset_users()
    manager = stage.start()
    stage.window(lambda pid: pid == manager.pid, "quendalor")
    manager.send_signal(signal.SIGHUP)
    if not ends_within(manager, 1.0):
        fail("SIGHUP in the name entry: still running after a second")


def signal_while_engine_runs(stage, number):
    """The manager passes the signal on: the engine saves, the manager patches the
    saved game's clock, writes its hidden list and ends with 0."""
    stage.reset_users()
    stage.existing_user("signal")
    manager = stage.start()
    window = stage.window(lambda pid: pid == manager.pid, "quendalor")
    stage.wait_for_page(window)
    stage.click(window, 385, 82)
    stage.window(lambda pid: pid != manager.pid, "tolvern")
    time.sleep(1.5)  # a second of playing time for the save's clock
    manager.send_signal(number)
    if not ends_within(manager, 10.0) or manager.returncode != 0:
        fail("signal %d while the engine runs: manager status %r" % (number, manager.returncode))
    stage.wait_until_gone(lambda pid: pid != manager.pid, "tolvern", 10)
    user = os.path.join(stage.folder, "benutzer", "signal")
    with open(os.path.join(user, "klondike.stat"), "rb") as f:
        if f.read().split(b",")[:2] != [b"0", b"0"]:
            fail("signal %d: a saved game was recorded" % number)
    with open(os.path.join(user, "klondike.sav"), "rb") as f:
        played = int.from_bytes(f.read(4), "little")
    if not 1 <= played < 600:
        fail("signal %d: the saved game's clock is %d seconds" % (number, played))
    if not os.path.exists(os.path.join(user, "inaktiv")):
        fail("signal %d: no hidden list" % number)


def destroyed_window(stage):
    """Another client destroys the manager's window: no abort, the hidden list is written."""
    stage.reset_users()
    stage.existing_user("fenster")
    manager = stage.start()
    window = stage.window(lambda pid: pid == manager.pid, "quendalor")
    stage.wait_for_page(window)
    xdotool("windowclose", window.id)
    if not ends_within(manager, 1.0):
        fail("window destroyed: the manager still runs after a second")
    err = manager.stderr.read()
    if manager.returncode != 0:
        fail("window destroyed: status %r, standard error %r" % (manager.returncode, err[-300:]))
    if not os.path.exists(os.path.join(stage.folder, "benutzer", "fenster", "inaktiv")):
        fail("window destroyed: no hidden list")


def main():
    if len(sys.argv) < 3:
        fail("usage: manager_play_test.py STAGE_DIR BINARY_DIR")
    if not display_to_test_on():
        return SKIP
    for program in ("quendalor", "tolvern"):
        if not os.path.exists(os.path.join(sys.argv[1], program)):
            fail("no %s in the stage" % program)
    with tempfile.TemporaryDirectory(prefix="manager_play_") as temp:
        stage = Stage(sys.argv[1], temp)
        play_and_give_up(stage)
        no_display(stage)
        signal_on_list_page(stage, signal.SIGTERM)
        signal_on_list_page(stage, signal.SIGINT)
        signal_in_name_entry(stage)
        signal_while_engine_runs(stage, signal.SIGTERM)
        signal_while_engine_runs(stage, signal.SIGHUP)
        destroyed_window(stage)
    return 0


if __name__ == "__main__":
    sys.exit(main())
