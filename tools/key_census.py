#!/usr/bin/env python3
"""Fails when the code names a property key that the definitions table lacks.

A key missing from resources/ZTXML/propertydefinitions.xml is never saved,
so every string literal in src/ that looks like a property key must be there.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
table = root / "resources" / "ZTXML" / "propertydefinitions.xml"
if not table.exists():
    print("no definitions table yet: nothing to check")
    sys.exit(0)

defined = set(re.findall(r'\bkey="([^"]+)"', table.read_text(encoding="utf-8")))
synonyms = root / "resources" / "ZTXML" / "zt2kp.xml"
if synonyms.exists():
    defined |= set(re.findall(r'\bkey="([^"]+)"', synonyms.read_text(encoding="utf-8")))

# Owners whose dotted keys are property keys; other dotted literals (file
# names, message names) are not.
owners = ("document", "branch", "task", "project", "resource", "calendar", "reference",
          "picture", "icon", "connection", "floating", "legend", "comment", "text",
          "style", "cp", "filter", "relation", "gantt", "timeline", "info", "boundary")
pattern = re.compile(r'(?:QStringLiteral|PMKEY|u|QLatin1String)\(\s*"((?:%s)\.[a-z0-9_.]+)"\s*\)'
                     % "|".join(owners))
missing = {}
for path in sorted((root / "src").rglob("*.cpp")) + sorted((root / "src").rglob("*.h")):
    for key in pattern.findall(path.read_text(encoding="utf-8", errors="replace")):
        if key not in defined:
            missing.setdefault(key, path.relative_to(root))
for key, where in sorted(missing.items()):
    print(f"undefined property key {key!r} (first named in {where})")
sys.exit(1 if missing else 0)
