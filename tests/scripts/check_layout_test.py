#!/usr/bin/env python3
"""scripts/check-layout on scratch source trees: each way of including a file above its own
folder, or an operating-system header above platform/, is named with its file, line and rule;
each legal spelling passes.

    tests/scripts/check_layout_test.py
"""

import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(ROOT, "scripts", "check-layout")

# The headers every scratch tree holds, one in each room the cases name.
HEADERS = (
    "platform/process/clock.h",
    "platform/files/file_ops.h",
    "terminal/terminal.h",
    "door/menu.h",
    "dream/town_square.h",
)

STACKED = "a file includes only its own folder and those below it"
OS_ONLY = "only src/platform/ speaks to the operating system"

# (file, include line, rule it breaks)
BAD = (
    ("platform/files/angled_up.cpp", "#include <terminal/terminal.h>", STACKED),
    ("platform/files/relative_up.cpp", '#include "../../terminal/terminal.h"', STACKED),
    ("door/quoted_up.cpp", '#include "dream/town_square.h"', STACKED),
    ("door/spaced_up.cpp", '  #  include   "../dream/town_square.h"  // the square', STACKED),
    ("door/os_header.cpp", "#include <unistd.h>", OS_ONLY),
    ("door/os_folder.cpp", "#include <sys/stat.h>", OS_ONLY),
    ("terminal/c_header.cpp", "#include <stdio.h>", OS_ONLY),
    ("main.cpp", "#include <fcntl.h>", OS_ONLY),
    ("door/outside.cpp", '#include "../../tests/fake.h"', "outside src/"),
    ("door/computed.cpp", "#include HEADER", "cannot follow"),
)

# Every spelling that stays in its folder or runs down, and what platform/ alone may include.
GOOD = (
    ("door/same_folder.cpp", '#include "menu.h"'),
    ("door/relative_down.cpp", '#include "../platform/files/file_ops.h"'),
    ("door/angled_down.cpp", "#include <platform/process/clock.h>"),
    ("door/quoted_down.cpp", '#include "terminal/terminal.h"'),
    ("door/cpp_library.cpp", "#include <cstdio>\n#include <string>"),
    ("platform/files/os_header.cpp", "#include <unistd.h>\n#include <sys/stat.h>"),
    ("platform/files/below.cpp", '#include "../process/clock.h"'),
    ("main.cpp", '#include "door/menu.h"'),
)


def write(root, path, text):
    full = os.path.join(root, "src", path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        out.write(text)


def tree(sources):
    """A scratch checkout holding the headers and the given (path, include line) sources, each
    include on line 3."""
    root = tempfile.mkdtemp(prefix="dozey-layout-")
    for header in HEADERS:
        write(root, header, "#pragma once\n")
    for path, include in sources:
        write(root, path, f"// {os.path.basename(path)}\n\n{include}\n")
    return root


def check(root):
    return subprocess.run([CHECK, root], capture_output=True, text=True, check=False)


class CheckLayoutTest(unittest.TestCase):
    def scratch(self, sources):
        root = tree(sources)
        self.addCleanup(shutil.rmtree, root)
        return root

    def test_every_legal_spelling_passes(self):
        result = check(self.scratch(GOOD))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        self.assertIn("every include runs down the stack", result.stdout)

    def test_each_bad_spelling_is_named_with_its_file_line_and_rule(self):
        for path, include, rule in BAD:
            with self.subTest(path=path):
                result = check(self.scratch([(path, include)]))
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(f"src/{path}:3: ", result.stderr)
                self.assertIn(rule, result.stderr)
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)

    def test_every_failure_of_a_tree_is_named_not_only_the_first(self):
        result = check(self.scratch([(path, include) for path, include, _ in BAD]))
        self.assertEqual(result.returncode, 1)
        for path, _, _ in BAD:
            self.assertIn(f"src/{path}:3: ", result.stderr)
        self.assertEqual(len(result.stderr.splitlines()), len(BAD), result.stderr)

    def test_a_file_outside_the_stacks_folders_is_named(self):
        result = check(self.scratch([("tools/helper.cpp", '#include "../door/menu.h"')]))
        self.assertEqual(result.returncode, 1)
        self.assertIn("src/tools/helper.cpp: stands outside the stack's folders", result.stderr)


if __name__ == "__main__":
    unittest.main()
