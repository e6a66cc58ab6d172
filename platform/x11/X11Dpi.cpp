#include "platform/x11/X11Dpi.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>

namespace X11 {

namespace {
constexpr double kTwipsPerInch = 1440.0;
}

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
    if (end != value.addr && std::isfinite(parsed) && parsed > 0.0) dpi = parsed;
  }
  XrmDestroyDatabase(database);
  return dpi;
}

int PixelsFromTwips(int twips, double dpi) {
  const long pixels = std::lround(static_cast<double>(twips) * dpi / kTwipsPerInch);
  return pixels < 1 ? 1 : static_cast<int>(pixels);
}

}  // namespace X11
