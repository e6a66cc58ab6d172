// SPDX-License-Identifier: MIT
// The GL 1.1 layer's rules, on a device that records what the layer asks of it: the matrix stacks,
// the light's position in eye coordinates, the normals' matrix, and display lists recorded and
// replayed as OpenGL 1.1 records and replays them.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "RecordingDevice.h"
#include "gl11/GL11.h"
#include "gl11/Gl11Context.h"

namespace {

using Recording::TheDevice;
using Matrix = std::array<float, 16>;

constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Matrix Translation(float x, float y, float z) {
  Matrix m = kIdentity;
  m[12] = x, m[13] = y, m[14] = z;
  return m;
}

class Gl11Rules : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Gl11::BeginContext()); }

  // One quad in immediate mode: the draw that shows the state it was drawn with.
  static const Recording::Draw& DrawQuad() {
    glBegin(GL_QUADS);
    glVertex3f(0, 0, 0);
    glVertex3f(1, 0, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(0, 1, 0);
    glEnd();
    return TheDevice().draws.back();
  }
  static Matrix ModelView(const Recording::Draw& d) {
    Matrix m;
    std::copy(d.state.modelView, d.state.modelView + 16, m.begin());
    return m;
  }
  static Matrix Projection(const Recording::Draw& d) {
    Matrix m;
    std::copy(d.state.projection, d.state.projection + 16, m.begin());
    return m;
  }
};

void ExpectNear(const float* actual, const std::vector<float>& expected, const std::string& what) {
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-6f) << what << ", element " << i;
}

TEST_F(Gl11Rules, TheMatrixStacksPushCopiesPopRestoresAndTheirLimitsRefuse) {
  struct Case {
    const char* name;
    std::function<void()> calls;
    Matrix modelView, projection;
  };
  const Case cases[] = {
      {"push copies the top, pop gives the matrix below back",
       [] {
         glTranslatef(1, 0, 0);
         glPushMatrix();
         glTranslatef(0, 2, 0);
         glPopMatrix();
       },
       Translation(1, 0, 0), kIdentity},
      {"a push keeps the top: later calls multiply it",
       [] {
         glTranslatef(1, 0, 0);
         glPushMatrix();
         glTranslatef(0, 2, 0);
       },
       Translation(1, 2, 0), kIdentity},
      {"the last matrix is never popped",
       [] {
         glTranslatef(3, 0, 0);
         glPopMatrix();
         glPopMatrix();
       },
       Translation(3, 0, 0), kIdentity},
      {"a full stack of 32 refuses the 32nd push",
       [] {
         for (int i = 0; i < 40; ++i) {
           glPushMatrix();
           glTranslatef(1, 0, 0);
         }
         // 31 pushes were taken, each translating the copy by 1; the refused ones translated
         // the top further. 31 pops come back to the bottom, which no translation reached.
         for (int i = 0; i < 31; ++i) glPopMatrix();
       },
       kIdentity, kIdentity},
      {"the projection stack is a stack of its own",
       [] {
         glTranslatef(1, 0, 0);
         glMatrixMode(GL_PROJECTION);
         glPushMatrix();
         glTranslatef(0, 0, 5);
         glPopMatrix();
         glTranslatef(0, 4, 0);
         glMatrixMode(GL_MODELVIEW);
       },
       Translation(1, 0, 0), Translation(0, 4, 0)},
      {"a degenerate frustum is refused",
       [] {
         glMatrixMode(GL_PROJECTION);
         glFrustum(-1, 1, -1, 1, 0, 10);
         glFrustum(-1, -1, -1, 1, 1, 10);
         glMatrixMode(GL_MODELVIEW);
       },
       kIdentity, kIdentity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Gl11::BeginContext());
    c.calls();
    const Recording::Draw& d = DrawQuad();
    EXPECT_EQ(ModelView(d), c.modelView);
    EXPECT_EQ(Projection(d), c.projection);
  }
}

TEST_F(Gl11Rules, TheLightStaysWhereTheModelViewMatrixOfItsSettingPutIt) {
  // As the viewer sets it: positional, through the camera alone, then the cube turned under it.
  gluLookAt(0, 0, 5, 0, 0, 0, 0, 1, 0);
  const GLfloat positional[4] = {10, 4, 10, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, positional);
  glPushMatrix();
  const GLfloat turned[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  glMultMatrixf(turned);
  glScalef(2, 2, 2);
  ExpectNear(DrawQuad().state.lightPosition, {10, 4, 5, 1}, "positional light, eye coordinates");

  // A direction (w = 0) is turned but not moved by the matrix.
  const GLfloat direction[4] = {1, 0, 0, 0};
  glLoadIdentity();
  glTranslatef(7, 7, 7);
  glMultMatrixf(turned);
  glLightfv(GL_LIGHT0, GL_POSITION, direction);
  ExpectNear(DrawQuad().state.lightPosition, {0, 1, 0, 0}, "directional light");

  // Set inside a display list, the position is fixed by the matrix when the list is called.
  glLoadIdentity();
  glNewList(1, GL_COMPILE);
  glLightfv(GL_LIGHT0, GL_POSITION, positional);
  glEndList();
  glTranslatef(0, 0, -5);
  glCallList(1);
  glLoadIdentity();
  ExpectNear(DrawQuad().state.lightPosition, {10, 4, 5, 1}, "set by a list called later");
}

TEST_F(Gl11Rules, NormalsGoToEyeCoordinatesThroughTheInverseTransposeAndAreRenormalisedOnRequest) {
  struct Case {
    const char* name;
    std::function<void()> transform;
    std::vector<float> normalMatrix;  // column-major 3 x 3
  };
  const Case cases[] = {
      {"identity", [] {}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"a translation leaves normals alone",
       [] { glTranslatef(4, 5, 6); },
       {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"a stretch along x shrinks them along x",
       [] { glScalef(2, 1, 4); },
       {0.5f, 0, 0, 0, 1, 0, 0, 0, 0.25f}},
      {"a rotation turns them as it turns the points",
       [] {
         const GLfloat quarter[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
         glMultMatrixf(quarter);
       },
       {0, 1, 0, -1, 0, 0, 0, 0, 1}},
      {"a shear: not the matrix itself",
       [] {
         const GLfloat shear[16] = {1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
         glMultMatrixf(shear);
       },
       {1, -1, 0, 0, 1, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glLoadIdentity();
    c.transform();
    ExpectNear(DrawQuad().state.normalMatrix, c.normalMatrix, c.name);
  }
  EXPECT_FALSE(DrawQuad().state.normalize);
  glEnable(GL_NORMALIZE);
  EXPECT_TRUE(DrawQuad().state.normalize);
}

// A quad with a normal of its own and no colour, recorded into list 1 in `mode`.
void RecordQuadWithoutColour(GLenum mode) {
  glNewList(1, mode);
  glBegin(GL_QUADS);
  glNormal3f(0, 1, 0);
  glVertex3f(0, 0, 0);
  glVertex3f(1, 0, 0);
  glVertex3f(1, 1, 0);
  glVertex3f(0, 1, 0);
  glEnd();
  glEndList();
}

TEST_F(Gl11Rules, AListRecordedWithCompileExecutesNothingUntilCalled) {
  glColor3f(0, 1, 0);
  glNewList(1, GL_COMPILE);
  glColor3f(1, 0, 0);
  glNormal3f(1, 0, 0);
  glTranslatef(5, 0, 0);
  glEnable(GL_DEPTH_TEST);
  glClear(GL_COLOR_BUFFER_BIT);
  glBegin(GL_QUADS);
  glVertex3f(0, 0, 0);
  glVertex3f(1, 0, 0);
  // Inside the primitive too, a colour and a normal are the list's, not the state's.
  glColor3f(0, 0, 1);
  glNormal3f(0, -1, 0);
  glVertex3f(1, 1, 0);
  glVertex3f(0, 1, 0);
  glEnd();
  glEndList();
  EXPECT_TRUE(TheDevice().draws.empty()) << "GL_COMPILE drew";
  EXPECT_EQ(TheDevice().clears, 0);
  EXPECT_FALSE(TheDevice().capabilities[GL_DEPTH_TEST]);
  // The state is as before the list: green, the normal +z, no translation.
  const Recording::Draw before = DrawQuad();
  EXPECT_EQ(Recording::ColourOf(before, 0), (std::vector<float>{0, 1, 0, 1}));
  EXPECT_EQ(Recording::NormalOf(before, 0), (std::vector<float>{0, 0, 1}));
  EXPECT_EQ(ModelView(before), kIdentity);

  glCallList(1);
  ASSERT_EQ(TheDevice().draws.size(), 2u);
  const Recording::Draw& called = TheDevice().draws.back();
  EXPECT_TRUE(called.fromBuffer);
  // The list's colours and normals were recorded: its vertices take them. The quad's triangles
  // are its corners 0, 1, 3 and 1, 2, 3; corners 2 and 3 came after the second colour.
  const std::vector<float> red{1, 0, 0, 1}, blue{0, 0, 1, 1}, x{1, 0, 0}, down{0, -1, 0};
  const bool second[6] = {false, false, true, false, true, true};
  ASSERT_EQ(called.vertices.size(), 6u);
  for (std::size_t i = 0; i < called.vertices.size(); ++i) {
    EXPECT_EQ(Recording::ColourOf(called, i), second[i] ? blue : red) << i;
    EXPECT_EQ(Recording::NormalOf(called, i), second[i] ? down : x) << i;
  }
  EXPECT_EQ(ModelView(called), Translation(5, 0, 0));
  EXPECT_EQ(TheDevice().clears, 1);
  EXPECT_TRUE(TheDevice().capabilities[GL_DEPTH_TEST]);
  // And the call left the last of them current.
  const Recording::Draw after = DrawQuad();
  EXPECT_EQ(Recording::ColourOf(after, 0), blue);
  EXPECT_EQ(Recording::NormalOf(after, 0), down);
}

TEST_F(Gl11Rules, AListsVerticesTakeTheColourCurrentWhenItIsCalledWhereTheListSetsNone) {
  for (GLenum mode : {GL_COMPILE, GL_COMPILE_AND_EXECUTE}) {
    SCOPED_TRACE(mode == GL_COMPILE ? "GL_COMPILE" : "GL_COMPILE_AND_EXECUTE");
    ASSERT_TRUE(Gl11::BeginContext());
    glColor3f(0, 0, 1);
    RecordQuadWithoutColour(mode);
    EXPECT_EQ(TheDevice().draws.size(), mode == GL_COMPILE ? 0u : 1u);
    if (mode == GL_COMPILE_AND_EXECUTE) {
      EXPECT_EQ(Recording::ColourOf(TheDevice().draws.back(), 0), (std::vector<float>{0, 0, 1, 1}));
    }
    for (const std::vector<float>& colour :
         {std::vector<float>{1, 0, 0, 1}, std::vector<float>{0, 1, 0, 1}}) {
      glColor3f(colour[0], colour[1], colour[2]);
      glCallList(1);
      const Recording::Draw& d = TheDevice().draws.back();
      ASSERT_EQ(d.vertices.size(), 6u);
      for (std::size_t i = 0; i < d.vertices.size(); ++i) {
        EXPECT_EQ(Recording::ColourOf(d, i), colour) << i;
        EXPECT_EQ(Recording::NormalOf(d, i), (std::vector<float>{0, 1, 0})) << i;
      }
    }
    // The normal the list set inside its primitive is current after the call.
    EXPECT_EQ(Recording::NormalOf(DrawQuad(), 0), (std::vector<float>{0, 1, 0}));
  }
}

TEST_F(Gl11Rules, AfterANestedListTheVerticesTakeWhatIsCurrentThen) {
  glNewList(2, GL_COMPILE);
  glColor3f(1, 1, 0);
  glEndList();
  glNewList(1, GL_COMPILE);
  glColor3f(1, 0, 0);
  glCallList(2);
  glBegin(GL_QUADS);
  for (int i = 0; i < 4; ++i) glVertex3f(static_cast<float>(i), 0, 0);
  glEnd();
  glEndList();
  glCallList(1);
  EXPECT_EQ(Recording::ColourOf(TheDevice().draws.back(), 0), (std::vector<float>{1, 1, 0, 1}));
  // List 2 called by list 1 is the one of the moment: defined again, list 1 draws the new colour.
  glNewList(2, GL_COMPILE);
  glColor3f(0, 1, 1);
  glEndList();
  glCallList(1);
  EXPECT_EQ(Recording::ColourOf(TheDevice().draws.back(), 0), (std::vector<float>{0, 1, 1, 1}));
}

TEST_F(Gl11Rules, AListThatCallsItselfStopsAtTheNestingLimit) {
  glNewList(1, GL_COMPILE);
  glBegin(GL_QUADS);
  for (int i = 0; i < 4; ++i) glVertex3f(static_cast<float>(i), 0, 0);
  glEnd();
  glCallList(1);
  glEndList();
  glCallList(1);
  EXPECT_EQ(TheDevice().draws.size(), 64u);
}

TEST_F(Gl11Rules, AListDefinedAgainFreesTheBuffersOfItsOldDefinition) {
  for (int i = 0; i < 1000; ++i)
    RecordQuadWithoutColour(i % 2 == 0 ? GL_COMPILE : GL_COMPILE_AND_EXECUTE);
  EXPECT_EQ(TheDevice().buffers.size(), 1u) << "buffers held after 1000 definitions of one list";
  // The one left is the list's, and it draws.
  glCallList(1);
  EXPECT_TRUE(TheDevice().draws.back().fromBuffer);
}

TEST_F(Gl11Rules, CallsBetweenBeginAndEndOtherThanColourNormalAndVertexAreRefused) {
  glBegin(GL_QUADS);
  glTranslatef(9, 0, 0);
  glEnable(GL_LIGHTING);
  glVertex3f(0, 0, 0);
  glVertex3f(1, 0, 0);
  glVertex3f(1, 1, 0);
  glVertex3f(0, 1, 0);
  glEnd();
  const Recording::Draw& d = TheDevice().draws.back();
  EXPECT_EQ(ModelView(d), kIdentity);
  EXPECT_FALSE(d.state.lighting);
}

TEST_F(Gl11Rules, ANewContextStartsWithANewContextsStateAndNoLists) {
  RecordQuadWithoutColour(GL_COMPILE);
  glTranslatef(1, 0, 0);
  glEnable(GL_LIGHTING);
  glColor3f(1, 0, 0);
  ASSERT_TRUE(Gl11::BeginContext());
  EXPECT_EQ(TheDevice().created, 1);
  glCallList(1);
  EXPECT_TRUE(TheDevice().draws.empty()) << "a list of the old context was called";
  const Recording::Draw& d = DrawQuad();
  EXPECT_EQ(ModelView(d), kIdentity);
  EXPECT_FALSE(d.state.lighting);
  EXPECT_EQ(Recording::ColourOf(d, 0), (std::vector<float>{1, 1, 1, 1}));
}

}  // namespace
