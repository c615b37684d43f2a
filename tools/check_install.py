#!/usr/bin/env python3
"""Installs the build into a temporary folder and checks what the desktop sees.

The desktop entry and the shared-mime-info types name icons by theme name;
each name must be an SVG installed in the hicolor theme (the application's
under apps, the documents' under mimetypes), or the desktop shows no icon.
Also checks that the program, its helper and its resources are installed.

Usage: check_install.py <build-dir>
"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

MIME_NS = "{http://www.freedesktop.org/standards/shared-mime-info}"


def desktop_entry(path):
    entry = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                entry[key] = value
    return entry


def check(root):
    """The faults found in the installed tree under root (a prefix)."""
    faults = []
    share = os.path.join(root, "share")
    hicolor = os.path.join(share, "icons", "hicolor", "scalable")

    def icon_in(context, name, what):
        path = os.path.join(hicolor, context, name + ".svg")
        if not os.path.isfile(path):
            faults.append(f"{what} names icon '{name}', but {os.path.relpath(path, root)} is not installed")
            return
        try:
            if not ET.parse(path).getroot().tag.endswith("svg"):
                faults.append(f"{os.path.relpath(path, root)} is no SVG")
        except ET.ParseError as error:
            faults.append(f"{os.path.relpath(path, root)} does not parse: {error}")

    desktop = os.path.join(share, "applications", "org.zentaly.Zentaly.desktop")
    if not os.path.isfile(desktop):
        return [f"{os.path.relpath(desktop, root)} is not installed"]
    entry = desktop_entry(desktop)
    if not entry.get("Icon"):
        faults.append("the desktop entry has no Icon")
    else:
        icon_in("apps", entry["Icon"], "the desktop entry")

    mime = os.path.join(share, "mime", "packages", "zentaly.xml")
    if not os.path.isfile(mime):
        return faults + [f"{os.path.relpath(mime, root)} is not installed"]
    types = ET.parse(mime).getroot().findall(MIME_NS + "mime-type")
    declared = {t.get("type") for t in types}
    for wanted in entry.get("MimeType", "").strip(";").split(";"):
        # URL schemes the program handles are no file types to declare.
        if wanted and not wanted.startswith("x-scheme-handler/") and wanted not in declared:
            faults.append(f"the desktop entry opens {wanted}, which zentaly.xml does not declare")
    for t in types:
        name = t.get("type")
        icon = t.find(MIME_NS + "icon")
        if icon is None:
            faults.append(f"{name} has no <icon>")
        else:
            icon_in("mimetypes", icon.get("name"), name)
        if t.find(MIME_NS + "generic-icon") is None:
            faults.append(f"{name} has no <generic-icon>")

    folder = os.path.join(root, "lib", "zentaly")
    for name in ("zentaly", "relaunchzt"):
        if not os.access(os.path.join(folder, name), os.X_OK):
            faults.append(f"lib/zentaly/{name} is not installed")
    if not os.path.isdir(os.path.join(folder, "resources", "en.lproj")):
        faults.append("lib/zentaly/resources is not installed")
    if not os.path.exists(os.path.join(root, "bin", "zentaly")):
        faults.append("bin/zentaly is not installed")
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="zt-install-") as destdir:
        # Through DESTDIR, so the install leaves the desktop's caches alone.
        result = subprocess.run(
            ["cmake", "--install", sys.argv[1], "--prefix", "/usr"],
            env=dict(os.environ, DESTDIR=destdir), capture_output=True, text=True)
        if result.returncode != 0:
            print(result.stdout + result.stderr, file=sys.stderr)
            return 1
        faults = check(os.path.join(destdir, "usr"))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
