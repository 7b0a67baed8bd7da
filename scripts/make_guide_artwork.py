#!/usr/bin/env python3
"""Draws the hospital guidance artwork (SVG, rendered by the app) and writes the building map's
property lists and the sample server's floor data from one description of the campus, so the
drawing, the tappable areas and the floors always agree. Run from the repository root."""
import json
import math
import os

FONT = 'font-family="WenQuanYi Micro Hei, Noto Sans CJK SC, sans-serif"'
BLUE = "#003f98"
IMG = "src/resources/images"
BUNDLE = "src/resources/mapapi.bundle/images"
PLISTS = "src/resources/plists"

# id, name, outline (points on the 320 x 568 drawing), roof colour, floors (floor, departments)
PARTS = [
    (4, "住院部1号楼", [(20, 92), (112, 92), (112, 242), (20, 242)], "#7fa7d9", [
        ("1", ["出入院结算处", "住院药房"]),
        ("5", ["心血管内科病区"]), ("6", ["呼吸内科病区"]), ("7", ["消化内科病区"]),
        ("8", ["神经内科病区"]), ("9", ["肿瘤科病区"]), ("10", ["血液内科病区"]),
        ("11", ["肾内科病区", "血液净化中心"]), ("12", ["老年病科病区"])]),
    (7, "行政综合楼", [(128, 112), (194, 112), (194, 198), (128, 198)], "#b9a98c", [
        ("1", ["医保办公室", "病案复印室"]), ("2", ["医务科", "患者服务中心"]), ("3", ["院长办公室"])]),
    (5, "住院部2号楼", [(210, 92), (302, 92), (302, 242), (210, 242)], "#7fa7d9", [
        ("1", ["住院服务中心"]), ("3", ["手术室", "麻醉科"]), ("4", ["重症医学科（ICU）"]),
        ("5", ["普外科病区"]), ("6", ["骨科病区"]), ("7", ["泌尿外科病区"]), ("8", ["妇科病区"]),
        ("9", ["产科病区", "新生儿科"]), ("10", ["儿科病区"]), ("11", ["神经外科病区"])]),
    (8, "感染科门诊", [(20, 276), (76, 276), (76, 344), (20, 344)], "#9cc98f", [
        ("1", ["发热门诊", "肠道门诊"]), ("2", ["肝炎门诊"])]),
    (3, "医技楼", [(92, 268), (228, 268), (228, 356), (92, 356)], "#e3b26b", [
        ("B1", ["放射科（CT、磁共振）"]), ("1", ["检验科", "采血中心"]), ("2", ["超声医学科", "心电图室"]),
        ("3", ["内镜中心", "病理科"]), ("4", ["核医学科"])]),
    (6, "急诊楼", [(242, 268), (302, 268), (302, 356), (242, 356)], "#e07b6f", [
        ("1", ["急诊内科", "急诊外科", "抢救室"]), ("2", ["急诊留观室", "急诊检验"]), ("3", ["急诊手术室"])]),
    (1, "门诊楼A区", [(20, 380), (152, 380), (152, 404), (160, 404), (160, 474), (20, 474)], "#6fa8dc", [
        ("1", ["挂号收费处", "门诊药房", "导医服务台"]), ("2", ["心血管内科", "呼吸内科", "消化内科"]),
        ("3", ["神经内科", "内分泌科", "肾内科"]), ("4", ["中医科", "皮肤科", "康复医学科"])]),
    (2, "门诊楼B区", [(168, 404), (176, 404), (176, 380), (302, 380), (302, 474), (168, 474)], "#6fa8dc", [
        ("1", ["儿科门诊", "儿童保健科"]), ("2", ["外科门诊", "普外科", "骨科", "泌尿外科"]),
        ("3", ["妇科", "产科", "生殖医学科"]), ("4", ["眼科", "耳鼻咽喉科", "口腔科"]), ("5", ["体检中心"])]),
]


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def pts(poly, dx=0, dy=0):
    return " ".join(f"{x + dx},{y + dy}" for x, y in poly)


def centre(poly):
    xs = [p[0] for p in poly]
    ys = [p[1] for p in poly]
    return (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2


def building_map():
    s = [f'<svg xmlns="http://www.w3.org/2000/svg" width="320" height="568" viewBox="0 0 320 568">',
         '<rect width="320" height="568" fill="#eef1e6"/>',
         # lawns, paths and the street
         '<rect x="8" y="60" width="304" height="440" rx="10" fill="#e2ead3" stroke="#c9d3b8"/>',
         '<path d="M0 505 H320 V545 H0 Z" fill="#9ea3a8"/>',
         '<path d="M0 525 H320" stroke="#ffffff" stroke-width="1.5" stroke-dasharray="10 8"/>',
         f'<text x="300" y="540" font-size="10" fill="#ffffff" text-anchor="end" {FONT}>青石街</text>',
         '<path d="M148 474 V505 M172 474 V505" stroke="#c8bfa8" stroke-width="6"/>',
         '<path d="M160 470 V505" stroke="#d9cfb6" stroke-width="18"/>',
         '<rect x="140" y="496" width="40" height="10" rx="2" fill="#5b6770"/>',
         f'<text x="160" y="560" font-size="11" fill="#5b6770" text-anchor="middle" {FONT}>↑ 医院正门</text>',
         '<path d="M116 160 H126 M196 160 H208 M66 242 V276 M160 198 V268 M266 242 V268 M160 356 V380 M228 312 H242" '
         'stroke="#d9cfb6" stroke-width="8" fill="none"/>',
         '<circle cx="160" cy="238" r="20" fill="#b9d8a8"/><circle cx="160" cy="238" r="9" fill="#8fc3e0"/>',
         '<rect x="232" y="404" width="0" height="0"/>',
         f'<text x="160" y="36" font-size="17" fill="{BLUE}" text-anchor="middle" font-weight="bold" {FONT}>澜川市第一医院 院区平面图</text>',
         f'<text x="160" y="54" font-size="10" fill="#6b7a89" text-anchor="middle" {FONT}>青石街88号 · 点击建筑查看各楼层科室</text>',
         '<g transform="translate(290 80)"><circle r="10" fill="#ffffff" stroke="#9aa5b1"/>'
         '<path d="M0 -8 L3 1 H-3 Z" fill="#d9534f"/>'
         f'<text y="7" font-size="7" text-anchor="middle" fill="#5b6770" {FONT}>北</text></g>']
    for pid, name, poly, roof, floors in PARTS:
        s.append(f'<polygon points="{pts(poly, 3, 4)}" fill="#000000" fill-opacity="0.18"/>')
        s.append(f'<polygon points="{pts(poly)}" fill="{roof}" stroke="#4a5a6a" stroke-width="1.2"/>')
        xs = [p[0] for p in poly]
        ys = [p[1] for p in poly]
        x0, x1, y0, y1 = min(xs) + 6, max(xs) - 6, min(ys) + 6, max(ys) - 6
        # rows of windows as a light pattern on the roof's edge
        y = y0
        while y + 4 < y1:
            s.append(f'<path d="M{x0} {y} H{x1}" stroke="#ffffff" stroke-opacity="0.35" stroke-width="2" stroke-dasharray="5 3"/>')
            y += 12
        cx, cy = centre(poly)
        w = max(xs) - min(xs)
        size = 12 if w > 80 else 10
        lines = [name] if w > 60 else [name[:2], name[2:]]
        top = max(int(f) for f, _ in floors if f.isdigit())
        lines.append(f"{top}层")
        # a plate under the words, so the windows never run through them
        pw = max(len(line) for line in lines) * size + 10
        ph = len(lines) * (size + 3) + 6
        s.append(f'<rect x="{cx - pw / 2}" y="{cy - ph / 2}" width="{pw}" height="{ph}" rx="3" fill="#ffffff" fill-opacity="0.88"/>')
        for i, line in enumerate(lines):
            ty = cy - ph / 2 + 3 + (i + 1) * (size + 3) - 3
            small = i == len(lines) - 1
            look = 'font-size="%d" fill="#5b6770"' % (size - 2) if small else 'font-size="%d" font-weight="bold" fill="#1f3550"' % size
            s.append(f'<text x="{cx}" y="{ty}" {look} text-anchor="middle" {FONT}>{line}</text>')
    s.append('</svg>\n')
    write(f"{IMG}/bg_hospital_1.svg", "\n".join(s))


def plist(items):
    body = "\n".join(f"\t<string>{i}</string>" for i in items)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            f'<plist version="1.0">\n<array>\n{body}\n</array>\n</plist>\n')


def data_files():
    write(f"{PLISTS}/building_floor_sections.plist", plist([f"{name},{pid}" for pid, name, *_ in PARTS]))
    write(f"{PLISTS}/building_floor_position_1.plist",
          plist([",".join(f"{x},{y}" for x, y in poly) for _, _, poly, _, _ in PARTS]))
    buildings = [{"id": pid, "build_name": name,
                  "floors": [{"floor": f, "departments": d} for f, d in floors]}
                 for pid, name, _, _, floors in sorted(PARTS)]
    write("server/data/floors.json", json.dumps({"buildings": buildings}, ensure_ascii=False, indent=1) + "\n")


def svg(name, w, h, body, folder=IMG):
    write(f"{folder}/{name}.svg",
          f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


def guide_button(name, label, icon, pressed):
    bg = "#e8eef7" if pressed else "#ffffff"
    ink = "#ffffff" if pressed else BLUE
    fill = BLUE if pressed else "#ffffff"
    svg(name, 107, 50,
        f'<rect width="107" height="50" fill="{fill}"/><rect x="0" y="0" width="106.5" height="50" fill="none" stroke="#d5dbe3"/>'
        f'<g transform="translate(14 13)" fill="none" stroke="{ink}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">{icon}</g>'
        f'<text x="66" y="30" font-size="13" fill="{ink}" text-anchor="middle" {FONT}>{label}</text>')
    del bg


def icons():
    pin = '<path d="M12 23 C5 15 3 12 3 8.5 a9 9 0 0 1 18 0 C21 12 19 15 12 23 z"/><circle cx="12" cy="8.5" r="3"/>'
    stairs = '<path d="M2 22 H8 V16 H14 V10 H20 V4"/><path d="M2 22 V18"/>'
    shop = '<path d="M3 9 L5 3 H19 L21 9 Z"/><path d="M4 9 V21 H20 V9"/><path d="M10 21 V15 H14 V21"/>'
    for pressed in (False, True):
        sfx = "_clicked" if pressed else ""
        guide_button("map_guidance" + sfx, "地图导航", pin, pressed)
        guide_button("floor_guidance" + sfx, "楼层导航", stairs, pressed)
        guide_button("shop_guidance" + sfx, "周边商户", shop, pressed)

    svg("hospital_background", 320, 160,
        '<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#5d9be0"/>'
        '<stop offset="1" stop-color="#cfe3f7"/></linearGradient></defs>'
        '<rect width="320" height="160" fill="url(#sky)"/>'
        '<circle cx="270" cy="34" r="16" fill="#fff6d0" opacity="0.9"/>'
        '<rect x="22" y="62" width="70" height="78" fill="#e9eef5" stroke="#9fb0c4"/>'
        '<rect x="228" y="56" width="76" height="84" fill="#e9eef5" stroke="#9fb0c4"/>'
        '<rect x="96" y="36" width="128" height="104" fill="#f5f7fa" stroke="#9fb0c4"/>'
        '<g fill="#8fb4dc">' + "".join(f'<rect x="{104 + 16 * c}" y="{46 + 14 * r}" width="10" height="8"/>'
                                       for r in range(5) for c in range(7)) +
        "".join(f'<rect x="{30 + 15 * c}" y="{72 + 13 * r}" width="9" height="7"/>' for r in range(5) for c in range(4)) +
        "".join(f'<rect x="{236 + 15 * c}" y="{66 + 13 * r}" width="9" height="7"/>' for r in range(5) for c in range(4)) +
        '</g><rect x="146" y="114" width="28" height="26" fill="#5b7fa8"/>'
        '<rect x="152" y="12" width="16" height="16" rx="2" fill="#d9534f"/><path d="M160 15 V25 M155 20 H165" stroke="#fff" stroke-width="3"/>'
        '<rect x="0" y="140" width="320" height="20" fill="#7e8b96"/>'
        f'<rect x="0" y="126" width="320" height="14" fill="{BLUE}" opacity="0.85"/>'
        f'<text x="160" y="137" font-size="11" fill="#ffffff" text-anchor="middle" {FONT}>澜川市第一医院 · 青石街88号</text>')

    # map screen controls (drawn at double size, named as the screen asks for them)
    def ctl(name, inner, bg="#ffffff"):
        svg(name, 34, 32, f'<rect x="0.5" y="0.5" width="33" height="31" rx="4" fill="{bg}" stroke="#9aa5b1"/>{inner}')
    light = '<g transform="translate(12 5)"><rect width="10" height="22" rx="3" fill="#4a4a4a"/>'
    ctl("icon_traffic_control@2x", light + '<circle cx="5" cy="5" r="2.6" fill="#bbbbbb"/><circle cx="5" cy="11" r="2.6" fill="#bbbbbb"/><circle cx="5" cy="17" r="2.6" fill="#bbbbbb"/></g>')
    ctl("icon_traffic_control_enable@2x", light + '<circle cx="5" cy="5" r="2.6" fill="#e53935"/><circle cx="5" cy="11" r="2.6" fill="#f5b800"/><circle cx="5" cy="17" r="2.6" fill="#4caf50"/></g>')
    ctl("icon_map_setting_normal@2x", '<g fill="none" stroke="#4a4a4a" stroke-width="1.8"><path d="M9 10 L17 6 L25 10 L17 14 Z"/><path d="M9 16 L17 20 L25 16"/><path d="M9 22 L17 26 L25 22"/></g>')
    ctl("map_setting_view_btn_close@2x", f'<path d="M11 10 L23 22 M23 10 L11 22" stroke="{BLUE}" stroke-width="2.4" stroke-linecap="round"/>')
    ctl("icon_location_button@2x", '<circle cx="17" cy="16" r="7" fill="none" stroke="#1e88e5" stroke-width="2"/><circle cx="17" cy="16" r="3" fill="#1e88e5"/><path d="M17 5 V9 M17 23 V27 M6 16 H10 M24 16 H28" stroke="#1e88e5" stroke-width="2"/>')
    svg("map_setting_view_btn_highlighted@2x", 300, 150, '<rect x="0" y="0" width="300" height="150" rx="8" fill="#1f2d3a" opacity="0.86"/>')
    thumbs = [
        '<rect width="89" height="58" rx="4" fill="#f3f0e8"/><path d="M0 20 H89 M0 42 H89 M28 0 V58 M62 0 V58" stroke="#ffffff" stroke-width="4"/><path d="M0 20 H89 M28 0 V58" stroke="#ffe9a8" stroke-width="4"/>',
        '<rect width="89" height="58" rx="4" fill="#e6e2d6"/><path d="M10 46 L44 30 L80 46" fill="#d4cdbb"/><path d="M20 44 V24 L32 18 V38 Z M50 36 V14 L64 8 V30 Z" fill="#b7c6d8" stroke="#8a9aab"/>',
        '<rect width="89" height="58" rx="4" fill="#3f4b3a"/><rect x="8" y="6" width="30" height="20" fill="#2c4a2c"/><rect x="50" y="30" width="30" height="20" fill="#30465c"/><path d="M0 28 H89 M44 0 V58" stroke="#77766a" stroke-width="3"/>']
    for i, t in enumerate(thumbs):
        svg(f"map_setting_view_btn_{i}", 89, 58, t + '<rect x="0.5" y="0.5" width="88" height="57" rx="4" fill="none" stroke="#ffffff"/>')
    svg("by_way_back", 302, 49, '<rect x="0.5" y="0.5" width="301" height="48" rx="6" fill="#ffffff" fill-opacity="0.95" stroke="#b8c2cc"/>'
        '<path d="M100 8 V41 M200 8 V41" stroke="#d5dbe3"/>')
    car = '<path d="M-12 4 V-2 L-8 -8 H8 L12 -2 V4 Z"/><circle cx="-7" cy="5" r="2.5"/><circle cx="7" cy="5" r="2.5"/>'
    bus = '<rect x="-10" y="-10" width="20" height="17" rx="3"/><path d="M-10 -2 H10"/><circle cx="-5" cy="9" r="2"/><circle cx="5" cy="9" r="2"/>'
    foot = '<circle cx="1" cy="-10" r="2.5"/><path d="M0 -6 L-3 2 L2 4 L1 11 M-3 2 L-7 10 M0 -5 L6 -1"/>'
    for name, shape, label in (("by_car", car, "驾车"), ("by_bus", bus, "公交"), ("by_foot", foot, "步行")):
        for pressed in (False, True):
            ink = "#ffffff" if pressed else "#4a5a6a"
            bg = f'<rect x="6" y="6" width="88" height="38" rx="5" fill="{BLUE}"/>' if pressed else ""
            svg(name + ("_clicked" if pressed else ""), 100, 50,
                bg + f'<g transform="translate(32 25)" fill="none" stroke="{ink}" stroke-width="2" stroke-linejoin="round" stroke-linecap="round">{shape}</g>'
                f'<text x="62" y="30" font-size="14" fill="{ink}" text-anchor="middle" {FONT}>{label}</text>')
    for name, bg in (("velmo_icon_to_position@2x", "#ffffff"), ("velmo_icon_to_position1@2x", "#dfe7f3")):
        svg(name, 60, 42, f'<rect width="60" height="42" fill="{bg}"/><path d="M30 8 L44 32 L30 26 L16 32 Z" fill="{BLUE}"/>'
            f'<text x="30" y="40" font-size="8" fill="{BLUE}" text-anchor="middle" {FONT}>到这去</text>')

    # route node icons of the map package's bundle
    svg("icon_nav_start", 28, 36, '<path d="M14 35 C5 23 2 19 2 13 a12 12 0 0 1 24 0 C26 19 23 23 14 35 z" fill="#43a047" stroke="#ffffff" stroke-width="1.5"/>'
        f'<text x="14" y="18" font-size="11" fill="#ffffff" text-anchor="middle" font-weight="bold" {FONT}>起</text>', BUNDLE)
    svg("icon_nav_end", 28, 36, '<path d="M14 35 C5 23 2 19 2 13 a12 12 0 0 1 24 0 C26 19 23 23 14 35 z" fill="#e53935" stroke="#ffffff" stroke-width="1.5"/>'
        f'<text x="14" y="18" font-size="11" fill="#ffffff" text-anchor="middle" font-weight="bold" {FONT}>终</text>', BUNDLE)
    svg("icon_nav_rail", 20, 20, '<circle cx="10" cy="10" r="9" fill="#1e88e5" stroke="#ffffff" stroke-width="1.5"/>'
        '<rect x="5.5" y="5" width="9" height="8" rx="2" fill="#ffffff"/><path d="M7 15 L6 16.5 M13 15 L14 16.5" stroke="#ffffff" stroke-width="1.3"/>', BUNDLE)
    svg("icon_direction", 20, 20, '<circle cx="10" cy="10" r="9" fill="#ffffff" stroke="#1e88e5" stroke-width="1.5"/>'
        '<path d="M10 3.5 L15 14 L10 11.5 L5 14 Z" fill="#1e88e5"/>', BUNDLE)
    svg("icon_nav_waypoint", 20, 20, '<circle cx="10" cy="10" r="9" fill="#fb8c00" stroke="#ffffff" stroke-width="1.5"/>'
        '<path d="M10 4 L14.5 13 L10 11 L5.5 13 Z" fill="#ffffff"/>', BUNDLE)

    # nearby merchants
    svg("list_btn", 25, 25, '<g stroke="#ffffff" stroke-width="2.2" stroke-linecap="round"><path d="M8 7 H21 M8 12.5 H21 M8 18 H21"/></g>'
        '<g fill="#ffffff"><circle cx="4" cy="7" r="1.5"/><circle cx="4" cy="12.5" r="1.5"/><circle cx="4" cy="18" r="1.5"/></g>')
    kinds = [("药店", '<rect x="-9" y="-7" width="18" height="14" rx="3"/><path d="M0 -4 V4 M-4 0 H4"/>'),
             ("酒店", '<path d="M-10 6 V-6 M-10 2 H10 V6 M10 2 V-1 H-2 V2"/><circle cx="-5" cy="-2" r="2"/>'),
             ("银行", '<path d="M-10 -3 L0 -9 L10 -3 Z M-8 -1 V6 M-3 -1 V6 M3 -1 V6 M8 -1 V6 M-10 8 H10"/>'),
             ("加油站", '<rect x="-9" y="-8" width="11" height="16" rx="1"/><path d="M-6 -4 H-1 M2 -2 L7 1 V6 a1.5 1.5 0 0 0 3 0 V-4 L7 -7"/>')]
    for i, (label, shape) in enumerate(kinds, start=1):
        for pressed in (False, True):
            ink = BLUE if pressed else "#6b7a89"
            bar = f'<rect x="0" y="46" width="80" height="4" fill="{BLUE}"/>' if pressed else ""
            svg(f"bottom_button{i}" + ("_clicked" if pressed else ""), 80, 50,
                f'<rect width="80" height="50" fill="{"#eef3fa" if pressed else "#ffffff"}"/>{bar}'
                f'<g transform="translate(40 17)" fill="none" stroke="{ink}" stroke-width="1.8" stroke-linejoin="round" stroke-linecap="round">{shape}</g>'
                f'<text x="40" y="42" font-size="11" fill="{ink}" text-anchor="middle" {FONT}>{label}</text>')
    svg("shop_list_back", 265, 70, '<rect width="265" height="70" fill="#ffffff"/><path d="M0 69.5 H265" stroke="#dde3ea"/>')
    svg("shop_list_clicked", 265, 70, '<rect width="265" height="70" fill="#e3ecf7"/><path d="M0 69.5 H265" stroke="#c8d4e3"/>')
    svg("around_shadow", 33, 21, '<defs><linearGradient id="g" x1="0" x2="1"><stop offset="0" stop-color="#000000" stop-opacity="0.22"/>'
        '<stop offset="1" stop-color="#000000" stop-opacity="0"/></linearGradient></defs><rect width="33" height="21" fill="url(#g)"/>')

    # floors
    svg("search_btn", 25, 25, '<circle cx="10.5" cy="10.5" r="6.5" fill="none" stroke="#ffffff" stroke-width="2.2"/>'
        '<path d="M15.5 15.5 L21.5 21.5" stroke="#ffffff" stroke-width="2.6" stroke-linecap="round"/>')
    svg("head_back", 320, 24, f'<rect width="320" height="24" fill="#eef3fa"/><rect width="4" height="24" fill="{BLUE}"/>'
        '<path d="M0 23.5 H320" stroke="#cfd9e6"/>')


# The demo town around the hospital, for the offline map's routes. The map draws its streets on a
# grid of 1024 projected map points (about 130 m here); the town's streets lie on those lines, so a
# route drawn along them runs on the roads a person sees. Places are (east, south) in blocks from a
# corner north-west of the hospital; 青石街 runs through the hospital's own latitude.
WORLD = 268435456.0
BLOCK = 1024
HOSPITAL = (30.2638, 120.1762)
CORNER = (218568, 107932)  # block lines of the grid


def to_coord(east, south):
    x = (CORNER[0] + east) * BLOCK
    y = (CORNER[1] + south) * BLOCK
    lon = x / WORLD * 360.0 - 180.0
    lat = math.degrees(math.atan(math.sinh(math.pi - 2.0 * math.pi * y / WORLD)))
    if south == 0:
        lat = HOSPITAL[0]  # 青石街, a metre and a half off the drawn line
    return [round(lat, 6), round(lon, 6)]


def to_blocks(lat, lon):
    s = math.sin(math.radians(lat))
    x = (lon + 180.0) / 360.0 * WORLD
    y = (0.5 - math.log((1 + s) / (1 - s)) / (4 * math.pi)) * WORLD
    return x / BLOCK - CORNER[0], y / BLOCK - CORNER[1]


HOSPITAL_EAST, _ = to_blocks(*HOSPITAL)
HOME_LONGITUDE = 120.1590  # the offline location service's default fix, on 清波路
# name, (east, south) of each end: east-west streets, then north-south ones
STREETS = [
    ("青石街", (-4, 0), (24, 0)),
    ("学士路", (-4, 2), (24, 2)),
    ("南屏街", (-4, 4), (24, 4)),
    ("清波路", (-4, 13), (24, 13)),
    ("望湖路", (-4, -3), (24, -3)),
    ("文渊路", (-4, -4), (24, -4)),
    ("松岩路", (4, -8), (4, 16)),
    ("澜川大道", (8, -8), (8, 16)),
    ("远帆路", (12, -8), (12, 16)),
    ("临江路", (16, -8), (16, 16)),
]


def coord(p):
    if p == "home":
        return [to_coord(0, 13)[0], HOME_LONGITUDE]
    if p == "hospital":
        return list(HOSPITAL)
    return to_coord(*p)


def metres(a, b):
    (la1, lo1), (la2, lo2) = a, b
    h = (math.sin(math.radians(la2 - la1) / 2) ** 2
         + math.cos(math.radians(la1)) * math.cos(math.radians(la2)) * math.sin(math.radians(lo2 - lo1) / 2) ** 2)
    return 2 * 6378137.0 * math.asin(math.sqrt(h))


def distance_text(m):
    return f"{m / 1000:.1f}公里" if m >= 1000 else f"{int(round(m / 10) * 10)}米"


def route(mode, speed, legs, waypoints=()):
    """legs: (instruction with {d} for the step's length, direction, corners after the step's entrance);
    the first step starts at home, the last ends at the hospital."""
    steps, at, total = [], "home", 0.0
    for text, direction, corners in legs:
        points = [at] + list(corners)
        length = sum(metres(coord(a), coord(b)) for a, b in zip(points, points[1:]))
        total += length
        # The route search puts the start and the end in itself; a step lists its corners.
        path = [coord(p) for p in points if p not in ("home", "hospital")]
        steps.append({"instruction": text.format(d=distance_text(length)), "direction": direction, "path": path})
        at = points[-1]
    out = {"mode": mode, "from": coord("home"), "to": list(HOSPITAL), "distance": int(round(total)),
           "duration": int(round(total / speed)), "steps": steps}
    if waypoints:
        out["waypoints"] = [{"name": n, "pt": coord(p)} for n, p in waypoints]
    return out


def town():
    h = HOSPITAL_EAST
    walking = route("walking", 1.3, [
        ("从起点向东出发，沿清波路步行{d}", 3, [(4, 13)]),
        ("左转进入松岩路，步行{d}", 0, [(4, 2)]),
        ("右转进入学士路，步行{d}", 3, [(12, 2)]),
        ("左转进入远帆路，步行{d}", 0, [(12, 0)]),
        ("右转进入青石街，步行{d}，到达终点", 3, ["hospital"]),
    ])
    driving = route("driving", 5.5, [
        ("从起点向东出发，沿清波路行驶{d}", 3, [(8, 13)]),
        ("左转进入澜川大道，行驶{d}", 0, [(8, 2)]),
        ("右转进入学士路，行驶{d}", 3, [(12, 2)]),
        ("左转进入远帆路，行驶{d}", 0, [(12, 0)]),
        ("右转进入青石街，行驶{d}，到达终点", 3, ["hospital"]),
    ], [("途经澜川体育馆", (8, 7))])
    transit = route("transit", 2.5, [
        ("步行约{d}，到达清波路口站", 3, [(2, 13)]),
        ("乘坐12路，经过5站，到达学士路口站", 3, [(8, 13), (8, 2)]),
        ("乘坐K31路，经过2站，到达澜川市第一医院站", 3, [(12, 2), (12, 0), (h - 0.25, 0)]),
        ("步行约{d}，到达终点", 3, ["hospital"]),
    ])
    streets = []
    for name, a, b in STREETS:
        streets.append({"name": name, "path": [coord(a), coord(b)]})
    lines = ['{', '  "streets": [']
    lines.append(",\n".join("    " + json.dumps(s, ensure_ascii=False) for s in streets))
    lines.append('  ],')
    lines.append('  "routes": [')
    body = []
    for r in (driving, transit, walking):
        head = {k: v for k, v in r.items() if k not in ("steps", "waypoints")}
        text = "    {\n      " + json.dumps(head, ensure_ascii=False)[1:-1] + ',\n      "steps": [\n'
        text += ",\n".join("        " + json.dumps(s, ensure_ascii=False) for s in r["steps"]) + "\n      ]"
        if "waypoints" in r:
            text += ',\n      "waypoints": ' + json.dumps(r["waypoints"], ensure_ascii=False)
        body.append(text + "\n    }")
    lines.append(",\n".join(body))
    lines.append('  ]')
    lines.append('}')
    write("src/resources/map/routes.json", "\n".join(lines) + "\n")


if __name__ == "__main__":
    building_map()
    data_files()
    icons()
    town()
