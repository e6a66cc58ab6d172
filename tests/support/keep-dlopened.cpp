// SPDX-License-Identifier: MIT
// An LD_PRELOAD library for the sanitizer runs: dlclose does nothing, so every library a process
// loads stays mapped until the process ends. LeakSanitizer can name the module of a frame only
// while it is mapped; Mesa unloads its DRI driver when the X display is closed, just before the
// leak check at exit, and the driver's allocations would then be reported under
// "<unknown module>", where no named suppression (lsan.supp) can reach them. Kept mapped, the
// driver's static data still points at those blocks, and they are not leaks at all.
extern "C" int dlclose(void* /*handle*/) { return 0; }
