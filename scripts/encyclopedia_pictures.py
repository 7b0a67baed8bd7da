#!/usr/bin/env python3
"""Draws the encyclopedia's and the triage's pictures (SVG) and writes the body maps' property
lists from the same polygons, so every tappable area outlines the part it names. Run by hand
after changing a shape; the output is committed under src/resources/."""
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "src", "resources")
IMG = os.path.join(ROOT, "images")
PL = os.path.join(ROOT, "plists")
BLUE = "#003f98"
BODY_FILL, BODY_LINE = "#d9e8f6", "#5b8fc7"


def svg(name, w, h, body):
    with open(os.path.join(IMG, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


def mirror(points, cx=118.25):
    return [(round(2 * cx - x, 2), y) for x, y in reversed(points)]


def ellipse(cx, cy, rx, ry, n=16):
    import math
    return [(round(cx + rx * math.cos(2 * math.pi * i / n), 1), round(cy + ry * math.sin(2 * math.pi * i / n), 1))
            for i in range(n)]


def body(woman, back):
    """The areas of one picture: (name, id, polygon) in the 236.5 × 430 picture."""
    waist = 8 if woman else 0
    hip = 6 if woman else 0
    head = ("头部", 1, ellipse(118.25, 40, 24, 30))
    neck = ("颈部", 2, [(106, 68), (130.5, 68), (132, 90), (104.5, 90)])
    upper = [(70 + waist / 2, 90), (166.5 - waist / 2, 90), (160 - waist, 170), (76.5 + waist, 170)]
    middle = [(76.5 + waist, 170), (160 - waist, 170), (160 + hip, 226), (76.5 - hip, 226)]
    lower = [(76.5 - hip, 226), (160 + hip, 226), (154 + hip, 266), (82.5 - hip, 266)]
    # the inner edge of the arm runs along the side of the chest
    inner = upper[0][0] + (upper[3][0] - upper[0][0]) * 40 / 80
    arm = [(upper[0][0], 90), (56, 98), (44, 180), (30, 262), (44, 266), (62, 190), (round(inner - 0.5, 2), 130)]
    leg = [(82.5 - hip, 266), (117, 266), (114, 420), (92, 420), (84, 340)]
    areas = [head, neck]
    if back:
        areas += [("背部", 6, upper), ("腰部", 5, middle), ("臀部", 10, lower)]
    else:
        areas += [("胸部", 3, upper), ("腹部", 4, middle),
                  ("盆腔", 9, lower) if woman else ("生殖器官", 11, lower)]
    areas += [("上肢", 7, arm), ("上肢", 7, mirror(arm)), ("下肢", 8, leg), ("下肢", 8, mirror(leg))]
    return areas


def poly_path(points):
    return "M" + " L".join(f"{x},{y}" for x, y in points) + " Z"


def body_picture(name, woman, back):
    areas = body(woman, back)
    parts = []
    for _, _, pts in areas:
        parts.append(f'<path d="{poly_path(pts)}" fill="{BODY_FILL}" stroke="{BODY_LINE}" stroke-width="1.2" stroke-linejoin="round"/>')
    deco = []
    if woman:
        # hair framing the head, long at the back
        deco.append(f'<path d="M92,42 C90,6 146,6 144,42 L148,{82 if back else 60} C140,{66 if back else 40} 96,{66 if back else 40} 88,{82 if back else 60} Z" fill="#8a6a52" opacity="0.85"/>')
    else:
        deco.append('<path d="M95,30 C98,4 138,4 141,30 C132,18 104,18 95,30 Z" fill="#5a4636" opacity="0.85"/>')
    if back:
        deco.append(f'<path d="M118.25,92 L118.25,224" stroke="{BODY_LINE}" stroke-width="1" stroke-dasharray="3,3"/>')
    else:
        deco.append(f'<circle cx="109" cy="40" r="2.2" fill="{BODY_LINE}"/><circle cx="127.5" cy="40" r="2.2" fill="{BODY_LINE}"/>')
        deco.append(f'<path d="M111,54 Q118.25,59 125.5,54" fill="none" stroke="{BODY_LINE}" stroke-width="1.2"/>')
        deco.append(f'<circle cx="118.25" cy="200" r="2" fill="{BODY_LINE}"/>')
        if woman:
            deco.append(f'<path d="M92,132 Q104,146 116,132 M120.5,132 Q132.5,146 144.5,132" fill="none" stroke="{BODY_LINE}" stroke-width="1"/>')
    svg(name, 236.5, 430, "\n".join(parts + deco))
    return areas


def plist(name, strings):
    items = "\n".join(f"\t<string>{s}</string>" for s in strings)
    with open(os.path.join(PL, name + ".plist"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
                f'<plist version="1.0">\n<array>\n{items}\n</array>\n</plist>\n')


def fmt(v):
    return ("%g" % v)


def maps():
    for pic, part, pos, woman, back in [("man_body_down", "man_down_part", "man_down_positon", False, True),
                                        ("man_body_up", "man_up_part", "man_up_positon", False, False),
                                        ("women_body_down", "women_down_part", "women_down_positon", True, True),
                                        ("women_body_up", "women_up_part", "women_up_positon", True, False)]:
        areas = body_picture(pic, woman, back)
        plist(part, [f"{n},{i}" for n, i, _ in areas])
        plist(pos, [",".join(f"{fmt(x)},{fmt(y)}" for x, y in pts) for _, _, pts in areas])


def icon(name, color, glyph, size=30):
    svg(name, size, size, f'<g transform="scale({size / 70})"><rect x="1" y="1" width="68" height="68" rx="16" fill="{color}"/>'
        f'<g fill="none" stroke="#ffffff" stroke-width="4.5" stroke-linecap="round" stroke-linejoin="round">{glyph}</g></g>')


def button(name, w, h, fill, text=None, stroke=None, glyph="", rx=6, text_color="#ffffff", size=13):
    s = f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="{rx}" fill="{fill}"' + (f' stroke="{stroke}"' if stroke else "") + "/>"
    if text:
        s += f'<text x="{w / 2}" y="{h / 2 + size * 0.35}" font-size="{size}" text-anchor="middle" fill="{text_color}" font-family="sans-serif">{text}</text>'
    svg(name, w, h, s + glyph)


def pictures():
    icon("HealthEncyclopedia1", "#3bb3a3", '<path d="M22 35 h26 M35 22 v26"/><circle cx="35" cy="35" r="20"/>')
    icon("HealthEncyclopedia2", "#4a90d9", '<rect x="18" y="27" width="34" height="16" rx="8" transform="rotate(-35 35 35)"/><path d="M29 26 l12 18"/>')
    icon("HealthEncyclopedia3", "#e2574c", '<path d="M35 18 v34 M18 35 h34" stroke-width="9"/>')
    icon("HealthEncyclopedia4", "#f0a030", '<path d="M22 18 h26 v34 h-26 z M28 28 h14 M28 36 h14 M28 44 h8"/>')
    icon("HealthEncyclopedia5", "#8b6fd0", '<path d="M20 50 l14 -14 M30 26 a10 10 0 1 0 14 14 l8 8"/>')
    icon("HealthEncyclopedia6", "#43a85a", '<path d="M46 18 l6 6 M49 21 l-24 24 l-6 -6 l24 -24 M22 42 l-6 10 M30 30 l4 4 M35 25 l4 4"/>')
    svg("qmtt_al", 60, 60, '<circle cx="30" cy="30" r="27" fill="#eef6f7" stroke="#a5cdd0" stroke-width="2"/>'
        '<circle cx="27" cy="27" r="11" fill="none" stroke="#a5cdd0" stroke-width="3"/><path d="M35 35 l10 10" stroke="#a5cdd0" stroke-width="4" stroke-linecap="round"/>')
    # triage screen
    svg("list_btn", 25, 25, '<g stroke="#ffffff" stroke-width="2.4" stroke-linecap="round"><path d="M5 7 h15 M5 12.5 h15 M5 18 h15"/></g>')
    svg("list_btn_clicked", 25, 25, '<g stroke="#9bb7e0" stroke-width="2.4" stroke-linecap="round"><path d="M5 7 h15 M5 12.5 h15 M5 18 h15"/></g>')
    person = '<circle cx="12.5" cy="7" r="4" fill="none" stroke="{c}" stroke-width="2"/><path d="M5 21 c1 -7 14 -7 15 0" fill="none" stroke="{c}" stroke-width="2"/>'
    svg("diagnose_normal", 25, 25, person.format(c="#ffffff"))
    svg("diagnose_clicked", 25, 25, person.format(c="#9bb7e0"))
    for n, c, b in [("man_normal", "#4a90d9", "#ffffff"), ("man_clicked", "#ffffff", "#4a90d9"),
                    ("woman_normal", "#e06c9f", "#ffffff"), ("woman_clicked", "#ffffff", "#e06c9f")]:
        button(n, 70, 30, b, stroke=c, rx=15)
    button("age_normal", 70, 30, "#ffffff", stroke="#8aa4c8", rx=15)
    button("age_clicked", 70, 30, "#e8eef7", stroke="#8aa4c8", rx=15)
    svg("age_arrow", 70, 30, '<path d="M55 12 l4 5 l4 -5" fill="none" stroke="#5b7fae" stroke-width="1.8" stroke-linecap="round"/>')
    turn = '<circle cx="20" cy="20" r="19" fill="{f}" stroke="#5b8fc7"/><path d="M12 17 a9 9 0 0 1 16 -3 M28 10 v5 h-5 M28 23 a9 9 0 0 1 -16 3 M12 30 v-5 h5" fill="none" stroke="{s}" stroke-width="2" stroke-linecap="round"/><text x="20" y="23.5" font-size="9" text-anchor="middle" fill="{s}" font-family="sans-serif">{t}</text>'
    svg("front_normal", 40, 40, turn.format(f="#ffffff", s="#3b6fae", t="正"))
    svg("front_clicked", 40, 40, turn.format(f="#dce8f6", s="#3b6fae", t="正"))
    svg("back_normal", 40, 40, turn.format(f="#ffffff", s="#3b6fae", t="背"))
    svg("back_clicked", 40, 40, turn.format(f="#dce8f6", s="#3b6fae", t="背"))
    svg("info", 25, 25, '<circle cx="12.5" cy="12.5" r="11" fill="#ffffff" stroke="#4a90d9" stroke-width="1.6"/><path d="M12.5 11 v7" stroke="#4a90d9" stroke-width="2.2" stroke-linecap="round"/><circle cx="12.5" cy="7.2" r="1.4" fill="#4a90d9"/>')
    button("cell_normal", 302, 47, "#ffffff", stroke="#d4dce6", rx=5)
    button("cell_clicked", 302, 47, "#e3ecf7", stroke="#a9c0dd", rx=5)
    svg("question_background", 320, 55, '<rect width="320" height="55" fill="#ffffff"/><rect y="53" width="320" height="2" fill="#d4dce6"/>')
    svg("question", 30, 30, f'<circle cx="15" cy="15" r="14" fill="{BLUE}"/><text x="15" y="21" font-size="17" text-anchor="middle" fill="#ffffff" font-family="sans-serif" font-weight="bold">?</text>')
    button("first_question", 135, 40, "#c3cbd6", "上一题", rx=4, size=15)
    svg("choose_normal", 20, 20, '<circle cx="10" cy="10" r="8.5" fill="#ffffff" stroke="#a6b4c6" stroke-width="1.5"/>')
    svg("choose_clicked", 20, 20, f'<circle cx="10" cy="10" r="9" fill="{BLUE}"/><path d="M5.5 10 l3 3 l6 -6" fill="none" stroke="#ffffff" stroke-width="2" stroke-linecap="round"/>')
    plus = '<circle cx="12.5" cy="12.5" r="10.5" fill="none" stroke="{c}" stroke-width="1.8"/><path d="M12.5 7.5 v10 M7.5 12.5 h10" stroke="{c}" stroke-width="2" stroke-linecap="round"/>'
    svg("add_symptom_normal", 25, 25, plus.format(c="#ffffff"))
    svg("add_symptom_clicked", 25, 25, plus.format(c="#9bb7e0"))
    svg("delete", 25, 25, '<circle cx="12.5" cy="12.5" r="10" fill="#e2574c"/><path d="M8 12.5 h9" stroke="#ffffff" stroke-width="2.4" stroke-linecap="round"/>')
    button("person_center_sure", 301, 41, "#003f98", rx=6)
    button("person_center_sure_touch", 301, 41, "#1c5cb8", rx=6)
    svg("disease_action", 320, 45, '<rect width="320" height="45" fill="#fff6e5"/><rect y="44" width="320" height="1" fill="#f0d6a6"/>'
        '<circle cx="20" cy="22.5" r="8" fill="#f0a030"/><path d="M20 18 v5" stroke="#ffffff" stroke-width="2" stroke-linecap="round"/><circle cx="20" cy="26.5" r="1.2" fill="#ffffff"/>'
        '<text x="34" y="27" font-size="12" fill="#9a6a1e" font-family="sans-serif">以下结果仅供参考，如有不适请及时就医</text>')
    svg("symptom_aid", 14, 14, '<circle cx="7" cy="7" r="6.5" fill="#e2574c"/><text x="7" y="10.5" font-size="9" text-anchor="middle" fill="#ffffff" font-family="sans-serif" font-weight="bold">急</text>')


if __name__ == "__main__":
    os.makedirs(PL, exist_ok=True)
    pictures()
    maps()
