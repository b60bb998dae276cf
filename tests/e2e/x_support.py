"""What the end-to-end tests share: a way out that ends every program a test
started, the check for a display to test on, and the mapped windows of a
process."""

import os
import shutil
import subprocess
import sys

SKIP = 77  # ctest's exit code for a test that cannot run here

RUNNING = []  # programs started by a test (anything with kill()), ended on every way out


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    for process in RUNNING:
        process.kill()  # a process that has ended already is left alone
    sys.exit(1)


def display_to_test_on():
    """Whether $DISPLAY answers and xdotool is there to drive it."""
    if not os.environ.get("DISPLAY") or shutil.which("xdotool") is None:
        return False
    try:
        from Xlib import display
        display.Display().close()
    except Exception:
        return False
    return True


def mapped_windows(display, accept):
    """The mapped top-level windows whose owner's process id `accept` takes."""
    pid_atom = display.intern_atom("_NET_WM_PID")
    found = []
    for window in display.screen().root.query_tree().children:
        try:
            pid = window.get_full_property(pid_atom, 0)
            mapped = window.get_attributes().map_state != 0
        except Exception:
            continue
        if pid and accept(pid.value[0]) and mapped:
            found.append(window)
    return found


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=10)
