// SPDX-License-Identifier: MIT
// The one pixel format request: 40 bytes in Windows' layout, seven fields set, every other byte 0.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "glsetup/GLinicializace.h"

namespace {

TEST(PixelFormatRequest, IsFortyBytesWithExactlyTheSevenFieldsSet) {
  const GLdeklarace::PIXELFORMATDESCRIPTOR pfd = GLinicializace::PixelFormatRequest();
  ASSERT_EQ(sizeof pfd, 40u);
  std::array<unsigned char, 40> bytes{};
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

  for (size_t i = 0; i < bytes.size(); ++i)
    EXPECT_EQ(int{bytes[i]}, int{expected[i]}) << "byte " << i;
}

TEST(PixelFormatRequest, FieldsReadBackByName) {
  const GLdeklarace::PIXELFORMATDESCRIPTOR pfd = GLinicializace::PixelFormatRequest();
  EXPECT_EQ(pfd.nSize, 40);
  EXPECT_EQ(pfd.nVersion, 1);
  EXPECT_EQ(pfd.dwFlags, static_cast<decltype(pfd.dwFlags)>(PFD_DRAW_TO_WINDOW |
                                                            PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER));
  EXPECT_EQ(pfd.iPixelType, PFD_TYPE_RGBA);
  EXPECT_EQ(pfd.cColorBits, 16);
  EXPECT_EQ(pfd.cDepthBits, 16);
  EXPECT_EQ(pfd.cStencilBits, 0);
  EXPECT_EQ(pfd.iLayerType, PFD_MAIN_PLANE);
}

}  // namespace
