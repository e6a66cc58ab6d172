// SPDX-License-Identifier: MIT
// The one pixel format request: 40 bytes in Windows' layout, seven fields set, every other byte 0.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "glsetup/GLinicializace.h"

namespace {

TEST(PixelFormatRequest, IsFortyBytesWithExactlyTheSevenFieldsSet) {
  const GLdeklarace::PIXELFORMATDESCRIPTOR pfd = GLinicializace::PixelFormatRequest();
  // Its size is Windows' (a static_assert of GdiWglStandIn.h); every byte of it is compared here.
  std::array<unsigned char, sizeof pfd> bytes{};
  std::memcpy(bytes.data(), &pfd, sizeof pfd);

  // Offsets of Windows' PIXELFORMATDESCRIPTOR, little-endian.
  std::array<unsigned char, 40> expected{};
  expected[0] = 40;    // nSize
  expected[2] = 1;     // nVersion
  expected[4] = 0x25;  // dwFlags: draw to window | support OpenGL | double buffer
  expected[8] = 0;     // iPixelType: RGBA
  expected[9] = 16;    // cColorBits
  expected[23] = 16;   // cDepthBits
  expected[26] = 0;    // iLayerType: main plane
  // Every other byte 0: the colour bits and shifts, the accumulation fields, cStencilBits,
  // cAuxBuffers, bReserved and the three masks.

  for (size_t i = 0; i < bytes.size(); ++i)
    EXPECT_EQ(int{bytes[i]}, int{expected[i]}) << "byte " << i;
}

}  // namespace
