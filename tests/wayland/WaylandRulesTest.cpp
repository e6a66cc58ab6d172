// SPDX-License-Identifier: MIT
// The Wayland backend's display-free rules: which EGL configuration answers the program's
// pixel-format request, and the buffer and pointer at an output's scale.
#include <gtest/gtest.h>

#include <vector>

#include "glsetup/GLinicializace.h"
#include "platform/wayland/WaylandDpi.h"
#include "platform/wayland/WaylandPixelFormat.h"

namespace {

using Wayland::EglConfigTraits;

// Builds a configuration with the window, OpenGL and RGB flags all set, so a row fails the request
// only by its bit counts. The bits go in as red, green, blue, alpha, depth, stencil; samples and
// slow keep the defaults of EglConfigTraits.
EglConfigTraits Config(int id, int r, int g, int b, int a, int depth, int stencil = 0) {
  EglConfigTraits t;
  t.id = id;
  t.drawsToWindow = t.rendersOpenGl = t.rgb = true;
  t.bits = {r, g, b, a, depth, stencil};
  return t;
}

// Takes the configuration by value, so the change lands on a copy and the base stays as it was for
// the other rows.
template <typename Change>
EglConfigTraits With(EglConfigTraits t, Change change) {
  change(t);
  return t;
}

// The rows sit on both sides of each limit: 5+6+5 = 16 colour bits pass and 5+5+5 = 15 fail,
// though that row has 8 alpha bits, so alpha does not count as colour. Depth 16 passes and 15
// fails. The flag and sample rows each change one field of a configuration that passes.
TEST(WaylandPixelFormat, WhatMeetsTheProgramsRequest) {
  const PIXELFORMATDESCRIPTOR request = GLinicializace::PixelFormatRequest();
  const EglConfigTraits good = Config(1, 8, 8, 8, 8, 24);
  struct Case {
    const char* what;
    EglConfigTraits config;
    bool meets;
  } cases[] = {
      {"8/8/8/8, depth 24", good, true},
      {"5/6/5 is 16 colour bits", Config(2, 5, 6, 5, 8, 16), true},
      {"depth 32 with stencil", Config(3, 8, 8, 8, 8, 32, 8), true},
      {"10 bits a channel", Config(4, 10, 10, 10, 8, 24), true},
      {"no alpha", Config(5, 8, 8, 8, 0, 24), true},
      {"alpha 2", Config(6, 10, 10, 10, 2, 24), true},
      {"15 colour bits", Config(7, 5, 5, 5, 8, 24), false},
      {"depth 15", Config(8, 8, 8, 8, 8, 15), false},
      {"no depth", Config(9, 8, 8, 8, 8, 0), false},
      {"no window", With(good, [](EglConfigTraits& t) { t.drawsToWindow = false; }), false},
      {"no desktop OpenGL", With(good, [](EglConfigTraits& t) { t.rendersOpenGl = false; }), false},
      {"luminance", With(good, [](EglConfigTraits& t) { t.rgb = false; }), false},
      {"multisampled", With(good, [](EglConfigTraits& t) { t.samples = 4; }), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Wayland::MeetsRequest(c.config, request), c.meets) << c.what;
}

// Together the rows fix an order of preference: not slow first, then colour nearest 8 bits a
// channel, then fewer alpha bits, then the smaller depth and stencil, and last the earlier place
// in the list.
TEST(WaylandPixelFormat, TheBestOfTheConfigurationsThatMeetTheRequest) {
  const PIXELFORMATDESCRIPTOR request = GLinicializace::PixelFormatRequest();
  const EglConfigTraits x888 = Config(1, 8, 8, 8, 0, 24);
  const EglConfigTraits rgb565 = Config(2, 5, 6, 5, 8, 16);
  const EglConfigTraits deep = Config(3, 8, 8, 8, 8, 32, 8);
  const EglConfigTraits plain = Config(4, 8, 8, 8, 8, 24);
  const EglConfigTraits stencil = Config(5, 8, 8, 8, 8, 24, 8);
  const EglConfigTraits slow = With(plain, [](EglConfigTraits& t) {
    t.id = 6;
    t.slow = true;
  });
  const EglConfigTraits wide = Config(7, 10, 10, 10, 8, 24);
  const EglConfigTraits opaque565 = Config(8, 5, 6, 5, 0, 16);
  // Worse than plain in both depth and stencil, so its win shows that having no alpha outweighs
  // them.
  const EglConfigTraits x888deep = Config(9, 8, 8, 8, 0, 32, 8);
  const EglConfigTraits wide2 = Config(10, 10, 10, 10, 2, 24);
  const EglConfigTraits x888slow = With(x888, [](EglConfigTraits& t) { t.slow = true; });
  // Without its samples this would be the x888 that wins elsewhere, so it loses by failing the
  // request, not by rank.
  const EglConfigTraits multisampled = With(x888, [](EglConfigTraits& t) { t.samples = 4; });
  struct Case {
    const char* what;
    std::vector<EglConfigTraits> configs;
    // Counts in the list as passed, rejected entries included: with multisampled before deep the
    // answer is 1.
    int best;         // index, -1 for none
    // True where the best has any alpha bits, even 2; not read where best is -1.
    bool opaquePass;  // of the best
  } cases[] = {
      {"none offered", {}, -1, false},
      {"none meets it", {multisampled}, -1, false},
      {"without alpha before with alpha", {plain, x888}, 1, false},
      {"without alpha before a closer depth buffer", {plain, x888deep}, 1, false},
      {"without alpha, whatever comes first", {x888, plain}, 0, false},
      {"8 bits a channel with alpha before 5/6/5 without", {opaque565, plain}, 1, true},
      {"with alpha where nothing else is offered", {deep}, 0, true},
      {"8 bits a channel before 5/6/5", {rgb565, plain}, 1, true},
      {"8 bits a channel before 10", {wide, plain}, 1, true},
      {"fewer alpha bits at the same colour", {wide, wide2}, 1, true},
      {"depth 24 before 32", {deep, plain}, 1, true},
      {"no stencil before stencil", {stencil, plain}, 1, true},
      {"a slow one last", {slow, rgb565}, 1, true},
      {"a slow one last, alpha or not", {x888slow, plain}, 1, true},
      {"the earlier of equals",
       {plain, With(plain, [](EglConfigTraits& t) { t.id = 9; })},
       0,
       true},
      {"only a deeper one", {multisampled, deep}, 1, true},
  };
  for (const Case& c : cases) {
    const int best = Wayland::BestConfig(c.configs, request);
    EXPECT_EQ(best, c.best) << c.what;
    // EXPECT_EQ does not stop the test, so this keeps -1 or a wrong index from being used to look
    // up a configuration.
    if (best >= 0 && best == c.best) {
      EXPECT_EQ(Wayland::NeedsOpaquePass(c.configs[static_cast<size_t>(best)]), c.opaquePass)
          << c.what;
    }
  }
}

// A twip is 1/1440 inch and a logical pixel 1/96 inch, so 15 twips make a pixel: 4500 / 15 = 300.
// The result is at least 1, even for 0.
TEST(WaylandDpi, DesignSizeInLogicalPixels) {
  EXPECT_EQ(Wayland::LogicalFromTwips(4500), 300);
  EXPECT_EQ(Wayland::LogicalFromTwips(1440), 96);
  EXPECT_EQ(Wayland::LogicalFromTwips(1), 1);  // 0.0667 still needs a pixel
  EXPECT_EQ(Wayland::LogicalFromTwips(0), 1);
}

// The scale is in 120ths, so 120 is 100 % and 300 at 150 gives 300 * 150 / 120 = 375.
TEST(WaylandDpi, BufferAtTheScale) {
  struct Case {
    int logical;
    int scale120;
    int buffer;
  } cases[] = {
      {300, 120, 300}, {300, 240, 600},
      {300, 360, 900}, {300, 180, 450},  // 150 %: as at 144 dpi under X11
      {300, 150, 375},                   // 125 %
      {301, 180, 452},  // 451.5: halves away from zero, as the fractional-scale protocol says
      {1, 60, 1},       // never below a pixel
  };
  for (const Case& c : cases)
    EXPECT_EQ(Wayland::BufferFromLogical(c.logical, c.scale120), c.buffer)
        << c.logical << " at " << c.scale120 << "/120";
}

// Unlike the buffer size, a position is neither rounded nor clamped: -110.5 * 180 / 120 = -165.75.
// These values are exact in a float, so EXPECT_EQ can compare them.
TEST(WaylandDpi, PointerInClientPixels) {
  EXPECT_EQ(Wayland::ClientFromSurface(150.0, 120), 150.0f);
  EXPECT_EQ(Wayland::ClientFromSurface(150.0, 240), 300.0f);
  EXPECT_EQ(Wayland::ClientFromSurface(-110.5, 180), -165.75f);  // past the edge, in a drag
}

}  // namespace
