#!/usr/bin/env python3
"""Key census: every property key the code names must be in the definitions table.

A key missing from resources/ZTXML/propertydefinitions.xml becomes a dynamic key
at run time, and dynamic keys are never written to a document: the value is
silently lost on save. This script

  1. checks the table itself: well-formed XML, one "p" element per key, no key
     twice, valid property type, location and flag codes;
  2. checks the synonyms table zt2kp.strings: every meant key is defined, no
     alternative name is itself a defined key or given twice;
  3. checks the built-in defaults files, one per document style part: each is
     there, parses, and names only known keys with valid type tokens;
  4. lists the property keys named by string literals in the code under src/
     and fails, naming each, when one is neither defined nor a synonym.

Usage: key_census.py [source-dir] [--list]
  --list  print every key the code uses, with the first file that names it.

What counts as a key in the code: a string literal that is a dotted name
(letters, digits, "_") whose first segment is the owner of at least one defined
key ("branch", "document", "task", ...), after removing any lookup prefixes
("parent.", "root.", "main.", "default.", "@.", "baseline.", "#N."). Not keys:
literals ending in "." (prefix tests such as "document.info."), literals with a
format directive, relative names (".fillcolor1"), element references ending in
".ref", file names (a known extension as last segment), the names listed in
NOT_KEYS, and stems of defined keys: the prefixes the style facades complete
relative names with ("branch.collapser" of "branch.collapser.fillcolor1") and
the base names of fonts ("branchtext.font" of "branchtext.font.size"). The platform-neutral core and the converters do not use the property
model (their documents have their own attribute vocabulary), so src/core and
src/converter are not scanned.
"""
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

STYLE_PARTS = (
    "common.styles", "shared.styles", "mindmap.styles", "topdown.styles", "right.styles",
    "outline.styles", "timeline.styles", "topdown1.styles", "left.styles", "gantt.styles",
    "timeline1.styles", "timeline2.styles", "kanban.styles", "yearwheel.styles",
    "timelineweb.styles",
)
LOCATION_TOKENS = {"c", "o", "s", "u", "r", "d", "f", "sh"}
TYPE_TOKENS = {"c", "e", "dt", "d", "dn", "l", "ref"}
BOOLEAN_TEXTS = {"0", "1", "yes", "no", "true", "false"}
KEY_SYNTAX = re.compile(r"^[A-Za-z0-9_]+(\.[A-Za-z0-9_]+)+$")
LOOKUP_PREFIX = re.compile(r"^(parent\.|root\.|main\.|default\.|@\.|baseline\.|#\d*\.)")
FILE_EXTENSIONS = {
    "xml", "styles", "style", "list", "plist", "strings", "png", "jpg", "jpeg", "gif", "tiff",
    "ico", "icns", "svg", "pdf", "rtf", "rtfd", "htm", "html", "css", "js", "json", "xsl", "xsd",
    "dtd", "txt", "zip", "docx", "pptx", "xlsx", "potx", "ztdx", "ztd", "kpstyle", "pack", "sig",
    "dat", "log", "ics", "csv", "opml", "mm", "ref",
}
# Dotted literals that name something other than a property: the rows of the
# statistics outline (a group name and a count name, never stored).
NOT_KEYS = {
    "document.branches", "document.words", "document.chars", "document.charsNoSpace",
    # A topic's measured title height, answered by the laid-out topic and never
    # stored: left out of the table so that titles, which claim every defined
    # "branchtext." key, do not take it.
    "branchtext.height",
}
SKIPPED_DIRS = ("core", "converter")

LITERAL = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
COMMENT_OR_LITERAL = re.compile(
    r'//[^\n]*|/\*.*?\*/|(?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'', re.S)


class Census:
    def __init__(self, root):
        self.root = root
        self.ztxml = root / "resources" / "ZTXML"
        self.problems = []
        self.defined = {}
        self.synonyms = {}

    def problem(self, text):
        self.problems.append(text)

    # -- the definitions table ------------------------------------------------
    def read_table(self):
        path = self.ztxml / "propertydefinitions.xml"
        try:
            root = ET.parse(path).getroot()
        except (OSError, ET.ParseError) as error:
            self.problem(f"{path.name}: cannot be read: {error}")
            return
        for element in root:
            if element.tag != "p":
                continue
            name = element.get("n")
            if name is None:
                self.problem(f"{path.name}: a \"p\" element without \"n\"")
                continue
            if not KEY_SYNTAX.match(name):
                self.problem(f"{path.name}: {name!r} is not a dotted key")
            if name in self.defined:
                self.problem(f"{path.name}: {name!r} is defined twice")
                continue
            self.defined[name] = element.attrib
            kind = element.get("type")
            if kind is not None and (not kind.isdigit() or not 1 <= int(kind) <= 9):
                self.problem(f"{path.name}: {name!r} has the invalid type {kind!r}")
            for attribute in ("v", "v_old"):
                token = element.get(attribute)
                if token is not None and token not in LOCATION_TOKENS:
                    self.problem(f"{path.name}: {name!r} has the invalid {attribute} {token!r}")
            for attribute in ("allowreset", "save", "copyformat"):
                flag = element.get(attribute)
                if flag is not None and flag.lower() not in BOOLEAN_TEXTS:
                    self.problem(f"{path.name}: {name!r} has the invalid {attribute} {flag!r}")
            unknown = set(element.attrib) - {"n", "type", "v", "v_old", "allowreset", "save", "copyformat"}
            if unknown:
                self.problem(f"{path.name}: {name!r} has unknown attributes {sorted(unknown)}")

    # -- the synonyms table -----------------------------------------------------
    def read_synonyms(self):
        path = self.ztxml / "zt2kp.strings"
        if not path.exists():
            return
        text = re.sub(r"/\*.*?\*/|//[^\n]*", "", path.read_text(encoding="utf-8"), flags=re.S)
        entries = re.findall(r'"([^"\\]*)"\s*=\s*"([^"\\]*)"\s*;', text)
        if len(entries) != text.count(";"):
            self.problem(f"{path.name}: an entry is not of the form \"key\" = \"name\";")
        meant_seen = set()
        for meant, alternative in entries:
            if meant in meant_seen:
                self.problem(f"{path.name}: {meant!r} is given twice")
            meant_seen.add(meant)
            if meant not in self.defined:
                self.problem(f"{path.name}: {alternative!r} stands for the undefined key {meant!r}")
            if alternative in self.defined:
                self.problem(f"{path.name}: the alternative {alternative!r} is itself a defined key")
            if alternative in self.synonyms:
                self.problem(f"{path.name}: the alternative {alternative!r} is given twice")
            self.synonyms[alternative] = meant

    def known(self, name):
        return name in self.defined or name in self.synonyms

    # -- the built-in defaults ----------------------------------------------------
    def read_defaults(self):
        for part in STYLE_PARTS:
            path = self.ztxml / part
            try:
                root = ET.parse(path).getroot()
            except (OSError, ET.ParseError) as error:
                self.problem(f"{part}: cannot be read: {error}")
                continue
            groups = [child for child in root if child.tag == "stylegroup"]
            if root.tag != "TQDocument3" or not groups:
                self.problem(f"{part}: expected a \"TQDocument3\" root with a \"stylegroup\"")
                continue
            for plist in groups[-1].iter():
                if plist.tag.lower() not in ("properties.list", "levelstyles.list"):
                    continue
                seen = set()
                for p in plist.findall("p"):
                    name = p.get("n")
                    if not name or not self.known(name):
                        self.problem(f"{part}: default for the undefined key {name!r}")
                    if name in seen:
                        self.problem(f"{part}: {name!r} is given twice in one list")
                    seen.add(name)
                    token = p.get("t")
                    if token is not None and token not in TYPE_TOKENS:
                        self.problem(f"{part}: {name!r} has the invalid type token {token!r}")

    # -- the code ---------------------------------------------------------------
    def owners(self):
        return {name.split(".", 1)[0] for name in list(self.defined) + list(self.synonyms)}

    @staticmethod
    def literals(source):
        for match in COMMENT_OR_LITERAL.finditer(source):
            token = match.group(0)
            if token.startswith(("/", "'")):
                continue
            literal = LITERAL.fullmatch(token)
            if literal:
                yield literal.group(1)

    def key_of(self, literal, owners):
        name = literal
        while LOOKUP_PREFIX.match(name):
            name = LOOKUP_PREFIX.sub("", name, count=1)
        if not KEY_SYNTAX.match(name) or "%" in literal or name in NOT_KEYS:
            return None
        segments = name.split(".")
        if segments[0] not in owners or segments[-1].lower() in FILE_EXTENSIONS:
            return None
        return name

    def scan_code(self):
        owners = self.owners()
        used = {}
        src = self.root / "src"
        files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".hpp", ".cpp", ".cc"))
        for path in files:
            relative = path.relative_to(src)
            if relative.parts[0] in SKIPPED_DIRS:
                continue
            for literal in self.literals(path.read_text(encoding="utf-8", errors="replace")):
                key = self.key_of(literal, owners)
                if key:
                    used.setdefault(key, path.relative_to(self.root))
        return used


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    root = pathlib.Path(args[0] if args else ".").resolve()
    census = Census(root)
    census.read_table()
    census.read_synonyms()
    census.read_defaults()
    used = census.scan_code()
    if "--list" in argv:
        for key, where in sorted(used.items()):
            print(f"{key}\t{where}")
    stems = {name.rsplit(".", i)[0] for name in census.defined for i in range(1, name.count(".") + 1)}
    for key, where in sorted(used.items()):
        if not census.known(key) and key not in stems:
            census.problem(f"undefined property key {key!r} (first named in {where})")
    for text in census.problems:
        print(text)
    print(f"{len(census.defined)} keys defined, {len(census.synonyms)} synonyms, "
          f"{len(used)} keys named in the code, {len(census.problems)} problems")
    return 1 if census.problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
