#!/usr/bin/env python3
"""Works the 装卦 (palace, 世/应, 纳甲, 六亲, 伏神) of all 64 hexagrams by the
classical mnemonics, independently of the table generator, and writes
tests/liuyao/fixtures/classical_najia.txt. Run once; the fixture is committed.

Reference: the eight-palace rules of 京房 as handed down in the classical
manuals (《火珠林》; 《卜筮正宗》 by 王洪绪, 1709; 《增删卜易》 by 野鹤老人),
in their published mnemonics:

  寻世诀  天同二世天变五，地同四世地变初，本宫六世三世异，人同游魂人变归。
  认宫诀  一二三六外卦宫，四五游魂内变更，归魂内卦是本宫。
  纳甲诀  乾金甲子外壬午，坎水戊寅外戊申，艮土丙辰外丙戌，震木庚子外庚午，
          巽木辛丑外辛未，离火己卯外己酉，坤土乙未外癸丑，兑金丁巳外丁亥。
          (阳卦乾坎艮震顺行、阴卦巽离坤兑逆行，隔一位取支)
  六亲    生我者父母，我生者子孙，克我者官鬼，我克者妻财，比和者兄弟（以宫五行为我）。
  伏神    卦中六亲不全者，取本宫首卦同位之爻为伏神。
  世应    应爻与世爻相隔两位。

Here the comparisons run on the inner and outer trigram line by line (天 =
third/sixth line, 人 = second/fifth, 地 = first/fourth), not by walking the
palace sequence as the generator does.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "tests/liuyao/fixtures/classical_najia.txt"
TEXTS = pathlib.Path("/work/shared/data/hexagrams/hexagrams.json")

BRANCHES = "子丑寅卯辰巳午未申酉戌亥"
# Trigram lines from the BOTTOM up (line 1, 2, 3).
TRIGRAM = {"乾": (1, 1, 1), "兑": (1, 1, 0), "离": (1, 0, 1), "震": (1, 0, 0),
           "巽": (0, 1, 1), "坎": (0, 1, 0), "艮": (0, 0, 1), "坤": (0, 0, 0)}
# 纳甲诀: element, inner stem and first branch, outer stem and first branch, direction.
NAJIA = {
    "乾": ("金", "甲子", "壬午", +1), "坎": ("水", "戊寅", "戊申", +1),
    "艮": ("土", "丙辰", "丙戌", +1), "震": ("木", "庚子", "庚午", +1),
    "巽": ("木", "辛丑", "辛未", -1), "离": ("火", "己卯", "己酉", -1),
    "坤": ("土", "乙未", "癸丑", -1), "兑": ("金", "丁巳", "丁亥", -1),
}
ELEMENT = dict(zip(BRANCHES, "水土木木土火火土金金土水"))
SHENG = {"金": "水", "水": "木", "木": "火", "火": "土", "土": "金"}  # 我生
KE = {"金": "木", "木": "土", "土": "水", "水": "火", "火": "金"}      # 我克


def trigram(bits):
    return next(k for k, v in TRIGRAM.items() if v == tuple(bits))


def invert(name):
    return trigram([1 - b for b in TRIGRAM[name]])


def liuqin(me, branch):
    other = ELEMENT[branch]
    if other == me:
        return "兄"
    if SHENG[me] == other:
        return "孙"
    if KE[me] == other:
        return "财"
    if KE[other] == me:
        return "官"
    return "父"


def generation(inner, outer):
    same = [TRIGRAM[inner][i] == TRIGRAM[outer][i] for i in range(3)]  # 地 人 天
    di, ren, tian = same
    if all(same):
        return "本宫", 6
    if not any(same):
        return "三世", 3
    if tian and not ren and not di:
        return "二世", 2
    if not tian and ren and di:
        return "五世", 5
    if di and not ren and not tian:
        return "四世", 4
    if not di and ren and tian:
        return "一世", 1
    if ren:
        return "游魂", 4
    return "归魂", 3


def palace_of(gen, inner, outer):
    if gen in ("一世", "二世", "三世", "本宫"):
        return outer
    if gen in ("四世", "五世", "游魂"):
        return invert(inner)
    return inner


def najia(inner, outer):
    """Stem+branch of lines 1..6 by the 纳甲诀."""
    out = []
    for name, half in ((inner, 1), (outer, 2)):
        _, first_in, first_out, step = NAJIA[name]
        start = first_in if half == 1 else first_out
        b = BRANCHES.index(start[1])
        for k in range(3):
            out.append(start[0] + BRANCHES[(b + 2 * step * k) % 12])
    return out


def work(bits_bottom_up):
    inner = trigram(bits_bottom_up[:3])
    outer = trigram(bits_bottom_up[3:])
    gen, shi = generation(inner, outer)
    ying = shi + 3 if shi <= 3 else shi - 3
    palace = palace_of(gen, inner, outer)
    me = NAJIA[palace][0]
    lines = [sb + liuqin(me, sb[1]) for sb in najia(inner, outer)]
    head = [sb + liuqin(me, sb[1]) for sb in najia(palace, palace)]
    present = {l[2] for l in lines}
    hidden = [(i + 1, head[i]) for i in range(6) if head[i][2] not in present]
    return palace, gen, shi, ying, lines, hidden


def main():
    names = {k: v["gua"]["m"] for k, v in json.loads(TEXTS.read_text(encoding="utf-8")).items()}
    rows = [
        "# 装卦 of the 64 hexagrams, worked by tools/liuyao/classical_najia_fixture.py from the",
        "# classical eight-palace mnemonics (寻世诀, 认宫诀, 纳甲诀, 六亲, 伏神 from the palace's",
        "# first hexagram; 《火珠林》, 《卜筮正宗》, 《增删卜易》).",
        "# key (top line first) | name | palace | generation | 世 line | 应 line |",
        "#   lines 1..6 from the bottom: stem branch relative | hidden: line:stem branch relative",
    ]
    for n in range(64):
        key = format(n, "06b")
        bottom_up = [int(c) for c in reversed(key)]
        palace, gen, shi, ying, lines, hidden = work(bottom_up)
        rows.append("%s | %s | %s | %s | %d | %d | %s | %s" % (
            key, names[key], palace, gen, shi, ying, " ".join(lines),
            " ".join("%d:%s" % h for h in hidden) or "-"))
    OUT.write_text("\n".join(rows) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
