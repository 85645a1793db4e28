#!/usr/bin/env python3
"""Checks that each folder of the tree uses only the folders the README's map allows.

The allowed edges are read from one table: the "May use" column of README.md's
"Map of the tree". A product folder's sources may include headers of their own folder and
of the folders its row names; its CMakeLists.txt may link and put on its paths only the
libraries of those folders. Anything else is refused, and so is a row this script cannot
read, so that the table stays the rule.

Usage: check_layering.py [<source root>]; prints each violation and exits 1 when any.
"""
import os
import re
import sys

# Rows of the map that are no library of the build: consumers (tools, tests, benchmarks,
# the fuzzing flavour) and folders without sources. Every other row is checked.
UNCHECKED = {"tools", "tests", "bench", "fuzz", "cmake", "doc"}
# Words of the "May use" column that name no folder of the tree.
EXTERNAL = {"Qt", "FFmpeg", "libass", "SDL2", "disc libraries", "—", "-"}
# Words that stand for several folders.
GROUPS = {"kits": ["widgets/kit", "widgets/classic"]}
SOURCE = (".h", ".hpp", ".c", ".cpp")
HEADER = (".h", ".hpp")
# Quoted or in angle brackets: the build's include paths find a header of the tree either
# way. A name that no folder of the tree has (Qt, FFmpeg, the system) belongs to no folder.
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)', re.M)
ROW = re.compile(r"^\|\s*`([^`]+)/`\s*\|.*\|\s*([^|]*?)\s*\|\s*$")


def read_table(root):
    """{folder: set of folders it may use} from the README's map, in the map's order, and
    the errors found."""
    with open(os.path.join(root, "README.md"), encoding="utf-8") as fh:
        rows = [m.groups() for m in map(ROW.match, fh.read().splitlines()) if m]
    rows = [(folder, column) for folder, column in rows if folder not in UNCHECKED]
    folders = [folder for folder, _ in rows]
    allowed, order, errors = {}, [], []
    for folder, column in rows:
        # Remarks in parentheses explain an edge; they name no further folder.
        words = [w.strip() for w in re.sub(r"\([^)]*\)", "", column).split(",")]
        uses = set()
        for w in words:
            if w == "everything above":
                uses.update(order)
            elif w in GROUPS:
                uses.update(GROUPS[w])
            elif w in folders:
                uses.add(w)
            elif w not in EXTERNAL:
                errors.append(f"README.md: the row of {folder}/ names '{w}', which is no folder")
        allowed[folder] = uses
        order.append(folder)
    if not allowed:
        errors.append("README.md: no map of the tree found")
    return allowed, errors


def files(root, folder, suffixes, folders):
    top = os.path.join(root, folder)
    nested = [c for c in folders if c.startswith(folder + "/")]
    for here, dirs, names in os.walk(top):
        rel = os.path.relpath(here, root).replace(os.sep, "/")
        dirs[:] = [d for d in dirs if f"{rel}/{d}" not in nested]
        for n in names:
            if n.endswith(suffixes):
                yield os.path.join(here, n)


def header_index(root, folders):
    """Two maps {include text: folders}: `exact` names a header by its path below the tree
    or below its folder; `below` by its path below any sub-folder of its folder (a folder
    may put one on its include path), used when no exact name matches."""
    exact, below = {}, {}
    for folder in folders:
        for f in files(root, folder, HEADER, folders):
            parts = os.path.relpath(f, os.path.join(root, folder)).replace(os.sep, "/").split("/")
            exact.setdefault(folder + "/" + "/".join(parts), set()).add(folder)
            exact.setdefault("/".join(parts), set()).add(folder)
            for i in range(1, len(parts)):
                below.setdefault("/".join(parts[i:]), set()).add(folder)
    return exact, below


def owner(root, folder, f, inc, index):
    """The folders an include may name: its own folder when the header is found beside
    the file or above it inside the folder, else every folder that has such a header."""
    top = os.path.abspath(os.path.join(root, folder))
    here = os.path.dirname(os.path.abspath(f))
    while here.startswith(top):
        if os.path.isfile(os.path.join(here, inc)):
            return {folder}
        if here == top:
            break
        here = os.path.dirname(here)
    exact, below = index
    return exact.get(inc) or below.get(inc, set())


def library_folders(root, folders):
    """{library target: folder} for the libraries the checked folders build."""
    libs = {}
    made = re.compile(r"\b(?:vc_add_library|add_library)\(\s*([A-Za-z0-9_]+)")
    for folder in folders:
        cmake = os.path.join(root, folder, "CMakeLists.txt")
        if os.path.exists(cmake):
            with open(cmake, encoding="utf-8") as fh:
                for name in made.findall(fh.read()):
                    libs[name] = folder
    return libs


def check(root):
    allowed, problems = read_table(root)
    if problems:
        return problems
    folders = list(allowed)
    index = header_index(root, folders)
    libs = library_folders(root, folders)
    for folder in folders:
        ok = allowed[folder] | {folder}
        for f in files(root, folder, SOURCE, folders):
            with open(f, encoding="utf-8", errors="replace") as fh:
                text = fh.read()
            for quoted, angled in INCLUDE.findall(text):
                inc = quoted or angled
                owners = owner(root, folder, f, inc, index)
                if owners and not owners & ok:
                    where = ", ".join(sorted(o + "/" for o in owners))
                    problems.append(f"{os.path.relpath(f, root)}: includes {inc} of {where}")
        cmake = os.path.join(root, folder, "CMakeLists.txt")
        if not os.path.exists(cmake):
            continue
        with open(cmake, encoding="utf-8") as fh:
            text = re.sub(r"#.*", "", fh.read())
        for lib, other in sorted(libs.items()):
            if other not in ok and re.search(r"(?<![\w$])" + re.escape(lib) + r"(?![\w])", text):
                problems.append(f"{folder}/CMakeLists.txt: links {lib} of {other}/")
        for other in folders:
            if other not in ok and re.search(
                    r"\$\{(PROJECT|CMAKE)_SOURCE_DIR\}/" + re.escape(other) + r"(?![\w/])", text):
                problems.append(f"{folder}/CMakeLists.txt: puts {other}/ on its paths")
    return problems


def main(root):
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} use(s) the README's map does not allow")
        return 1
    print("every folder uses only what the README's map allows")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
