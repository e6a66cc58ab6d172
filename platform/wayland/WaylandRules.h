// SPDX-License-Identifier: MIT
// The display-free rules of the Wayland backend: which EGL configuration answers the program's
// pixel-format request, the mouse and modifier arguments of the window's handlers, and the buffer
// size at an output's scale.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/GdiWgl.h"

namespace Wayland {

// What ChoosePixelFormat reads back from an EGL configuration.
struct EglConfigTraits {
  int id = 0;  // EGL_CONFIG_ID, which serves as the pixel format number
  bool drawsToWindow = false;
  bool rendersOpenGl = false;
  bool rgb = false;        // EGL_RGB_BUFFER
  bool slow = false;       // EGL_SLOW_CONFIG caveat
  bool conformant = true;  // conformant for desktop OpenGL
  int redBits = 0;
  int greenBits = 0;
  int blueBits = 0;
  int alphaBits = 0;
  int depthBits = 0;
  int stencilBits = 0;
  int samples = 0;
};

// The alpha a window's configuration must have: without it some compositors show the window
// white (weston does), whatever was drawn.
constexpr int kWindowAlphaBits = 8;

// True when the configuration draws to a window with desktop OpenGL into an RGB buffer of at
// least the colour (red + green + blue), depth and stencil bits asked, exactly kWindowAlphaBits of
// alpha, and no multisampling (which would change the picture).
bool MeetsRequest(const EglConfigTraits& config, const PIXELFORMATDESCRIPTOR& request);

// The index of the best configuration meeting the request, or -1. Best: not slow, conformant,
// closest to 8 bits a colour channel, then to a 24-bit depth buffer, then the fewest stencil bits;
// the earlier of equals.
int BestConfig(const std::vector<EglConfigTraits>& configs, const PIXELFORMATDESCRIPTOR& request);

// The button of a wl_pointer button event (Linux input codes: BTN_LEFT, BTN_RIGHT, BTN_MIDDLE), or
// 0 for any other button: those are not mouse buttons to the window.
std::int16_t ButtonFromLinux(std::uint32_t code);

// The Shift argument of the mouse handlers from the modifiers held.
std::int16_t ShiftFromModifiers(bool shift, bool ctrl, bool alt);

// Logical pixels (the compositor's units at scale 1) of a design size in twips: 96 to the inch.
int LogicalFromTwips(int twips);

// A scale in 120ths, as wp_fractional_scale_v1 gives it (120 is 1).
constexpr int kScaleDenominator = 120;

// Buffer pixels of `logical` logical pixels at `scale120` 120ths, rounded half away from zero as
// the fractional-scale protocol asks; at least 1.
int BufferFromLogical(int logical, int scale120);

// Client pixels of a pointer coordinate in logical pixels (wl_fixed as a double).
float ClientFromSurface(double surface, int scale120);

}  // namespace Wayland
