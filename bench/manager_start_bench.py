#!/usr/bin/python3
"""Start of the real quendalor to its first drawn list page, measured from
outside under X (run it with DISPLAY set, e.g. under Xvfb): the time from the
start of the process to the moment its window shows the first entry button of
the shipped library. The engine's "-v" call is part of it. An existing user with
statistics files, as at every start after the first.

Usage: manager_start_bench.py STAGE_DIR [RUNS]"""

import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display


def first_page_seconds(stage, screen):
    pid_atom = screen.intern_atom("_NET_WM_PID")
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    manager = subprocess.Popen([os.path.join(stage, "quendalor")], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    window = None
    try:
        while time.perf_counter() - start < 10:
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
                    manager.kill()
                    manager.wait()
                    after = resource.getrusage(resource.RUSAGE_CHILDREN)
                    cpu = (after.ru_utime + after.ru_stime) - (before.ru_utime + before.ru_stime)
                    return wall, cpu
        raise RuntimeError("no list page within 10 s")
    finally:
        manager.kill()
        manager.wait()


def main():
    source = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    screen = display.Display()
    with tempfile.TemporaryDirectory(prefix="manager_start_bench_") as temp:
        stage = os.path.join(temp, "stage")
        shutil.copytree(source, stage, symlinks=True)
        users = os.path.join(stage, "benutzer")
        shutil.rmtree(users)
        os.makedirs(os.path.join(users, "bench"))
        with open(os.path.join(users, "aktuellerBenutzer"), "wb") as f:
            f.write(b"bench\r\n")
        first_page_seconds(stage, screen)  # creates the statistics files
        results = [first_page_seconds(stage, screen) for _ in range(runs)]
    times = [wall for wall, _ in results]
    cpus = [cpu for _, cpu in results]
    print("start to first drawn list page over %d runs: median %.1f ms, min %.1f ms, max %.1f ms wall;"
          " median %.1f ms CPU (manager and engine -v; load average %.1f)"
          % (runs, statistics.median(times) * 1000, min(times) * 1000, max(times) * 1000,
             statistics.median(cpus) * 1000, os.getloadavg()[0]))


if __name__ == "__main__":
    main()
