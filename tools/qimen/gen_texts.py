#!/usr/bin/env python3
"""Generates src/qimen/generated/QiMenTextsData.cpp: the Qi Men interpretation
texts behind the palace sheet (stem patterns, door over door, door over stem,
stems, doors, stars, deities, native doors and palace names).

Input: the reviewed data set texts.json (default /work/shared/data/qimen/texts.json,
or the path given as the first argument). Texts the data set has no source for
are supplied below as this project's own wording; a few form defects of the
data set are mended below. Every key order and every text the palace sheet is
known to show is checked before anything is written.

Run from the repository root:  python3 tools/qimen/gen_texts.py [texts.json]
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "src", "qimen", "generated", "QiMenTextsData.cpp")
DEFAULT_INPUT = "/work/shared/data/qimen/texts.json"

NINE_STEMS = list("乙丙丁戊己庚辛壬癸")
DOOR_RING = list("休生伤杜景死惊开")
DOOR_OVER_GAN_STEMS = list("戊乙丙丁己庚辛壬癸")
TEN_STEMS = list("甲乙丙丁戊己庚辛壬癸")
DOORS = ["开门", "休门", "生门", "伤门", "杜门", "景门", "死门", "惊门", "中门", "\u3000"]
STARS = ["天蓬", "天芮", "天冲", "天辅", "天禽", "天心", "天柱", "天任", "天英"]
DEITIES = ["值符", "螣蛇", "太阴", "六合", "白虎", "玄武", "九地", "九天", "朱雀", "勾陈", "太常"]
RIVER = [(1, "休"), (8, "生"), (3, "伤"), (4, "杜"), (9, "景"), (2, "死"), (7, "惊"), (6, "开")]
PALACE_NAMES = [(1, "坎一宫"), (2, "坤二宫"), (3, "震三宫"), (4, "巽四宫"), (5, "中五宫"),
                (6, "乾六宫"), (7, "兑七宫"), (8, "艮八宫"), (9, "离九宫")]

PATTERN_NAMES = [
    "日奇伏吟 奇仪顺遂 奇仪相佐 利阴害阳 日奇入墓 日奇被刑 青龙逃走 日奇天罗 日奇地网",
    "日月并行 月奇悖师 星奇朱雀 飞鸟跌穴 火悖入刑 荧入太白 月奇相合 火入天网 月奇地网",
    "玉女生奇 星随月转 星奇伏吟 青龙转光 火入勾陈 星奇受阻 朱雀入狱 奇仪相合 朱雀投江",
    "青龙合会 青龙返首 青龙耀明 青龙伏吟 贵人入狱 值符飞宫 青龙折足 青龙天牢 青龙华盖",
    "地户逢星 火悖地户 朱雀入墓 犬遇青龙 地户逢鬼 刑格反名 游魂入墓 地网高张 地刑玄武",
    "太白逢星 太白入荧 金屋藏娇 值符伏宫 官府刑格 太白同宫 白虎干格 移荡之格 反吟大格",
    "白虎猖狂 干合悖师 狱神得奇 困龙被伤 入狱自刑 白虎出力 伏吟天庭 凶蛇入狱 天牢华盖",
    "小蛇得势 水蛇入火 干合蛇刑 小蛇化龙 反吟蛇刑 太白擒蛇 螣蛇相缠 天狱自刑 幼女奸淫",
    "华盖逢星 华盖悖师 螣蛇夭矫 天乙合会 华盖地户 太白入网 网盖天牢 复见螣蛇 天网四张",
]

# Texts the palace sheet is known to show; the generator refuses data that differs.
QUOTED = {
    ("patternMap", "戊丙"): "「青龙返首」，大吉大利，墓迫击刑，吉事成凶。",
    ("patternMap", "丙戊"): "「飞鸟跌穴」，谋为洞彻，迫墓击刑，减吉至凶。",
    ("patternMap", "乙乙"): "「日奇伏吟」，宜静宜守，不利谒贵，不利求名。",
    ("patternMap", "戊戊"): "「青龙伏吟」，凡事闭塞，静守为吉，六甲可谋。",
    ("doorOverDoorMap", "休休"): "求财、进人口、谒贵吉，上任、修造亦大利。",
    ("doorOverDoorMap", "生休"): "主阴人处求谋财利，吉。",
    ("doorOverDoorMap", "开惊"): "主百事不利。",
    ("doorOverGanMap", "休戊"): "财物和合。",
    ("doorOverGanMap", "生丙"): "主贵人印缓、婚姻、书信喜事。",
    ("doorOverGanMap", "生戊"): "嫁娶、求财、谒贵皆吉。",
    ("doorOverGanMap", "休壬"): "阴人词讼牵连。",
    ("doorOverGanMap", "休癸"): "阴人词讼牵连。",
    ("doorMap", "开门"): "位居西北乾宫，五行属金，为大吉之门，可代表开始、最初、原始、开创、创始人、开业、"
                       "领导、法官、飞机、门面、办公室、官运、公开等信息。",
    ("deityMap", "太阴"): "居西方，西方之阴金。其神好隐匿，暧昧，具护佑之功。利密谋策划，藏身。性格内向，"
                        "喜暗中行事。多与女人阴私之事有关。",
}

# The project's own wording for the entries the data set has no source text for.
OWN_TEXTS = {
    "ganMap": {
        "甲": "甲为阳木，为参天大树、栋梁之材，为雷，为首领，在奇门中隐于六仪之下而不现。"
              "于人体为头、胆、肝、毛发。于人性为正直、仁慈、刚健、有上进心，好为人先。"
              "其形为“直”，为高大、挺拔、向上之物。常代表首领、长官、贵人、丈夫、长子、大树、木材、栋梁、建筑。",
        "乙": "乙为阴木，为花草、藤萝、禾苗之木，为风，为三奇之日奇。于人体为肝、颈项、手指、筋脉、神经。"
              "于人性为柔顺、温和、善良、心细，能屈能伸，善于依附。其形为“曲”，为弯曲、柔软、缠绕之物。"
              "常代表妻子、女性、医生、药物、文书、契约、花卉、绳索、园林、纸张。",
        "丙": "丙为阳火，为太阳、烈火、光明之火，为三奇之月奇，有威权之象。于人体为小肠、眼睛、额头、肩膀、血液循环。"
              "于人性为热情、急躁、开朗、慷慨、好表现，敢作敢为。其形为“散”，为发散、光亮、放射之物。"
              "常代表权威、领导、军警、名声、文化传播、电器、灯火、热闹场所、突发之事。",
        "丁": "丁为阴火，为灯烛、星火、炉中之火，为三奇之星奇，又为玉女。于人体为心脏、眼睛、舌、血脉、神志。"
              "于人性为文雅、细腻、聪慧、温和，外柔而内明，心思缜密。其形为“尖”，为尖锐、细小、明亮之物。"
              "常代表文书、信息、合同、考试、学问、希望、女子、灯烛、电信、火种、夜晚。",
        "戊": "戊为阳土，为高山、城墙、堤坝之土，为六仪之首，甲子旬时甲遁于戊下。于人体为胃、鼻、肌肉、腹部、皮肤。"
              "于人性为厚重、诚信、守旧、固执、包容，行事稳重而少变通。其形为“方”，为方正、厚实、高大之物。"
              "常代表资本、钱财、房产、土地、山岳、城墙、仓库、中间人、信用、守护之人。",
        "己": "己为阴土，为田园、平地、湿润之土，为地户，为六仪之一，主阴私暗昧之事。于人体为脾、腹部、口唇、肌肉、消化系统。"
              "于人性为温顺、谨慎、多疑、心计深沉，善于谋划，不露声色。其形为“洼”，为低平、潮湿、藏纳之物。"
              "常代表田地、坟墓、陷阱、私情、欲望、阴谋、母亲、基础、仓储、隐秘之所。",
        "庚": "庚为阳金，为刀剑、斧钺、顽铁之金，为太白，为六仪之一，主阻隔与争斗。于人体为大肠、骨骼、肺、筋骨、牙齿。"
              "于人性为刚强、果断、好胜、讲义气，性急而不畏强暴。其形为“锐”，为坚硬、锋利、阻挡之物。"
              "常代表对手、仇敌、阻碍、军警、官非、道路、车辆、刀兵、丈夫、变革。",
        "辛": "辛为阴金，为珠宝、首饰、精细之金，为天庭，为六仪之一，主错误与罪过。于人体为肺、气管、皮肤、牙齿、声音。"
              "于人性为清秀、敏锐、好面子、重情感，自尊心强而易生偏执。其形为“圆”，为精巧、细小、闪亮之物。"
              "常代表错误、罪人、刑罚、珠宝、首饰、刀具、医疗器械、新事物、口舌是非。",
        "壬": "壬为阳水，为江河、湖海、奔流之水，为天牢，为六仪之一，主流动与变迁。于人体为膀胱、血液、三焦、耳、小腿。"
              "于人性为聪明、灵活、豪放、善变，好奔波而难以安定。其形为“流”，为流动、宽广、无定之物。"
              "常代表流动之事、交通、远行、江河、贸易、智谋、盗贼、官司牵连、变动之人。",
        "癸": "癸为阴水，为雨露、泉涧、雾霭之水，为天网，为六仪之末，主隐匿与网罗。于人体为肾、耳、阴部、体液、泪水。"
              "于人性为内敛、柔和、多思、善感，心机细密而喜独处。其形为“点”，为细微、渗透、润泽之物。"
              "常代表阴私、暗中之事、雨水、眼泪、网络、欲望、暗疾、小人、阴谋、女性隐事。",
    },
    "deityMap": {
        "朱雀": "朱雀者，南方之火神，丁火之精也。其神性好文明而多口舌，专司文书、信息、音讯、官司、是非之事。"
                "得吉门则主文书喜信，逢凶门则主口舌争讼、虚诈不实。",
        "勾陈": "勾陈者，戊土之神，中央之阳土也。其神性迟钝而好斗，专司争斗、官讼、牵连、田土、迁延之事。"
                "所临之处，事多纠缠反复，进展迟缓；得吉门可主稳固守成，逢凶门则主刑狱羁绊。",
        "太常": "太常者，己土之神，中央之阴土也。其神性温厚而好礼，专司宴会、酒食、衣冠、礼仪、婚庆、赏赐之事。"
                "所临之处，多主喜庆和合、饮食聚会，为吉神；若逢凶门凶星，则主因吃喝或礼节而生是非。",
    },
}


def mend_star(text):
    # The data set's 天英 text carries an untranslated romanised placeholder, and
    # several star texts stop on a comma or without a full stop.
    text = text.replace("yansha", "")
    if text.endswith("，"):
        text = text[:-1]
    if not text.endswith("。"):
        text += "。"
    return text


def fail(message):
    sys.exit("gen_texts.py: " + message)


def expected_keys():
    return {
        "patternMap": [a + b for a in NINE_STEMS for b in NINE_STEMS],
        "doorOverDoorMap": [d + DOOR_RING[(i + j) % 8] for i, d in enumerate(DOOR_RING) for j in range(8)],
        "doorOverGanMap": [d + g for d in DOOR_RING for g in DOOR_OVER_GAN_STEMS],
        "ganMap": TEN_STEMS,
        "doorMap": DOORS,
        "starMap": STARS,
        "deityMap": DEITIES,
    }


def expected_name(member, key):
    if member in ("patternMap", "doorOverDoorMap", "doorOverGanMap"):
        return key[0] + "加" + key[1]
    if member == "doorMap":
        return "" if key in ("中门", "\u3000") else key
    if member == "starMap":
        return key + "星"
    return key


def build_text_members(data):
    members = {}
    for member, keys in expected_keys().items():
        source = data[member]
        if list(source.keys()) != keys:
            fail(f"{member}: keys or their order differ from the expected order")
        rows = []
        for key in keys:
            entry = source[key]
            name, content = entry["name"], entry["content"]
            if content is None:
                content = OWN_TEXTS.get(member, {}).get(key)
                if content is None:
                    fail(f"{member} {key}: no text in the data set and none supplied")
            elif key in OWN_TEXTS.get(member, {}):
                fail(f"{member} {key}: the data set now has a text; drop the own wording")
            if member == "starMap":
                content = mend_star(content)
            if name != expected_name(member, key):
                fail(f"{member} {key}: name {name!r} is not {expected_name(member, key)!r}")
            quoted = QUOTED.get((member, key))
            if quoted is not None and content != quoted:
                fail(f"{member} {key}: content differs from the known text")
            rows.append((key, name, content))
        members[member] = rows

    for i, (key, _, content) in enumerate(members["patternMap"]):
        pattern = PATTERN_NAMES[i // 9].split()[i % 9]
        if not content.startswith("「" + pattern + "」，") or len(content) != 22 or not content.endswith("。"):
            fail(f"patternMap {key}: content is not of the pattern form for {pattern}")
    for key in ("中门", "\u3000"):
        row = next(r for r in members["doorMap"] if r[0] == key)
        if row[1] or row[2]:
            fail(f"doorMap {key!r}: must be empty")
    return members


def build_palace_members(data):
    river = [(int(k), v) for k, v in data["riverMapObj"].items()]
    names = [(int(k), v) for k, v in data["gwMapObj"].items()]
    if river != RIVER:
        fail("riverMapObj differs from the native doors")
    if names != PALACE_NAMES:
        fail("gwMapObj differs from the palace names")
    return {"riverMapObj": river, "gwMapObj": names}


def c_string(text):
    out = []
    for ch in text:
        if ch in ('"', "\\"):
            out.append("\\" + ch)
        elif ch == "\u3000":
            out.append("\\u3000")
        elif ord(ch) < 0x20:
            fail(f"control character in {text!r}")
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


ARRAYS = [
    ("patternMap", "kPatternRows"),
    ("doorOverDoorMap", "kDoorOverDoorRows"),
    ("doorOverGanMap", "kDoorOverGanRows"),
    ("ganMap", "kGanRows"),
    ("doorMap", "kDoorRows"),
    ("starMap", "kStarRows"),
    ("deityMap", "kDeityRows"),
]
PALACE_ARRAYS = [("riverMapObj", "kNativeDoorRows"), ("gwMapObj", "kPalaceNameRows")]


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_INPUT
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    texts = build_text_members(data)
    palaces = build_palace_members(data)

    lines = [
        "// Generated by tools/qimen/gen_texts.py; do not edit.",
        '#include "qimen/QiMenTextsData.h"',
        "",
        "namespace ovantu::qimen::textdata {",
        "",
    ]
    for member, array in ARRAYS:
        rows = texts[member]
        lines.append(f"// {member}: {len(rows)} entries in stored order.")
        lines.append(f"const QiMenTextRow {array}[{len(rows)}] = {{")
        for key, name, content in rows:
            lines.append(f"    {{{c_string(key)}, {c_string(name)}, {c_string(content)}}},")
        lines.append("};")
        lines.append(f"const std::size_t {array}Count = {len(rows)};")
        lines.append("")
    for member, array in PALACE_ARRAYS:
        rows = palaces[member]
        lines.append(f"// {member}: {len(rows)} entries in stored order.")
        lines.append(f"const QiMenPalaceTextRow {array}[{len(rows)}] = {{")
        for palace, text in rows:
            lines.append(f"    {{{palace}, {c_string(text)}}},")
        lines.append("};")
        lines.append(f"const std::size_t {array}Count = {len(rows)};")
        lines.append("")
    lines.append("} // namespace ovantu::qimen::textdata")
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
