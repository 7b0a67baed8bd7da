#!/usr/bin/env python3
"""Writes the sample server's health news, medication guidelines and education booklets:
server/data/news.json, guidelines.json, missions.json and their pictures and pages under
server/data/www/ (news/, articles/, handbook/). Run from the repository root."""
import json, os

DATA = "server/data"
WWW = DATA + "/www"

def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)

# ---- pictures: a coloured plate with a simple sign, one look per news class ----
SIGNS = {
    "cross": '<rect x="{cx0}" y="{cy1}" width="{w}" height="{s}" rx="6" fill="#fff"/><rect x="{cx1}" y="{cy0}" width="{s}" height="{w}" rx="6" fill="#fff"/>',
    "leaf": '<ellipse cx="{cx}" cy="{cy}" rx="{r}" ry="{r2}" fill="#fff" transform="rotate(-35 {cx} {cy})"/><line x1="{lx0}" y1="{ly0}" x2="{lx1}" y2="{ly1}" stroke="{bg}" stroke-width="4"/>',
    "heart": '<path d="M{cx} {hy1} C {hx0} {hy0}, {hx0} {hy2}, {cx} {hy3} C {hx1} {hy2}, {hx1} {hy0}, {cx} {hy1} Z" fill="#fff"/>',
    "bowl": '<path d="M{bx0} {cy} A {r} {r} 0 0 0 {bx1} {cy} Z" fill="#fff"/><line x1="{lx0}" y1="{ly0}" x2="{cx}" y2="{cy}" stroke="#fff" stroke-width="5"/>',
    "ring": '<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="#fff" stroke-width="12"/><circle cx="{cx}" cy="{cy}" r="{r3}" fill="#fff"/>',
    "sun": '<circle cx="{cx}" cy="{cy}" r="{r3}" fill="#fff"/><circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="#fff" stroke-width="4" stroke-dasharray="8 10"/>',
}
LOOKS = {
    "2": ("#2f7fc1", "#8cc3ea", "cross"),
    "97": ("#3c9a7c", "#9fd9c3", "cross"),
    "83": ("#c0553b", "#f0b39f", "sun"),
    "84": ("#d08a2a", "#f4d09a", "bowl"),
    "89": ("#7a5bb5", "#c9b6ea", "ring"),
    "96": ("#d06b8f", "#f5bfd2", "heart"),
    "85": ("#5f8a3a", "#bfdc9c", "leaf"),
    "87": ("#3b6fa0", "#a9c7e6", "heart"),
}

def picture(w, h, bg, light, sign, k):
    cx, cy, r = w * (0.35 + 0.15 * k), h / 2, min(w, h) * 0.28
    s = r * 0.55
    v = dict(cx=cx, cy=cy, r=r, r2=r * 0.55, r3=r * 0.45, s=s, w=2 * r, bg=bg,
             cx0=cx - r, cx1=cx - s / 2, cy0=cy - r, cy1=cy - s / 2,
             lx0=cx - r * 0.9, ly0=cy + r * 0.6, lx1=cx + r * 0.9, ly1=cy - r * 0.6,
             hx0=cx - r * 1.3, hx1=cx + r * 1.3, hy0=cy - r * 1.1, hy1=cy - r * 0.35, hy2=cy + r * 0.3, hy3=cy + r,
             bx0=cx - r, bx1=cx + r)
    body = SIGNS[sign].format(**{a: (round(b, 1) if isinstance(b, float) else b) for a, b in v.items()})
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<rect width="{w}" height="{h}" fill="{bg}"/>\n'
            f'<circle cx="{w * 0.82:.1f}" cy="{h * 0.2:.1f}" r="{h * 0.35:.1f}" fill="{light}" opacity="0.5"/>\n'
            f'<rect x="0" y="{h * 0.8:.1f}" width="{w}" height="{h * 0.2:.1f}" fill="{light}" opacity="0.6"/>\n'
            f'{body}\n</svg>\n')

for cls, (bg, light, sign) in LOOKS.items():
    for k in range(3):
        write(f"{WWW}/news/pics/{cls}_{k}_big.svg", picture(320, 213, bg, light, sign, k))
        write(f"{WWW}/news/pics/{cls}_{k}_small.svg", picture(90, 60, bg, light, sign, k))

# ---- news ----
# Per class: (title, summary or None); the text follows from the class's paragraphs.
NEWS = {
    "2": [
        ("春季过敏高发，这份防护指南请收好", "花粉、尘螨进入活跃期，过敏体质人群出门前要做好哪些准备？"),
        ("高血压患者的一天：从晨起到入睡的控压要点", "清晨血压最易波动，服药时间、饮食和运动都有讲究。"),
        ("糖尿病足：从一双合适的鞋开始预防", None),
        ("体检报告里的“箭头”，哪些需要重视", "血脂、尿酸、转氨酶偏高，分别意味着什么。"),
        ("儿童发热不必慌，家长要会看这三点", "精神状态、体温变化和伴随症状比体温数字更重要。"),
        ("颈椎病年轻化：低头族的自救操", "每天十分钟，缓解颈肩僵硬。"),
        ("幽门螺杆菌感染，全家都要查吗", None),
        ("秋冬季节，心脑血管疾病如何防", "气温骤降时血管收缩，血压升高，是心梗和脑卒中的高发期。"),
        ("正确洗手六步法，你做对了吗", "洗手是预防感染性疾病最简单有效的方法。"),
        ("骨质疏松：不只是老年人的事", "骨量在三十岁左右达到峰值，年轻时的积累决定了晚年的骨骼健康。"),
        ("睡不好怎么办？医生给出七条建议", "规律作息、控制午睡、睡前远离手机。"),
        ("甲状腺结节查出来，一定要手术吗", None),
        ("流感疫苗每年都要打吗", "流感病毒容易变异，疫苗成分每年更新。"),
        ("痛风发作时，冰敷还是热敷", "急性期关节红肿热痛，处理方法不当可能加重症状。"),
        ("久坐一族的腰背保护指南", "每坐一小时起身活动五分钟。"),
        ("眼睛干涩发红，警惕干眼症", "长时间看屏幕、空调房环境都会加重干眼。"),
        ("慢阻肺患者的冬季呼吸训练", "缩唇呼吸和腹式呼吸帮助改善通气。"),
        ("献血对身体有害吗？听听医生怎么说", None),
        ("夏季腹泻，补液比止泻更重要", "口服补液盐的正确配制和服用方法。"),
        ("脂肪肝可以逆转吗", "早期脂肪肝通过饮食和运动完全可能恢复。"),
        ("老年人跌倒：居家环境改造清单", "地面防滑、夜间照明、卫生间扶手。"),
        ("带状疱疹：疼痛之外更要防后遗神经痛", "发病七十二小时内开始抗病毒治疗效果最好。"),
        ("孩子近视度数涨得快，家长能做什么", "每天两小时户外活动是最经济的防控手段。"),
        ("认识卒中早期信号：“中风120”口诀", "脸不对称、手臂无力、言语不清，立即拨打120。"),
        ("医院就诊新流程：预约、缴费、取报告全在手机上", "澜川市第一医院线上服务使用说明。"),
    ],
    "97": [
        ("冬季警惕一氧化碳中毒", "使用燃气热水器和煤炉取暖时要保持通风。"),
        ("诺如病毒进入高发季，学校和家庭怎样防", None),
        ("乙肝病毒携带者需要治疗吗", "定期复查肝功能和病毒载量是关键。"),
        ("哮喘患者吸入剂的正确用法", "掌握吸入技巧，药效才能充分发挥。"),
        ("手足口病：幼儿园常见传染病的家庭护理", "发热、口腔疱疹和手足皮疹是典型表现。"),
        ("胃镜检查前后要注意什么", "检查前禁食禁水六到八小时。"),
        ("肺结节随访：多久复查一次CT", None),
        ("过敏性鼻炎的长期管理", "规范使用鼻用激素，减少复发。"),
    ],
    "83": [
        ("我院开通夜间门诊，工作日延长至晚上九点", "内科、外科、儿科夜间门诊正式开诊。"),
        ("全市启动秋冬季流感疫苗接种工作", "六十岁以上老人可免费接种。"),
        ("我院胸痛中心通过国家标准版认证", None),
        ("医保电子凭证就医结算全面推行", "看病买药不用再带实体卡。"),
        ("澜川市第一医院举办“世界糖尿病日”义诊活动", "内分泌科专家现场答疑，免费测血糖。"),
        ("新版国家基本药物目录解读", "新增药品涵盖肿瘤、罕见病和儿童用药。"),
        ("我院互联网医院复诊开药服务上线", None),
        ("急救知识进社区：百人学习心肺复苏", "医护志愿者手把手教学。"),
    ],
    "84": [
        ("早餐吃什么最健康", "主食、蛋白质、蔬果搭配，一顿好早餐的标准。"),
        ("控盐小技巧：一天不超过五克", "用限盐勺，少吃腌制食品和加工肉。"),
        ("喝粥养胃？胃病患者不一定适合", None),
        ("秋天吃梨润燥，三种吃法各有讲究", "生吃清热、蒸梨润肺、煮水止咳。"),
        ("糖尿病人能吃水果吗", "选低升糖指数的水果，放在两餐之间吃。"),
        ("鸡蛋一天吃几个合适", "健康成年人每天一个鸡蛋不会增加心血管风险。"),
        ("补钙别只喝骨头汤", "牛奶和豆制品才是钙的好来源。"),
        ("外卖族如何吃得更健康", None),
    ],
    "89": [
        ("快走还是慢跑？适合自己的才最好", "运动强度以微微出汗、能说话但不能唱歌为宜。"),
        ("防晒霜怎么选：看懂SPF和PA", "日常通勤SPF30足够，户外活动需更高防护。"),
        ("健身后肌肉酸痛，是拉伤了吗", None),
        ("办公室拉伸五分钟，告别肩颈酸痛", "简单几个动作，坐着也能做。"),
        ("冬季皮肤干痒，洗澡有讲究", "水温不宜过高，洗后及时涂抹保湿霜。"),
        ("减重平台期怎么突破", "调整饮食结构，增加力量训练。"),
    ],
    "96": [
        ("孕期体重增长多少合适", "根据孕前体重指数确定合理的增重范围。"),
        ("母乳喂养的常见误区", None),
        ("新生儿黄疸什么时候需要就医", "出生后二十四小时内出现或持续两周以上应及时就诊。"),
        ("宝宝辅食添加的顺序", "从强化铁的米粉开始，逐步增加种类。"),
        ("产后盆底康复，越早越好", "产后四十二天复查时评估盆底功能。"),
        ("疫苗接种后发热怎么处理", "低热多可自行缓解，注意观察精神状态。"),
    ],
    "85": [
        ("冬病夏治：三伏贴适合哪些人", "慢性咳嗽、哮喘、过敏性鼻炎患者可以考虑。"),
        ("中药煎煮的正确方法", "浸泡、火候、先煎后下各有讲究。"),
        ("艾灸养生，这些禁忌要知道", None),
        ("秋季养肺，从一碗银耳羹开始", "银耳、百合、雪梨都是润肺佳品。"),
        ("泡脚水里加什么", "艾叶、生姜、红花，因人而异。"),
        ("穴位按摩缓解头痛", "太阳穴、风池穴、合谷穴的按揉方法。"),
    ],
    "87": [
        ("焦虑情绪如何自我调节", "深呼吸、规律运动和倾诉都是有效的方法。"),
        ("产后抑郁不是矫情", "家人的理解和支持非常重要。"),
        ("青少年沉迷手机，家长怎么沟通", None),
        ("退休后的心理适应", "培养兴趣爱好，保持社会联系。"),
        ("失眠与抑郁：互为因果的两个问题", "长期失眠应关注情绪状态。"),
        ("考前紧张怎么办", "适度紧张有助于发挥，过度焦虑需要调整。"),
    ],
}

PARAS = {
    "2": [
        "澜川市第一医院的专家提醒，很多常见病在早期症状并不明显，定期体检和自我观察同样重要。",
        "专家介绍，&ldquo;预防胜于治疗&rdquo;并不是一句空话：规律作息、合理膳食、适量运动和戒烟限酒，是维护健康的四大基石。",
        "如果出现持续不适，不要自行用药或盲目相信偏方，应及时到正规医院就诊，在医生指导下进行检查和治疗。",
        "对于已经确诊的慢性病患者，按时服药、定期复查、记录血压血糖等指标，能帮助医生及时调整治疗方案。",
        "家属的陪伴和监督也很关键。老人和儿童对症状的表达往往不够准确，家人要多留意他们的精神、饮食和睡眠变化。",
        "专家特别强调：网上的健康信息良莠不齐，&ldquo;一招治百病&rdquo;的说法不可信，遇到问题请咨询专业医生。",
    ],
    "97": [
        "疾病的发生往往与生活习惯和环境因素有关，了解传播途径和危险因素是预防的第一步。",
        "出现发热、咳嗽、腹泻等症状时，应注意休息、多喝水，症状加重或持续不缓解时及时就医。",
        "接种疫苗、勤洗手、保持室内通风，是预防多种传染病的有效措施。",
    ],
    "83": [
        "据了解，此项举措旨在进一步方便群众就医，缩短候诊时间，提升就医体验。",
        "市民可通过医院官方应用、自助机或人工窗口办理相关业务，具体安排以医院公告为准。",
        "医院相关负责人表示，将持续优化服务流程，为患者提供更加便捷、安全、优质的医疗服务。",
    ],
    "84": [
        "营养专家建议，每天的饮食应包括谷薯类、蔬菜水果类、畜禽鱼蛋奶类、大豆坚果类等食物，做到食物多样。",
        "烹调时少油少盐少糖，多采用蒸、煮、炖的方法，减少油炸和烧烤。",
        "特殊人群如孕妇、老人和慢性病患者，可以在营养门诊获得个性化的饮食指导。",
    ],
    "89": [
        "运动前做好热身，运动后进行拉伸，可以有效减少运动损伤。",
        "成年人每周应进行至少一百五十分钟中等强度的有氧运动，并结合两次以上的力量练习。",
        "皮肤护理的核心是清洁、保湿和防晒，不必追求复杂的护肤步骤。",
    ],
    "96": [
        "孕产期和婴幼儿期是人生健康的起点，定期产检和儿童保健检查不可忽视。",
        "新手父母遇到喂养、睡眠等问题时，可以到医院妇产科或儿童保健科咨询。",
        "宝宝出现精神差、拒奶、呼吸急促等情况时，应立即就医。",
    ],
    "85": [
        "中医讲究因人、因时、因地制宜，养生方法要结合自身体质，最好在中医师指导下进行。",
        "中药并非&ldquo;纯天然无毒副作用&rdquo;，不可自行长期大量服用。",
        "我院中医科开设体质辨识门诊，可为市民提供个性化的调养建议。",
    ],
    "87": [
        "心理健康和身体健康同样重要。情绪低落持续两周以上并影响生活时，应寻求专业帮助。",
        "与家人朋友多交流，培养兴趣爱好，保持规律作息，有助于维持良好的心理状态。",
        "我院心理门诊提供心理评估和咨询服务，就诊信息严格保密。",
    ],
}

LONG_EXTRA = [
    "一、为什么要重视：许多疾病的发生发展是一个缓慢的过程，早期往往没有明显的不适。等到症状明显时，病情可能已经发展到中晚期，治疗难度和费用都会大大增加。",
    "二、哪些人需要特别注意：有家族病史的人、长期吸烟饮酒的人、体重明显超标的人、长期熬夜和精神压力大的人，以及六十岁以上的老年人，都属于需要重点关注的人群。",
    "三、日常生活中怎么做：每天保证七到八小时睡眠；三餐定时定量，蔬菜水果占一半；每周运动五次、每次三十分钟以上；学会放松，保持心情舒畅。",
    "四、什么时候要去医院：出现不明原因的体重下降、持续乏力、胸闷胸痛、头晕头痛、大便习惯改变、皮肤黏膜出血等情况时，应尽快到医院就诊。",
    "五、就诊前的准备：整理好既往的病历、检查报告和正在服用的药物清单；记录症状出现的时间、频率和诱因；提前通过手机预约挂号，减少排队等候时间。",
    "六、复诊和随访：慢性病需要长期管理，遵医嘱按时复诊，不要因为症状缓解就自行停药或减量。复诊时带上家庭监测的记录，方便医生评估病情。",
    "七、家庭急救常识：家中常备体温计、血压计和常用药品，家人要学会识别心梗、脑卒中等急症的早期信号，必要时立即拨打120急救电话。",
    "八、结语：健康是一切的基础。希望每一位读者都能从今天开始，关注自己和家人的健康，养成良好的生活习惯。",
]

def dates(i):
    month, day = 12 - (i // 28), 16 - (i % 14)
    return f"2026-{month:02d}-{day:02d}"

classes = {}
next_id = {"2": 1001, "97": 2001, "83": 3001, "84": 4001, "89": 5001, "96": 6001, "85": 7001, "87": 8001}
for cls, items in NEWS.items():
    pool = PARAS[cls]
    rows = []
    for i, (title, summary) in enumerate(items):
        k = i % 3
        paras = [pool[(i + j) % len(pool)] for j in range(3)]
        if cls == "2" and i == 1:
            paras += LONG_EXTRA  # a long article: far taller than one screen
        if cls == "2":
            text = "".join(f"<p>&nbsp;&nbsp;{p}</p>" for p in paras)
            if i % 4 == 2:
                text = "<p><b>导读：</b>" + paras[0] + "</p><br/>" + text
        else:
            # The page shows the big picture already; the text carries the next one, halfway down.
            text = ("".join(f"<p>{p}</p>" for p in paras[:2])
                    + f'<p><img src="{{host}}/news/pics/{cls}_{(k + 1) % 3}_big.svg" width="300"></p>'
                    + "".join(f"<p>{p}</p>" for p in paras[2:])
                    + '<p>来源：<a href="https://www.nhc.gov.cn/">国家卫生健康委员会</a></p>')
        row = {"id": next_id[cls] + i, "title": title, "content": text,
               "small_photo": f"/news/pics/{cls}_{k}_small.svg", "big_photo": f"/news/pics/{cls}_{k}_big.svg",
               "date": dates(i + len(cls))}
        if summary:
            row["summary"] = summary
        rows.append(row)
    classes[cls] = rows

write(f"{DATA}/news.json", json.dumps({"classes": classes}, ensure_ascii=False, indent=1) + "\n")

# ---- medication guidelines: 120 articles under article class 3 ----
DRUGS = ["阿莫西林", "头孢克肟", "阿奇霉素", "布洛芬", "对乙酰氨基酚", "阿司匹林", "氯吡格雷", "硝苯地平",
         "氨氯地平", "缬沙坦", "美托洛尔", "二甲双胍", "格列美脲", "阿卡波糖", "胰岛素", "阿托伐他汀",
         "瑞舒伐他汀", "奥美拉唑", "雷贝拉唑", "多潘立酮", "蒙脱石散", "左氧氟沙星", "甲硝唑", "氯雷他定",
         "西替利嗪", "沙丁胺醇", "布地奈德", "孟鲁司特", "左甲状腺素", "华法林", "地高辛", "呋塞米",
         "螺内酯", "别嘌醇", "非布司他", "碳酸钙", "维生素D", "叶酸", "铁剂", "益生菌"]
TOPICS = [
    ("服用方法", "<p>{d}应按医嘱的剂量和疗程服用，不要自行增减剂量或随意停药。</p><p>一般用温开水送服，不要用茶水、果汁或牛奶代替，以免影响吸收。</p><p><img src=\"pics/pill.svg\" width=\"120\"></p>"),
    ("不良反应与处理", "<p>服用{d}期间如出现皮疹、呼吸困难、严重腹泻等情况，应立即停药并就医。</p><p>轻微的胃肠道不适多可自行缓解，如持续存在请咨询医生或药师。</p><p><img src=\"pics/warning.svg\" width=\"120\"></p>"),
    ("储存与特殊人群", "<p>{d}应存放在阴凉干燥处，避免阳光直射，放在儿童接触不到的地方。</p><p>孕妇、哺乳期妇女、儿童和老年人使用前应告知医生，由医生评估后决定是否使用及剂量。</p><p><img src=\"pics/storage.svg\" width=\"120\"></p>"),
]
guides = []
n = 0
for t, (topic, body) in enumerate(TOPICS):
    for d in DRUGS:
        n += 1
        guides.append({"id": 30000 + n, "title": f"{d}：{topic}", "content": body.format(d=d)})
write(f"{DATA}/guidelines.json", json.dumps({"list": guides}, ensure_ascii=False, indent=1) + "\n")

def sign_svg(colour, inner):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80" viewBox="0 0 120 80">'
            f'<rect width="120" height="80" rx="8" fill="{colour}"/>{inner}</svg>\n')
write(f"{WWW}/articles/pics/pill.svg", sign_svg("#e3f0fb", '<rect x="30" y="28" width="60" height="24" rx="12" fill="#2f7fc1"/><rect x="60" y="28" width="30" height="24" rx="12" fill="#fff" stroke="#2f7fc1" stroke-width="3"/>'))
write(f"{WWW}/articles/pics/warning.svg", sign_svg("#fdf1e3", '<path d="M60 14 L96 66 L24 66 Z" fill="#d08a2a"/><rect x="57" y="32" width="6" height="20" fill="#fff"/><circle cx="60" cy="58" r="3.5" fill="#fff"/>'))
write(f"{WWW}/articles/pics/storage.svg", sign_svg("#e8f5ee", '<rect x="36" y="20" width="48" height="46" rx="4" fill="#3c9a7c"/><rect x="36" y="20" width="48" height="10" fill="#2d7a61"/><rect x="52" y="40" width="16" height="12" fill="#fff"/>'))

# ---- education booklets ----
BOOKS = [
    ("门诊就诊流程", "#2f7fc1", [
        ("预约挂号", "可通过“随身澜一医”应用、自助机或人工窗口预约挂号。预约成功后请按时到院，逾期需重新预约。"),
        ("候诊与就诊", "到达诊区后在分诊台签到，留意叫号屏幕。就诊时请主动向医生说明病情、既往病史和过敏史。"),
        ("缴费与检查", "医生开具检查和药品后，可在手机上直接缴费；检查地点和注意事项请查看检查单。"),
    ]),
    ("住院须知", "#3c9a7c", [
        ("办理入院", "持入院通知单、身份证和医保卡到一楼住院处办理手续，并缴纳预交金。"),
        ("病区生活", "请遵守病区作息时间，保管好个人贵重物品。病房内禁止吸烟和使用大功率电器。"),
        ("探视与陪护", "探视时间为每天15:00至19:00，每位患者限一名陪护人员。"),
    ]),
    ("出院指导", "#d08a2a", [
        ("办理出院", "医生开具出院医嘱后，护士会通知您办理出院结算。"),
        ("出院带药", "请仔细核对出院带药的名称、剂量和服用方法，按时服药。"),
        ("复诊随访", "按出院小结上的时间复诊；出现不适请及时就医。"),
    ]),
    ("糖尿病患者自我管理", "#7a5bb5", [
        ("血糖监测", "空腹血糖控制在4.4至7.0毫摩尔每升，餐后两小时低于10.0毫摩尔每升。"),
        ("饮食控制", "定时定量，粗细搭配，少吃含糖饮料和甜点。"),
        ("足部护理", "每天检查双脚，穿宽松舒适的鞋袜，不要赤脚行走。"),
    ]),
    ("高血压家庭护理", "#c0553b", [
        ("家庭测压", "每天早晚各测一次，测前休息五分钟，取坐位测量上臂血压。"),
        ("合理用药", "长期规律服药，不可血压正常就自行停药。"),
        ("生活方式", "低盐饮食，每天食盐不超过五克；戒烟限酒，控制体重。"),
    ]),
]
PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{title}</title></head>
<body style="font-size:16px; color:#333;">
<h2 style="color:{colour};">{title}</h2>
<p><img src="/handbook/covers/{n}.svg" width="230"></p>
{body}
</body></html>
"""
books = []
for n, (title, colour, parts) in enumerate(BOOKS, 1):
    write(f"{WWW}/handbook/covers/{n}.svg",
          f'<svg xmlns="http://www.w3.org/2000/svg" width="230" height="165" viewBox="0 0 230 165">'
          f'<rect width="230" height="165" fill="#f7f3ea"/><rect x="0" y="0" width="22" height="165" fill="{colour}"/>'
          f'<text x="36" y="48" font-family="Noto Sans CJK SC, WenQuanYi Micro Hei, sans-serif" font-size="20" '
          f'font-weight="bold" fill="{colour}">{title}</text>'
          f'<rect x="40" y="56" width="120" height="8" rx="4" fill="#c9c1ae"/><rect x="40" y="72" width="140" height="8" rx="4" fill="#c9c1ae"/>'
          f'<circle cx="170" cy="120" r="26" fill="{colour}" opacity="0.8"/><rect x="164" y="106" width="12" height="28" fill="#fff"/><rect x="156" y="114" width="28" height="12" fill="#fff"/></svg>\n')
    links = "".join(f'<li><a href="page{i}.htm">第{i}节 {h}</a></li>' for i, (h, _) in enumerate(parts, 1))
    write(f"{WWW}/handbook/{n}/index.htm", PAGE.format(title=title, colour=colour, n=n,
          body=f"<p>澜川市第一医院健康宣教手册。请点击下面的章节阅读。</p><ul>{links}</ul>"))
    for i, (h, text) in enumerate(parts, 1):
        nxt = f'<p><a href="page{i + 1}.htm">下一节</a></p>' if i < len(parts) else ""
        write(f"{WWW}/handbook/{n}/page{i}.htm", PAGE.format(title=f"{title}：{h}", colour=colour, n=n,
              body=f"<p>{text}</p>{nxt}<p><a href=\"index.htm\">返回目录</a></p>"))
    books.append({"pic": f"/handbook/covers/{n}.svg", "title": title, "url": f"/handbook/{n}/index.htm"})
write(f"{DATA}/missions.json", json.dumps({"list": books}, ensure_ascii=False, indent=1) + "\n")
