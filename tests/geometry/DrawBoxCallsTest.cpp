// SPDX-License-Identifier: MIT
// What DrawBox sends to the GL: one GL_QUADS batch, six faces in a fixed order, a normal and four
// corners each, every coordinate the single nearest to 0 or to the size along its axis.
#include <gtest/gtest.h>

#include <cfloat>
#include <ostream>
#include <vector>

#include "geometry/GLgeometrickeobjekty.h"
#include "geometry/GlCallRecorder.h"
#include "platform/GL.h"

// Found by GoogleTest's printer next to GlCall itself.
std::ostream& operator<<(std::ostream& out, const GlCall& c) {
  return out << c.name << "(" << c.mode << "; " << c.x << ", " << c.y << ", " << c.z << ")";
}

namespace {

// Each face: its normal, then its corners as 0/1 flags per axis (1 = the size along that axis).
struct Face {
  float nx, ny, nz;
  int corners[4][3];
};
constexpr Face kFaces[6] = {
    {0, 0, -1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},  // z = 0
    {0, 0, 1, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},   // z = sz
    {0, 1, 0, {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}},   // y = sy
    {0, -1, 0, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},  // y = 0
    {1, 0, 0, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},   // x = sx
    {-1, 0, 0, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}},  // x = 0
};

std::vector<GlCall> ExpectedCalls(float sx, float sy, float sz) {
  std::vector<GlCall> calls{{"glBegin", GL_QUADS, 0, 0, 0}};
  for (const Face& f : kFaces) {
    calls.push_back({"glNormal3f", 0, f.nx, f.ny, f.nz});
    for (const auto& c : f.corners)
      calls.push_back({"glVertex3f", 0, c[0] ? sx : 0.0f, c[1] ? sy : 0.0f, c[2] ? sz : 0.0f});
  }
  calls.push_back({"glEnd", 0, 0, 0, 0});
  return calls;
}

std::vector<GlCall> Record(void (*draw)()) {
  RecordedGlCalls().clear();
  draw();
  return RecordedGlCalls();
}

struct BoxCase {
  const char* label;
  double sx, sy, sz;
  float gx, gy, gz;  // what the GL must receive
};

class DrawBoxCalls : public ::testing::TestWithParam<BoxCase> {};

TEST_P(DrawBoxCalls, IssueTheSixFacesInOrder) {
  const BoxCase& c = GetParam();
  RecordedGlCalls().clear();
  GLgeometrickeobjekty::DrawBox(c.sx, c.sy, c.sz);
  const std::vector<GlCall> actual = RecordedGlCalls();
  const std::vector<GlCall> expected = ExpectedCalls(c.gx, c.gy, c.gz);
  ASSERT_EQ(actual.size(), 32u);  // glBegin, 6 normals, 24 vertices, glEnd
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(actual[i], expected[i]) << c.label << ", call " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DrawBoxCalls,
    ::testing::Values(
        BoxCase{"unit", 1.0, 1.0, 1.0, 1.0f, 1.0f, 1.0f},
        BoxCase{"uneven", 2.0, 3.0, 0.5, 2.0f, 3.0f, 0.5f},
        // Faces 1 and 2 coincide and 3 to 6 have no area, but all six are still issued.
        BoxCase{"flat", 1.0, 1.0, 0.0, 1.0f, 1.0f, 0.0f},
        // On the negative side of x; the normals keep their directions.
        BoxCase{"negative", -1.0, 2.0, 1.0, -1.0f, 2.0f, 1.0f},
        // Narrowed to the nearest single only at the GL.
        BoxCase{"rounded", 0.1, 1.0 / 3.0, 0.7, 0.1f, 1.0f / 3.0f, 0.7f},
        // Beyond the single range: the largest finite single of the same sign.
        BoxCase{"huge", 1e300, -1e300, 1.0, FLT_MAX, -FLT_MAX, 1.0f}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.label); });

TEST(DrawCubeCalls, AreThoseOfABoxWithThreeEqualSides) {
  const auto cube = Record([] { GLgeometrickeobjekty::DrawCube(1.5); });
  const auto box = Record([] { GLgeometrickeobjekty::DrawBox(1.5, 1.5, 1.5); });
  EXPECT_EQ(cube, box);
  EXPECT_EQ(cube, ExpectedCalls(1.5f, 1.5f, 1.5f));
}

}  // namespace
