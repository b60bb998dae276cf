#!/usr/bin/python3
"""The real tolvern left alone on its dealt table blocks instead of polling, and
a key pressed after a long idle wait still takes effect at once: the idle wait
ends on input, not at its bound.

Arguments: STAGE_DIR BINARY_DIR. Exit code 77 skips the test when there is no
display to run on. Nothing is written into the stage: the engine runs without a
player and is ended by its process id."""

import os
import shutil
import subprocess
import sys
import time

from x_support import RUNNING, SKIP, fail, mapped_windows, xdotool

TABLE_COLOUR = 0xFFDD55
LONGEST_IDLE_WAIT = 10.0  # seconds; the engine's bound for one idle wait




def switches(pid):
    """Context switches of all the process's threads: each wake-up is one."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, task)) as status:
                for line in status:
                    if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def find_window(display, engine):
    deadline = time.time() + 30
    while time.time() < deadline:
        if engine.poll() is not None:
            fail("tolvern ended before its window opened")
        found = mapped_windows(display, lambda pid: pid == engine.pid)
        if found:
            return found[0]
        time.sleep(0.05)
    fail("no window of tolvern within 30 s")


def picture(window):
    from Xlib import X
    geometry = window.get_geometry()
    return window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF).data


def corner_colour(window):
    from Xlib import X
    return int.from_bytes(window.get_image(2, 2, 1, 1, X.ZPixmap, 0xFFFFFFFF).data[:4], "little") & 0xFFFFFF




def main():
    if len(sys.argv) < 3:
        fail("usage: engine_idle_input_test.py STAGE_DIR BINARY_DIR")
    if not os.environ.get("DISPLAY") or shutil.which("xdotool") is None:
        return SKIP
    try:
        from Xlib import display as xdisplay
        display = xdisplay.Display()
    except Exception:
        return SKIP
    stage = os.path.abspath(sys.argv[1])
    if not os.path.exists(os.path.join(stage, "spiele", "klondike.xml")):
        fail("no klondike.xml in the stage")
    engine = subprocess.Popen([os.path.join(stage, "tolvern"), "klondike", "-r", "1", "-z", "7"], cwd=stage,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    RUNNING.append(engine)
    window = find_window(display, engine)
    deadline = time.time() + 30
    while corner_colour(window) != TABLE_COLOUR:
        if time.time() > deadline:
            fail("the table was not drawn within 30 s")
        time.sleep(0.05)
    geometry = window.get_geometry()
    xdotool("mousemove", "--window", window.id, geometry.width // 2, geometry.height // 2)
    xdotool("windowfocus", window.id)

    # Three seconds without input; over the last two the engine must be waiting,
    # not polling (a 1 ms round would wake it some 2000 times).
    time.sleep(1.0)
    before = switches(engine.pid)
    time.sleep(2.0)
    wakes = switches(engine.pid) - before
    if wakes > 40:
        fail("%d wake-ups in 2 s of idling" % wakes)

    from Xlib import X, XK
    from Xlib.ext import xtest
    key = display.keysym_to_keycode(XK.string_to_keysym("h"))  # the instructions board
    table = picture(window)
    pressed = time.perf_counter()
    xtest.fake_input(display, X.KeyPress, key)
    xtest.fake_input(display, X.KeyRelease, key)
    display.sync()
    while picture(window) == table:
        if time.perf_counter() - pressed > LONGEST_IDLE_WAIT / 2:
            fail("the key after the idle wait took no effect before the wait's own end")
        time.sleep(0.001)
    latency = (time.perf_counter() - pressed) * 1000
    print("idle: %d wake-ups in 2 s; the key took effect after %.1f ms" % (wakes, latency))
    engine.kill()
    engine.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
