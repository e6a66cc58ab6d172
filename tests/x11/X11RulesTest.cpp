// SPDX-License-Identifier: MIT
// The backend's display-free rules: the display's resolution from Xft.dpi, and which framebuffer
// configurations meet the program's pixel-format request.
#include <gtest/gtest.h>

#include <string>

#include "glsetup/GLinicializace.h"
#include "platform/x11/X11Dpi.h"
#include "platform/x11/X11PixelFormat.h"

namespace {

// Table-driven checks that hand plain values to X11::DpiFromResources, X11::MeetsRequest and
// X11::PixelFormatNumber, so no X connection is opened here. DpiCase rows pair a resource text
// with the resolution expected from it; RequestCase rows pair a label and a set of traits with the
// expected verdict. The loops use EXPECT and stream the row's own text, so a failing row is named
// and the rest still run.
struct DpiCase {
  const char* resources;  // the RESOURCE_MANAGER text, or null when the server has none
  double dpi;
};

// The rows put the lowest accepted value above 23 and at most 72, and the highest at 960 or more;
// outside that, 96 is the fallback.
TEST(X11Dpi, XftDpiFromTheResourceString) {
  const DpiCase cases[] = {
      {nullptr, 96.0},
      {"", 96.0},
      {"Xft.dpi:\t144\n", 144.0},
      {"Xft.antialias:\t1\nXft.dpi:\t120\nXft.hinting:\t1\n", 120.0},
      {"Xft.dpi: 96.5\n", 96.5},
      {"*dpi: 72\n", 72.0},  // a wildcard binding matches Xft.dpi too
      {"Xft.dpi:\tmany\n", 96.0},
      {"Xft.dpi:\t0\n", 96.0},
      {"Xft.dpi:\t-144\n", 96.0},
      {"Xft.dpi:\t1e300\n", 96.0},  // would make a window no server can create
      {"Xft.dpi:\tinf\n", 96.0},
      {"Xft.dpi:\t960\n", 960.0},
      {"Xft.dpi:\t23\n", 96.0},
      {"Xft.rgba:\trgb\n", 96.0},
      {"Xcursor.dpi: 200\n", 96.0},
  };
  for (const DpiCase& c : cases) {
    EXPECT_EQ(X11::DpiFromResources(c.resources), c.dpi)
        << "resources: " << (c.resources ? c.resources : "(none)");
  }
}

// Turns on all four flags, so a row can fail only by its bit counts or by the one flag that
// `without` clears.
X11::FbConfigTraits Config(int r, int g, int b, int a, int depth, int stencil = 0) {
  X11::FbConfigTraits t;
  t.drawsToWindow = t.rgba = t.doubleBuffered = t.hasVisual = true;
  t.bits = {r, g, b, a, depth, stencil};
  return t;
}

struct RequestCase {
  const char* what;
  X11::FbConfigTraits config;
  bool meets;
};

TEST(X11PixelFormat, WhatMeetsTheProgramsRequest) {
  const PIXELFORMATDESCRIPTOR request = GLinicializace::PixelFormatRequest();
  // Takes the traits by value, so rgb888 stays intact for the rows after it.
  auto without = [](X11::FbConfigTraits t, bool X11::FbConfigTraits::*field) {
    t.*field = false;
    return t;
  };
  const X11::FbConfigTraits rgb888 = Config(8, 8, 8, 0, 24);
  // 5/6/5 has 16 colour bits and passes; 5/5/5 has 15 and fails, though its alpha bit would make
  // 16.
  const RequestCase cases[] = {
      {"8/8/8, depth 24", rgb888, true},
      {"8/8/8/8, depth 24, stencil 8", Config(8, 8, 8, 8, 24, 8), true},
      {"5/6/5, depth 16: exactly what is asked", Config(5, 6, 5, 0, 16), true},
      {"5/5/5 with 1 alpha: alpha does not count as colour", Config(5, 5, 5, 1, 16), false},
      {"depth 15", Config(8, 8, 8, 0, 15), false},
      {"no depth buffer", Config(8, 8, 8, 0, 0), false},
      {"single-buffered", without(rgb888, &X11::FbConfigTraits::doubleBuffered), false},
      {"not for windows", without(rgb888, &X11::FbConfigTraits::drawsToWindow), false},
      {"no X visual", without(rgb888, &X11::FbConfigTraits::hasVisual), false},
      {"colour index", without(rgb888, &X11::FbConfigTraits::rgba), false},
  };
  for (const RequestCase& c : cases) {
    EXPECT_EQ(X11::MeetsRequest(c.config, request), c.meets) << c.what;
  }
}

// The number is the index plus one: 43 at index 3 gives 4. That leaves 0 for not found, as with 44
// or a count of 0.
TEST(X11PixelFormat, NumbersCountFromOneInTheDisplaysOrder) {
  const int configs[] = {40, 41, 42, 43};
  EXPECT_EQ(X11::PixelFormatNumber(configs, 4, 40), 1);
  EXPECT_EQ(X11::PixelFormatNumber(configs, 4, 43), 4);
  EXPECT_EQ(X11::PixelFormatNumber(configs, 4, 44), 0);
  EXPECT_EQ(X11::PixelFormatNumber(configs, 0, 40), 0);
}

}  // namespace
