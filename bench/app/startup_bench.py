#!/usr/bin/env python3
"""Start-up time and memory of the application, against their budgets.

Starts build/bench/app/ovantu_startup_probe (the application with a probe)
several times, each time in a fresh user folder with a stored login, and
prints the median of each figure on one line:

  - first frame: from the process start to the first frame swapped, and the
    processor time the process spent until then (all threads; less
    dependent on the machine's load than the wall-clock figure);
  - resident memory once the home shell is shown;
  - resident memory after every rail entry and module tab was shown once.

Without a desktop session it runs on a virtual display of its own, as the run
command does (the display is up before the clock starts); --offscreen uses
Qt's offscreen platform instead. One unmeasured start comes first: it fills
the QML cache as the first start on a user's machine does. Exits 1 when a
median is over its budget, 2 when a run fails.
Usage: startup_bench.py [--runs N] [--offscreen] [--probe PATH]
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FIRST_FRAME_BUDGET_S = 0.5
VISITED_RSS_BUDGET_MB = 150.0

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def start_virtual_display():
    """An Xvfb server on a free display; returns (process, DISPLAY)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number


def open_display(offscreen):
    """(server, display): the desktop session's display, a virtual one of our
    own (server is its process), or none for Qt's offscreen platform."""
    display = os.environ.get("DISPLAY") or None
    if offscreen:
        return None, None
    if not display and not os.environ.get("WAYLAND_DISPLAY"):
        return start_virtual_display()
    return None, display


def close_display(server):
    if server:
        server.terminate()
        server.wait()


def display_name(server, display):
    return "offscreen" if not display else ("virtual display" if server else "display " + display)


def probe_environment(home, cache_home, display):
    """The probe's environment: a fresh user folder `home`, no service."""
    env = dict(os.environ)
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_CACHE_HOME": cache_home,
        # Nothing listens there: the login checks of the rail fail at once.
        "OVANTU_API_BASE_URL": "http://127.0.0.1:9",
    })
    if display:
        env["DISPLAY"] = display
        env.pop("QT_QPA_PLATFORM", None)
    else:
        env["QT_QPA_PLATFORM"] = "offscreen"
    return env


def run_once(probe, cache_home, display):
    home = tempfile.mkdtemp(prefix="ovantu-bench-")
    try:
        env = probe_environment(home, cache_home, display)
        started = time.monotonic_ns()
        done = subprocess.run([probe], env=env, capture_output=True, text=True, timeout=60)
        match = re.search(r"probe firstFrameNs=(\d+) cpuNs=(\d+) homeRssKb=(\d+) visitedRssKb=(\d+) tabs=(\d+)", done.stdout)
        if done.returncode != 0 or not match:
            sys.stderr.write(done.stdout + done.stderr)
            raise RuntimeError(f"the probe failed (exit code {done.returncode})")
        first_frame_s = (int(match.group(1)) - started) / 1e9
        if int(match.group(5)) == 0:
            raise RuntimeError("the probe found no module tabs to visit")
        return (first_frame_s, int(match.group(2)) / 1e9, int(match.group(3)) / 1024.0,
                int(match.group(4)) / 1024.0)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def line(label, value, unit, budget):
    text = f"{label:<28}{value:8.2f} {unit}"
    if budget is None:
        return text, True
    ok = value <= budget
    return f"{text}   budget {budget:.2f} {unit}   {'ok' if ok else 'OVER'}", ok


def parse_probe_args(parser):
    """Adds --offscreen and --probe to `parser`, parses, and exits when the probe is not built."""
    parser.add_argument("--offscreen", action="store_true", help="Qt's offscreen platform, no display")
    parser.add_argument("--probe", default=os.path.join(top, "build", "bench", "app", "ovantu_startup_probe"))
    args = parser.parse_args()
    if not os.access(args.probe, os.X_OK):
        sys.exit(f"{args.probe} is missing: build first (./scripts/setup.sh)")
    return args


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=7)
    args = parse_probe_args(parser)

    server, display = None, None
    cache_home = tempfile.mkdtemp(prefix="ovantu-bench-cache-")
    try:
        server, display = open_display(args.offscreen)
        run_once(args.probe, cache_home, display)
        runs = [run_once(args.probe, cache_home, display) for _ in range(args.runs)]
    except (RuntimeError, subprocess.TimeoutExpired) as error:
        print(f"startup_bench: {error}", file=sys.stderr)
        return 2
    finally:
        close_display(server)
        shutil.rmtree(cache_home, ignore_errors=True)

    load = os.getloadavg()[0]
    where = display_name(server, display)
    print(f"median of {args.runs} starts, {where} (load average {load:.1f} on {os.cpu_count()} cores)")
    results = [
        line("first frame", statistics.median(r[0] for r in runs), "s", FIRST_FRAME_BUDGET_S),
        line("processor time, first frame", statistics.median(r[1] for r in runs), "s", None),
        line("memory, home shell shown", statistics.median(r[2] for r in runs), "MB", None),
        line("memory, everything visited", statistics.median(r[3] for r in runs), "MB", VISITED_RSS_BUDGET_MB),
    ]
    for text, _ in results:
        print(text)
    return 0 if all(ok for _, ok in results) else 1


if __name__ == "__main__":
    sys.exit(main())
