// SPDX-License-Identifier: MIT
#include "platform/x11/X11Dpi.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>

namespace X11 {

namespace {
constexpr double kTwipsPerInch = 1440.0;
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

int PixelsFromTwips(int twips, double dpi) {
  const long pixels = std::lround(static_cast<double>(twips) * dpi / kTwipsPerInch);
  return pixels < 1 ? 1 : static_cast<int>(pixels);
}

}  // namespace X11
