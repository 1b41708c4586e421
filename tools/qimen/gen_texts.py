#!/usr/bin/env python3
"""Generates src/qimen/generated/QiMenTextsData.cpp: the Qi Men interpretation
texts behind the palace sheet (stem patterns, door over door, door over stem,
stems, doors, stars, deities, native doors and palace names).

Input: the reviewed data set texts.json (by default ../shared/data/qimen/texts.json
beside the repository, or the path given as an argument). The classical texts
of the data set are taken as they stand; the texts it has no source for, and
those whose source is modern or of unknown licence, are this project's own
wording, written below (own_texts.md beside this script lists them). Every key
order, every text the palace sheet is known to show and the length range of
every text of the project's own are checked before anything is written.

Run from anywhere:  python3 tools/qimen/gen_texts.py [--check] [texts.json]
With --check nothing is written: the run fails when the committed table differs
from what the data set and the texts below give.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "src", "qimen", "generated", "QiMenTextsData.cpp")
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
DEFAULT_INPUT = os.path.join(REPO, "..", "shared", "data", "qimen", "texts.json")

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

# The three four-character phrases of the stem patterns whose text is not
# quoted below, in the project's own words after the classical 十干克应.
OWN_PATTERN_PHRASES = {
    "乙丙": "吉宿进职 凶宿分离 宜守本分",
    "乙丁": "文章得意 同谋有助 百事可图",
    "乙戊": "阴谋可成 明求受损 门凶破财",
    "乙己": "昏暗不明 门凶必凶 得吉稍解",
    "乙庚": "争财讼产 夫妇离心 各怀私意",
    "乙辛": "仆从逃散 牲畜损伤 阴人背离",
    "乙壬": "上下失序 官非缠身 防人暗算",
    "乙癸": "宜藏宜隐 避难为上 进则招凶",
    "丙乙": "阴阳相得 公私皆利 所谋遂意",
    "丙丙": "文书催迫 证据散失 防有耗损",
    "丙丁": "贵人文书 常人守静 防有火患",
    "丙己": "囚徒受杖 文书难通 门吉可解",
    "丙庚": "贼必自退 门户失财 客利主损",
    "丙辛": "谋事可就 病者无妨 凶中得解",
    "丙壬": "客动不利 是非纷扰 事渐纷乱",
    "丙癸": "阴人作祟 事多暗昧 灾患频生",
    "丁乙": "贵人加官 常人婚喜 文章得利",
    "丁丙": "贵人升擢 常人有忧 乐极生悲",
    "丁丁": "文书速至 喜事临门 诸事顺心",
    "丁戊": "官人迁升 常人昌盛 婚学皆宜",
    "丁己": "奸私怨仇 祸起妇人 谋事难成",
    "丁庚": "文书阻滞 音信难通 行人将归",
    "丁辛": "囚人得释 官员失职 防有刑狱",
    "丁壬": "贵人相助 谋事易成 婚事私合",
    "丁癸": "文书沉没 音讯不至 口舌官非",
    "戊乙": "贵人相扶 门吉事吉 门凶事凶",
    "戊丁": "干谒显贵 所求皆遂 刑墓减福",
    "戊己": "公私皆滞 守待时机 出墓方通",
    "戊庚": "吉事不成 凶事加剧 宜迁宜避",
    "戊辛": "吉门尚可 凶门招灾 防足伤损",
    "戊壬": "百事受困 求财折本 占病不祥",
    "戊癸": "合中有绊 逢吉则吉 逢凶则凶",
    "己乙": "隐迹藏形 前路未明 宜守勿进",
    "己丙": "男遭冤屈 女防污辱 情事生变",
    "己丁": "文书讼事 先屈后伸 终得明白",
    "己戊": "吉门可图 凶门枉劳 进退看门",
    "己己": "病者难愈 诸事不顺 不宜妄为",
    "己庚": "词讼先动 动者失利 防人暗算",
    "己辛": "鬼祟作扰 家宅不宁 凡事宜慎",
    "己壬": "男女私奔 奸情生祸 事多反复",
    "己癸": "病重难医 狱讼缠身 起于私欲",
    "庚乙": "进则招凶 退守为吉 夫妇相争",
    "庚丙": "贼人将至 客胜主败 主防破财",
    "庚丁": "私情暗藏 因私涉讼 吉门可解",
    "庚戊": "百事阻滞 合作不利 伤财损人",
    "庚己": "因私受害 官讼刑责 主客俱伤",
    "庚庚": "官灾突至 兄弟失和 争财多变",
    "庚辛": "出行有阻 车马损伤 诸事多殃",
    "庚壬": "远行迷途 音信阻隔 动荡不定",
    "庚癸": "行人不归 讼事破财 产育有伤",
    "辛乙": "家宅破败 远行遭殃 男子背约",
    "辛丙": "合中生乱 为财兴讼 吉凶随门",
    "辛丁": "经商获利 囚人得赦 意外之喜",
    "辛戊": "守分可安 妄动招祸 防讼耗财",
    "辛己": "仆人背主 讼狱难伸 自招其咎",
    "辛庚": "主客相伤 强进见血 退守可免",
    "辛辛": "公事难成 私事可就 讼由己招",
    "辛壬": "二男争女 讼狱不休 先动理亏",
    "辛癸": "日月无光 误入罗网 举动乖违",
    "壬乙": "女子柔顺 男子亨通 孕育得子",
    "壬丙": "官灾禁锢 祸事相连 两边俱伤",
    "壬丁": "文书牵扯 贵人奔忙 利男损女",
    "壬戊": "升擢得势 男子显达 女产麟儿",
    "壬己": "讼事失利 大祸临头 顺守可免",
    "壬庚": "事难伸展 刑狱公正 邪正立分",
    "壬辛": "琐事纠缠 心神不安 防人欺瞒",
    "壬壬": "所谋无成 祸起于内 诸事败坏",
    "壬癸": "奸私暗事 丑事外传 婚事不正",
    "癸乙": "贵人得禄 常人安泰 吉凶随门",
    "癸丙": "贵贱不宜 因势而行 凶可化吉",
    "癸丁": "文书官非 口舌纷争 防有火灾",
    "癸戊": "婚姻得财 合伙生利 吉门宜动",
    "癸己": "阴阳失和 音讯不通 藏避为吉",
    "癸庚": "吉事落空 争讼用强 自取罪责",
    "癸辛": "讼事难胜 罪重难脱 问病大凶",
    "癸壬": "婚嫁重叠 后嫁无嗣 年华易逝",
    "癸癸": "出行失伴 病讼两伤 诸谋勿动",
}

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
    "starMap": {
        "天蓬": "天蓬星又名贪狼，本位坎一宫，数一，色白，五行属水，为大凶之星。性贪而多谋，主智计与盗贼，宜安抚边境、修筑城池、屯兵固守，不宜经商远行、嫁娶迁徙，犯之易遭盗失、破财、水患与疾病。",
        "天芮": "天芮星又名巨门，本位坤二宫，数二，色黑，五行属土，为凶星，又称病符。主疾病，亦主求学求道之人，宜交友受业、屯兵固守，不宜出兵征伐、嫁娶迁徙、兴讼修造，占病尤为所忌。",
        "天冲": "天冲星又名禄存，本位震三宫，数三，色碧，五行属木，为吉星。性刚而急，有勇武亦有仁慈之心，主奔走冲动、车马农林，宜出兵复仇、耕种栽植，不宜嫁娶迁移、修造安葬，行事贵速不贵缓。",
        "天辅": "天辅星又名文曲，本位巽四宫，数四，色绿，五行属木，为大吉之星。主文化教育、学问考试，代表学校、老师与手巧之人，所临之处百事皆宜，出行经商、交易嫁娶、修造求学皆得其利。",
        "天禽": "天禽星又名廉贞，本位中五宫，数五，色黄，五行属土，为大吉之星。居中而统御四方，为人中正端庄、处事公道、守信而有凝聚之力，主领导与中枢，宜祭祀求福、谒贵兴作，百事皆吉。",
        "天心": "天心星又名武曲，本位乾六宫，数六，色白，五行属金，为大吉之星。能动能静，为父为君，主领导、医药与谋略，宜求医治病、谒贵求官、行兵用武、修道惩恶，尤利武职与行医之人。",
        "天柱": "天柱星又名破军，本位兑七宫，数七，色赤，五行属金，为凶星。性喜争战，主惊恐怪异、口舌破损与毁折，宜屯兵固守、修筑防备，不宜出征远行、经商求财，强行则车马受损、破财伤身。",
        "天任": "天任星又名左辅，本位艮八宫，数八，色白，五行属土，为吉星。性诚信稳重，主安邦教化、财帛田产，宜谒贵求官、经商嫁娶、营造置业，百事多吉，所临之处事情稳步而成，终得其利。",
        "天英": "天英星又名右弼，本位离九宫，数九，色紫，五行属火，为中平之星，略带小凶。性情急躁、好胜好动、有才华而喜表现，又主血光与文明，宜献策谒贵、宴乐考试，不宜求财求官、嫁娶迁徙。",
    },
    "doorMap": {
        "休门": "位居正北坎宫，五行属水，为吉门，可代表休息、休养、安闲、退休之人、婚姻喜庆、谒见贵人、江河湖海、酒水饮料、流动之物、肾与血液、一切液体等信息。",
        "生门": "位居东北艮宫，五行属土，为大吉之门，可代表生长、生育、生机、利润、利息、求财经营、房屋田产、房地产、种植养殖、建造制造、新生事物等信息。",
        "伤门": "位居正东震宫，五行属木，为凶门，可代表伤害、伤灾、疾病、残疾、争斗、战事、车辆船只、奔走、声响、赌博、讨债、捕猎等信息，宜捕捉讨债，余事不宜。",
        "杜门": "位居东南巽宫，五行属木，为中平之门，可代表闭塞、堵塞、不通、保密、隐藏、技术、专业、警察、公安、安全部门、躲灾避难等信息，宜隐藏躲避，不宜出行求谋。",
        "景门": "位居正南离宫，五行属火，为中平之门，可代表文书、字据、合同、计划、前景、景致、光明、信息、考试、宴会、血光、眼睛等信息，宜献策考试，不宜久守。",
        "死门": "位居西南坤宫，五行属土，为大凶之门，可代表死亡、终结、刑戮、丧葬、坟墓、田土、伤疤、疼痛、压抑、停滞、死气沉沉等信息，宜吊丧捕猎，余事皆凶。",
        "惊门": "位居正西兑宫，五行属金，为凶门，可代表惊恐、惊吓、忧疑、口舌、争吵、官非、诉讼、破损、虚惊、说客、律师等信息，宜捕盗掩袭，不宜求谋嫁娶。",
    },
}


# The length ranges, in characters, of the texts the project writes itself.
OWN_LENGTHS = {
    "patternMap": (22, 22),
    "ganMap": (96, 139),
    "doorMap": (65, 115),
    "starMap": (81, 115),
    "deityMap": (56, 129),
}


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


def pattern_text(index, key):
    pattern = PATTERN_NAMES[index // 9].split()[index % 9]
    phrases = OWN_PATTERN_PHRASES[key].split()
    if len(phrases) != 3 or any(len(p) != 4 for p in phrases):
        fail(f"patternMap {key}: the own wording needs three four-character phrases")
    return "「" + pattern + "」，" + "，".join(phrases) + "。"


def own_text(member, index, key):
    """The project's own text of an entry, or None where the data set's text stands."""
    if member == "patternMap" and key in OWN_PATTERN_PHRASES:
        return pattern_text(index, key)
    return OWN_TEXTS.get(member, {}).get(key)


def build_text_members(data):
    members = {}
    for member, keys in expected_keys().items():
        source = data[member]
        if list(source.keys()) != keys:
            fail(f"{member}: keys or their order differ from the expected order")
        rows = []
        for index, key in enumerate(keys):
            entry = source[key]
            name, content = entry["name"], entry["content"]
            own = own_text(member, index, key)
            if own is not None:
                if (member, key) in QUOTED:
                    fail(f"{member} {key}: a known text must not be replaced")
                low, high = OWN_LENGTHS[member]
                if not low <= len(own) <= high or not own.endswith("。"):
                    fail(f"{member} {key}: own text of {len(own)} characters is not {low}..{high} ending in 。")
                content = own
            elif content is None:
                fail(f"{member} {key}: no text in the data set and none supplied")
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
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    path = args[0] if args else DEFAULT_INPUT
    if check and not os.path.exists(path):
        print(f"gen_texts.py: no data set at {path}; nothing to compare")
        sys.exit(77)  # the test runner's "skipped"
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
    generated = "\n".join(lines) + "\n"
    if check:
        with open(OUT, encoding="utf-8") as f:
            if f.read() != generated:
                fail("the committed table differs from the data set and the own texts; run without --check")
        return
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(generated)


if __name__ == "__main__":
    main()
