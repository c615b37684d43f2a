#!/usr/bin/env python3
"""Writes the gallery lists of resources/Galleries and their thumbnails.

The lists are property lists of item dictionaries ("Title", "Tooltip",
"ImageName" and "ZTFile", "File" or "LayoutTag"); the thumbnails are small
SVG drawings in resources/Images named "gallery_*". The looks the entries
name are ribbon files ("tqkp3rib:property" elements) in BranchShapes,
ConnectionStyles and TaskShapes; the colour styles are style documents with
a "shared.styles" part only, listed by ColorStyles/colorschemecolors.plist.
Run it after changing a list here.
"""
import math
import os
import plistlib

ROOT = os.path.join(os.path.dirname(__file__), "..", "resources")
SHAPE_LINE, SHAPE_FILL = "#3A6EA5", "#DCE8F5"
STROKE = f'stroke="{SHAPE_LINE}" stroke-width="2" fill="{SHAPE_FILL}"'

# Topic shapes: name, title, the shape drawn in a 64 x 48 box.
SHAPES = [
    ("rectangle", "Rectangle", f'<rect x="8" y="12" width="48" height="24" {STROKE}/>'),
    ("rounded", "Rounded Rectangle",
     f'<rect x="8" y="12" width="48" height="24" rx="6" {STROKE}/>'),
    ("capsule", "Capsule", f'<rect x="8" y="12" width="48" height="24" rx="12" {STROKE}/>'),
    ("folder", "Folder", f'<path d="M8 12 H26 L30 16 H56 V36 H8 Z" {STROKE}/>'),
    ("underline", "Underline",
     '<line x1="8" y1="34" x2="56" y2="34" stroke="#3A6EA5" stroke-width="2"/>'),
    ("none", "No Border",
     '<text x="32" y="29" font-size="12" text-anchor="middle" fill="#3A6EA5">Text</text>'),
]

# The topic-shape keys each shape sets (gaps, minimum width, border, a solid
# fill, shadow) and the colours of its picture, which a topic without
# visible ones of its own takes; "underline" and "none" leave the corners as
# they are, "underline" has no fill and "none" neither line nor fill.
def shape_keys(border, corner, width, gap, filled=True):
    keys = {
        "branch.topgap": gap, "branch.bottomgap": gap,
        "branch.leftgap": gap + 2, "branch.rightgap": gap + 2,
        "branch.minwidth": 40, "branchshape.border.type": border,
        "branchshape.border.width": width, "branchshape.fillmode": 1,
        "branchshape.filltype": 0, "branchshape.shadow.type": 0,
    }
    if width:
        keys["branchshape.border.color"] = SHAPE_LINE
    if width and filled:
        keys["branchshape.fillcolor1"] = SHAPE_FILL
    if corner is not None:
        keys["branchshape.border.cornerwidth"] = corner
        keys["branchshape.border.cornerheight"] = corner
    return keys


SHAPE_KEYS = {
    "rectangle": shape_keys(1, 0, 1, 4),
    "rounded": shape_keys(0, 6, 1, 4),
    "capsule": shape_keys(0, 14, 1, 4),
    "folder": shape_keys(12, 0, 1, 8),
    "underline": shape_keys(24, None, 2, 2, filled=False),
    "none": shape_keys(1, None, 0, 2),
}

# Task bars: name, title, the bar drawn in a 64 x 48 box.
SUMMARY_BARS = [
    ("bracket", "Bracket",
     '<path d="M8 18 H56 V30 L50 24 H14 L8 30 Z" fill="#3A6EA5"/>'),
    ("bar", "Bar", '<rect x="8" y="18" width="48" height="12" fill="#3A6EA5"/>'),
    ("thin", "Thin Bar", '<rect x="8" y="22" width="48" height="4" fill="#3A6EA5"/>'),
]
STANDARD_BARS = [
    ("bar", "Bar", '<rect x="8" y="18" width="48" height="12" fill="#6FA8DC"/>'),
    ("rounded", "Rounded Bar",
     '<rect x="8" y="18" width="48" height="12" rx="6" fill="#6FA8DC"/>'),
    ("thin", "Thin Bar", '<rect x="8" y="22" width="48" height="4" fill="#6FA8DC"/>'),
]

LINE = 'fill="none" stroke="#3A6EA5" stroke-width="2"'
CONNECTIONS = [
    ("curve", "Curve", f'<path d="M8 38 C24 38 40 10 56 10" {LINE}/>'),
    ("straight", "Straight", f'<path d="M8 38 L56 10" {LINE}/>'),
    ("dashed", "Dashed", f'<path d="M8 38 C24 38 40 10 56 10" {LINE} stroke-dasharray="4 3"/>'),
    ("arrow", "Arrow",
     f'<path d="M8 38 C24 38 40 10 56 10" {LINE}/><path d="M56 10 L47 10 M56 10 L52 18" {LINE}/>'),
]

# Each bar's keys for the summary ("task.summery.") and standard
# ("task.standard.") bars.
BAR_KEYS = {
    "bracket": {"border.type": 2, "barheight": 8, "border.cornerwidth": 0},
    "bar": {"border.type": 0, "barheight": 12, "border.cornerwidth": 0},
    "rounded": {"border.type": 0, "barheight": 12, "border.cornerwidth": 6},
    "thin": {"border.type": 0, "barheight": 4, "border.cornerwidth": 0},
}

CONNECTION_KEYS = {
    "curve": {"branchrelation.dashstyle": 0, "branchrelation.linewidth": 1,
              "branchrelation.endcap": 0},
    "straight": {"branchrelation.dashstyle": 0, "branchrelation.linewidth": 2,
                 "branchrelation.endcap": 0},
    "dashed": {"branchrelation.dashstyle": 1, "branchrelation.linewidth": 1,
               "branchrelation.endcap": 0},
    "arrow": {"branchrelation.dashstyle": 0, "branchrelation.linewidth": 1,
              "branchrelation.endcap": 1},
}

# Colour styles: name, then the fill, border and text colour of levels 1 to
# 3 (the central topic, main topics, sub-topics) and the line colour.
COLOR_STYLES = [
    ("Ocean", [("#1F4E79", "#1F4E79", "#FFFFFF"), ("#DEEBF7", "#2E75B6", "#1F2D3D"),
               ("#FFFFFF", "#9DC3E6", "#1F2D3D")], "#2E75B6"),
    ("Forest", [("#385723", "#385723", "#FFFFFF"), ("#E2F0D9", "#548235", "#1E2B16"),
                ("#FFFFFF", "#A9D18E", "#1E2B16")], "#548235"),
    ("Sunset", [("#C55A11", "#C55A11", "#FFFFFF"), ("#FBE5D6", "#ED7D31", "#3B1F0B"),
                ("#FFFFFF", "#F4B183", "#3B1F0B")], "#ED7D31"),
    ("Graphite", [("#262626", "#262626", "#FFFFFF"), ("#EDEDED", "#595959", "#262626"),
                  ("#FFFFFF", "#A6A6A6", "#262626")], "#595959"),
]

# Layout sketches in the 64 x 48 box: topics are small boxes (the central
# one larger), branches the connection line.
def topic(x, y, w=12, h=6):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="1.5" {THIN}/>'


def central(x, y, w=16, h=10):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="3" {STROKE}/>'


def branches(d):
    return f'<path d="{d}" fill="none" stroke="#3A6EA5" stroke-width="1.5"/>'


THIN = 'stroke="#3A6EA5" stroke-width="1.5" fill="#DCE8F5"'
MIND_MAP = (branches("M24 24 C18 24 18 11 14 11 M24 24 C18 24 18 37 14 37 "
                  "M40 24 C46 24 46 11 50 11 M40 24 C46 24 46 37 50 37")
            + central(24, 19) + topic(2, 8) + topic(2, 34) + topic(50, 8) + topic(50, 34))
TOP_DOWN = (branches("M32 16 V24 M10 24 H54 M10 24 V32 M32 24 V32 M54 24 V32")
            + central(24, 6) + topic(4, 32) + topic(26, 32) + topic(48, 32))
TOP_DOWN_RIGHT = (branches("M14 14 V39 M14 23 H26 M14 39 H26")
                  + central(6, 4) + topic(26, 20, 16) + topic(26, 36, 16)
                  + branches("M34 26 V31 H44") + topic(44, 28, 14))
RIGHT = (branches("M20 24 C26 24 26 9 32 9 M20 24 H32 M20 24 C26 24 26 39 32 39")
         + central(4, 19) + topic(32, 6, 20) + topic(32, 21, 20) + topic(32, 36, 20))
LEFT = (branches("M44 24 C38 24 38 9 32 9 M44 24 H32 M44 24 C38 24 38 39 32 39")
        + central(44, 19) + topic(12, 6, 20) + topic(12, 21, 20) + topic(12, 36, 20))
TIMELINE = ('<path d="M4 24 H56 M56 24 L51 20 V28 Z" fill="#3A6EA5" stroke="#3A6EA5" '
            'stroke-width="2"/>' + branches("M14 24 V15 M30 24 V33 M46 24 V15")
            + topic(8, 9) + topic(24, 33) + topic(40, 9))
OUTLINE = "".join(
    f'<circle cx="{x}" cy="{y}" r="2" fill="#3A6EA5"/>'
    f'<line x1="{x + 5}" y1="{y}" x2="{end}" y2="{y}" stroke="#3A6EA5" stroke-width="2"/>'
    for x, y, end in ((8, 9, 52), (16, 17, 48), (16, 25, 56), (24, 33, 50), (8, 41, 44)))
GANTT = ('<path d="M4 6 H60 M20 6 V44 M4 44 H60" fill="none" stroke="#9DB7D5" stroke-width="1"/>'
         + "".join(f'<line x1="6" y1="{y}" x2="16" y2="{y}" stroke="#3A6EA5" stroke-width="2"/>'
                   f'<rect x="{x}" y="{y - 3}" width="{w}" height="6" rx="1" fill="{fill}"/>'
                   for x, y, w, fill in ((22, 12, 36, "#3A6EA5"), (22, 21, 14, "#6FA8DC"),
                                         (36, 30, 12, "#6FA8DC"), (48, 39, 10, "#6FA8DC"))))
WEB_TIMELINE = ('<rect x="3" y="4" width="58" height="40" rx="3" fill="#FFFFFF" '
                'stroke="#3A6EA5" stroke-width="2"/>'
                '<path d="M3 12 H61" stroke="#3A6EA5" stroke-width="2"/>'
                + "".join(f'<circle cx="{x}" cy="8" r="1.5" fill="#3A6EA5"/>' for x in (8, 13, 18))
                + '<line x1="8" y1="30" x2="56" y2="30" stroke="#3A6EA5" stroke-width="2"/>'
                + branches("M18 30 V24 M32 30 V36 M46 30 V24")
                + topic(12, 17) + topic(26, 36) + topic(40, 17))


def board(header):
    """Three columns of cards; `header(i, x)` draws column i's heading."""
    body = ""
    for i, cards in enumerate((3, 2, 1)):
        x = 3 + 20 * i
        body += (f'<rect x="{x}" y="3" width="18" height="42" rx="2" fill="#F3F7FC" '
                 'stroke="#9DB7D5" stroke-width="1"/>' + header(i, x))
        body += "".join(topic(x + 3, 15 + 9 * card, 12, 6) for card in range(cards))
    return body


KANBAN = board(lambda i, x: f'<rect x="{x + 3}" y="6" width="12" height="4" fill="#3A6EA5"/>')
PRIORITY = board(lambda i, x: (
    f'<circle cx="{x + 9}" cy="8.5" r="4.5" fill="#3A6EA5"/><text x="{x + 9}" y="11.5" '
    f'font-size="8" font-weight="bold" text-anchor="middle" fill="#FFFFFF">{i + 1}</text>'))


def pie(cx, cy, part):
    """A completion mark: a ring filled by `part` (0, 0.5 or 1) from the top."""
    ring = f'<circle cx="{cx}" cy="{cy}" r="4.5" fill="#FFFFFF" stroke="#3A6EA5" stroke-width="1.5"/>'
    if part >= 1:
        return ring + f'<circle cx="{cx}" cy="{cy}" r="3" fill="#3A6EA5"/>'
    if part > 0:
        return ring + f'<path d="M{cx} {cy - 3} A3 3 0 0 1 {cx} {cy + 3} Z" fill="#3A6EA5"/>'
    return ring


COMPLETION = board(lambda i, x: pie(x + 9, 8.5, i / 2))
RESOURCES = board(lambda i, x: (
    f'<circle cx="{x + 9}" cy="6.5" r="2.5" fill="#3A6EA5"/>'
    f'<path d="M{x + 4.5} 12 C{x + 4.5} 8.5 {x + 13.5} 8.5 {x + 13.5} 12 Z" fill="#3A6EA5"/>'))


def year_wheel():

    spokes = "".join(
        f'<line x1="{32 + 12 * math.sin(a):.1f}" y1="{24 - 12 * math.cos(a):.1f}" '
        f'x2="{32 + 21 * math.sin(a):.1f}" y2="{24 - 21 * math.cos(a):.1f}" '
        'stroke="#3A6EA5" stroke-width="1"/>'
        for a in (math.pi * k / 6 for k in range(12)))
    return ('<circle cx="32" cy="24" r="16.5" fill="none" stroke="#DCE8F5" stroke-width="9"/>'
            '<circle cx="32" cy="24" r="21" fill="none" stroke="#3A6EA5" stroke-width="2"/>'
            '<circle cx="32" cy="24" r="12" fill="none" stroke="#3A6EA5" stroke-width="2"/>'
            + spokes + '<path d="M32 3 A21 21 0 0 1 50.2 13.5 L42.4 18 A12 12 0 0 0 32 12 Z" '
            'fill="#6FA8DC"/>' + '<circle cx="32" cy="24" r="5" fill="#3A6EA5"/>')


FISHBONE = ('<path d="M4 24 H46" stroke="#3A6EA5" stroke-width="2.5"/>'
            + branches("M12 8 L20 24 M26 8 L34 24 M12 40 L20 24 M26 40 L34 24 "
                    "M15 14 H9 M29 14 H23 M15 34 H9 M29 34 H23")
            + '<path d="M46 16 L60 24 L46 32 Z" ' + STROKE + ' stroke-linejoin="round"/>')

# Layouts: tag, title (as the string table names the layout), thumbnail
# name and sketch.
MAP_LAYOUTS = [
    (0, "Mind Map", "mindmap", MIND_MAP), (1, "Top Down", "topdown", TOP_DOWN),
    (5, "Top Down Right", "topdownright", TOP_DOWN_RIGHT), (2, "Right", "right", RIGHT),
    (6, "Left", "left", LEFT),
]
LAYOUTS = MAP_LAYOUTS + [
    (4, "Timeline", "timeline", TIMELINE), (100, "Outline", "outline", OUTLINE),
    (200, "Gantt", "gantt", GANTT), (300, "Web Timeline", "webtimeline", WEB_TIMELINE),
    (400, "Kanban", "kanban", KANBAN), (500, "Year Wheel", "yearwheel", year_wheel()),
    (600, "Fishbone", "fishbone", FISHBONE),
]
# Style templates hold layout styles, and the fishbone layout has none.
TEMPLATE_LAYOUTS = [entry for entry in LAYOUTS if entry[0] != 600]
SUBTYPES = {
    "mindmap": MAP_LAYOUTS,
    "kanban": [(400, "Priority", "priority", PRIORITY),
               (401, "Completion", "completion", COMPLETION),
               (402, "Resources", "resources", RESOURCES)],
}


def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="48" '
            f'viewBox="0 0 64 48">{body}</svg>\n')


def write_images(prefix, entries):
    for name, _, body in entries:
        with open(os.path.join(ROOT, "Images", f"gallery_{prefix}_{name}.svg"), "w") as f:
            f.write(svg(body))


def write_menu_icons():
    """The views pull-down's pictures: one per layout, and one per subtype
    of the layouts that have subtypes, by the names the menu asks for."""
    # The program's names of the layouts the thumbnails call otherwise.
    layout_names = {"topdownright": "topdown1", "webtimeline": "timelineweb"}
    icons = [(layout_names.get(name, name), body) for _, _, name, body in LAYOUTS]
    icons += [(f"timeline{n}", TIMELINE) for n in (1, 2)]
    icons += [(f"kanban_{name}", body) for _, _, name, body in SUBTYPES["kanban"]]
    icons += [(f"yearwheel_yearwheel{n}", year_wheel()) for n in (1, 2)]
    for name, body in icons:
        path = os.path.join(ROOT, "Images", "toolbar", f"toolbar_mapview_{name}.svg")
        with open(path, "w") as f:
            f.write(svg(body))


def item(title, image, **extra):
    return {"Title": title, "Tooltip": title, "ImageName": image, **extra}


def write_list(name, value):
    with open(os.path.join(ROOT, "Galleries", f"{name}.plist"), "wb") as f:
        plistlib.dump(value, f)


def ribbon(keys):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<preset xmlns:tqkp3rib="urn:zentaly:ribbon">']
    lines += [f'  <tqkp3rib:property name="{key}" value="{value}"/>'
              for key, value in sorted(keys.items())]
    return "\n".join(lines + ["</preset>", ""])


def write_look(folder, name, keys):
    path = os.path.join(ROOT, folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, f"{name}.xml"), "w") as f:
        f.write(ribbon(keys))


def color_style(levels, line):
    groups = []
    for level, (fill, border, text) in enumerate(levels, start=1):
        props = [("branchshape.fillcolor1", fill), ("branchshape.border.color", border),
                 ("branchtext.font.color", text)]
        if level > 1:
            props.append(("branchline.color", line))
        body = "".join(f'<p n="{key}" t="c" v="{value}"/>' for key, value in props)
        groups.append(f'      <propertygroup n="Level{level}"><properties.list>{body}'
                      '</properties.list></propertygroup>')
    return "\n".join(['<?xml version="1.0" encoding="UTF-8"?>', "<TQDocument3>",
                      '  <stylegroup n="shared.styles">', "    <LevelStyles.list>", *groups,
                      "    </LevelStyles.list>", "    <properties.list></properties.list>",
                      "  </stylegroup>", "</TQDocument3>", ""])


def color_icon(levels):
    swatches = "".join(
        f'<rect x="{4 + 18 * i}" y="10" width="16" height="24" fill="{fill}" stroke="{border}"/>'
        for i, (fill, border, _) in enumerate(levels))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="60" height="44" '
            f'viewBox="0 0 60 44">{swatches}</svg>\n')


def write_looks():
    for name, keys in SHAPE_KEYS.items():
        write_look("BranchShapes/rootshapes", name, keys)
        write_look("BranchShapes/branchshapes", name, keys)
    for prefix, folder, bars in (("task.summery.", "TaskShapes/summary", SUMMARY_BARS),
                                 ("task.standard.", "TaskShapes/standard", STANDARD_BARS)):
        for name, _, _ in bars:
            write_look(folder, name, {prefix + key: value
                                      for key, value in BAR_KEYS[name].items()})
    for name, keys in CONNECTION_KEYS.items():
        write_look("ConnectionStyles", name, keys)
    folder = os.path.join(ROOT, "ColorStyles")
    os.makedirs(folder, exist_ok=True)
    for name, levels, line in COLOR_STYLES:
        with open(os.path.join(folder, f"{name}.styles"), "w") as f:
            f.write(color_style(levels, line))
        with open(os.path.join(folder, f"{name}.svg"), "w") as f:
            f.write(color_icon(levels))
    with open(os.path.join(folder, "colorschemecolors.plist"), "wb") as f:
        plistlib.dump([name for name, _, _ in COLOR_STYLES], f)


def main():
    write_looks()
    write_images("shape", SHAPES)
    write_images("summary", SUMMARY_BARS)
    write_images("task", STANDARD_BARS)
    write_images("connection", CONNECTIONS)
    for folder in ("rootshapes", "branchshapes"):
        write_list(folder, [item(title, f"gallery_shape_{name}", ZTFile=f"{name}.xml")
                            for name, title, _ in SHAPES])
    write_list("sumshapes", [item(title, f"gallery_summary_{name}", File=name)
                             for name, title, _ in SUMMARY_BARS])
    write_list("stdshapes", [item(title, f"gallery_task_{name}", File=name)
                             for name, title, _ in STANDARD_BARS])
    write_list("connectionStyles", [item(title, f"gallery_connection_{name}", File=name)
                                    for name, title, _ in CONNECTIONS])
    # The map subtypes are map layouts and share their thumbnails.
    write_images("layout", [(name, title, body) for _, title, name, body in LAYOUTS])
    write_images("subtype", [(name, title, body) for _, title, name, body in SUBTYPES["kanban"]])
    write_menu_icons()

    def layouts(prefix, entries):
        return [item(title, f"gallery_{prefix}_{name}", LayoutTag=tag)
                for tag, title, name, _ in entries]
    write_list("document_layouts", layouts("layout", LAYOUTS))
    write_list("document_layouts_se", layouts("layout", TEMPLATE_LAYOUTS))
    write_list("document_subtypes", {"mindmap": layouts("layout", SUBTYPES["mindmap"]),
                                     "kanban": layouts("subtype", SUBTYPES["kanban"])})


if __name__ == "__main__":
    main()
