#!/usr/bin/python3
"""The real tolvern ended from outside: SIGTERM and SIGINT with sound on, in the
main loop and with the quit question open, keep the game and print the
saved-game result, also when signals follow each other (`timeout` signals its
child and then the child's whole group) and when another client destroys its
window; without a display it fails at once; when its X server ends under it,
it saves and ends.

Arguments: STAGE_DIR BINARY_DIR. The signal cases run on $DISPLAY; the lost
display case starts an X server of its own on the first free display of
:115 to :119. Exit code 77 skips the test when there is no Xvfb.

Time-outs here are upper bounds that only a hanging engine reaches; how long
each end took is printed."""

import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

from x_support import RUNNING, SKIP, fail, mapped_windows

PLAYER = "e2e"
PATIENCE = "klondike"
REVISION = 0x2002742C
SAVED_AND_ENDED = b" 196608\r\n"
HANG = 20.0  # seconds; only an engine that does not end waits this long


class Stage:
    """A copy of the program folder with an empty user folder."""

    def __init__(self, source, temp):
        self.folder = os.path.join(temp, "stage")
        shutil.copytree(source, self.folder, symlinks=True)
        users = os.path.join(self.folder, "benutzer")
        shutil.rmtree(users, ignore_errors=True)
        os.makedirs(os.path.join(users, PLAYER))
        if os.path.exists(os.path.join(self.folder, "datenpfad")):
            os.remove(os.path.join(self.folder, "datenpfad"))
        self.save_file = os.path.join(users, PLAYER, PATIENCE + ".sav")

    def start(self, display, wrapper=()):
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")  # a device opens: sound is on
        env.pop("DISPLAY", None)
        if display:
            env["DISPLAY"] = display
        process = subprocess.Popen(
            list(wrapper) + [os.path.join(self.folder, "tolvern"), PATIENCE, "-n", PLAYER, "-r", "1", "-z", "7"],
            cwd=self.folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        RUNNING.append(process)
        return process

    def take_save_file(self):
        """The save file's bytes; it is removed. The same deal, untouched, always saves the same bytes."""
        if not os.path.exists(self.save_file):
            fail("no save file")
        with open(self.save_file, "rb") as f:
            saved = f.read()
        os.remove(self.save_file)
        if len(saved) < 8 or struct.unpack("<iI", saved[:8]) != (0, REVISION):
            fail("save file header %r" % saved[:8])
        left = [name for name in os.listdir(os.path.dirname(self.save_file)) if name.startswith(".")]
        if left:
            fail("temporaries left: %r" % left)
        return saved


def ended(process, what, start=None):
    """Output of a process that must end; how long it took since start is printed."""
    start = time.monotonic() if start is None else start
    try:
        out, err = process.communicate(timeout=HANG)
    except subprocess.TimeoutExpired:
        fail("%s: tolvern still runs after %.0f s" % (what, HANG))
    print("%s: ended after %.3f s with code %d" % (what, time.monotonic() - start, process.returncode))
    return out, err


def engine_window(display, process, engine_pid=None):
    """The mapped window of the process (or of engine_pid, which it started), once its table is drawn."""
    engine_pid = engine_pid or process.pid
    deadline = time.monotonic() + HANG
    while time.monotonic() < deadline:
        if process.poll() is not None:
            fail("tolvern ended before its window opened: %r" % (process.communicate(),))
        found = mapped_windows(display, lambda pid: pid == engine_pid)
        if found:
            wait_for_table(found[0])
            return found[0]
        time.sleep(0.1)
    fail("no window of tolvern within %.0f s" % HANG)


def centre_pixel(window):
    """Near the centre, in the gap between Klondike's third and fourth rows, where the
    quit question covers the table."""
    geometry = window.get_geometry()
    from Xlib import X
    image = window.get_image(geometry.width // 2 - 25, geometry.height // 2, 1, 1, X.ZPixmap, 0xFFFFFFFF)
    return bytes(image.data)[:3]


def wait_for_table(window, table=b"\x55\xdd\xff"):
    """Until the centre shows the table colour (0xFFDD55, stored blue first)."""
    deadline = time.monotonic() + HANG
    while centre_pixel(window) != table:
        if time.monotonic() > deadline:
            fail("the table was not drawn")
        time.sleep(0.1)


def open_quit_question(display, window):
    """The window's close request; returns once the question covers the centre."""
    from Xlib import X, protocol
    before = centre_pixel(window)
    event = protocol.event.ClientMessage(
        window=window, client_type=display.intern_atom("WM_PROTOCOLS"),
        data=(32, [display.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=0)
    display.flush()
    deadline = time.monotonic() + HANG
    while centre_pixel(window) == before:
        if time.monotonic() > deadline:
            fail("the quit question did not open")
        time.sleep(0.1)


def signal_cases(stage):
    from Xlib import display as xdisplay
    display = xdisplay.Display()
    for number, with_question in ((signal.SIGTERM, False), (signal.SIGINT, False), (signal.SIGTERM, True),
                                  (signal.SIGINT, True)):
        what = "%s %s" % (signal.Signals(number).name, "at the quit question" if with_question else "in the main loop")
        process = stage.start(os.environ["DISPLAY"])
        window = engine_window(display, process)
        if with_question:
            open_quit_question(display, window)
        process.send_signal(number)
        out, err = ended(process, what)
        if out != SAVED_AND_ENDED or process.returncode != 0:
            fail("%s: result %r, code %d, stderr %r" % (what, out, process.returncode, err[-300:]))
        stage.take_save_file()
    display.close()


def repeated_signal_cases(stage):
    """Two signals a moment apart, and `timeout` signalled: the save always completes."""
    from Xlib import display as xdisplay
    display = xdisplay.Display()
    whole = None
    cases = [("TERM to timeout %d" % run, None) for run in (1, 2, 3)]
    cases += [("two TERMs %d ms apart" % gap, gap) for gap in (1, 5, 20)]
    for what, gap in cases:
        if gap is None:
            # timeout signals the engine, then the engine's whole group again.
            process = stage.start(os.environ["DISPLAY"], ("timeout", "60"))
            engine_window(display, process, child_of(process))
        else:
            process = stage.start(os.environ["DISPLAY"])
            engine_window(display, process)
        process.send_signal(signal.SIGTERM)
        if gap is not None:
            time.sleep(gap / 1000.0)
            process.send_signal(signal.SIGTERM)
        out, err = ended(process, what)
        # Once the game is kept and answered for, a later signal may end the engine at once.
        if out != SAVED_AND_ENDED or process.returncode not in (0, -signal.SIGTERM, 128 + signal.SIGTERM):
            fail("%s: result %r, code %d, stderr %r" % (what, out, process.returncode, err[-300:]))
        saved = stage.take_save_file()
        whole = saved if whole is None else whole
        if saved != whole:
            fail("%s: the save file differs from a whole one (%d bytes, not %d)" % (what, len(saved), len(whole)))
    display.close()


def child_of(parent):
    """The process id of the program that a wrapper started."""
    deadline = time.monotonic() + HANG
    while time.monotonic() < deadline and parent.poll() is None:
        try:
            with open("/proc/%d/task/%d/children" % (parent.pid, parent.pid)) as f:
                children = f.read().split()
        except OSError:
            children = []
        if children:
            return int(children[0])
        time.sleep(0.05)
    fail("the wrapper started no engine")


def destroyed_window_case(stage):
    """Another client destroys the window (not a close request): saved, answered, ended."""
    from Xlib import display as xdisplay
    display = xdisplay.Display()
    process = stage.start(os.environ["DISPLAY"])
    window = engine_window(display, process)
    start = time.monotonic()
    subprocess.run(["xdotool", "windowclose", str(window.id)], check=True, timeout=HANG)
    out, err = ended(process, "window destroyed", start)
    if out != SAVED_AND_ENDED or process.returncode != 0:
        fail("window destroyed: result %r, code %d, stderr %r" % (out, process.returncode, err[-300:]))
    stage.take_save_file()
    display.close()


def no_display_case(stage):
    process = stage.start(None)
    out, err = ended(process, "no display")
    if process.returncode != 1 or out != b"" or not err.strip():
        fail("no display: code %d, stdout %r, stderr %r" % (process.returncode, out, err))
    if os.path.exists(stage.save_file):
        fail("no display: a save file appeared")


def own_x_server():
    """An Xvfb of this test's own on :115 to :119, or None."""
    for number in range(115, 120):
        if os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
            continue
        server = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        RUNNING.append(server)
        deadline = time.monotonic() + HANG
        while time.monotonic() < deadline and server.poll() is None:
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                return server, ":%d" % number
            time.sleep(0.1)
        if server.poll() is None:
            server.kill()
        server.wait()
    return None, None


def lost_display_case(stage):
    server, name = own_x_server()
    if server is None:
        fail("no free display among :115 to :119")
    from Xlib import display as xdisplay
    display = xdisplay.Display(name)
    process = stage.start(name)
    engine_window(display, process)
    start = time.monotonic()
    server.terminate()
    server.wait(timeout=HANG)
    out, err = ended(process, "X server ended", start)
    if out != SAVED_AND_ENDED or process.returncode != 0:
        fail("lost display: result %r, code %d, stderr %r" % (out, process.returncode, err[-300:]))
    stage.take_save_file()


def main():
    if len(sys.argv) < 3:
        fail("usage: engine_faults_test.py STAGE_DIR BINARY_DIR")
    if shutil.which("Xvfb") is None:
        return SKIP
    try:
        import Xlib  # noqa: F401
    except ImportError:
        return SKIP
    with tempfile.TemporaryDirectory(prefix="engine_faults_") as temp:
        stage = Stage(sys.argv[1], temp)
        no_display_case(stage)
        lost_display_case(stage)
        if os.environ.get("DISPLAY"):
            signal_cases(stage)
            repeated_signal_cases(stage)
            if shutil.which("xdotool") is not None:
                destroyed_window_case(stage)
    return 0


if __name__ == "__main__":
    sys.exit(main())
