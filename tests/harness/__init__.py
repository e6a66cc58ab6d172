# SPDX-License-Identifier: MIT
"""The end-to-end harness: programs on private X servers and Wayland compositors, real input
through them, pixels read back, the viewer's scene and the scenarios every build runs. The test
scripts in tests/e2e, tests/web and the other suites import it; it imports none of them."""
