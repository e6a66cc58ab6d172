// SPDX-License-Identifier: MIT
// GDI and WGL in Windows' own names and shapes, for the backends that are not Windows (X11 on
// GLX, Wayland on EGL, the web on WebGL, and the offscreen one on OSMesa), so that the GL set-up
// code is the same everywhere. Each such backend implements the six calls; its device context
// stands for a DeviceContextRecord of its own and its rendering context for its GL binding's
// context.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using BOOL = int;

// As windows.h has them (glib and some X headers define the same macros).
#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

// Opaque handles, as Windows' are. A device context is the address of the backend's
// DeviceContextRecord, which each backend defines in its own namespace (two of them sit side by
// side in the Linux program); a rendering context is its GL binding's context (a GLXContext, an
// EGLContext, an OSMesaContext) under this type (platform/common/HandleCasts.h).
struct HDC__;
using HDC = HDC__*;
struct HGLRC__;
using HGLRC = HGLRC__*;

// Windows' field layout, 40 bytes.
struct PIXELFORMATDESCRIPTOR {
  WORD nSize;
  WORD nVersion;
  DWORD dwFlags;
  BYTE iPixelType;
  BYTE cColorBits;
  BYTE cRedBits;
  BYTE cRedShift;
  BYTE cGreenBits;
  BYTE cGreenShift;
  BYTE cBlueBits;
  BYTE cBlueShift;
  BYTE cAlphaBits;
  BYTE cAlphaShift;
  BYTE cAccumBits;
  BYTE cAccumRedBits;
  BYTE cAccumGreenBits;
  BYTE cAccumBlueBits;
  BYTE cAccumAlphaBits;
  BYTE cDepthBits;
  BYTE cStencilBits;
  BYTE cAuxBuffers;
  BYTE iLayerType;
  BYTE bReserved;
  DWORD dwLayerMask;
  DWORD dwVisibleMask;
  DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40,
              "PIXELFORMATDESCRIPTOR must keep Windows' layout");

constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_MAIN_PLANE = 0;

constexpr unsigned MB_ICONERROR = 0x00000010;

// The number of the best format that meets the request (window drawable, RGBA, double-buffered,
// at least the colour and depth bits asked), or 0 when the display offers none.
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd);
// Gives the still-hidden window format iPixelFormat.
BOOL SetPixelFormat(HDC hdc, int iPixelFormat, const PIXELFORMATDESCRIPTOR* ppfd);
BOOL SwapBuffers(HDC hdc);
HGLRC wglCreateContext(HDC hdc);
// Two null handles release the current context.
BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc);
BOOL wglDeleteContext(HGLRC hglrc);
