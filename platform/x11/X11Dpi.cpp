// SPDX-License-Identifier: MIT
#include "platform/x11/X11Dpi.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>

namespace X11 {

namespace {
// The Xft.dpi values taken as they stand; outside them the default applies.
constexpr double kMinDpi = 24.0;
constexpr double kMaxDpi = 960.0;
}  // namespace

double DpiFromResources(const char* resources) {
  if (resources == nullptr) return kDefaultDpi;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (database == nullptr) return kDefaultDpi;
  double dpi = kDefaultDpi;
  char* type = nullptr;
  XrmValue value{};
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
    char* end = nullptr;
    const double parsed = std::strtod(value.addr, &end);
    // Beyond any real display's range the resource is taken as a mistake, not as a window size.
    if (end != value.addr && parsed >= kMinDpi && parsed <= kMaxDpi) dpi = parsed;
  }
  XrmDestroyDatabase(database);
  return dpi;
}

double DisplayDpi(Display* display) { return DpiFromResources(XResourceManagerString(display)); }

}  // namespace X11
