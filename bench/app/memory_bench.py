#!/usr/bin/env python3
"""Resident memory of the application over a long session, against its bound.

Starts build/bench/app/ovantu_startup_probe --memory once in a fresh user
folder with a stored login. The probe runs 50 rounds from the home shell;
each round pushes every chart page (BaZi, Jin Kou, Liu Ren, Liu Yao, Mei Hua,
Qi Men), casts on it (200 charts in the first round, 4 in each later one, at
random moments of 1900 to 2099) and pops it again. It prints the resident
memory after the first round and at the end, each after a garbage
collection, and exits 1 when the end exceeds the first round by more than
8 MB, 2 when the run fails.

Without a desktop session it runs on a virtual display of its own, as
startup_bench.py does; --offscreen uses Qt's offscreen platform instead.
Usage: memory_bench.py [--offscreen] [--probe PATH]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from startup_bench import close_display, display_name, open_display, parse_probe_args, probe_environment

GROWTH_BOUND_MB = 8.0


def run(probe, display):
    home = tempfile.mkdtemp(prefix="ovantu-memory-")
    try:
        env = probe_environment(home, os.path.join(home, "cache"), display)
        done = subprocess.run([probe, "--memory"], env=env, capture_output=True, text=True, timeout=600)
        match = re.search(r"probe memory firstRoundRssKb=(\d+) endRssKb=(\d+) rounds=(\d+) casts=(\d+)", done.stdout)
        if done.returncode != 0 or not match:
            sys.stderr.write(done.stdout + done.stderr)
            raise RuntimeError(f"the probe failed (exit code {done.returncode})")
        return int(match.group(1)) / 1024.0, int(match.group(2)) / 1024.0, int(match.group(3)), int(match.group(4))
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    args = parse_probe_args(argparse.ArgumentParser(description=__doc__.splitlines()[0]))

    server, display = None, None
    started = time.monotonic()
    try:
        server, display = open_display(args.offscreen)
        first, end, rounds, casts = run(args.probe, display)
    except (RuntimeError, subprocess.TimeoutExpired) as error:
        print(f"memory_bench: {error}", file=sys.stderr)
        return 2
    finally:
        close_display(server)

    where = display_name(server, display)
    growth = end - first
    ok = growth <= GROWTH_BOUND_MB
    print(f"{rounds} rounds over the chart pages, {casts} casts, {where}, {time.monotonic() - started:.0f} s")
    print(f"{'memory, after round 1':<28}{first:8.2f} MB")
    print(f"{'memory, at the end':<28}{end:8.2f} MB")
    print(f"{'growth':<28}{growth:8.2f} MB   bound {GROWTH_BOUND_MB:.2f} MB   {'ok' if ok else 'OVER'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
