# SPDX-License-Identifier: MIT
"""The licence line check: on the source tree itself ($LUMETRA_SOURCE_DIR), and on a small git
repository of files that show what counts as a source file and where the line must stand."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import licence_lines  # noqa: E402

SOURCE_DIR = os.environ.get("LUMETRA_SOURCE_DIR",
                            os.path.dirname(os.path.dirname(os.path.dirname(
                                os.path.abspath(__file__)))))
LINE = "# SPDX-License-Identifier: MIT\n"

# (path, content, flagged): whether the check must name the file.
CASES = [
    ("window/Good.cpp", "// SPDX-License-Identifier: MIT\nint x;\n", False),
    ("window/Bare.cpp", "int x;\n", True),
    ("window/Late.h", "#pragma once\n// SPDX-License-Identifier: MIT\n", True),
    ("window/Other.h", "// SPDX-License-Identifier: Apache-2.0\n", True),
    ("platform/win32/app.rc", "#include <windows.h>\n", True),
    ("CMakeLists.txt", LINE + "project(X)\n", False),
    ("cmake/Flags.cmake", "set(X 1)\n", True),
    ("tests/x.py", "import os\n", True),
    ("scripts/a.sh", "#!/bin/sh\n" + LINE, False),
    ("scripts/b.sh", "#!/bin/sh\necho\n" + LINE, True),
    ("bench/run-it", "#!/usr/bin/env python3\nprint()\n", True),
    ("tests/support/with-it", "#!/usr/bin/env -S bash -e\nexit 0\n", True),
    ("tests/support/tool", "#!/usr/bin/env bash\n" + LINE, False),
    ("README.md", "# Title\n", False),
    ("packaging/linux/lumetra.1", ".TH LUMETRA 1\n", False),
    ("tests/fuzz/corpus/seed", "\x00\x01binary", False),
]


class LicenceLines(unittest.TestCase):
    def test_every_source_file_of_the_tree_has_the_line(self):
        self.assertEqual(licence_lines.missing_identifier(SOURCE_DIR), [])

    def test_the_check_names_exactly_the_sources_without_the_line(self):
        with tempfile.TemporaryDirectory() as top:
            for path, content, _ in CASES:
                os.makedirs(os.path.join(top, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(top, path), "w") as f:
                    f.write(content)
            # An untracked file is no part of the sources.
            with open(os.path.join(top, "scratch.cpp"), "w") as f:
                f.write("int y;\n")
            git = ["git", "-C", top]
            subprocess.run(git + ["init", "-q"], check=True)
            subprocess.run(git + ["add", "--"] + [p for p, _, _ in CASES], check=True)
            expected = sorted(p for p, _, flagged in CASES if flagged)
            self.assertEqual(licence_lines.missing_identifier(top), expected)


if __name__ == "__main__":
    unittest.main()
