// SPDX-License-Identifier: MIT
// The GDI and WGL vocabulary (HDC, HGLRC, PIXELFORMATDESCRIPTOR and the six entry points the GL
// set-up uses): the system's own on Windows, a stand-in of the same shape elsewhere.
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
#include "platform/GdiWglStandIn.h"
#endif
