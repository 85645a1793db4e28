#!/usr/bin/env python3
"""tools/check_layering.py on small trees: it lets through what a map's row names and
refuses any other include, link or include path, and a row it cannot read.

layering_check.py <source root>
"""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1))
CHECK = os.path.join(SOURCE, "tools", "check_layering.py")

MAP = """\
# A tree

| Folder | What lives there | May use |
|---|---|---|
| `base/` | bottom | Qt |
| `codec/` | a library with a `player/` folder of its own | — |
| `core/` | the core | base, codec |
| `widgets/kit/` | a kit | base |
| `player/` | a window | core, kits (all of them) |
| `app/` | the shell | everything above |
| `tests/` | not checked | the folder it tests |
"""

FILES = {
    "base/Base.h": "#pragma once\n",
    "base/CMakeLists.txt": "vc_add_library(t_base LIBS Qt5::Core)\n",
    "codec/player/Player.h": "#pragma once\n",
    "codec/play.cpp": '#include "player/Player.h"\n',
    "codec/CMakeLists.txt": "add_library(t_codec OBJECT play.cpp)\n",
    "core/Core.h": '#pragma once\n#include "Base.h"\n#include <QString>\n#include <vector>\n',
    "core/sub/Deep.cpp": '#include "Core.h"\n',
    "core/CMakeLists.txt": "vc_add_library(t_core LIBS t_base t_codec)\n",
    "widgets/kit/Kit.h": '#pragma once\n#include "Base.h"\n',
    "widgets/kit/CMakeLists.txt": "vc_add_library(t_kit LIBS t_base)\n",
    "player/Player.h": '#pragma once\n#include <Core.h>\n#include "Kit.h"\n#include <libavcodec/avcodec.h>\n',
    "player/CMakeLists.txt": "vc_add_library(t_player LIBS t_core t_kit)\n",
    "app/main.cpp": '#include "Player.h"\n#include "widgets/kit/Kit.h"\n',
    "app/CMakeLists.txt": "add_library(t_app STATIC main.cpp)\n",
    "tests/tst_core.cpp": '#include "Player.h"\n',
}


class LayeringCheck(unittest.TestCase):
    def tree(self, changes=None, readme=MAP):
        """A fresh tree: the files above with `changes` (path: text, None removes)."""
        root = tempfile.mkdtemp(prefix="layering-")
        self.addCleanup(subprocess.run, ["rm", "-rf", root])
        files = dict(FILES, **(changes or {}))
        files["README.md"] = readme
        for path, text in files.items():
            if text is None:
                continue
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as fh:
                fh.write(text)
        return root

    def check(self, root):
        run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return run.returncode, run.stdout

    def test_a_tree_that_keeps_its_map_passes(self):
        # Own headers from a sub-folder, a group word, "everything above", a folder's own
        # "player/" beside the player/ window, a path below a folder, tests/ unchecked, and
        # angle-bracket includes of a named folder's header and of headers outside the tree.
        code, out = self.check(self.tree())
        self.assertEqual(code, 0, out)

    def test_uses_the_row_does_not_name_are_refused(self):
        cases = [
            # (what, changed files, the line expected)
            ("a lower folder reaching a window", {"core/Up.cpp": '#include "Player.h"\n'},
             "core/Up.cpp: includes Player.h of player/"),
            ("an edge to the left, between libraries", {"base/Left.cpp": '#include "Core.h"\n'},
             "base/Left.cpp: includes Core.h of core/"),
            ("a folder that its row leaves out", {"widgets/kit/K.cpp": '#include "codec/play.h"\n',
                                                  "codec/play.h": "#pragma once\n"},
             "widgets/kit/K.cpp: includes codec/play.h of codec/"),
            ("a header named by its path below a folder",
             {"core/Kit2.cpp": '#include "widgets/kit/Kit.h"\n'},
             "core/Kit2.cpp: includes widgets/kit/Kit.h of widgets/kit/"),
            ("an angle-bracket include", {"widgets/kit/Angle.cpp": "#include <Core.h>\n"},
             "widgets/kit/Angle.cpp: includes Core.h of core/"),
            ("an angle-bracket include by its path below a folder",
             {"base/Angle.cpp": "#include <widgets/kit/Kit.h>\n"},
             "base/Angle.cpp: includes widgets/kit/Kit.h of widgets/kit/"),
            ("a link", {"base/CMakeLists.txt": "vc_add_library(t_base LIBS t_core)\n"},
             "base/CMakeLists.txt: links t_core of core/"),
            ("an include path", {"codec/CMakeLists.txt":
                                 "add_library(t_codec OBJECT play.cpp)\n"
                                 "target_include_directories(t_codec PRIVATE ${PROJECT_SOURCE_DIR}/player)\n"},
             "codec/CMakeLists.txt: puts player/ on its paths"),
        ]
        for what, changes, expected in cases:
            with self.subTest(what):
                code, out = self.check(self.tree(changes))
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out.splitlines())

    def test_a_commented_link_is_no_link(self):
        code, out = self.check(self.tree(
            {"base/CMakeLists.txt": "# not t_core\nvc_add_library(t_base LIBS Qt5::Core)\n"}))
        self.assertEqual(code, 0, out)

    def test_a_row_it_cannot_read_is_refused(self):
        code, out = self.check(self.tree(readme=MAP.replace("| base, codec |", "| base, the codec |")))
        self.assertEqual(code, 1, out)
        self.assertIn("README.md: the row of core/ names 'the codec', which is no folder", out)
        code, out = self.check(self.tree(readme="# A tree without a map\n"))
        self.assertEqual(code, 1, out)

    def test_the_map_is_the_rule(self):
        # The same include passes once the row names the folder.
        changes = {"base/Left.cpp": '#include "Core.h"\n'}
        readme = MAP.replace("| `base/` | bottom | Qt |", "| `base/` | bottom | Qt, core |")
        code, out = self.check(self.tree(changes, readme))
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main(verbosity=2)
