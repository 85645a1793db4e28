#!/usr/bin/env python3
"""Checks that the lower folders of the tree reach no window folder.

Dependencies point app -> windows -> engine and kits -> support, tags, platform, wycodec
(README.md, "Map of the tree"). A header of a window folder included from a lower folder,
or a window folder put on a lower folder's include path, turns that around.
Usage: check_layering.py <source root>; prints each violation and exits 1 when any.
"""
import os
import re
import sys

# Folders whose headers only the program and other windows may include.
WINDOWS = ["app", "mainlist", "import", "format", "player", "edit/ui"]
# Folders that must not reach them.
LOWER = ["platform", "support", "tags", "wycodec", "edit/model", "engine", "widgets/kit",
         "widgets/classic", "resources"]
SOURCE = (".h", ".hpp", ".c", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)


def files(root, folder, suffixes):
    top = os.path.join(root, folder)
    for here, _, names in os.walk(top):
        for n in names:
            if n.endswith(suffixes):
                yield os.path.join(here, n)


def own_header(root, low, f, inc):
    """Whether inc names a header inside the lower folder itself (e.g. a sub-folder of its
    sources that shares a window folder's name), looked up from the file's folder upwards."""
    top = os.path.abspath(os.path.join(root, low))
    here = os.path.dirname(os.path.abspath(f))
    while here.startswith(top):
        if os.path.isfile(os.path.join(here, inc)):
            return True
        if here == top:
            break
        here = os.path.dirname(here)
    return False


def main(root):
    window_headers = {}
    for w in WINDOWS:
        for f in files(root, w, (".h", ".hpp")):
            window_headers.setdefault(os.path.basename(f), w)
    lower_headers = set()
    for low in LOWER:
        for f in files(root, low, (".h", ".hpp")):
            lower_headers.add(os.path.basename(f))
    problems = []
    for low in LOWER:
        for f in files(root, low, SOURCE):
            with open(f, encoding="utf-8", errors="replace") as fh:
                text = fh.read()
            for inc in INCLUDE.findall(text):
                name = os.path.basename(inc)
                first = inc.split("/")[0]
                if name in window_headers and name not in lower_headers:
                    problems.append(f"{os.path.relpath(f, root)}: includes {inc} of {window_headers[name]}/")
                elif first in WINDOWS and "/" in inc and not own_header(root, low, f, inc):
                    problems.append(f"{os.path.relpath(f, root)}: includes {inc}")
        cmake = os.path.join(root, low, "CMakeLists.txt")
        if os.path.exists(cmake):
            with open(cmake, encoding="utf-8") as fh:
                text = fh.read()
            for w in WINDOWS:
                if re.search(r"\$\{(PROJECT|CMAKE)_SOURCE_DIR\}/" + re.escape(w) + r"\b", text):
                    problems.append(f"{low}/CMakeLists.txt: puts {w}/ on its paths")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) point from a lower folder up to a window folder")
        return 1
    print("lower folders reach no window folder")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
