#!/usr/bin/python3
"""Writes tests/qimen/qimen_reference_moments.json: the 拆补 and 置闰 ju and the
rotating (转盘) plate of a set of moments, worked out independently of the
engine from public sources:

- solar-term moments: the Sun's apparent geocentric ecliptic longitude from
  PyEphem (Debian python3-ephem, VSOP87), crossing multiples of 15 degrees,
  in China Standard Time (UTC+8);
- day pillars: the sexagenary day count from the Julian day number
  (2000-01-01 is 戊午), the day moving on at 23:00 (子初换日);
- hour pillars: 五鼠遁 (甲己还加甲, 乙庚丙作初, 丙辛从戊起, 丁壬庚子居, 戊癸何方发, 壬子是真途);
- ju numbers: the 阴阳遁 verse (冬至惊蛰一七四 … 大雪四七一); yuan by the 符头
  (甲/己 day) branch: 子午卯酉 上元, 寅申巳亥 中元, 辰戌丑未 下元;
- 拆补: the term in force and the day's yuan;
- 置闰 (超神接气): every half year starts on the 上元 符头 (甲子 甲午 己卯 己酉) on
  or before its solstice day when that 符头 lies at most 8 days before it
  (超神, the solstice on day 1 to 9 of the fifteen), otherwise on the next
  one (接气); each term holds 15 days from its 符头, and when the next half
  starts 195 days later the last term (芒种 or 大雪) is held a second time
  (置闰). A term starts at 23:00 on the eve of its 符头 day.
- rotating plate: 值符随时干, 值使随时支 as the classical manuals state: the
  duty star (star of the palace of the hour's 六仪 on the earth plate, 天禽
  riding with the star of the attach palace 2 when that palace is 5) moves to
  the earth palace of the hour stem, the other stars follow round the ring
  坎 艮 震 巽 离 坤 兑 乾; the heaven stem of a palace is the earth stem of
  its star's home palace; the duty door is counted hour by hour from the
  六仪's palace (forward in 阳遁, backward in 阴遁; palace 5 sends it to 2)
  and the other doors follow round the ring; 值符 (deity) stands with the duty
  star, the eight deities following clockwise in 阳遁, anticlockwise in 阴遁.

Run from the repository root with the system Python (which has python3-ephem):
    /usr/bin/python3 tools/qimen/gen_reference_fixture.py
"""
import datetime as dt
import json
import math
import os

import ephem

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "qimen", "qimen_reference_moments.json")

STEMS = "甲乙丙丁戊己庚辛壬癸"
BRANCHES = "子丑寅卯辰巳午未申酉戌亥"
TERMS = ["冬至", "小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种",
         "夏至", "小暑", "大暑", "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪"]
VERSE = {"冬至": "174", "惊蛰": "174", "小寒": "285", "大寒": "396", "春分": "396", "立春": "852",
         "雨水": "963", "清明": "417", "立夏": "417", "谷雨": "528", "小满": "528", "芒种": "639",
         "夏至": "936", "白露": "936", "小暑": "825", "大暑": "714", "秋分": "714", "立秋": "258",
         "处暑": "147", "霜降": "582", "小雪": "582", "寒露": "693", "立冬": "693", "大雪": "471"}
YUAN_NAMES = ["上元", "中元", "下元"]
CST = dt.timedelta(hours=8)

RING = [1, 8, 3, 4, 9, 2, 7, 6]
RING_STARS = ["天蓬", "天任", "天冲", "天辅", "天英", "天芮", "天柱", "天心"]
RING_DOORS = ["休门", "生门", "伤门", "杜门", "景门", "死门", "惊门", "开门"]
DEITIES = ["值符", "螣蛇", "太阴", "六合", "白虎", "玄武", "九地", "九天"]
SIX_YI = "戊己庚辛壬癸丁丙乙"
ATTACH = 2  # 寄坤


# ---- astronomy -------------------------------------------------------------

def sun_longitude(utc):
    sun = ephem.Sun()
    date = ephem.Date(utc)
    sun.compute(date, epoch=date)
    # Apparent place (aberration and nutation included), ecliptic of date.
    apparent = ephem.Equatorial(sun.ra, sun.dec, epoch=date)
    return math.degrees(float(ephem.Ecliptic(apparent, epoch=date).lon))


def term_moment(year, index):
    """CST moment of term `index` (0 冬至) falling in `year` (冬至 in December)."""
    lon = (270 + 15 * index) % 360
    # Rough date: 冬至 ~ Dec 22, each term ~15.22 days later (wrapping in the year).
    approx = dt.datetime(year - 1, 12, 22) + dt.timedelta(days=15.2184 * index)
    if index == 0:
        approx = dt.datetime(year, 12, 22)
    lo, hi = approx - dt.timedelta(days=8), approx + dt.timedelta(days=8)

    def diff(t):
        return (sun_longitude(t) - lon + 180) % 360 - 180

    for _ in range(60):
        mid = lo + (hi - lo) / 2
        if diff(mid) < 0:
            lo = mid
        else:
            hi = mid
    return (lo + CST).replace(microsecond=0)


_term_cache = {}


def terms_around(moment):
    """All term moments from a year before to a year after, sorted."""
    out = []
    for y in (moment.year - 1, moment.year, moment.year + 1):
        for i in range(24):
            key = (y, i)
            if key not in _term_cache:
                _term_cache[key] = term_moment(y, i)
            out.append((_term_cache[key], i))
    return sorted(out)


def solstice(year, index):
    """index 0: the December 冬至 of `year`; 12: its June 夏至."""
    return term_moment(year, 0) if index == 0 else term_moment(year, 12)


# ---- pillars ---------------------------------------------------------------

def jdn(d):
    return d.toordinal() + 1721425


def day_index(date):
    return (jdn(date) - 11) % 60


def pillar(i):
    return STEMS[i % 10] + BRANCHES[i % 12]


def day_pillar(moment):
    d = moment.date() + (dt.timedelta(days=1) if moment.hour == 23 else dt.timedelta())
    return day_index(d)


def hour_pillar(moment):
    branch = ((moment.hour + 1) // 2) % 12
    day_stem = day_pillar(moment) % 10
    stem = (day_stem % 5 * 2 + branch) % 10
    return STEMS[stem] + BRANCHES[branch]


def yuan_of_day(index):
    stem, branch = index % 10, index % 12
    fu = (branch - stem % 5) % 12
    return {0: 0, 2: 1, 1: 2}[fu % 3], stem % 5 + 1


def ju(term, yuan):
    n = int(VERSE[TERMS[term]][yuan])
    return n if term < 12 else -n


# ---- 置闰 by half years -----------------------------------------------------

UPPER_HEADS = {0, 30, 15, 45}  # 甲子 甲午 己卯 己酉


def half_start(year, index):
    """(start moment, days from its 符头 to the solstice day) of a half year."""
    s = solstice(year, index)
    day = s.date() + (dt.timedelta(days=1) if s.hour == 23 else dt.timedelta())
    back = 0
    while day_index(day - dt.timedelta(days=back)) not in UPPER_HEADS:
        back += 1
    head = day - dt.timedelta(days=back)
    if back > 8:
        head += dt.timedelta(days=15)
    return dt.datetime.combine(head - dt.timedelta(days=1), dt.time(23)), back


def halves_around(moment):
    out = []
    for y in range(moment.year - 1, moment.year + 2):
        out.append((half_start(y, 12), 12))
        out.append((half_start(y, 0), 0))
    return sorted(out)


def zhirun(moment):
    halves = halves_around(moment)
    for k in range(len(halves) - 1):
        (start, back), base = halves[k]
        (nxt, _), _ = halves[k + 1]
        if start <= moment < nxt:
            block = int((moment - start).total_seconds() // (15 * 86400))
            leap = block >= 12
            term = (base + min(block, 11)) % 24
            return term, leap
    raise ValueError(moment)


# ---- rotating plate ---------------------------------------------------------

def earth_plate(j):
    n = abs(j)
    stems = {}
    for k, stem in enumerate(SIX_YI):
        palace = (n - 1 + k) % 9 + 1 if j > 0 else (n - 1 - k) % 9 + 1
        stems[palace] = stem
    return stems


def rotating_plate(j, hour):
    earth = earth_plate(j)
    hs, hb = STEMS.index(hour[0]), BRANCHES.index(hour[1])
    head_branch = (hb - hs) % 12
    xun = [0, 10, 8, 6, 4, 2].index(head_branch)
    yi = SIX_YI[xun]
    yi_palace = next(p for p, s in earth.items() if s == yi)
    star_palace = ATTACH if yi_palace == 5 else yi_palace  # 天禽 rides with 坤's star
    hour_stem = yi if hour[0] == "甲" else hour[0]
    target = next(p for p, s in earth.items() if s == hour_stem)
    if target == 5:
        target = ATTACH
    # Stars and stems: the duty star moves from star_palace to target.
    turn = RING.index(target) - RING.index(star_palace)
    stars, stems = {}, {}
    for i, p in enumerate(RING):
        home = RING[(i - turn) % 8]
        stars[p] = RING_STARS[RING.index(home)]
        stems[p] = earth[home]
    # Doors: counted from the 六仪's palace one palace per hour.
    steps = (hb - head_branch) % 12
    door_palace = (yi_palace - 1 + (steps if j > 0 else -steps)) % 9 + 1
    if door_palace == 5:
        door_palace = ATTACH
    door_turn = RING.index(door_palace) - RING.index(star_palace)
    doors = {p: RING_DOORS[(i - door_turn) % 8] for i, p in enumerate(RING)}
    # Deities from the duty star's new palace.
    t = RING.index(target)
    deities = {}
    for k, name in enumerate(DEITIES):
        deities[RING[(t + k) % 8 if j > 0 else (t - k) % 8]] = name
    zhifu = "天禽" if yi_palace == 5 else RING_STARS[RING.index(yi_palace)]
    zhishi = RING_DOORS[RING.index(star_palace)]
    order = [1, 2, 3, 4, 6, 7, 8, 9]
    return {
        "zhiFuText": zhifu,
        "zhiShiText": zhishi,
        "roofStar": " ".join(stars[p] for p in order),
        "roofGan": " ".join(stems[p] for p in order),
        "roofDoor": " ".join(doors[p] for p in order),
        "roofDeity": " ".join(deities[p] for p in order),
    }


# ---- the moments ------------------------------------------------------------

MOMENTS = [
    ("2016-12-02 17:00", "hand-copied reference chart: 小雪中元 阴八局"),
    ("2021-03-09 09:00", "hand-copied reference chart: 惊蛰中元 阳七局"),
    ("2023-12-20 12:00", "冬至 超神: the 冬至 上元 starts on 己酉 2023-12-17"),
    ("2000-01-01 12:00", ""), ("2001-06-15 08:30", ""), ("2003-09-23 21:10", ""),
    ("2005-02-04 10:00", ""), ("2008-08-08 20:08", ""), ("2010-05-20 03:45", ""),
    ("2012-12-21 13:00", ""), ("2014-07-07 07:07", ""), ("2015-03-21 16:40", ""),
    ("2017-10-01 10:00", ""), ("2018-01-15 23:30", "23:30: the next day's pillar"),
    ("2019-06-22 06:00", ""), ("2020-02-29 14:20", ""), ("2022-04-05 18:05", ""),
    ("2024-02-10 00:30", ""), ("2024-06-21 12:00", ""), ("2025-11-07 19:00", ""),
    ("2026-12-15 09:15", ""), ("2028-03-01 01:00", ""), ("2030-08-31 11:11", ""),
]


def leap_examples():
    """Two moments inside a 置闰 block between 2000 and 2030."""
    found = []
    for y in range(2000, 2031):
        for idx in (12, 0):
            (start, _), (nxt, _) = half_start(y, idx), half_start(y if idx == 12 else y + 1, 0 if idx == 12 else 12)
            if (nxt - start).days == 195 and len(found) < 2:
                m = start + dt.timedelta(days=183, hours=13)
                found.append((m.strftime("%Y-%m-%d %H:%M"), "置闰: the last term held again"))
    return found


def main():
    rows = []
    for text, note in MOMENTS + leap_examples():
        m = dt.datetime.strptime(text, "%Y-%m-%d %H:%M")
        terms = terms_around(m)
        prev = max((t for t in terms if t[0] <= m), key=lambda t: t[0])
        nxt = min((t for t in terms if t[0] > m), key=lambda t: t[0])
        d = day_pillar(m)
        yuan, yuan_day = yuan_of_day(d)
        chaibu = ju(prev[1], yuan)
        term, leap = zhirun(m)
        zr = ju(term, yuan)
        rows.append({
            "moment": text,
            "note": note,
            "dayPillar": pillar(d),
            "hourPillar": hour_pillar(m),
            "term": TERMS[prev[1]],
            "termMoment": prev[0].strftime("%Y-%m-%d %H:%M:%S"),
            "nextTerm": TERMS[nxt[1]],
            "yuan": YUAN_NAMES[yuan],
            "chaiBuJu": chaibu,
            "zhiRunTerm": TERMS[term],
            "zhiRunLeap": leap,
            "zhiRunJu": zr,
            "rotatingChaiBu": rotating_plate(chaibu, hour_pillar(m)),
        })
    with open(OUT, "w", encoding="utf-8") as f:
        json.dump({"source": "tools/qimen/gen_reference_fixture.py", "attachPalace": ATTACH, "moments": rows},
                  f, ensure_ascii=False, indent=1)
        f.write("\n")
    print(len(rows), "moments")


if __name__ == "__main__":
    main()
