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
    dependent on the machine's load than the wall-clock figure), with the
    user's cache folder the first start left (warm), and again with a fresh
    one for every start (cold, the first start after an installation: no
    QML cache and no graphics driver's shader cache of earlier starts);
  - resident memory once the home shell is shown, also as the difference to
    the bare window;
  - resident memory after every rail entry and module tab was shown once
    (the bare window: as long after, with nothing to visit), also as the
    difference to the bare window.

The bounds are the application's against the toolkit's in the same run, so
that they hold where the toolkit is slow and fail where the application
grows: the first frame at most 1.6x the bare window's on a display warm and
2.75x cold (where the software renderer of a virtual display compiles the
shaders of every kind of item it draws first), 2.5x on Qt's offscreen
platform (where the bare window's frame is cheap and the application's own
start weighs more), the memory with the home shell shown at most 30 MB over
the bare window's and after the visits at most 150 MB over it.

In the same turns it starts the application's binary with a window that
holds only the log-in page and with one that holds only the home shell's
frame (the floors): what the application's own program costs before any of
its pages. Where the home shell's frame alone is over a bound, the
application's bound is instead that floor's figure and 0.05 s (5 MB).

Without a desktop session it runs on a virtual display of its own, as the run
command does (the display is up before the clock starts); --offscreen uses
Qt's offscreen platform instead. One unmeasured start of each comes first: it
fills the caches as the first start on a user's machine does. Exits 1 when
a figure is over its bound, 2 when a run fails.
Usage: startup_bench.py [--runs N] [--cold-runs N] [--offscreen] [--probe PATH] [--bare PATH]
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

# The application's first frame against the bare window's, on a display and
# offscreen, with warm and with cold caches.
FIRST_FRAME_RATIO_BOUND = {("display", "warm"): 1.6, ("display", "cold"): 2.75,
                           ("offscreen", "warm"): 2.5, ("offscreen", "cold"): 2.5}
# The application's memory over the bare window's, with the home shell shown
# and after the visits.
HOME_RSS_OVER_BARE_BOUND_MB = 30.0
VISITED_RSS_OVER_BARE_BOUND_MB = 150.0
# Where the home shell's frame alone is over a bound, the application's bound
# is the frame's figure and this much.
FLOOR_MARGIN_S = 0.05
FLOOR_MARGIN_MB = 5.0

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


def run_once(probe, cache_home, display, bare=False, arguments=()):
    """One start: (first frame s, processor time s, home MB, visited MB).
    `cache_home` None: a fresh cache folder for this start alone."""
    home = tempfile.mkdtemp(prefix="ovantu-bench-")
    try:
        env = probe_environment(home, cache_home or os.path.join(home, "cache"), display)
        started = time.monotonic_ns()
        done = subprocess.run([probe, *arguments], env=env, capture_output=True, text=True, timeout=60)
        match = re.search(r"probe firstFrameNs=(\d+) cpuNs=(\d+) homeRssKb=(\d+) visitedRssKb=(\d+) tabs=(\d+)", done.stdout)
        if done.returncode != 0 or not match:
            sys.stderr.write(done.stdout + done.stderr)
            raise RuntimeError(f"the probe failed (exit code {done.returncode})")
        first_frame_s = (int(match.group(1)) - started) / 1e9
        if int(match.group(5)) == 0 and not bare and not arguments:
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


def difference_line(label, over, bound=None):
    text = f"{label:<30}{over:9.2f} MB"
    if bound is None:
        return text, True
    ok = over <= bound
    return f"{text}   bound {bound:.2f} MB   {'ok' if ok else 'OVER'}", ok


def parse_probe_args(parser):
    """Adds --offscreen and --probe to `parser`, parses, and exits when the probe is not built."""
    parser.add_argument("--offscreen", action="store_true", help="Qt's offscreen platform, no display")
    parser.add_argument("--probe", default=os.path.join(top, "build", "bench", "app", "ovantu_startup_probe"))
    args = parser.parse_args()
    if not os.access(args.probe, os.X_OK):
        sys.exit(f"{args.probe} is missing: build first (./scripts/setup.sh)")
    return args


def median_of(rows, index):
    return statistics.median(row[index] for row in rows)


def median_ratio(rows, bares, index):
    return statistics.median(row[index] / bare[index] for row, bare in zip(rows, bares))


def median_over(rows, bares, index):
    return statistics.median(row[index] - bare[index] for row, bare in zip(rows, bares))


# What each turn starts after the bare window: (label, probe arguments).
APPLICATION = "application (home shell)"
SHELL_FLOOR = "floor: home shell frame only"
SUBJECTS = [(APPLICATION, ()), ("floor: log-in page only", ("--floor=login",)), (SHELL_FLOOR, ("--floor=shell",))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=7, help="warm starts of each")
    parser.add_argument("--cold-runs", type=int, default=5, help="cold starts of each (0: none)")
    parser.add_argument("--bare", default=os.path.join(top, "build", "bench", "app", "ovantu_bare_window_probe"))
    args = parse_probe_args(parser)
    if not os.access(args.bare, os.X_OK):
        sys.exit(f"{args.bare} is missing: build first (./scripts/setup.sh)")

    server, display = None, None
    cache_home = tempfile.mkdtemp(prefix="ovantu-bench-cache-")
    # Per temperature: the bare window's figures and each subject's, turn by turn.
    bares = {"warm": [], "cold": []}
    rows = {temperature: {label: [] for label, _ in SUBJECTS} for temperature in bares}
    try:
        server, display = open_display(args.offscreen)
        run_once(args.bare, cache_home, display, bare=True)
        for _, arguments in SUBJECTS:
            run_once(args.probe, cache_home, display, arguments=arguments)
        # By turns, so that all see the same load of a shared machine. A
        # cold start has a user cache folder of its own, and no visits.
        for temperature, runs in (("warm", args.runs), ("cold", args.cold_runs)):
            cache = cache_home if temperature == "warm" else None
            for _ in range(runs):
                bares[temperature].append(run_once(args.bare, cache, display, bare=True,
                                                   arguments=() if cache else ("--no-visits",)))
                for label, arguments in SUBJECTS:
                    if not cache and not arguments:
                        arguments = ("--no-visits",)
                    rows[temperature][label].append(run_once(args.probe, cache, display, arguments=arguments))
    except (RuntimeError, subprocess.TimeoutExpired) as error:
        print(f"startup_bench: {error}", file=sys.stderr)
        return 2
    finally:
        close_display(server)
        shutil.rmtree(cache_home, ignore_errors=True)

    load = os.getloadavg()[0]
    where = display_name(server, display)
    platform = "offscreen" if not display else "display"
    print(f"{where} (load average {load:.1f} on {os.cpu_count()} cores); medians of {args.runs} warm"
          f" and {args.cold_runs} cold starts each")
    print(f"{'':<30}{'measured':>11}  {'bare window':>11}  {'ratio':>9}")
    results = []
    for temperature in ("warm", "cold"):
        bare = bares[temperature]
        if not bare:
            continue
        floor = rows[temperature][SHELL_FLOOR]
        for label, _ in SUBJECTS:
            app = rows[temperature][label]
            application = label == APPLICATION
            results.append((f"{label}, {temperature} caches", True))
            frame = figure_line("  first frame", median_of(app, 0), median_of(bare, 0), "s",
                                median_ratio(app, bare, 0))
            if application:
                # The bound, unless the shell's frame alone lies above it:
                # then within 0.05 s of that.
                bound = FIRST_FRAME_RATIO_BOUND[(platform, temperature)]
                if median_ratio(floor, bare, 0) > bound:
                    limit = median_of(floor, 0) + FLOOR_MARGIN_S
                    ok = median_of(app, 0) <= limit
                    frame = (f"{frame[0]}   floor + {FLOOR_MARGIN_S:.2f} s: {limit:.2f} s   {'ok' if ok else 'OVER'}", ok)
                else:
                    frame = figure_line("  first frame", median_of(app, 0), median_of(bare, 0), "s",
                                        median_ratio(app, bare, 0), bound)
            results += [
                frame,
                figure_line("  processor time, first frame", median_of(app, 1), median_of(bare, 1), "s",
                            median_ratio(app, bare, 1)),
            ]
            if temperature == "cold":
                continue
            home = difference_line("  first page over bare", median_over(app, bare, 2))
            if application:
                floor_over = median_over(floor, bare, 2)
                if floor_over > HOME_RSS_OVER_BARE_BOUND_MB:
                    limit = floor_over + FLOOR_MARGIN_MB
                    ok = median_over(app, bare, 2) <= limit
                    home = (f"{home[0]}   floor + {FLOOR_MARGIN_MB:.0f} MB: {limit:.2f} MB   {'ok' if ok else 'OVER'}", ok)
                else:
                    home = difference_line("  first page over bare", median_over(app, bare, 2),
                                           HOME_RSS_OVER_BARE_BOUND_MB)
            results += [
                figure_line("  memory, first page shown", median_of(app, 2), median_of(bare, 2), "MB",
                            median_ratio(app, bare, 2)),
                home,
            ]
            if application:
                results += [
                    figure_line("  memory, everything visited", median_of(app, 3), median_of(bare, 3), "MB",
                                median_ratio(app, bare, 3)),
                    difference_line("  everything visited over bare", median_over(app, bare, 3),
                                    VISITED_RSS_OVER_BARE_BOUND_MB),
                ]
    for text, _ in results:
        print(text)
    return 0 if all(ok for _, ok in results) else 1


if __name__ == "__main__":
    sys.exit(main())
