#!/usr/bin/python3
"""Generates the independent astronomy and lunar-date checks of the calendar tests.

Usage (Debian's python3-astropy and python3-lunardate, run once; the tests only
read the written files):
    /usr/bin/python3 tools/calendar/gen_astropy_check.py tests/calendar/data

Writes
  astropy_terms_1960_2030.txt      "k julianDay": every solar term moment of
                                   1960-2030, the apparent (get_sun) geocentric solar
                                   longitude of date reaching k * 15 degrees (k = 0
                                   the March equinox of 1999), as a Julian day of
                                   UTC+8 civil time (UTC from astropy's TT, leap
                                   seconds included);
  astropy_new_moons_1960_2030.txt  "k julianDay": every new moon of 1960-2030, the
                                   apparent geocentric ecliptic longitudes of Moon
                                   and Sun equal (k = 0 the new moon of 2000-01-06);
  lunardate_months.txt             the lunar date of every day 1900-01-31 ...
                                   2099-12-31 from python3-lunardate, run-length
                                   coded as "yyyymmdd lunarYear lunarMonth
                                   firstLunarDay days" (a leap month negative).
"""
import datetime
import os
import sys
import warnings

import numpy as np

warnings.simplefilter("ignore")
from astropy.utils import iers  # noqa: E402

iers.conf.auto_download = False
import astropy.units as u  # noqa: E402
from astropy.coordinates import GeocentricTrueEcliptic, get_body, get_sun  # noqa: E402
from astropy.time import Time  # noqa: E402
from lunardate import LunarDate  # noqa: E402


def ecliptic_longitude(coordinate, t):
    return coordinate.transform_to(GeocentricTrueEcliptic(equinox=t)).lon.to_value(u.deg)


# get_sun, not get_body("sun"): the latter's light-deflection step puts sub-
# arcsecond spikes (tens of seconds of time) into the Sun's own position.
def sun(jd_tt):
    t = Time(jd_tt, format="jd", scale="tt")
    return ecliptic_longitude(get_sun(t), t)


def elongation(jd_tt):
    t = Time(jd_tt, format="jd", scale="tt")
    return (ecliptic_longitude(get_body("moon", t), t) - ecliptic_longitude(get_sun(t), t)) % 360.0


def wrap180(x):
    return (x + 180.0) % 360.0 - 180.0


def crossings(func, start, end, step, targets_of):
    """Moments (TT Julian days) at which func reaches its targets, by a grid and
    bisection; targets_of maps grid values to the crossed target."""
    grid = np.arange(start, end, step)
    values = func(grid)
    lo, hi, target = [], [], []
    for i in range(len(grid) - 1):
        tgt = targets_of(values[i], values[i + 1])
        if tgt is not None:
            lo.append(grid[i])
            hi.append(grid[i + 1])
            target.append(tgt)
    a = np.array(lo)
    b = np.array(hi)
    target = np.array(target)
    # Bisection: the bracket is one grid step, 36 halvings leave microseconds.
    fa = wrap180(func(a) - target)
    for _ in range(36):
        m = (a + b) / 2
        fm = wrap180(func(m) - target)
        same = np.sign(fm) == np.sign(fa)
        a = np.where(same, m, a)
        fa = np.where(same, fm, fa)
        b = np.where(same, b, m)
    return b, target


def term_target(v0, v1):
    k0 = np.floor(v0 / 15.0)
    k1 = np.floor(v1 / 15.0) if v1 >= v0 else np.floor((v1 + 360.0) / 15.0)
    return ((k0 + 1) * 15.0) % 360.0 if k1 > k0 else None


def moon_target(v0, v1):
    return 0.0 if v1 < v0 else None


def tt_to_utc8(jd_tt):
    return Time(jd_tt, format="jd", scale="tt").utc.jd + 8.0 / 24.0


def write_events(path, jds, numbers):
    with open(path, "w", encoding="utf-8") as f:
        for k, jd in sorted(zip(numbers, jds)):
            f.write(f"{k} {jd:.6f}\n")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: gen_astropy_check.py <output folder>")
    out = sys.argv[1]
    start = Time("1960-01-01T00:00:00", scale="tt").jd
    end = Time("2031-01-03T00:00:00", scale="tt").jd

    tt, target = crossings(sun, start, end, 1.0, term_target)
    utc8 = tt_to_utc8(tt)
    rough = np.round((utc8 - 2451259.0) / 365.2422 * 24.0)
    base = np.round(target / 15.0) % 24
    k = (rough - ((rough - base) % 24 + 12) % 24 + 12).astype(int)
    keep = (utc8 >= 2436934.5) & (utc8 < 2462867.5)  # 1960-01-01 .. 2030-12-31 (UTC+8 civil days)
    write_events(os.path.join(out, "astropy_terms_1960_2030.txt"), utc8[keep], k[keep])

    tt, _ = crossings(elongation, start, end, 1.0, moon_target)
    utc8 = tt_to_utc8(tt)
    k = np.round((utc8 - 2451551.0) / 29.530588853).astype(int)
    keep = (utc8 >= 2436934.5) & (utc8 < 2462867.5)
    write_events(os.path.join(out, "astropy_new_moons_1960_2030.txt"), utc8[keep], k[keep])

    runs = []
    day = datetime.date(1900, 1, 31)  # lunardate starts at the lunar new year of 1900
    while day.year < 2100:
        l = LunarDate.fromSolarDate(day.year, day.month, day.day)
        month = -l.month if l.isLeapMonth else l.month
        r = runs[-1] if runs else None
        if r and r[1] == l.year and r[2] == month and l.day == r[3] + r[4]:
            r[4] += 1
        else:
            runs.append([day.strftime("%Y%m%d"), l.year, month, l.day, 1])
        day += datetime.timedelta(days=1)
    with open(os.path.join(out, "lunardate_months.txt"), "w", encoding="utf-8") as f:
        for r in runs:
            f.write(" ".join(str(x) for x in r) + "\n")


if __name__ == "__main__":
    main()
