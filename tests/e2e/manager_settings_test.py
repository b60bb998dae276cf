#!/usr/bin/python3
"""The real quendalor and tolvern on an X display: the table colour is changed on
the settings screen, a game is started, and the engine's table shows that colour.

Arguments: STAGE_DIR BINARY_DIR. Works on a copy of the stage. Exit code 77
skips the test when there is no display to run on."""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from manager_play_test import SKIP, Stage, display_to_test_on, ends_within, fail, xdotool  # noqa: E402


def wait_for_pixel(stage, window, x, y, colour, what, seconds=30):
    deadline = time.time() + seconds
    seen = None
    while time.time() < deadline:
        try:
            seen = stage.pixel(window, x, y)
            if seen == colour:
                return
        except Exception:
            pass
        time.sleep(0.05)
    fail("%s: pixel (%d, %d) is %r, not %06X" % (what, x, y, seen if seen is None else "%06X" % seen, colour))


def colour_reaches_the_table(stage):
    stage.existing_user("farbe")
    manager = stage.start()
    window = stage.window(lambda pid: pid == manager.pid, "quendalor")
    stage.wait_for_page(window)
    stage.click(window, 460, 560)  # "Einstellungen"
    wait_for_pixel(stage, window, 470, 90, 0xFFDD55, "the settings screen's colour box")
    stage.click(window, 160, 411)  # "Tischfarbe"
    time.sleep(0.3)
    xdotool("type", "--delay", "80", "336699")
    wait_for_pixel(stage, window, 470, 90, 0x336699, "the colour box after the entry")
    stage.click(window, 400, 515)  # "OK"
    stage.wait_for_page(window)
    with open(os.path.join(stage.folder, "benutzer", "farbe", "einstellung"), "rb") as f:
        lines = f.read().split(b"\r\n")
    if lines[4] != b"&h336699":
        fail("the settings file's colour line is %r" % lines[4])
    stage.click(window, 385, 82)  # Klondike
    engine = stage.window(lambda pid: pid != manager.pid, "tolvern")
    wait_for_pixel(stage, engine, 5, 100, 0x336699, "the engine's table")
    width, height = engine.get_geometry().width, engine.get_geometry().height
    stage.focus(engine, width // 2, height // 2)
    xdotool("key", "Escape")
    time.sleep(0.5)
    stage.click(engine, width - 140 + 70, height - 128 + 7)  # the menu's "Spielabbruch"
    stage.wait_until_gone(lambda pid: pid != manager.pid, "tolvern")
    time.sleep(0.5)
    stage.focus(window)
    xdotool("key", "Escape")  # the closing dialog's "Zurück"
    xdotool("key", "Escape")  # the list page: the end
    if not ends_within(manager, 10) or manager.returncode != 0:
        fail("the manager did not end with 0 after Esc")


def main():
    if len(sys.argv) < 3:
        fail("usage: manager_settings_test.py STAGE_DIR BINARY_DIR")
    if not display_to_test_on():
        return SKIP
    with tempfile.TemporaryDirectory(prefix="manager_settings_") as temp:
        colour_reaches_the_table(Stage(sys.argv[1], temp))
    return 0


if __name__ == "__main__":
    sys.exit(main())
