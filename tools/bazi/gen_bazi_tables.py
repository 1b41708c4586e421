#!/usr/bin/env python3
"""Writes src/bazi/generated/BaZiTables.cpp: the constant tables of the BaZi chart.

The spirit-star tables, short ten-god forms, growth-stage offsets and ruling-stem
segments are the practitioners' tables as literal data below; the 280 ten gods of
the hidden stems are derived from the element and polarity rule.

Usage: python3 tools/bazi/gen_bazi_tables.py [output.cpp]
"""
import os
import sys

STEMS = "甲乙丙丁戊己庚辛壬癸"
BRANCHES = "子丑寅卯辰巳午未申酉戌亥"
HIDDEN = {
    "子": "癸", "丑": "己癸辛", "寅": "甲丙戊", "卯": "乙", "辰": "戊乙癸", "巳": "丙庚戊",
    "午": "丁己", "未": "己丁乙", "申": "庚壬戊", "酉": "辛", "戌": "戊辛丁", "亥": "壬甲",
}
SHORT_FORMS = [("正印", "印"), ("偏印", "枭"), ("比肩", "比"), ("劫财", "劫"), ("食神", "食"),
               ("伤官", "伤"), ("正财", "财"), ("偏财", "才"), ("正官", "官"), ("七杀", "杀")]
# 甲 乙 丙 丁 戊 己 庚 辛 壬 癸
GROWTH_OFFSETS = [1, 6, 10, 9, 10, 9, 7, 0, 4, 3]


def ten_god(day, other):
    """The ten god of stem `other` seen from day stem `day`."""
    d, o = STEMS.index(day), STEMS.index(other)
    de, oe = d // 2, o // 2  # elements: wood fire earth metal water
    same = (d % 2) == (o % 2)
    rel = (oe - de) % 5  # 0 same, 1 D produces X, 2 D controls X, 3 X controls D, 4 X produces D
    names = [("比肩", "劫财"), ("食神", "伤官"), ("偏财", "正财"), ("七杀", "正官"), ("偏印", "正印")]
    return names[rel][0 if same else 1]


def rows(text):
    """'name: t1 t2 ...' lines to [(name, [targets])]."""
    out = []
    for line in text.strip().splitlines():
        name, rest = line.split(":")
        out.append((name.strip(), rest.split()))
    return out


BY_YEAR_STEM = rows("""
金舆: 辰 巳 未 申 未 申 戌 亥 丑 寅
天厨贵人: 巳 午 申 酉 申 酉 亥 子 寅 卯
国印贵人: 戌 亥 丑 寅 丑 寅 辰 巳 未 申
天官贵人: 未 辰 巳 酉 戌 卯 丑 申 寅 午
福星贵人: 寅子 卯丑 寅子 亥 申 未 午 巳 辰 卯丑
文昌贵人: 巳 午 申 酉 申 酉 亥 子 寅 卯
天乙贵人: 丑未 子申 亥酉 亥酉 丑未 子申 丑未 午寅 巳卯 巳卯
太极贵人: 子午 子午 酉卯 酉卯 辰戌丑未 辰戌丑未 寅卯 寅卯 巳申 巳申
""")
BY_YEAR_BRANCH = rows("""
年马: 寅 亥 申 巳 寅 亥 申 巳 寅 亥 申 巳
华盖: 辰 丑 戌 未 辰 丑 戌 未 辰 丑 戌 未
桃花: 酉 午 卯 子 酉 午 卯 子 酉 午 卯 子
劫煞: 巳 寅 亥 申 巳 寅 亥 申 巳 寅 亥 申
亡神: 亥 申 巳 寅 亥 申 巳 寅 亥 申 巳 寅
将星: 子 酉 午 卯 子 酉 午 卯 子 酉 午 卯
灾煞: 午 卯 子 酉 午 卯 子 酉 午 卯 子 酉
红鸾: 卯 寅 丑 子 亥 戌 酉 申 未 午 巳 辰
天喜: 酉 申 未 午 巳 辰 卯 寅 丑 子 亥 戌
孤辰: 寅 寅 巳 巳 巳 申 申 申 亥 亥 亥 寅
寡宿: 戌 戌 丑 丑 丑 辰 辰 辰 未 未 未 戌
六厄: 卯 子 酉 午 卯 子 酉 午 卯 子 酉 午
丧门: 寅 卯 辰 巳 午 未 申 酉 戌 亥 子 丑
吊客: 戌 亥 子 丑 寅 卯 辰 巳 午 未 申 酉
""")
BY_MONTH_BRANCH = rows("""
天德贵人: 巳 庚 丁 申 壬 辛 亥 甲 癸 寅 丙 乙
月德贵人: 壬 庚 丙 甲 壬 庚 丙 甲 壬 庚 丙 甲
天医: 亥 子 丑 寅 卯 辰 巳 午 未 申 酉 戌
阴注阳受: 寅 丑 子 亥 戌 酉 戌 亥 子 丑 寅 卯
德秀贵人: 壬癸戊己丙辛甲己 庚辛乙 丙丁戊癸 甲乙丁壬 壬癸戊己丙辛甲己 庚辛乙 丙丁戊癸 甲乙丁壬 壬癸戊己丙辛甲己 庚辛乙 丙丁戊癸 甲乙丁壬
""")
BY_DAY_STEM = rows("""
流霞: 酉 戌 未 申 巳 午 辰 卯 亥 寅
文昌贵人: 巳 午 申 酉 申 酉 亥 子 寅 卯
红艳: 午 午 寅 未 辰 辰 戌 酉 子 申
金舆: 辰 巳 未 申 未 申 戌 亥 丑 寅
天厨贵人: 巳 午 申 酉 申 酉 亥 子 寅 卯
禄神: 寅 卯 巳 午 巳 午 申 酉 亥 子
国印贵人: 戌 亥 丑 寅 丑 寅 辰 巳 未 申
羊刃: 卯 寅 午 巳 午 巳 酉 申 子 亥
福星贵人: 寅子 卯丑 寅子 亥 申 未 午 巳 辰 卯丑
天乙贵人: 丑未 子申 亥酉 亥酉 丑未 子申 丑未 午寅 巳卯 巳卯
太极贵人: 子午 子午 酉卯 酉卯 辰戌丑未 辰戌丑未 寅卯 寅卯 巳申 巳申
""")
BY_DAY_BRANCH = rows("""
日马: 寅 亥 申 巳 寅 亥 申 巳 寅 亥 申 巳
华盖: 辰 丑 戌 未 辰 丑 戌 未 辰 丑 戌 未
桃花: 酉 午 卯 子 酉 午 卯 子 酉 午 卯 子
劫煞: 巳 寅 亥 申 巳 寅 亥 申 巳 寅 亥 申
亡神: 亥 申 巳 寅 亥 申 巳 寅 亥 申 巳 寅
将星: 子 酉 午 卯 子 酉 午 卯 子 酉 午 卯
""")

PILLAR_SETS = {
    "jinShenPillars": "乙丑 己巳 癸酉",
    "shiEDaBaiPillars": "甲辰 乙巳 丙申 丁亥 戊戌 己丑 庚辰 辛巳 壬申 癸亥",
    "yinChaYangCuoPillars": "丙子 丁丑 戊寅 辛卯 壬辰 癸巳 丙午 丁未 戊申 辛酉 壬戌 癸亥",
    "guLuanPillars": "乙巳 丁巳 辛亥 戊申 甲寅 丙午 戊午 壬子",
    "kuiGangPillars": "庚辰 庚戌 壬辰 戊戌",
    "shiLingPillars": "甲辰 乙亥 丙辰 丁酉 戊午 庚戌 庚寅 辛亥 壬寅 癸未",
    "liuXiuPillars": "丙午 丁未 戊子 戊午 己丑 己未",
    "baZhuanPillars": "甲寅 乙卯 丁未 戊戌 己未 庚申 辛酉 癸丑",
}
# By month branch 子 ... 亥.
MONTH_RULES = {
    "tianSheByMonth": "甲子 甲子 戊寅 戊寅 戊寅 甲午 甲午 甲午 戊申 戊申 戊申 甲子",
    "siFeiByMonth": "丙午丁巳 丙午丁巳 庚申辛酉 庚申辛酉 庚申辛酉 壬子癸亥 壬子癸亥 壬子癸亥 甲寅乙卯 甲寅乙卯 甲寅乙卯 丙午丁巳",
    "tongZiByMonth": "卯未辰 寅子 寅子 寅子 卯未辰 卯未辰 卯未辰 寅子 寅子 寅子 卯未辰 卯未辰",
}
NA_YIN_RULES = {
    "tongZiByNaYin": [("金", "午卯"), ("木", "午卯"), ("水", "酉戌"), ("火", "酉戌"), ("土", "辰巳")],
    "xueTangByNaYin": [("金", "辛巳"), ("木", "己亥"), ("水", "甲申"), ("火", "丙寅"), ("土", "戊申")],
}
# Month branch: (offsets in days, stems of the segments).
SI_MING = {
    "子": ([10], "壬癸"), "丑": ([9, 12], "癸辛己"), "寅": ([7, 14], "戊丙甲"), "卯": ([10], "甲乙"),
    "辰": ([9, 12], "乙癸戊"), "巳": ([5, 14], "戊庚丙"), "午": ([10, 19], "丙己丁"), "未": ([9, 12], "丁乙己"),
    "申": ([10, 13], "戊壬庚"), "酉": ([10], "庚辛"), "戌": ([9, 12], "辛丁戊"), "亥": ([7, 12], "戊甲壬"),
}


def q(s):
    return '"' + s + '"'


def check():
    for name, table, width in (("byYearStem", BY_YEAR_STEM, 10), ("byYearBranch", BY_YEAR_BRANCH, 12),
                               ("byMonthBranch", BY_MONTH_BRANCH, 12), ("byDayStem", BY_DAY_STEM, 10),
                               ("byDayBranch", BY_DAY_BRANCH, 12)):
        for row, targets in table:
            assert len(targets) == width, (name, row)
    for name, text in MONTH_RULES.items():
        assert len(text.split()) == 12, name
    for b, (offsets, stems) in SI_MING.items():
        assert len(stems) == len(offsets) + 1, b
    for i, s in enumerate(STEMS):
        start = GROWTH_OFFSETS[i]
        # The 长生 branch: e = b + o (yang) or o - b (yin) is 0.
        b = (-start) % 12 if i % 2 == 0 else start % 12
        assert BRANCHES[b] == "亥午寅酉寅酉巳子申卯"[i], s


def table_code(name, table):
    lines = [f"const calendar::ShenShaTable& BaZiShenShaTables::{name}() {{",
             "    static const calendar::ShenShaTable table{"]
    for row, targets in table:
        lines.append("        {" + q(row) + ", {" + ", ".join(q(t) for t in targets) + "}},")
    lines += ["    };", "    return table;", "}", ""]
    return lines


def main():
    check()
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "src", "bazi", "generated",
                                                              "BaZiTables.cpp")
    code = ["// Generated by tools/bazi/gen_bazi_tables.py; do not edit.", "",
            '#include "bazi/BaZiTables.h"', "", "namespace ovantu::bazi {", ""]
    code += ["const std::map<std::string, std::string, std::less<>>& TenGodTable::branchTenGods() {",
             "    static const std::map<std::string, std::string, std::less<>> table{"]
    count = 0
    for d in STEMS:
        for b in BRANCHES:
            for h in HIDDEN[b]:
                code.append("        {" + q(d + b + h) + ", " + q(ten_god(d, h)) + "},")
                count += 1
    assert count == 280
    code += ["    };", "    return table;", "}", ""]
    code += ["const std::vector<std::pair<std::string, std::string>>& TenGodTable::shortForms() {",
             "    static const std::vector<std::pair<std::string, std::string>> table{"]
    code += ["        {" + q(a) + ", " + q(b) + "}," for a, b in SHORT_FORMS]
    code += ["    };", "    return table;", "}", ""]
    code += ["const std::array<int, 10>& growthStageStartOffsets() {",
             "    static const std::array<int, 10> offsets{" + ", ".join(map(str, GROWTH_OFFSETS)) + "};",
             "    return offsets;", "}", ""]
    for name, table in (("byYearStem", BY_YEAR_STEM), ("byYearBranch", BY_YEAR_BRANCH),
                        ("byMonthBranch", BY_MONTH_BRANCH), ("byDayStem", BY_DAY_STEM),
                        ("byDayBranch", BY_DAY_BRANCH)):
        code += table_code(name, table)
    for name, text in PILLAR_SETS.items():
        code += [f"const PillarSet& BaZiShenShaTables::{name}() {{",
                 "    static const PillarSet pillars{" + ", ".join(q(p) for p in text.split()) + "};",
                 "    return pillars;", "}", ""]
    for name, text in MONTH_RULES.items():
        code += [f"const MonthBranchTexts& BaZiShenShaTables::{name}() {{",
                 "    static const MonthBranchTexts texts{" + ", ".join(q(p) for p in text.split()) + "};",
                 "    return texts;", "}", ""]
    for name, pairs in NA_YIN_RULES.items():
        code += [f"const std::map<std::string, std::string, std::less<>>& BaZiShenShaTables::{name}() {{",
                 "    static const std::map<std::string, std::string, std::less<>> table{" +
                 ", ".join("{" + q(a) + ", " + q(b) + "}" for a, b in pairs) + "};",
                 "    return table;", "}", ""]
    code += ["const std::array<SiMingSegments, 12>& siMingSegmentTable() {",
             "    static const std::array<SiMingSegments, 12> table{{"]
    for b in BRANCHES:
        offsets, stems = SI_MING[b]
        code.append("        {{" + ", ".join(map(str, offsets)) + "}, {" + ", ".join(q(s) for s in stems) + "}}, // " + b)
    code += ["    }};", "    return table;", "}", "", "} // namespace ovantu::bazi", ""]
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(code))


if __name__ == "__main__":
    main()
