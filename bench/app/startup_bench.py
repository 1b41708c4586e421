#!/usr/bin/env python3
"""Start-up time and memory of the application beside a bare window.

Starts build/bench/app/ovantu_startup_probe (the application with a probe)
and build/bench/app/ovantu_bare_window_probe (a bare Qt Quick Controls window
of the same size, 1280 x 768, and style, Material) by turns, several times
each, every start in a fresh user folder (the application's with a stored
login), and prints for each figure the median of the application, of the
bare window, and of the application's ratio to the bare window of the same
turn:

  - first frame: from the process start to the first frame swapped, and the
    processor time the process spent until then (all threads; less
    dependent on the machine's load than the wall-clock figure);
  - resident memory once the home shell is shown;
  - resident memory after every rail entry and module tab was shown once
    (the bare window: as long after, with nothing to visit), also as the
    difference to the bare window.

The bounds are the application's against the toolkit's in the same run, so
that they hold where the toolkit is slow and fail where the application
grows: the first frame at most 2x the bare window's on a display, 4x on
Qt's offscreen platform (where the bare window's frame is cheap and the
application's own start weighs more), and the memory after the visits at
most 150 MB over the bare window's.

Without a desktop session it runs on a virtual display of its own, as the run
command does (the display is up before the clock starts); --offscreen uses
Qt's offscreen platform instead. One unmeasured start of each comes first: it
fills the QML cache as the first start on a user's machine does. Exits 1 when
a figure is over its bound, 2 when a run fails.
Usage: startup_bench.py [--runs N] [--offscreen] [--probe PATH] [--bare PATH]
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

# The application's first frame against the bare window's, on a display and offscreen.
FIRST_FRAME_RATIO_BOUND = {"display": 2.0, "offscreen": 4.0}
# The application's memory after the visits over the bare window's.
VISITED_RSS_OVER_BARE_BOUND_MB = 150.0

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
        # A full-HD offscreen screen (Qt's own is 800 x 600), so the window
        # keeps its designed 1280 x 768 as on the display.
        screen = os.path.join(home, "offscreen-screen.json")
        with open(screen, "w") as f:
            f.write('{"screens": [{"name": "screen0", "x": 0, "y": 0, "width": 1920, "height": 1080,'
                    ' "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}')
        env["QT_QPA_PLATFORM"] = "offscreen:configfile=" + screen
    return env


def run_once(probe, cache_home, display, bare=False):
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
        if int(match.group(5)) == 0 and not bare:
            raise RuntimeError("the probe found no module tabs to visit")
        return (first_frame_s, int(match.group(2)) / 1e9, int(match.group(3)) / 1024.0,
                int(match.group(4)) / 1024.0)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def figure_line(label, app, bare, unit, ratio, bound=None):
    """One figure: the application's and the bare window's medians and the
    median ratio, with its bound when it has one; (text, within bound)."""
    text = f"{label:<30}{app:9.2f} {unit:<3}{bare:9.2f} {unit:<3}{ratio:8.2f}x"
    if bound is None:
        return text, True
    ok = ratio <= bound
    return f"{text}   bound {bound:.2f}x   {'ok' if ok else 'OVER'}", ok


def difference_line(label, over, bound):
    ok = over <= bound
    return f"{label:<30}{over:9.2f} MB   bound {bound:.2f} MB   {'ok' if ok else 'OVER'}", ok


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
    parser.add_argument("--bare", default=os.path.join(top, "build", "bench", "app", "ovantu_bare_window_probe"))
    args = parse_probe_args(parser)
    if not os.access(args.bare, os.X_OK):
        sys.exit(f"{args.bare} is missing: build first (./scripts/setup.sh)")

    server, display = None, None
    cache_home = tempfile.mkdtemp(prefix="ovantu-bench-cache-")
    try:
        server, display = open_display(args.offscreen)
        run_once(args.bare, cache_home, display, bare=True)
        run_once(args.probe, cache_home, display)
        # By turns, so that both see the same load of a shared machine.
        pairs = []
        for _ in range(args.runs):
            bare = run_once(args.bare, cache_home, display, bare=True)
            pairs.append((run_once(args.probe, cache_home, display), bare))
    except (RuntimeError, subprocess.TimeoutExpired) as error:
        print(f"startup_bench: {error}", file=sys.stderr)
        return 2
    finally:
        close_display(server)
        shutil.rmtree(cache_home, ignore_errors=True)

    def median(index, of):
        return statistics.median(pair[of][index] for pair in pairs)

    def ratio(index):
        return statistics.median(app[index] / bare[index] for app, bare in pairs)

    load = os.getloadavg()[0]
    where = display_name(server, display)
    frame_bound = FIRST_FRAME_RATIO_BOUND["offscreen" if not display else "display"]
    print(f"median of {args.runs} starts each, {where} (load average {load:.1f} on {os.cpu_count()} cores)")
    print(f"{'':<30}{'application':>11}  {'bare window':>11}  {'ratio':>9}")
    results = [
        figure_line("first frame", median(0, 0), median(0, 1), "s", ratio(0), frame_bound),
        figure_line("processor time, first frame", median(1, 0), median(1, 1), "s", ratio(1)),
        figure_line("memory, home shell shown", median(2, 0), median(2, 1), "MB", ratio(2)),
        figure_line("memory, everything visited", median(3, 0), median(3, 1), "MB", ratio(3)),
        difference_line("memory visited over bare",
                        statistics.median(app[3] - bare[3] for app, bare in pairs), VISITED_RSS_OVER_BARE_BOUND_MB),
    ]
    for text, _ in results:
        print(text)
    return 0 if all(ok for _, ok in results) else 1


if __name__ == "__main__":
    sys.exit(main())
