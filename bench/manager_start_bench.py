#!/usr/bin/python3
"""Start of the real quendalor to its first drawn list page, measured from
outside under X (run it with DISPLAY set, e.g. under Xvfb): the time from the
start of the process to the moment its window shows the first entry button.
The engine's "-v" call is part of it. An existing user with statistics files,
as at every start after the first. Two libraries: the shipped one, and one of
5,000 descriptions generated from it (copies under new names).

The details view: a click on the first entry's "?" button, timed by the input
clock build/bench/input_latency (bench/input_latency.c) from the click to the
last update of the window, which is the finished details page.

Usage: manager_start_bench.py STAGE_DIR [RUNS] [--generated N]"""

import argparse
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display


INFO_BUTTON = (246, 81)  # the first entry's "?" on the list page


def details_ms(clock, window):
    """Click on the first "?" to the last update of the window (the details page)."""
    out = subprocess.run([clock, str(window.id), "click", str(INFO_BUTTON[0]), str(INFO_BUTTON[1]), "150"],
                         stdout=subprocess.PIPE, text=True, check=False).stdout
    match = re.search(r"first=([-\d.]+) last=([-\d.]+)", out)
    return (float(match.group(1)), float(match.group(2))) if match else None


def first_page_seconds(stage, screen, clock=None):
    pid_atom = screen.intern_atom("_NET_WM_PID")
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    manager = subprocess.Popen([os.path.join(stage, "quendalor")], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, cwd=stage)
    window = None
    try:
        while time.perf_counter() - start < 30:
            if window is None:
                for child in screen.screen().root.query_tree().children:
                    try:
                        pid = child.get_full_property(pid_atom, 0)
                        mapped = child.get_attributes().map_state != 0
                    except Exception:
                        continue
                    if pid and pid.value[0] == manager.pid and mapped:
                        window = child
            if window is not None:
                try:
                    data = window.get_image(10, 70, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
                except Exception:
                    data = b"\0\0\0"
                if data[0] == 0xFF and data[1] == 0xFF and data[2] == 0xFF:  # the first entry's frame
                    wall = time.perf_counter() - start
                    details = None
                    if clock is not None:
                        time.sleep(0.3)  # the page settles, the engine's answer is in
                        details = details_ms(clock, window)
                    manager.kill()
                    manager.wait()
                    after = resource.getrusage(resource.RUSAGE_CHILDREN)
                    cpu = (after.ru_utime + after.ru_stime) - (before.ru_utime + before.ru_stime)
                    return wall, cpu, details
        raise RuntimeError("no list page within 30 s")
    finally:
        manager.kill()
        manager.wait()


def generate_library(folder, count):
    """count descriptions made from the shipped ones: copies under new file and patience names."""
    shipped = sorted(name for name in os.listdir(folder) if name.endswith(".xml"))
    texts = {}
    for name in shipped:
        with open(os.path.join(folder, name), "rb") as f:
            texts[name] = f.read()
        os.remove(os.path.join(folder, name))
    for i in range(count):
        name = shipped[i % len(shipped)]
        text = re.sub(rb'(<spiel name="[^"]*)"', lambda m: m.group(1) + b" %d\"" % i, texts[name], count=1)
        with open(os.path.join(folder, "%s_%04d.xml" % (name[:-4], i)), "wb") as f:
            f.write(text)
    schnitt = os.path.join(folder, "schnitt")
    if os.path.exists(schnitt):
        os.remove(schnitt)


def measure(source, temp, runs, generated, clock, screen):
    stage = os.path.join(temp, "stage_%d" % generated)
    shutil.copytree(source, stage, symlinks=True)
    if os.path.exists(os.path.join(stage, "datenpfad")):
        os.remove(os.path.join(stage, "datenpfad"))
    if generated:
        generate_library(os.path.join(stage, "spiele"), generated)
    users = os.path.join(stage, "benutzer")
    shutil.rmtree(users)
    os.makedirs(os.path.join(users, "bench"))
    with open(os.path.join(users, "aktuellerBenutzer"), "wb") as f:
        f.write(b"bench\r\n")
    first_page_seconds(stage, screen)  # creates the statistics files
    results = [first_page_seconds(stage, screen, clock) for _ in range(runs)]
    shutil.rmtree(stage)
    count = generated or len([n for n in os.listdir(os.path.join(source, "spiele")) if n.endswith(".xml")])
    times = [wall for wall, _, _ in results]
    cpus = [cpu for _, cpu, _ in results]
    print("%5d patiences: start to first drawn list page over %d runs: median %.1f ms, min %.1f ms,"
          " max %.1f ms wall; median %.1f ms CPU (manager and engine -v; load average %.1f)"
          % (count, runs, statistics.median(times) * 1000, min(times) * 1000, max(times) * 1000,
             statistics.median(cpus) * 1000, os.getloadavg()[0]))
    details = [d for _, _, d in results if d is not None]
    if details:
        print("%5d patiences: click on \"?\" to the details page shown: median %.1f ms (first update %.1f ms)"
              % (count, statistics.median(d[1] for d in details), statistics.median(d[0] for d in details)))
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("stage")
    parser.add_argument("runs", nargs="?", type=int, default=15)
    parser.add_argument("--generated", type=int, default=5000, help="descriptions of the large library")
    args = parser.parse_args()
    source = os.path.abspath(args.stage)
    clock = os.path.join(source, "..", "bench", "input_latency")
    if not os.access(clock, os.X_OK):
        print("no input clock (build/bench/input_latency): the details view is not timed", file=sys.stderr)
        clock = None
    screen = display.Display()
    with tempfile.TemporaryDirectory(prefix="manager_start_bench_") as temp:
        shipped = measure(source, temp, args.runs, 0, clock, screen)
        large = measure(source, temp, args.runs, args.generated, clock, screen) if args.generated else None
    if large is not None:
        print("start with %d patiences / start with the shipped library: %.2f" % (args.generated, large / shipped))


if __name__ == "__main__":
    main()
