// SPDX-License-Identifier: MIT
// Finding and opening the backends' modules (LinuxModule.h).
#include "platform/linux/LinuxModule.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace Linux {

namespace {

// The folder of the running program, or "" when /proc is not mounted.
std::string ProgramDirectory() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/'));
}

// The installed program's private library directory (LUMETRA_MODULE_DIR, relative to the
// program's folder), then the program's own folder (the build tree). The first that holds the
// module is the one; where none does, the installed place, whose absence dlerror then names.
std::string ModulePath(const char* module) {
  const std::string directory = ProgramDirectory();
  const std::string installed = directory + "/" LUMETRA_MODULE_DIR "/" + module;
  const std::string beside = directory + "/" + module;
  if (access(installed.c_str(), F_OK) != 0 && access(beside.c_str(), F_OK) == 0) return beside;
  return installed;
}

// The module loaded already (linked into the program), or else opened from its place; null with
// `error` set when it cannot be.
void* OpenModule(const char* module, std::string& error) {
  void* handle = dlopen(module, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (handle == nullptr) handle = dlopen(ModulePath(module).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) error = dlerror();
  return handle;
}

}  // namespace

bool LoadWayland(BackendTable& table, bool connectFirst, std::string& error,
                 WaylandAttempt& attempt) {
  error.clear();
  if (!LUMETRA_HAVE_WAYLAND) {
    error = "this lumetra was built without it";
    return false;
  }
  void* module = OpenModule(kWaylandModule, error);
  if (module == nullptr) return false;
  auto* entry = reinterpret_cast<WaylandEntry*>(dlsym(module, kWaylandEntry));
  if (entry == nullptr) {
    error = dlerror();
  } else if (entry(sizeof(BackendTable), &table, connectFirst, &attempt)) {
    return true;  // the module stays for the program's life
  } else if (!connectFirst) {
    error = std::string(kWaylandModule) + " is of another build of lumetra";
  }
  // Nothing of the Wayland side stays mapped in a program that goes on without it.
  dlclose(module);
  return false;
}

bool LoadX11(BackendTable& table, const WaylandAttempt* earlier, std::string& error) {
  error.clear();
  void* module = OpenModule(kX11Module, error);
  if (module == nullptr) return false;
  auto* entry = reinterpret_cast<X11Entry*>(dlsym(module, kX11Entry));
  if (entry == nullptr) {
    error = dlerror();
  } else if (entry(sizeof(BackendTable), &table, earlier)) {
    return true;  // the module stays for the program's life
  } else {
    error = std::string(kX11Module) + " is of another build of lumetra";
  }
  dlclose(module);
  return false;
}

}  // namespace Linux
