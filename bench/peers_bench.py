#!/usr/bin/python3
"""Start time, memory and idle cost of the real tolvern, measured from outside
under its own Xvfb, interleaved with two well-known patience programs when they
are installed (AisleRiot's sol, KPatience's kpat; Debian packages aisleriot and
kpat).

  bench/peers_bench.py [STAGE_DIR] [--rounds N] [--idle-seconds S] [--display :N] [--pause S]
                       [--hold-seconds S] [--skip-start]

Figures (medians over the rounds, each round runs every program once in turn):
  exec to mapped window: from the fork until the first top-level window maps
  exec to table drawn:    tolvern only: until the window shows the table colour
Both are taken by the start clock build/bench/window_start (bench/window_start.c)
when it is built, the same way for every program; without it, by polling from
here, which adds a millisecond or more to each.
  peak memory:            VmHWM of the process once its table is up
  tolvern -v:             the whole process, fork to exit
Idle (one run per program and pointer place): the CPU time of all the program's
threads (from /proc/PID/task/*/schedstat) and its context switches (wake-ups)
over S seconds of leaving the dealt table alone, with the pointer outside and
inside the window.
Input (one run per program, through the input clock build/bench/input_latency,
bench/input_latency.c: XTest moves the pointer, X Damage events show each update
of the window), each program dragging the top card of its first tableau pile:
  drag CPU:        the CPU time of all threads for a drag of 200 moves 8 ms apart,
                   and the number of window updates it made
  held card:       CPU and wake-ups while a dragged card is held still for S seconds
  move to update:  the median ms from one pointer move to the window's first update
                   (40 single moves, each after 15 ms of quiet)
  click to card:   a click on the stock: ms to the first and the last update
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay

TABLE_COLOUR = 0xFFDD55  # the engine's default table colour


def free_display():
    """The first display number from 100 on that no X server holds."""
    for number in range(100, 1000):
        if not os.path.exists("/tmp/.X%d-lock" % number) and not os.path.exists("/tmp/.X11-unix/X%d" % number):
            return ":%d" % number
    sys.exit("no free X display number")


def start_xvfb(name):
    server = subprocess.Popen(["Xvfb", name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    server.display_name = name
    for _ in range(100):
        try:
            xdisplay.Display(name).close()
            return server
        except Exception:
            time.sleep(0.05)
    server.kill()
    sys.exit("Xvfb %s did not start" % name)


def start_session_bus(env):
    """A D-Bus session bus as a desktop has one (KPatience ends at once without)."""
    if shutil.which("dbus-daemon") is None:
        return None
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    return bus


def peak_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return -1


def cpu_and_switches(pid):
    """CPU nanoseconds and context switches of all the process's threads."""
    cpu = switches = 0
    for task in os.listdir("/proc/%d/task" % pid):
        base = "/proc/%d/task/%s/" % (pid, task)
        try:
            with open(base + "schedstat") as stat:
                cpu += int(stat.read().split()[0])
            with open(base + "status") as status:
                for line in status:
                    if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        switches += int(line.split()[1])
        except OSError:
            pass
    return cpu, switches


def shows_colour(d, window, colour):
    try:
        geometry = window.get_geometry()
        x, y = geometry.width // 50 + 2, geometry.height // 50 + 2
        image = window.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF)
    except Exception:
        return False
    pixel = int.from_bytes(image.data[:4], "little") & 0xFFFFFF
    return pixel == colour


def window_owner(d, window, started):
    """The process that owns the window (a launcher may have handed over), else the one started."""
    try:
        owner = window.get_full_property(d.intern_atom("_NET_WM_PID"), 0)
        if owner and owner.value[0] > 0 and os.path.exists("/proc/%d" % owner.value[0]):
            return owner.value[0]
    except Exception:
        pass
    return started


class Run:
    """One program started and watched until its window maps (and shows the table)."""

    def __init__(self, argv, env, cwd, table_colour=None, limit=60.0):
        d = xdisplay.Display(env["DISPLAY"])
        root = d.screen().root
        root.change_attributes(event_mask=X.SubstructureNotifyMask)
        d.sync()
        self.map_ms = self.drawn_ms = None
        self.window = None
        start = time.perf_counter()
        self.process = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        while self.map_ms is None and time.perf_counter() - start < limit:
            while d.pending_events():
                event = d.next_event()
                if event.type == X.MapNotify and not event.override:
                    geometry = event.window.get_geometry()
                    if geometry.width > 1 and geometry.height > 1:
                        self.map_ms = (time.perf_counter() - start) * 1000
                        self.window = event.window
                        break
            if self.map_ms is None:
                if self.process.poll() is not None:
                    break
                time.sleep(0.001)
        if self.window is not None and table_colour is not None:
            while time.perf_counter() - start < limit:
                if shows_colour(d, self.window, table_colour):
                    self.drawn_ms = (time.perf_counter() - start) * 1000
                    break
                time.sleep(0.001)
        self.display = d

    def pid(self):
        return window_owner(self.display, self.window, self.process.pid)

    def window_centre(self):
        """The centre of the program's largest mapped top-level window (the first
        window to map may have been a splash that is gone by now)."""
        best = None
        for window in self.display.screen().root.query_tree().children:
            try:
                if window.get_attributes().map_state == 0:
                    continue
                geometry = window.get_geometry()
            except Exception:
                continue
            if best is None or geometry.width * geometry.height > best.width * best.height:
                best = geometry
        if best is None:  # nothing mapped any more: the screen's centre
            return 640, 512
        return best.x + best.width // 2, best.y + best.height // 2

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.display.close()


class ClockedRun:
    """One program started by the start clock (bench/window_start.c, built into
    build/bench/), which waits on the X connection for the map and reads the pixel
    every quarter millisecond: sharper than polling from here, and the same for
    every program."""

    def __init__(self, clock, argv, env, cwd, table_colour=None):
        colour = "%06X" % table_colour if table_colour is not None else "-"
        self.clock = subprocess.Popen([clock, colour] + argv, env=env, cwd=cwd, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True)
        words = self.clock.stdout.readline().split()
        self.child, map_ms, drawn_ms, window = int(words[0]), float(words[1]), float(words[2]), int(words[3])
        self.map_ms = map_ms if map_ms >= 0 else None
        self.drawn_ms = drawn_ms if drawn_ms >= 0 else None
        self.display = xdisplay.Display(env["DISPLAY"])
        self.window = self.display.create_resource_object("window", window) if window else None

    def pid(self):
        return window_owner(self.display, self.window, self.child)

    def stop(self):
        for pid in {self.pid(), self.child}:
            try:
                os.kill(pid, signal.SIGTERM)
            except OSError:
                pass
        try:
            self.clock.wait(5)
        except subprocess.TimeoutExpired:
            os.kill(self.child, signal.SIGKILL)
            self.clock.wait()
        self.display.close()


# Where each program shows the top card of its first tableau pile and its stock,
# as fractions of its window (the default window of a fresh home folder).
PLACES = {
    "tolvern": {"card": (30 / 360, 120 / 370), "stock": (30 / 360, 40 / 370)},
    "AisleRiot": {"card": (55 / 800, 300 / 600), "stock": (55 / 800, 145 / 600)},
    "KPatience": {"card": (73 / 896, 345 / 717), "stock": (70 / 896, 155 / 717)},
}
DRAG_PATH = (250, 150)  # pixels, the same for every program


def largest_window(d):
    best = None
    for window in d.screen().root.query_tree().children:
        try:
            if window.get_attributes().map_state == 0:
                continue
            geometry = window.get_geometry()
        except Exception:
            continue
        if best is None or geometry.width * geometry.height > best[1].width * best[1].height:
            best = (window, geometry)
    return best


def input_figures(clock, name, run, env, hold_seconds):
    """Drag CPU, held-card CPU and wake-ups, move-to-update and click-to-card latency."""
    window, geometry = largest_window(run.display)
    place = PLACES[name]
    x, y = int(place["card"][0] * geometry.width), int(place["card"][1] * geometry.height)
    sx, sy = int(place["stock"][0] * geometry.width), int(place["stock"][1] * geometry.height)
    x1, y1 = x + DRAG_PATH[0], y + DRAG_PATH[1]
    pid = run.pid()
    wid = str(window.id)
    figures = {}

    def talk(argv, at_each_prompt):
        tool = subprocess.Popen([clock, wid] + argv, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                text=True)
        lines = []
        for line in tool.stdout:
            lines.append(line.strip())
            if line.startswith(("pressed", "moved", "holding")):
                at_each_prompt(line.strip())
                tool.stdin.write("\n")
                tool.stdin.flush()
        tool.wait()
        return lines

    samples = {}

    def drag_prompt(line):
        samples[line.split()[0]] = cpu_and_switches(pid)
        if line.startswith("moved"):
            samples["updates"] = int(line.split("updates=")[1].split()[0])

    talk(["burst", str(x), str(y), str(x1), str(y1), "200", "8000"], drag_prompt)
    if "pressed" in samples and "moved" in samples:
        figures["drag_cpu_ms"] = (samples["moved"][0] - samples["pressed"][0]) / 1e6
        figures["drag_updates"] = samples["updates"]
    time.sleep(0.5)

    def hold_prompt(line):
        time.sleep(0.5)
        cpu0, switches0 = cpu_and_switches(pid)
        time.sleep(hold_seconds)
        cpu1, switches1 = cpu_and_switches(pid)
        figures["hold_cpu"] = 100.0 * (cpu1 - cpu0) / 1e9 / hold_seconds
        figures["hold_wakes"] = (switches1 - switches0) / hold_seconds

    talk(["hold", str(x), str(y), "20"], hold_prompt)
    time.sleep(0.5)
    for line in talk(["steps", str(x), str(y), str(x1), str(y1), "40"], lambda line: None):
        if line.startswith("steps=") and "median=" in line:
            figures["move_ms"] = float(line.split("median=")[1].split()[0])
    time.sleep(0.5)
    for line in talk(["click", str(sx), str(sy), "150"], lambda line: None):
        if line.startswith("click"):
            words = dict(word.split("=") for word in line.split()[1:])
            figures["click_first_ms"] = float(words["first"])
            figures["click_last_ms"] = float(words["last"])
            figures["click_updates"] = int(words["updates"])
    return figures


def move_pointer(env, x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], env=env, check=False)


def process_ms(argv, rounds):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        subprocess.run(argv, stdout=subprocess.DEVNULL, check=True)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times), min(times)


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else float("nan")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("stage", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "build", "stage"))
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    parser.add_argument("--display", default=None, help="the Xvfb display to start (default: a free one)")
    parser.add_argument("--settle", type=float, default=3.0, help="seconds a program may settle before idling")
    # A program's end goes on after its process is gone (the X server frees its
    # windows, KPatience's helpers end): the next start waits so that it does not
    # pay for the last one's end.
    parser.add_argument("--pause", type=float, default=1.0, help="seconds between one start and the next")
    parser.add_argument("--hold-seconds", type=float, default=3.0, help="how long a dragged card is held still")
    parser.add_argument("--skip-start", action="store_true", help="only the idle and input figures")
    args = parser.parse_args()

    stage = os.path.abspath(args.stage)
    tolvern = os.path.join(stage, "tolvern")
    home = tempfile.mkdtemp(prefix="peers_bench_")
    server = start_xvfb(args.display or free_display())
    env = dict(os.environ, DISPLAY=server.display_name, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local"), QT_QPA_PLATFORM="xcb")
    # As the manager starts it: a rule set given, so that no prompt comes first.
    bus = start_session_bus(env)
    programs = [("tolvern", [tolvern, "klondike", "-r", "1"], TABLE_COLOUR)]
    if shutil.which("sol") or os.path.exists("/usr/games/sol"):
        programs.append(("AisleRiot", [shutil.which("sol") or "/usr/games/sol", "--variation", "klondike"], None))
    if shutil.which("kpat") or os.path.exists("/usr/games/kpat"):
        programs.append(("KPatience", [shutil.which("kpat") or "/usr/games/kpat", "--gametype", "klondike"], None))

    clock = os.path.join(stage, "..", "bench", "window_start")
    if not os.access(clock, os.X_OK):
        clock = None
        print("no start clock (build/bench/window_start): the start is timed by polling from Python",
              file=sys.stderr)
    input_clock = os.path.join(stage, "..", "bench", "input_latency")
    if not os.access(input_clock, os.X_OK):
        input_clock = None
        print("no input clock (build/bench/input_latency): no drag and click figures", file=sys.stderr)
    results = {name: {"map": [], "drawn": [], "peak": []} for name, _, _ in programs}
    inputs = {}
    try:
        for _ in range(0 if args.skip_start else args.rounds):
            for name, argv, colour in programs:
                run = ClockedRun(clock, argv, env, stage, colour) if clock else Run(argv, env, stage, colour)
                print("%s: mapped after %s ms" % (name, run.map_ms), file=sys.stderr, flush=True)
                results[name]["map"].append(run.map_ms)
                results[name]["drawn"].append(run.drawn_ms)
                time.sleep(1.0 if colour is None else 0.2)  # the peers fill their windows after the map
                results[name]["peak"].append(peak_kib(run.pid()) / 1024.0)
                run.stop()
                time.sleep(args.pause)

        idle = {}
        # The engine once more with an audio device open (SDL's dummy driver): it
        # plays its shuffle, then sits at the table like the others.
        idlers = programs[:1] + [("tolvern+audio", programs[0][1], TABLE_COLOUR)] + programs[1:]
        for name, argv, colour in idlers:
            run_env = dict(env, SDL_AUDIODRIVER="dummy") if name == "tolvern+audio" else env
            run = Run(argv, run_env, stage, colour)
            if run.window is None:
                print("%s: no window to idle in" % name, file=sys.stderr)
                idle[name] = None
                run.stop()
                continue
            figures = []
            for place in ("outside", "inside"):
                if place == "outside":
                    move_pointer(env, 1279, 1023)
                else:
                    move_pointer(env, *run.window_centre())
                time.sleep(args.settle)
                pid = run.pid()
                cpu0, switches0 = cpu_and_switches(pid)
                time.sleep(args.idle_seconds)
                cpu1, switches1 = cpu_and_switches(pid)
                figures.append((place, 100.0 * (cpu1 - cpu0) / 1e9 / args.idle_seconds,
                                (switches1 - switches0) / args.idle_seconds))
            idle[name] = figures
            if input_clock is not None and name in PLACES:
                time.sleep(args.settle)
                inputs[name] = input_figures(input_clock, name, run, env, args.hold_seconds)
            run.stop()
        version = process_ms([tolvern, "-v"], 31)
        trivial = process_ms(["/bin/true"], 31)  # what any process costs on this machine now
    finally:
        if bus is not None:
            bus.terminate()
            bus.wait()
        server.terminate()
        server.wait()
        shutil.rmtree(home, ignore_errors=True)

    print("%-10s %12s %12s %12s" % ("", "map ms", "drawn ms", "peak MiB"))
    for name, _, _ in programs:
        r = results[name]
        print("%-10s %12.1f %12.1f %12.1f" % (name, median(r["map"]), median(r["drawn"]), median(r["peak"])))
    for name in idle:
        for place, cpu, wakes in idle[name] or []:
            print("idle %-10s pointer %-7s %6.2f %% of a core %8.1f wake-ups/s" % (name, place, cpu, wakes))
    if inputs:
        print("%-10s %12s %12s %10s %12s %10s %10s %10s" % ("", "drag CPU ms", "drag updates", "hold %",
                                                              "hold wakes/s", "move ms", "click ms", "last ms"))
    for name, figures in inputs.items():
        print("%-10s %12.1f %12d %10.2f %12.1f %10.2f %10.2f %10.2f" % (
            name, figures.get("drag_cpu_ms", float("nan")), figures.get("drag_updates", -1),
            figures.get("hold_cpu", float("nan")), figures.get("hold_wakes", float("nan")),
            figures.get("move_ms", float("nan")), figures.get("click_first_ms", float("nan")),
            figures.get("click_last_ms", float("nan"))))
    print("tolvern -v: median %.2f ms, best %.2f ms" % version)
    print("/bin/true:  median %.2f ms, best %.2f ms" % trivial)
    if "AisleRiot" in results and not args.skip_start:
        ratio = median(results["tolvern"]["drawn"]) / median(results["AisleRiot"]["map"])
        print("tolvern table drawn / AisleRiot mapped: %.2f" % ratio)
    print("load average: %.2f %.2f %.2f" % os.getloadavg())


if __name__ == "__main__":
    main()
