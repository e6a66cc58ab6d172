// SPDX-License-Identifier: MIT
// The rules every backend shares: the design size in pixels at a display's resolution.
#include <gtest/gtest.h>

#include "platform/common/Twips.h"

namespace {

struct TwipsCase {
  int twips;
  double dpi;
  int pixels;
};

TEST(Twips, PixelsRoundToNearestAndNeverToNothing) {
  const TwipsCase cases[] = {
      {4500, 96.0, 300},  {4500, 144.0, 450}, {4500, 120.0, 375},
      {4500, 72.0, 225},  {4500, 97.0, 303},                 // 303.125
      {4500, 101.0, 316},                                    // 315.625
      {4500, 96.16, 301},                                    // 300.5: halves go up
      {4500, 192.0, 600}, {1440, 96.0, 96},   {1, 96.0, 1},  // 0.0667 still needs a pixel
      {0, 96.0, 1},
  };
  for (const TwipsCase& c : cases) {
    EXPECT_EQ(Platform::PixelsFromTwips(c.twips, c.dpi), c.pixels)
        << c.twips << " twips at " << c.dpi << " dpi";
  }
}

}  // namespace
