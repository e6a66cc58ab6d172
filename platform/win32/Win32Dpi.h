// SPDX-License-Identifier: MIT
// The display's dots per inch, and the outer window size that gives a client area of a given size.
#pragma once

#include "platform/GdiWgl.h"

namespace Win32 {

// The system dpi: what the primary display has, as a dpi-aware process sees it.
UINT DisplayDpi();

// The window size whose client area is clientWidth x clientHeight pixels for a window of these
// styles, with the frame measured at `dpi` where Windows can (10, version 1607 on) and at the
// system dpi elsewhere.
SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);

}  // namespace Win32
