#!/usr/bin/env python3
"""Writes server/data/catalogues.json: the medicine library (kind tree, common classes, drug
records), first-aid classes and articles, and the lab-test catalogue. Run by hand after
changing the tables below."""
import json
import os

# Kind tree: (id, name, children) where children are kinds, or a list of medicine names.
KINDS = [
    (1, "抗感染药物", [
        (11, "抗生素", [
            (111, "青霉素类", ["阿莫西林", "青霉素V钾", "氨苄西林", "哌拉西林"]),
            (112, "头孢菌素类", ["头孢氨苄", "头孢呋辛", "头孢克肟", "头孢曲松"]),
            (113, "大环内酯类", ["阿奇霉素", "克拉霉素", "红霉素"]),
        ]),
        (12, "抗病毒药", ["奥司他韦", "阿昔洛韦", "利巴韦林"]),
        (13, "抗真菌药", ["氟康唑", "特比萘芬", "制霉菌素"]),
    ]),
    (2, "心血管系统用药", [
        (21, "降压药", [
            (211, "钙通道阻滞剂", ["氨氯地平", "硝苯地平控释片", "非洛地平"]),
            (212, "血管紧张素转换酶抑制剂", ["卡托普利", "依那普利", "贝那普利"]),
            (213, "β受体阻滞剂", ["美托洛尔", "比索洛尔"]),
        ]),
        (22, "抗心绞痛药", ["硝酸甘油", "单硝酸异山梨酯", "曲美他嗪"]),
        (23, "调脂药", ["阿托伐他汀", "瑞舒伐他汀", "辛伐他汀"]),
    ]),
    (3, "消化系统用药", [
        (31, "抑酸药", ["奥美拉唑", "雷贝拉唑", "法莫替丁"]),
        (32, "胃黏膜保护剂", ["铝碳酸镁", "硫糖铝"]),
        (33, "止泻药", ["蒙脱石散", "洛哌丁胺"]),
    ]),
    (4, "内分泌系统用药", [
        (41, "降糖药", ["二甲双胍", "格列美脲", "阿卡波糖", "西格列汀"]),
        (42, "甲状腺用药", ["左甲状腺素钠", "甲巯咪唑"]),
    ]),
    (5, "解热镇痛药", ["对乙酰氨基酚", "布洛芬", "阿司匹林", "双氯芬酸钠"]),
]

EMERGENCY = [("肾上腺素", 50), ("重酒石酸去甲肾上腺素", 89376), ("异丙肾上腺素", 2528), ("多巴酚丁胺", 1572),
             ("多巴胺素", 1531), ("间羟胺", 54601), ("西地兰", 54483), ("胺碘酮", 217), ("利多卡因", 3446),
             ("异搏定", 54233), ("硝普钠", 5368), ("硝酸甘油", 1387), ("硫酸镁", 3699), ("碳酸氢钠", 54747),
             ("甲强龙", 52050), ("艾司洛尔", 52103), ("呋塞米", 1995), ("阿托品", 526), ("钙剂", -1),
             ("洛贝林", 3548), ("尼可刹米", 4098), ("甘露醇", 3758), ("硝酸异山梨酯", 89224), ("乌拉地尔", 6862),
             ("地西泮", 53812), ("氯化钾", 4471), ("氨茶碱", 89228), ("丙戊酸钠", 50179), ("氢化可的松", 88211)]

FORMS = ["片", "胶囊", "颗粒", "口服液", "注射液", "缓释片"]
COMMON = [
    (601, "感冒用药", ["对乙酰氨基酚", "布洛芬", "氨酚伪麻美芬", "复方氨酚烷胺", "连花清瘟", "板蓝根", "小儿氨酚黄那敏"]),
    (602, "抗菌药物", None),  # more than fifty: every antibiotic in every form
    (603, "胃肠用药", ["奥美拉唑", "铝碳酸镁", "蒙脱石散", "多潘立酮", "乳酸菌素"]),
    (604, "心脑血管用药", ["氨氯地平", "阿托伐他汀", "阿司匹林", "硝酸甘油"]),
    (605, "皮肤科用药", ["炉甘石洗剂", "莫匹罗星软膏", "丁酸氢化可的松乳膏", "特比萘芬"]),
]


# id, name, abbreviation, disease, position, way, doses, dose, note, months of age of each dose
VACCINES = [
    (701, "乙肝疫苗", "HepB", "乙型病毒性肝炎", "上臂三角肌", "肌内注射", 3, "10μg/0.5ml", "出生后24小时内接种第1剂。", [0, 1, 6]),
    (702, "卡介苗", "BCG", "结核病", "上臂三角肌中部略下处", "皮内注射", 1, "0.1ml", "出生时接种。", [0]),
    (703, "脊灰灭活疫苗", "IPV", "脊髓灰质炎", "上臂三角肌或大腿前外侧", "肌内注射", 2, "0.5ml", "", [2, 3]),
    (704, "脊灰减毒活疫苗", "bOPV", "脊髓灰质炎", "口服", "口服", 2, "1粒或2滴", "服苗前后半小时内不能吃奶、喝热水。", [4, 48]),
    (705, "百白破疫苗", "DTaP", "百日咳、白喉、破伤风", "上臂外侧三角肌", "肌内注射", 4, "0.5ml", "", [3, 4, 5, 18]),
    (706, "白破疫苗", "DT", "白喉、破伤风", "上臂三角肌", "肌内注射", 1, "0.5ml", "", [72]),
    (707, "麻腮风疫苗", "MMR", "麻疹、流行性腮腺炎、风疹", "上臂外侧三角肌下缘附着处", "皮下注射", 2, "0.5ml", "", [8, 18]),
    (708, "乙脑减毒活疫苗", "JE-L", "流行性乙型脑炎", "上臂外侧三角肌下缘附着处", "皮下注射", 2, "0.5ml", "", [8, 24]),
    (709, "A群流脑疫苗", "MPSV-A", "流行性脑脊髓膜炎", "上臂外侧三角肌附着处", "皮下注射", 2, "30μg/0.5ml", "两剂间隔不少于3个月。", [6, 9]),
    (710, "A+C流脑疫苗", "MPSV-AC", "流行性脑脊髓膜炎", "上臂外侧三角肌附着处", "皮下注射", 2, "100μg/0.5ml", "", [36, 72]),
    (711, "甲肝减毒活疫苗", "HepA-L", "甲型病毒性肝炎", "上臂外侧三角肌附着处", "皮下注射", 1, "0.5或1.0ml", "", [18]),
]


def drug(did, name, kind="处方药"):
    return {
        "id": did, "name": name, "forensic_classification": kind,
        "component": f"<p>本品主要成分为{name}。</p>",
        "dosage": "<p>口服。成人一次1片，一日2～3次&hellip;或遵医嘱。</p>",
        "indication": f"<p>用于{name}适应症范围内疾病的治疗，请在医师指导下使用。</p>",
        "contraindications": "<p>对本品过敏者禁用。<br/>严重肝肾功能不全者禁用。</p>",
        "precautions": "<p><b>孕妇及哺乳期妇女</b>慎用；&nbsp;用药期间避免饮酒。</p>",
        "adverse_reactions": "<p>偶见恶心、皮疹等，停药后可消失。</p>",
    }


def main():
    drugs = {}
    by_name = {}
    next_id = 20001

    def medicine(name):
        nonlocal next_id
        if name not in by_name:
            did = next_id
            next_id += 1
            by_name[name] = did
            drugs[did] = drug(did, name)
        return by_name[name]

    for name, did in EMERGENCY:
        by_name[name] = did
        drugs[did] = drug(did, name)
    drugs[-1] = drug(-1, "钙剂（葡萄糖酸钙注射液）")
    drugs[-1]["indication"] = "<p>用于低钙血症、高钾血症及镁中毒的抢救。</p>"

    kinds = {}  # id -> {name, relation_id, children: kinds or medicine ids}

    def walk(nodes, parent):
        out = []
        for kid, name, children in nodes:
            node = {"id": kid, "name": name, "relation_id": parent}
            if children and isinstance(children[0], tuple):
                node["kinds"] = walk(children, kid)
            else:
                node["medicines"] = [medicine(n) for n in children]
            kinds[kid] = node
            out.append(kid)
        return out
    top = walk(KINDS, 0)

    antibiotics = []
    for kid in (111, 112, 113, 12, 13):
        for mid in kinds[kid]["medicines"]:
            for form in FORMS[:4]:
                antibiotics.append(medicine(drugs[mid]["name"] + form))
    common = []
    for cid, name, names in COMMON:
        ids = antibiotics if names is None else [medicine(n) for n in names]
        common.append({"id": cid, "name": name, "medicines": ids})

    # A record with every remnant, and one field missing.
    d = drugs[by_name["阿莫西林"]]
    d["forensic_classification"] = "处方药&nbsp;（Rx）"
    d["dosage"] = "<p>口服：成人一次0.5g，每6～8小时1次&hellip;一日剂量不超过4g。<o:p></o:p></p><p>&ldquo;餐前餐后均可&rdquo;。</p>"
    d["precautions"] = "<p>&nbsp;</p>"
    d.pop("adverse_reactions")

    firstaid_classes = [(1, "意外伤害"), (2, "急症处理"), (3, "中毒急救"), (4, "儿童急救"), (5, "户外急救")]
    topics = {
        1: ["烧烫伤", "割伤出血", "骨折固定", "扭伤", "触电", "溺水", "动物咬伤", "异物入眼", "鼻出血", "头部外伤",
            "烟花爆竹炸伤", "擦伤", "狗咬伤", "蜂蜇伤", "踩踏伤", "高处坠落", "挤压伤", "刺伤", "眼部化学烧伤", "冻伤",
            "手指切断", "关节脱位", "车祸现场处理"],
        2: ["心肺复苏", "心绞痛发作", "中风识别", "哮喘发作", "低血糖", "癫痫发作", "晕厥", "高热惊厥", "急性腹痛"],
        3: ["一氧化碳中毒", "食物中毒", "酒精中毒", "农药中毒", "药物过量"],
        4: ["儿童气道异物", "婴儿窒息", "儿童误服药物", "儿童烫伤"],
        5: ["中暑", "蛇咬伤", "迷路失温", "雷击"],
    }
    articles = []
    aid = 301
    for cid, _ in firstaid_classes:
        for t in topics[cid]:
            content = (f"<h3>{t}</h3><p><b>现场处理：</b>保持冷静，确认环境安全后再施救。</p>"
                       f"<ol><li>立即拨打120急救电话；</li><li>根据{t}的情况采取相应措施；</li><li>密切观察伤者意识与呼吸。</li></ol>"
                       "<p>在专业人员到达前不要随意搬动伤者。</p>")
            if t == "心肺复苏":
                content = ("<h3>心肺复苏（CPR）</h3><p><img src=\"images/cpr.png\" width=\"240\"/></p>"
                           "<p><b>胸外按压：</b>双手掌根重叠放在胸骨下半部，按压深度5～6厘米，频率每分钟100～120次。</p>"
                           "<p><b>开放气道：</b>仰头抬颏法。<br/><b>人工呼吸：</b>每30次按压后给予2次人工呼吸。</p>")
            articles.append({"id": aid, "class_id": cid, "name": t, "content": content})
            aid += 1

    lab_classes = [(1, "血常规"), (2, "尿常规"), (3, "肝功能"), (4, "肾功能"), (5, "血脂"), (6, "血糖"), (7, "甲状腺功能")]
    lab_subs = {1: [(101, "白细胞相关"), (102, "红细胞相关"), (103, "血小板相关")], 2: [(201, "尿液理学检查"), (202, "尿液化学检查")],
                3: [(301, "酶类"), (302, "胆红素"), (303, "蛋白")], 4: [(401, "肾功能指标")], 5: [(501, "血脂四项")],
                6: [(601, "血糖检测")], 7: [(701, "甲功五项")]}
    lab_items = {
        101: ["白细胞计数(WBC)", "中性粒细胞百分比(NEUT%)", "淋巴细胞百分比(LYMPH%)", "单核细胞百分比(MONO%)",
              "嗜酸性粒细胞百分比(EO%)", "嗜碱性粒细胞百分比(BASO%)", "中性粒细胞绝对值(NEUT#)", "淋巴细胞绝对值(LYMPH#)",
              "单核细胞绝对值(MONO#)", "嗜酸性粒细胞绝对值(EO#)", "嗜碱性粒细胞绝对值(BASO#)", "异型淋巴细胞",
              "中性粒细胞核左移", "白细胞分类计数", "杆状核粒细胞", "分叶核粒细胞", "幼稚细胞", "C反应蛋白(CRP)",
              "超敏C反应蛋白(hs-CRP)", "降钙素原(PCT)", "血沉(ESR)", "白细胞形态"],
        102: ["红细胞计数(RBC)", "血红蛋白(HGB)", "红细胞压积(HCT)", "平均红细胞体积(MCV)", "平均血红蛋白量(MCH)",
              "平均血红蛋白浓度(MCHC)", "红细胞分布宽度(RDW)", "网织红细胞计数"],
        103: ["血小板计数(PLT)", "平均血小板体积(MPV)", "血小板分布宽度(PDW)", "血小板压积(PCT)"],
        201: ["尿比重(SG)", "尿液颜色", "尿液酸碱度(pH)"], 202: ["尿蛋白(PRO)", "尿糖(GLU)", "尿酮体(KET)", "尿潜血(BLD)", "尿白细胞(LEU)"],
        301: ["谷丙转氨酶(ALT)", "谷草转氨酶(AST)", "γ-谷氨酰转移酶(GGT)", "碱性磷酸酶(ALP)"],
        302: ["总胆红素(TBIL)", "直接胆红素(DBIL)"], 303: ["总蛋白(TP)", "白蛋白(ALB)", "球蛋白(GLB)"],
        401: ["肌酐(Cr)", "尿素氮(BUN)", "尿酸(UA)", "胱抑素C"], 501: ["总胆固醇(TC)", "甘油三酯(TG)", "高密度脂蛋白(HDL-C)", "低密度脂蛋白(LDL-C)"],
        601: ["空腹血糖(FPG)", "餐后2小时血糖", "糖化血红蛋白(HbA1c)"],
        701: ["促甲状腺激素(TSH)", "游离T3(FT3)", "游离T4(FT4)", "总T3(TT3)", "总T4(TT4)"],
    }
    items = []
    iid = 5001
    for sub, names in lab_items.items():
        for n in names:
            short = n.split("(")[0]
            items.append({"id": iid, "class_id": sub, "name": n,
                          "item_description": f"<p><b>{short}</b>是临床常用的检验项目，用于评估相关脏器功能和疾病状态。</p>",
                          "item_reference": "<p>参考范围因检测方法和实验室不同而略有差异，请以化验单上标注的参考值为准。</p>",
                          "item_value": f"<p><b>升高：</b>常见于感染、炎症等情况。</p><p><b>降低：</b>可见于营养不良等。</p><p>{short}异常时应结合临床综合判断。</p>"})
            iid += 1
    wbc = next(i for i in items if i["name"].startswith("白细胞计数"))
    wbc["item_description"] = "<p>白细胞是血液中的免疫细胞，<b>白细胞计数</b>反映机体抵抗感染的能力。</p>"
    wbc["item_reference"] = "<table border=\"1\"><tr><td>成人</td><td>(3.5～9.5)×10<sup>9</sup>/L</td></tr><tr><td>新生儿</td><td>(15～20)×10<sup>9</sup>/L</td></tr></table>"
    wbc["item_value"] = "<p><b>增多：</b>急性细菌感染、严重组织损伤、白血病等。</p><p><b>减少：</b>病毒感染、再生障碍性贫血、放化疗后等。</p>"

    vaccines = []
    schedule = []
    for vid, name, abbr, disease, position, way, count, dose, memo, months in VACCINES:
        vaccines.append({"id": vid, "name": name, "bacterin_alphabet": abbr, "prophylaxis_disease": disease,
                         "inoculation_position": position, "inoculation_way": way, "inoculation_count": count,
                         "inoculation_dosage_count": dose, "memo": memo})
        for i, m in enumerate(months):
            schedule.append({"id": vid, "name": f"{name}{'①②③④'[i]}" if len(months) > 1 else name, "month": m})
    vaccines[-1].pop("memo")  # a record without its note

    out = {
        "vaccines": vaccines, "vaccine_schedule": sorted(schedule, key=lambda e: e["month"]),
        "medicine_kinds": [kinds[k] for k in sorted(kinds)], "medicine_top_kinds": top,
        "common_medicine_classes": common, "drugs": [drugs[k] for k in sorted(drugs)],
        "firstaid_classes": [{"id": i, "name": n} for i, n in firstaid_classes], "firstaid_articles": articles,
        "lab_classes": [{"id": i, "name": n} for i, n in lab_classes],
        "lab_subclasses": [{"id": s, "class_id": c, "name": n} for c, subs in lab_subs.items() for s, n in subs],
        "lab_items": items,
    }
    path = os.path.join(os.path.dirname(__file__), "..", "data", "catalogues.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(out, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print(path, len(drugs), "drugs", len(articles), "articles", len(items), "lab items")


if __name__ == "__main__":
    main()
