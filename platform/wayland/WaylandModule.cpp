// SPDX-License-Identifier: MIT
// The Wayland backend's module (lumetra-wayland.so): the one entry point that the Linux program
// calls when it tries Wayland (platform/linux/LinuxModule.h), and the message box, which lives in a
// module of its own (lumetra-wayland-messagebox.so, beside this one) because it alone needs cairo
// and pango: it is opened when a box is first shown, so that a viewer that shows none maps neither.
#include <dlfcn.h>

#include <cstdio>

#include "platform/common/BackendTable.h"
#include "platform/common/MessageBoxFallback.h"
#include "platform/wayland/WaylandBackend.h"

// The message box module's entry (WaylandMessageBox.cpp).
using MessageBoxEntry = void(const std::string& text, const std::string& title, unsigned style);

namespace {

constexpr char kMessageBoxModule[] = "lumetra-wayland-messagebox.so";
constexpr char kMessageBoxEntry[] = "LumetraWaylandMessageBox";

// The folder this module was loaded from.
std::string ModuleDirectory() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModuleDirectory), &info) == 0 || info.dli_fname == nullptr)
    return ".";
  const std::string path = info.dli_fname;
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The message box's entry, or null with `error` set when its module cannot be loaded.
MessageBoxEntry* LoadMessageBox(std::string& error) {
  const std::string path = ModuleDirectory() + "/" + kMessageBoxModule;
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    error = dlerror();
    return nullptr;
  }
  auto* entry = reinterpret_cast<MessageBoxEntry*>(dlsym(module, kMessageBoxEntry));
  if (entry == nullptr) error = dlerror();
  return entry;
}

}  // namespace

namespace Wayland {

// Without its module the box cannot be drawn; its title and text still reach the user on stderr.
void ShowMessageBox(const std::string& text, const std::string& title, unsigned style) {
  static std::string error;
  static MessageBoxEntry* const show = LoadMessageBox(error);
  if (show != nullptr) {
    show(text, title, style);
    return;
  }
  std::fprintf(stderr, "lumetra: cannot show a message box: %s\n", error.c_str());
  Platform::PrintMessageInstead(text, title);
}

}  // namespace Wayland

extern "C" bool LumetraWaylandBackend(std::size_t tableSize, Linux::BackendTable* table,
                                      bool connectFirst, Linux::WaylandAttempt* attempt) {
  if (tableSize != sizeof(Linux::BackendTable)) return false;
  if (connectFirst) {
    Wayland::Backend& b = Wayland::TheBackend();
    Wayland::ConnectFailure failure;
    if (b.display == nullptr && !Wayland::Connect(b, failure)) {
      attempt->failure = failure.why;
      attempt->unanswered = failure.unanswered;
      return false;
    }
  }
  *table = LUMETRA_BACKEND_TABLE(Wayland, "wayland");
  return true;
}
