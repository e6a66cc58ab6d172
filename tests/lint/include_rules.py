# SPDX-License-Identifier: MIT
"""Who may include whom: the layering of the sources, checked on every `#include`.

    python3 tests/lint/include_rules.py [SOURCE_DIR]

- The core (window/, glsetup/, geometry/, trackball/) includes the core and the seam alone
  (platform/Platform.h, GdiWgl.h, GdiWglStandIn.h, GL.h), and no windowing system's header.
- A backend (each other folder of platform/) includes its own folder, the seam, what the backends
  share (platform/common/), the input layer (platform/input/) and the GL 1.1 layer: never
  another backend's folder, nor the Linux chooser (platform/linux/), which alone sits on them.
- platform/common/ and platform/input/ include the seam and themselves; the seam includes itself
  and the GL 1.1 layer it stands for on the web.
Tests, benchmarks and tools are not checked. Prints each include that breaks a rule and exits 1
if there is any."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from licence_lines import tracked_files  # noqa: E402

CORE = ("window", "glsetup", "geometry", "trackball")
SEAM = ("platform/Platform.h", "platform/GdiWgl.h", "platform/GdiWglStandIn.h", "platform/GL.h")
GL_LAYER = ("gl11/",)
CPP_SUFFIXES = (".cpp", ".cc", ".c", ".h", ".hpp")
# Headers of a windowing system or GL binding, which the core reaches only through the seam.
SYSTEM_HEADERS = re.compile(r"^(X11/|GL/glx|EGL/|wayland-|xkbcommon/|libdecor|windows\.h|"
                            r"emscripten)", re.IGNORECASE)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer(path):
    """The layer a source path or a quoted include path belongs to, or None when unchecked."""
    if path in SEAM:
        return "seam"
    if path.startswith(GL_LAYER):
        return "gl11"
    top = path.split("/", 1)[0]
    if top in CORE:
        return "core"
    parts = path.split("/")
    if top == "platform" and len(parts) > 2:
        folder = parts[1]
        if folder in ("common", "input"):
            return folder
        if folder == "linux":
            return "chooser"
        return "backend:" + folder
    return None


def allowed(source, target):
    """Whether a file of layer `source` may include a header of layer `target`."""
    if source == target or target is None or target == "seam":
        return True
    if source == "core":
        return False
    if source == "seam":
        return target == "gl11"
    if source.startswith("backend:"):
        return target in ("common", "input", "gl11")
    if source == "chooser":
        return target in ("common", "input") or target.startswith("backend:")
    if source == "gl11":
        return False
    return False  # common and input: the seam and themselves


def broken_includes(top):
    """`path:line: message` for every include below `top` that breaks a rule, sorted."""
    found = []
    for path in tracked_files(top):
        source = layer(path)
        if source is None or not path.endswith(CPP_SUFFIXES):
            continue
        try:
            with open(os.path.join(top, path), encoding="utf-8") as f:
                lines = f.readlines()
        except (OSError, UnicodeDecodeError):
            continue
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quoted, name = match.group(1) == '"', match.group(2)
            if source == "core" and not quoted and SYSTEM_HEADERS.match(name):
                found.append(f"{path}:{number}: the core includes <{name}>: reach it through "
                             "the seam (platform/GL.h, platform/Platform.h)")
            elif quoted and not allowed(source, layer(name)):
                found.append(f"{path}:{number}: {source} includes \"{name}\" "
                             f"({layer(name)}), which it may not")
    return sorted(found)


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.getcwd()
    broken = broken_includes(top)
    for line in broken:
        print(line)
    if broken:
        sys.exit(1)
    print(f"include rules: every include below {top} keeps to its layer")


if __name__ == "__main__":
    main()
