// SPDX-License-Identifier: MIT
// The window icon: _NET_WM_ICON with the 16, 32 and 48 pixel pictures rendered from the icon's SVG
// sources at build time.
#include "platform/x11/X11Backend.h"

#include <X11/Xatom.h>

#include <iterator>

#include "LumetraIcon.h"

namespace X11 {

void SetWindowIcon(const Backend& b, Window window) {
  // Format-32 data travels as C longs on the client side, which is how the header stores it.
  XChangeProperty(b.display, window, b.atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(kLumetraNetWmIcon),
                  static_cast<int>(std::size(kLumetraNetWmIcon)));
}

}  // namespace X11
