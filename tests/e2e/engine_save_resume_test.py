#!/usr/bin/python3
"""The real tolvern on an X display: its window size, saving through the menu
and through the quit question, and resuming the saved game at the next start.

Arguments: STAGE_DIR BINARY_DIR. Works on a copy of the stage so that the
stage's own benutzer folder is never touched. Exit code 77 skips the test when
there is no display to run on."""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

from x_support import RUNNING, SKIP, display_to_test_on, fail, mapped_windows

PLAYER = "e2e"
REVISION = 0x2002742C


def leading_number(text):
    """The number at the front of a text, as the engine reads it (0 without digits)."""
    match = re.match(r"\s*([+-]?\d+)", text)
    return int(match.group(1)) if match else 0


def table_size(description):
    """Columns and rows from the root's `fenster`, clamped as the engine does."""
    with open(description, "rb") as f:
        head = f.read(4096).decode("utf-8", "replace")
    match = re.search(r"<spiel\b[^>]*?\bfenster=['\"]([^'\"]*)['\"]", head, re.IGNORECASE)
    text = match.group(1) if match and match.group(1) else "60x40"
    width = leading_number(text)
    height = leading_number(text[text.index("x") + 1:] if "x" in text else text)
    name = re.search(r"<spiel\b[^>]*?\bname=['\"]([^'\"]*)['\"]", head, re.IGNORECASE)
    return min(max(width, 32), 120), min(max(height, 20), 60), name.group(1) if name else ""


def has_start_rules(description):
    with open(description, "rb") as f:
        return b"<beginn" in f.read()


def expected_unit(columns, rows, desktop_width, desktop_height):
    unit = 10  # the default card set 40standard; the player has no settings file
    fit = min(desktop_width // (columns + 5), desktop_height // (rows + 10))
    fit -= fit % 2
    if unit > fit:
        unit = min(max(fit, 10), 16)
    return unit


class Engine:
    """One run of tolvern and its window."""

    def __init__(self, test, seed):
        self.test = test
        self.process = subprocess.Popen(
            [os.path.join(test.stage, "tolvern"), test.patience, "-n", PLAYER, "-r", "1", "-z", str(seed)],
            cwd=test.stage, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        RUNNING.append(self)
        self.window = self.find_window()

    def find_window(self):
        deadline = time.time() + 30
        while time.time() < deadline:
            if self.process.poll() is not None:
                fail("tolvern ended before its window opened: %r" % (self.process.communicate(timeout=5),))
            found = mapped_windows(self.test.display, lambda pid: pid == self.process.pid)
            if found:
                time.sleep(1.0)  # let the first table drawing settle
                return found[0]
            time.sleep(0.1)
        fail("no window of tolvern within 30 s")

    def size(self):
        geometry = self.window.get_geometry()
        return geometry.width, geometry.height

    def title(self):
        display = self.test.display
        value = self.window.get_full_property(display.intern_atom("_NET_WM_NAME"), 0)
        if value is None:
            return self.window.get_wm_name()
        data = value.value
        return data.decode("utf-8") if isinstance(data, bytes) else str(data)

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=10)

    def move_to(self, x, y):
        self.xdotool("mousemove", "--window", self.window.id, x, y)
        time.sleep(0.3)

    def point_into_window(self):
        """The pointer into the window and the keyboard to it: without a window
        manager nobody else gives the window the focus."""
        self.move_to(self.test.width // 2, self.test.height // 2)
        self.xdotool("windowfocus", self.window.id)
        time.sleep(0.2)

    def click_at(self, x, y):
        self.move_to(x, y)
        self.xdotool("mousedown", 1)
        time.sleep(0.25)
        self.xdotool("mouseup", 1)

    def key(self, name):
        self.xdotool("key", name)

    def pixel(self, x, y):
        from Xlib import X
        return bytes(self.window.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data)[:3]

    def after_change_at(self, x, y, action):
        """Runs action and waits until the window's pixel at (x, y) changes: the
        menu or the question it opens is drawn. Bounded for hangs only."""
        before = self.pixel(x, y)
        action()
        deadline = time.time() + 30
        while self.pixel(x, y) == before:
            if time.time() > deadline:
                fail("nothing opened at %d, %d within 30 s" % (x, y))
            time.sleep(0.05)

    def close_request(self):
        from Xlib import X, protocol
        display = self.test.display
        event = protocol.event.ClientMessage(
            window=self.window, client_type=display.intern_atom("WM_PROTOCOLS"),
            data=(32, [display.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        self.window.send_event(event, event_mask=0)
        display.flush()

    def result(self):
        try:
            out, err = self.process.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            fail("tolvern did not end within 30 s")
        if not re.fullmatch(rb" \d+\r\n", out):
            fail("result line %r (stderr %r)" % (out, err[-500:]))
        return int(out)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.communicate(timeout=10)


class SaveResumeTest:
    def __init__(self, stage_source, temp):
        from Xlib import display
        self.display = display.Display()
        self.stage = os.path.join(temp, "stage")
        shutil.copytree(stage_source, self.stage, symlinks=True)
        users = os.path.join(self.stage, "benutzer")
        shutil.rmtree(users, ignore_errors=True)
        os.makedirs(os.path.join(users, PLAYER))
        data_path = os.path.join(self.stage, "datenpfad")
        if os.path.exists(data_path):
            os.remove(data_path)
        games = sorted(f for f in os.listdir(os.path.join(self.stage, "spiele")) if f.endswith(".xml"))
        # Start rules run again on every resume; without them a resumed game
        # saved at once must give the same file again.
        games = [f for f in games if not has_start_rules(os.path.join(self.stage, "spiele", f))]
        if not games:
            fail("no shipped description without start rules in the stage")
        self.patience = games[0][:-4]
        self.columns, self.rows, self.name = table_size(os.path.join(self.stage, "spiele", games[0]))
        root = self.display.screen().root.get_geometry()
        self.unit = expected_unit(self.columns, self.rows, root.width, root.height)
        self.width = (self.columns + 4) * self.unit
        self.height = (self.rows + 8) * self.unit
        self.save_file = os.path.join(users, PLAYER, self.patience + ".sav")

    def check_save_file(self):
        """The save file's header and its bytes."""
        if not os.path.exists(self.save_file):
            fail("no save file after saving")
        with open(self.save_file, "rb") as f:
            contents = f.read()
        head = contents[:80]
        if len(head) < 80:
            fail("save file shorter than its fixed prefix")
        word0, word1, _rule_set, columns, rows = struct.unpack("<iIiii", head[:20])
        if word0 != 0 or word1 != REVISION or (columns, rows) != (self.columns, self.rows):
            fail("save file header %r" % ((word0, hex(word1), columns, rows),))
        leftovers = [f for f in os.listdir(os.path.dirname(self.save_file)) if f != self.patience + ".sav"]
        if leftovers:
            fail("files besides the save file: %r" % leftovers)
        return contents

    def check_window(self, engine):
        if engine.size() != (self.width, self.height):
            fail("window %r, expected %r" % (engine.size(), (self.width, self.height)))
        if engine.title() != "quendalor - " + self.name:
            fail("window title %r" % engine.title())

    def menu_row(self, row):
        """The middle of a row of the game menu in the lower right corner."""
        left = self.width - 140
        top = self.height - 128
        return left + 70, top + 15 * (row - 1) + 7

    def quit_button(self, number):
        """The middle of a button of the quit question's message box."""
        lines = ["Die Patience wurde nicht gel\x94st.", "Wollen Sie das Spiel beenden?"]
        labels = ["Ende", "Speichern", "Abbruch"]
        sw, sh = self.width, self.height
        o = max(len(label) for label in labels)
        longest = min(max(len(line) for line in lines), sw // 8 - 2)
        w = max(sw % 2 + 8 * longest + 24, 24 * o + 85)
        h = sh % 2 + 20 * len(lines) + 84
        y = sh // 2 - 10 * len(lines) - 35
        x = (sw - w) // 2 - 4
        bx = [w // 2 - 12 * o - 32, w // 2 - 4 * o - 7, w // 2 + 4 * o + 18][number - 1]
        return x + bx + (8 * o + 10) // 2, y + h - 46 + 12

    def run(self):
        # A new game, saved through Esc and the menu row "speichern/Ende".
        first = Engine(self, 11)
        self.check_window(first)
        if os.path.exists(self.save_file):
            fail("save file before saving")
        first.point_into_window()
        first.after_change_at(*self.menu_row(3), lambda: first.key("Escape"))
        first.click_at(*self.menu_row(3))
        line = first.result()
        if line >> 16 != 3:
            fail("menu save gave the result %d" % line)
        saved = self.check_save_file()

        # The next start resumes it and deletes the file; the close request and
        # "Speichern" save it again.
        second = Engine(self, 22)
        self.check_window(second)
        if os.path.exists(self.save_file):
            fail("save file still there after resuming")
        second.point_into_window()
        second.after_change_at(*self.quit_button(2), second.close_request)
        second.click_at(*self.quit_button(2))
        line = second.result()
        if line >> 16 != 3:
            fail("quit question save gave the result %d" % line)
        if self.check_save_file() != saved:
            fail("the resumed game (started with another seed) saved differently: not the saved game")

        # Resumed once more and ended with "Ende" (Enter): nothing is left to resume.
        third = Engine(self, 33)
        self.check_window(third)
        if os.path.exists(self.save_file):
            fail("save file still there after the second resume")
        third.point_into_window()
        third.after_change_at(*self.quit_button(1), third.close_request)
        third.key("Return")
        line = third.result()
        if line >> 16 != 2:
            fail("quit question end gave the result %d" % line)
        if os.path.exists(self.save_file):
            fail("a save file after ending without saving")
        return 0


def main():
    if len(sys.argv) < 3:
        fail("usage: engine_save_resume_test.py STAGE_DIR BINARY_DIR")
    if not display_to_test_on():
        return SKIP
    if not os.path.exists(os.path.join(sys.argv[1], "tolvern")):
        fail("no tolvern in the stage")
    with tempfile.TemporaryDirectory(prefix="engine_save_resume_") as temp:
        return SaveResumeTest(sys.argv[1], temp).run()


if __name__ == "__main__":
    sys.exit(main())
