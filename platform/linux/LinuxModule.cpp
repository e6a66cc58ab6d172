// SPDX-License-Identifier: MIT
// Finding and opening the Wayland backend's module (LinuxModule.h).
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
std::string ModulePath() {
  const std::string directory = ProgramDirectory();
  const std::string installed = directory + "/" LUMETRA_MODULE_DIR "/" + kWaylandModule;
  const std::string beside = directory + "/" + kWaylandModule;
  if (access(installed.c_str(), F_OK) != 0 && access(beside.c_str(), F_OK) == 0) return beside;
  return installed;
}

}  // namespace

bool LoadWayland(BackendTable& table, bool connectFirst, std::string& error,
                 WaylandAttempt& attempt) {
  error.clear();
  if (!LUMETRA_HAVE_WAYLAND) {
    error = "this lumetra was built without it";
    return false;
  }
  void* module = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    error = dlerror();
    return false;
  }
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

}  // namespace Linux
