# SPDX-License-Identifier: MIT
"""The include rules: on the source tree itself ($LUMETRA_SOURCE_DIR), and on a small git
repository whose files show each rule kept and broken."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import include_rules  # noqa: E402

SOURCE_DIR = os.environ.get("LUMETRA_SOURCE_DIR",
                            os.path.dirname(os.path.dirname(os.path.dirname(
                                os.path.abspath(__file__)))))

# (path, an include line of it, broken): whether the check must name the include.
CASES = [
    ("window/frmMain.cpp", '#include "platform/Platform.h"', False),
    ("window/Paint.cpp", '#include "platform/GL.h"', False),
    ("window/Load.cpp", '#include "glsetup/GLinicializace.h"', False),
    ("window/Probe.cpp", '#include "platform/x11/X11Backend.h"', True),
    ("window/Helper.cpp", '#include "platform/common/Twips.h"', True),
    ("glsetup/Chooser.cpp", '#include "platform/linux/LinuxBackends.h"', True),
    ("geometry/Box.cpp", '#include <GL/glx.h>', True),
    ("trackball/Spin.cpp", '#include <X11/Xlib.h>', True),
    ("trackball/Maths.cpp", '#include <cmath>', False),
    ("platform/wayland/Module.cpp", '#include "platform/common/BackendTable.h"', False),
    ("platform/wayland/Chooser.cpp", '#include "platform/linux/LinuxModule.h"', True),
    ("platform/wayland/Other.cpp", '#include "platform/x11/X11Backend.h"', True),
    ("platform/x11/Events.cpp", '#include "platform/input/Input.h"', False),
    ("platform/x11/Own.cpp", '#include "platform/x11/X11Dpi.h"', False),
    ("platform/web/Gdi.cpp", '#include "gl11/GL11.h"', False),
    ("platform/linux/Connect.cpp", '#include "platform/x11/X11Backend.h"', False),
    ("platform/common/Shared.h", '#include "platform/wayland/WaylandBackend.h"', True),
    ("platform/input/Input.cpp", '#include "platform/win32/Win32Backend.h"', True),
    ("platform/GL.h", '#include "gl11/GL11.h"', False),
    ("platform/Platform.h", '#include "platform/web/WebBackend.h"', True),
    ("tests/x11/EventsTest.cpp", '#include "platform/x11/X11Backend.h"', False),
]


class IncludeRules(unittest.TestCase):
    def test_every_include_of_the_tree_keeps_to_its_layer(self):
        self.assertEqual(include_rules.broken_includes(SOURCE_DIR), [])

    def test_the_check_names_exactly_the_includes_that_break_a_rule(self):
        with tempfile.TemporaryDirectory() as top:
            for path, include, _ in CASES:
                os.makedirs(os.path.join(top, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(top, path), "w") as f:
                    f.write("// SPDX-License-Identifier: MIT\n#pragma once\n" + include + "\n")
            git = ["git", "-C", top]
            subprocess.run(git + ["init", "-q"], check=True)
            subprocess.run(git + ["add", "--"] + [p for p, _, _ in CASES], check=True)
            named = sorted({line.split(":", 1)[0]
                            for line in include_rules.broken_includes(top)})
            expected = sorted(p for p, _, broken in CASES if broken)
            self.assertEqual(named, expected)


if __name__ == "__main__":
    unittest.main()
