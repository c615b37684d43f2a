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
import os
import plistlib

ROOT = os.path.join(os.path.dirname(__file__), "..", "resources")
STROKE = 'stroke="#3A6EA5" stroke-width="2" fill="#DCE8F5"'

# Topic shapes: name, title, the shape drawn in a 64 x 48 box.
SHAPES = [
    ("rectangle", "Rectangle", f'<rect x="8" y="12" width="48" height="24" {STROKE}/>'),
    ("rounded", "Rounded Rectangle",
     f'<rect x="8" y="12" width="48" height="24" rx="6" {STROKE}/>'),
    ("capsule", "Capsule", f'<rect x="8" y="12" width="48" height="24" rx="12" {STROKE}/>'),
    ("ellipse", "Ellipse", f'<ellipse cx="32" cy="24" rx="25" ry="14" {STROKE}/>'),
    ("underline", "Underline",
     '<line x1="8" y1="34" x2="56" y2="34" stroke="#3A6EA5" stroke-width="2"/>'),
    ("none", "No Border",
     '<text x="32" y="29" font-size="12" text-anchor="middle" fill="#3A6EA5">Text</text>'),
]

# The topic-shape keys each shape sets (gaps, minimum width, border, fill,
# shadow); "underline" and "none" leave the corners as they are.
def shape_keys(border, corner, width, gap):
    keys = {
        "branch.topgap": gap, "branch.bottomgap": gap,
        "branch.leftgap": gap + 2, "branch.rightgap": gap + 2,
        "branch.minwidth": 40, "branchshape.border.type": border,
        "branchshape.border.width": width, "branchshape.fillmode": 1,
        "branchshape.filltype": 1 if width else 0, "branchshape.shadow.type": 0,
    }
    if corner is not None:
        keys["branchshape.border.cornerwidth"] = corner
        keys["branchshape.border.cornerheight"] = corner
    return keys


SHAPE_KEYS = {
    "rectangle": shape_keys(1, 0, 1, 4),
    "rounded": shape_keys(0, 6, 1, 4),
    "capsule": shape_keys(0, 14, 1, 4),
    "ellipse": shape_keys(12, 0, 1, 8),
    "underline": shape_keys(11, None, 2, 2),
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

# Layouts: tag, title (as the string table names the layout).
MAP_LAYOUTS = [(0, "Mind Map"), (1, "Top Down"), (5, "Top Down Right"), (2, "Right"), (6, "Left")]
LAYOUTS = MAP_LAYOUTS + [
    (4, "Timeline"), (100, "Outline"), (200, "Gantt"), (300, "Web Timeline"),
    (400, "Kanban"), (500, "Year Wheel"), (600, "Fishbone"),
]
# Style templates hold layout styles, and the fishbone layout has none.
TEMPLATE_LAYOUTS = [entry for entry in LAYOUTS if entry[0] != 600]
SUBTYPES = {
    "mindmap": MAP_LAYOUTS,
    "kanban": [(400, "Priority"), (401, "Completion"), (402, "Resources")],
}


def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="48" '
            f'viewBox="0 0 64 48">{body}</svg>\n')


def write_images(prefix, entries):
    for name, _, body in entries:
        with open(os.path.join(ROOT, "Images", f"gallery_{prefix}_{name}.svg"), "w") as f:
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
    layout = lambda tag, title: {"Title": title, "Tooltip": title, "LayoutTag": tag}
    write_list("document_layouts", [layout(*entry) for entry in LAYOUTS])
    write_list("document_layouts_se", [layout(*entry) for entry in TEMPLATE_LAYOUTS])
    write_list("document_subtypes", {style: [layout(*entry) for entry in entries]
                                     for style, entries in SUBTYPES.items()})


if __name__ == "__main__":
    main()
