#!/usr/bin/env python3
"""Layer check: no library under src/ includes a header of a library above it.

The layers are the zt_library() calls of the top-level CMakeLists.txt, lowest
first; each names its folder and the libraries it links (DEPS). A file of a
library may include headers of its own folder and of the libraries it links,
directly or through them. An include of any other library's header fails the
check with its file and line: one of a library registered later points up the
layers, one of a library registered earlier that it does not link points
sideways (its code would not link, or would link only by luck).

Files in a folder with a CMakeLists.txt of its own (the program) stand above
every layer and are not checked; tests are not checked either (a library's
tests may use higher libraries to build their fixtures).

A string literal that is the name of a class of a library the file's own
library does not link fails as well: a lower layer that needs a higher one's
class by name gets it registered from above (a setup, a virtual, a factory
defined where the class lives). LITERAL_EXCEPTIONS lists the few strings
that only share a class's spelling because stored files or settings rely
on them, each with its reason; the code that maps them to the class still
lives with the class.

The layer table of docs/ARCHITECTURE.md is checked against the same calls:
one row per library, in their order, each naming in its "links" column every
library its call links directly.

Usage: layer_check.py [source-dir] [--list]
  --list  print the layers, lowest first, with what each may include.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layers(root):
    """[(name, folder, [deps])] in the order of the zt_library() calls."""
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        text = "\n".join(line.split("#", 1)[0] for line in f)
    found = []
    for match in re.finditer(r"\bzt_library\s*\(([^)]*)\)", text):
        words = match.group(1).split()
        if "FOLDER" not in words:
            continue
        name = words[0]
        folder = words[words.index("FOLDER") + 1]
        deps = []
        if "DEPS" in words:
            for word in words[words.index("DEPS") + 1:]:
                if word in ("TEST_DEPS", "FOLDER"):
                    break
                if word.startswith("zt_"):
                    deps.append(word[3:])
        found.append((name, folder, deps))
    return found


def reachable(table):
    """Each library's own name and every library it links, directly or not."""
    deps = {name: set(d) for name, _, d in table}
    closure = {}

    def walk(name, seen):
        for dep in deps.get(name, ()):
            if dep not in seen:
                seen.add(dep)
                walk(dep, seen)
        return seen

    for name in deps:
        closure[name] = walk(name, {name})
    return closure


def owner(path, folders):
    """The library whose folder holds path (the longest folder that does)."""
    best = None
    for name, folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best[1]):
                best = (name, folder)
    return best[0] if best else None


def check(root):
    table = layers(root)
    if not table:
        return ["no zt_library() calls found in CMakeLists.txt"]
    order = {name: index for index, (name, _, _) in enumerate(table)}
    folders = [(name, folder) for name, folder, _ in table]
    allowed = reachable(table)
    faults = []
    for path, library in library_files(root, folders):
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = owner("src/" + os.path.dirname(match.group(1)), folders)
                if target is None or target in allowed[library]:
                    continue
                way = "up to" if order[target] > order[library] else "sideways to"
                faults.append(f"{os.path.relpath(path, root)}:{number}: zt_{library} includes "
                              f"\"{match.group(1)}\", {way} zt_{target}, which it does not link")
    return faults


# A literal that may be a class name: an identifier that starts with two
# capitals, as every class prefix here does (a word like "Start" is left out:
# nested classes of that name would match ordinary strings).
CLASS_LITERAL = re.compile(r'"([A-Z][A-Z0-9]\w*)"')
# A class defined (not only declared, nor named as a type after "class"),
# templates too.
CLASS_DECLARATION = re.compile(
    r"^\s*(?:template\s*<.*>\s*)?(?:class|struct)\s+([A-Z]\w+)\b(?!\s*[;*&])")
LITERAL_EXCEPTIONS = {
    # A settings key's prefix ("KPBibliographyOnlineReferencing" + a
    # reference manager's name) that stored settings rely on, not the class
    # of that name.
    ("src/bibliography/KPBibliographyReferencing.cpp", "KPBibliographyOnlineReferencing"),
    ("src/bibliography/KPBibliographyReferencing.h", "KPBibliographyOnlineReferencing"),
}


def library_files(root, folders):
    """(path, library) of every library source under src/, programs left out."""
    src = os.path.join(root, "src")
    for directory, subdirs, files in os.walk(src):
        subdirs.sort()
        if directory != src and os.path.exists(os.path.join(directory, "CMakeLists.txt")):
            subdirs.clear()
            continue
        library = owner(os.path.relpath(directory, root).replace(os.sep, "/"), folders)
        if library is None:
            continue
        for name in sorted(files):
            if name.endswith((".h", ".hpp", ".cpp", ".cc")):
                yield os.path.join(directory, name), library


def check_literals(root, table):
    """Faults: string literals naming a class of a library not linked."""
    folders = [(name, folder) for name, folder, _ in table]
    allowed = reachable(table)
    classes = {}
    for path, library in library_files(root, folders):
        if path.endswith((".h", ".hpp")):
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    match = CLASS_DECLARATION.match(line)
                    if match:
                        classes.setdefault(match.group(1), set()).add(library)
    faults = []
    for path, library in library_files(root, folders):
        relative = os.path.relpath(path, root).replace(os.sep, "/")
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                for match in CLASS_LITERAL.finditer(line):
                    name = match.group(1)
                    owners = classes.get(name)
                    if not owners or owners & allowed[library] or (relative, name) in LITERAL_EXCEPTIONS:
                        continue
                    faults.append(f"{relative}:{number}: zt_{library} names the class \"{name}\" "
                                  f"of zt_{'/zt_'.join(sorted(owners))}, which it does not link")
    return faults


ROW = re.compile(r"^\|\s*`([^`]+)/?`\s*\|\s*`zt_(\w+)`\s*\|([^|]*)\|")


def check_document(root, table):
    """Faults of the layer table in docs/ARCHITECTURE.md against the calls."""
    path = os.path.join(root, "docs", "ARCHITECTURE.md")
    if not os.path.exists(path):
        return []
    rows = []
    with open(path, encoding="utf-8") as f:
        section = False
        for line in f:
            if line.startswith("## "):
                section = line.strip() == "## Layers"
            match = ROW.match(line) if section else None
            if match:
                rows.append((match.group(2), match.group(1).rstrip("/"), match.group(3)))
    faults = []
    documented = [name for name, _, _ in rows]
    built = [name for name, _, _ in table]
    for name in built:
        if name not in documented:
            faults.append(f"docs/ARCHITECTURE.md: the layer table has no row for zt_{name}")
    for name in documented:
        if name not in built:
            faults.append(f"docs/ARCHITECTURE.md: the layer table names zt_{name}, which is not built")
    shared = [name for name in documented if name in built]
    if shared != [name for name in built if name in documented]:
        faults.append("docs/ARCHITECTURE.md: the layer table's rows are not in the order of "
                      "the zt_library() calls: " + " ".join(built))
    folders = {name: folder for name, folder, _ in table}
    links = {name: deps for name, _, deps in table}
    for name, folder, linked in rows:
        if name not in folders:
            continue
        if folder != folders[name]:
            faults.append(f"docs/ARCHITECTURE.md: zt_{name} is in {folders[name]}, not {folder}")
        named = set(re.findall(r"[\w]+", linked))
        for dep in links[name]:
            if dep not in named:
                faults.append(f"docs/ARCHITECTURE.md: the row of zt_{name} does not say that "
                              f"it links {dep}")
    return faults


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    root = args[0] if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if "--list" in sys.argv:
        allowed = reachable(layers(root))
        for name, folder, _ in layers(root):
            print(f"zt_{name} ({folder}): {' '.join(sorted(allowed[name] - {name}))}")
        return 0
    table = layers(root)
    faults = check(root) + check_literals(root, table) + check_document(root, table)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) against the layers of CMakeLists.txt", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
