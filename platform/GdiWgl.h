// The GDI and WGL vocabulary (HDC, HGLRC, PIXELFORMATDESCRIPTOR and the six entry points the GL
// set-up uses): the system's own on Windows, the X11 backend's stand-in elsewhere.
#pragma once

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include "platform/x11/GdiWgl.h"
#endif
