#!/usr/bin/env python3
"""Writes the gallery lists of resources/Galleries and their thumbnails.

The lists are property lists of item dictionaries ("Title", "Tooltip",
"ImageName" and "ZTFile", "File" or "LayoutTag"); the thumbnails are small
SVG drawings in resources/Images named "gallery_*". Run it from the
repository's root after changing a list here.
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


def main():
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
