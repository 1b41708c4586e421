#!/usr/bin/env python3
"""Builds the 64-hexagram na-jia table from the eight-palace rules and writes
src/liuyao/generated/NajiaTable.cpp.

Usage: gen_najia.py   (no input: the table follows from the rules below)

Lines are numbered from the bottom (1 = 初爻); every list written out runs top
line first, like the hexagram key.
"""
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "src/liuyao/generated/NajiaTable.cpp"
NAMES = ROOT / "src/hexagram/generated/HexagramTexts.cpp"

# Trigram lines, top line first.
TRIGRAMS = {"乾": "111", "兑": "011", "离": "101", "震": "001",
            "巽": "110", "坎": "010", "艮": "100", "坤": "000"}
OPPOSITE = {"乾": "坤", "坤": "乾", "震": "巽", "巽": "震",
            "坎": "离", "离": "坎", "艮": "兑", "兑": "艮"}
PALACE_ORDER = ["乾", "震", "坎", "艮", "坤", "巽", "离", "兑"]
GENERATIONS = ["本宫", "一世", "二世", "三世", "四世", "五世", "游魂", "归魂"]
# Lines (from the bottom) inverted from the pure hexagram for each generation.
INVERTED = [[], [1], [1, 2], [1, 2, 3], [1, 2, 3, 4], [1, 2, 3, 4, 5], [1, 2, 3, 5], [5]]
SHI_LINE = [6, 1, 2, 3, 4, 5, 4, 3]

# trigram: (inner stem, branches of lines 1-3, outer stem, branches of lines 4-6)
NAJIA = {
    "乾": ("甲", "子寅辰", "壬", "午申戌"),
    "坤": ("乙", "未巳卯", "癸", "丑亥酉"),
    "震": ("庚", "子寅辰", "庚", "午申戌"),
    "巽": ("辛", "丑亥酉", "辛", "未巳卯"),
    "坎": ("戊", "寅辰午", "戊", "申戌子"),
    "离": ("己", "卯丑亥", "己", "酉未巳"),
    "艮": ("丙", "辰午申", "丙", "戌子寅"),
    "兑": ("丁", "巳卯丑", "丁", "亥酉未"),
}
PALACE_ELEMENT = {"乾": "金", "兑": "金", "离": "火", "震": "木",
                  "巽": "木", "坎": "水", "艮": "土", "坤": "土"}
BRANCH_ELEMENT = dict(zip("子丑寅卯辰巳午未申酉戌亥", "水土木木土火火土金金土水"))
PRODUCES = {"金": "水", "水": "木", "木": "火", "火": "土", "土": "金"}
CONTROLS = {"金": "木", "木": "土", "土": "水", "水": "火", "火": "金"}
CLASH = {frozenset(p) for p in ["子午", "丑未", "寅申", "卯酉", "辰戌", "巳亥"]}
COMBINE = {frozenset(p) for p in ["子丑", "寅亥", "卯戌", "辰酉", "巳申", "午未"]}
YIN_HALF_STEM = {"甲": "壬", "壬": "甲", "乙": "癸", "癸": "乙"}
BLANK = "\u3000"


def relative(palace, branch):
    p, b = PALACE_ELEMENT[palace], BRANCH_ELEMENT[branch]
    if p == b:
        return "兄"
    if PRODUCES[p] == b:
        return "孙"
    if CONTROLS[p] == b:
        return "财"
    if CONTROLS[b] == p:
        return "官"
    assert PRODUCES[b] == p
    return "父"


def trigram_of(bits):
    return next(t for t, v in TRIGRAMS.items() if v == bits)


def stems_branches(upper, lower):
    """Stems and branches of lines 1..6 (bottom first)."""
    inner_stem, inner, _, _ = NAJIA[lower]
    _, _, outer_stem, outer = NAJIA[upper]
    return [inner_stem] * 3 + [outer_stem] * 3, list(inner) + list(outer)


def hexagram_names():
    """key (top first) -> name, from the generated hexagram texts."""
    names = {}
    for line in NAMES.read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if line.startswith('{"') and line[2:8].strip("01") == "" and line[8] == '"':
            names[line[2:8]] = line.split('"')[3]
    assert len(names) == 64
    return names


def build():
    names = hexagram_names()
    rows = []
    for palace in PALACE_ORDER:
        pure = TRIGRAMS[palace] * 2  # top first
        pure_stems, pure_branches = stems_branches(palace, palace)
        pure_relatives = [relative(palace, b) for b in pure_branches]
        for g, generation in enumerate(GENERATIONS):
            bits = list(pure)
            for line in INVERTED[g]:
                i = 6 - line
                bits[i] = "1" if bits[i] == "0" else "0"
            key = "".join(bits)
            upper, lower = trigram_of(key[:3]), trigram_of(key[3:])
            stems, branches = stems_branches(upper, lower)
            relatives = [relative(palace, b) for b in branches]
            shi = SHI_LINE[g]
            ying = shi - 3 if shi > 3 else shi + 3
            pairs = [frozenset((branches[i], branches[i + 3])) for i in range(3)]
            if all(p in CLASH for p in pairs):
                lei = "六冲"
            elif all(p in COMBINE for p in pairs):
                lei = "六合"
            else:
                lei = ""
            marked = [0 if pure_relatives[i] in relatives else 1 for i in range(6)]
            hidden_lower = OPPOSITE[palace] if lower == palace else palace
            hidden_upper = OPPOSITE[palace] if upper == palace else palace
            fu_stems, fu_branches = stems_branches(hidden_upper, hidden_lower)
            fu_relatives = [relative(palace, b) for b in fu_branches]
            for i in range(6):
                if marked[i]:  # the hidden spirit proper is the pure hexagram's line
                    assert (fu_stems[i], fu_branches[i]) == (pure_stems[i], pure_branches[i])
            top = lambda xs: list(reversed(xs))  # bottom-first -> top-first
            rows.append({
                "guaMing": names[key],
                "guaXinXi": [int(c) for c in key],
                "gongWei": palace,
                "leiShu": lei,
                "jieShiGua": generation,
                "shiYouFuShen": any(marked),
                "fuColors": top(marked),
                "fuLiuQin": top(fu_relatives),
                "fuTianGan": top(fu_stems),
                "fuQianGan": top([YIN_HALF_STEM.get(s, s) if m else BLANK
                                  for s, m in zip(fu_stems, marked)]),
                "fuDiZhi": top(fu_branches),
                "guaLiuQin": top(relatives),
                "guaTianGan": top(stems),
                "shiQianGan": top([YIN_HALF_STEM.get(s, s) for s in stems]),
                "guaDiZhi": top(branches),
                "shiYingYao": top(["世" if n == shi else "应" if n == ying else BLANK
                                   for n in range(1, 7)]),
            })
    assert len({r["guaMing"] for r in rows}) == 64
    return rows


def texts(xs):
    return "{" + ", ".join('"%s"' % x for x in xs) + "}"


def ints(xs):
    return "{" + ", ".join(str(x) for x in xs) + "}"


def main():
    out = []
    for r in build():
        out.append(
            '    {"%s", %s, "%s", "%s", "%s", %s, %s,\n'
            '     %s, %s, %s, %s,\n'
            '     %s, %s, %s, %s, %s}' % (
                r["guaMing"], ints(r["guaXinXi"]), r["gongWei"], r["leiShu"], r["jieShiGua"],
                "true" if r["shiYouFuShen"] else "false", ints(r["fuColors"]),
                texts(r["fuLiuQin"]), texts(r["fuTianGan"]), texts(r["fuQianGan"]),
                texts(r["fuDiZhi"]), texts(r["guaLiuQin"]), texts(r["guaTianGan"]),
                texts(r["shiQianGan"]), texts(r["guaDiZhi"]), texts(r["shiYingYao"])))
    OUT.write_text(
        "// Generated by tools/liuyao/gen_najia.py from the eight-palace na-jia rules; do not edit.\n"
        "#include \"liuyao/Najia.h\"\n\n"
        "namespace ovantu::liuyao::generated {\n\n"
        "// Palace by palace (乾 震 坎 艮 坤 巽 离 兑), each 本宫, 一世 … 五世, 游魂, 归魂.\n"
        "const std::array<NajiaRow, 64> najiaTable{{\n"
        + ",\n".join(out) +
        "\n}};\n\n} // namespace ovantu::liuyao::generated\n", encoding="utf-8")


if __name__ == "__main__":
    main()
