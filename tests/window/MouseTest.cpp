// SPDX-License-Identifier: MIT
// Mouse interaction on the real window: which presses start which drag, what a drag step does to
// the rotation and the scale, how the spin goes on, and the inputs that must not break the state.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>

#include "platform/GL.h"
#include "platform/input/Input.h"
#include "support/X11WindowControl.h"
#include "trackball/Module1.h"
#include "window/LoadedWindow.h"

namespace {

using Module1::Vec4;

constexpr int16_t kLeft = 1, kRight = 2, kMiddle = 4;
constexpr int16_t kShift = 1, kCtrl = 2, kAlt = 4;
// The scale's bounds as the README and the manual page promise them.
constexpr float kDocumentedMinScale = 0.01f, kDocumentedMaxScale = 100.0f;

// What the trackball gives for a step between two points of the normalised plane, with the z
// part flipped as the window does for its screen axes.
Vec4 ExpectedIncrement(float p1x, float p1y, float p2x, float p2y) {
  Vec4 q{};
  Module1::TrackballRotation(q, p1x, p1y, p2x, p2y);
  q[2] = -q[2];
  return q;
}

bool AllFinite(const Vec4& v) {
  for (float x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

using Matrix3 = std::array<std::array<double, 3>, 3>;

// The rotation part of the model transform for a rotation: row i, column j.
Matrix3 RotationOf(const Vec4& q) {
  Module1::Mat4 m{};
  Module1::QuatToMatrix(m, q);
  Matrix3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = m[j * 4 + i];  // column-major, as the GL takes it
  return r;
}

// The turn that takes the orientation `before` to `after`, in eye (screen) coordinates:
// after x before^T.
Matrix3 TurnBetween(const Vec4& before, const Vec4& after) {
  const Matrix3 a = RotationOf(after), b = RotationOf(before);
  Matrix3 t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) t[i][j] += a[i][k] * b[j][k];
  return t;
}

// The fields a gesture can change, for comparing before and after.
struct Snapshot {
  bool rotating, scaling, spinning, modelDirty;
  int16_t dragX, dragY;
  float scale;
  Vec4 current, last;
  explicit Snapshot(const WindowState& s)
      : rotating(s.Rotating),
        scaling(s.Scaling),
        spinning(s.Spinning),
        modelDirty(s.ModelDirty),
        dragX(s.DragX),
        dragY(s.DragY),
        scale(s.ScaleFactor),
        current(s.CurrentRotation),
        last(s.LastRotation) {}
  bool operator==(const Snapshot& o) const {
    return rotating == o.rotating && scaling == o.scaling && spinning == o.spinning &&
           modelDirty == o.modelDirty && dragX == o.dragX && dragY == o.dragY && scale == o.scale &&
           current == o.current && last == o.last;
  }
};

class Mouse : public LoadedWindow {
 protected:
  // A left drag from the centre one step to the right: the cube spins from then on.
  void StartSpin() {
    form.Form_MouseDown(kLeft, 0, 150, 150);
    form.Form_MouseMove(kLeft, 0, 160, 150);
    ASSERT_TRUE(state.Spinning);
  }
};

TEST_F(Mouse, RightwardStepThroughTheCentreTurnsTheFrontToTheRight) {
  form.Form_MouseDown(kLeft, 0, 150, 150);
  EXPECT_FALSE(state.Spinning);
  form.Form_MouseMove(kLeft, 0, 160, 150);
  // p1 = (0, 0) and p2 = (-1/15, 0) on the trackball plane.
  EXPECT_EQ(state.LastRotation, ExpectedIncrement(0.0f, 0.0f, float(-1.0 / 15.0), 0.0f));
  EXPECT_EQ(state.LastRotation[0], 0.0f);
  EXPECT_EQ(state.LastRotation[2], 0.0f);
  EXPECT_GT(state.LastRotation[1], 0.0f);
  EXPECT_LT(state.LastRotation[3], 1.0f);
  EXPECT_GT(state.LastRotation[3], 0.99f);
  EXPECT_TRUE(state.Spinning);
  EXPECT_EQ(state.DragX, 160);
  // The step itself neither draws nor marks the model for a rebuild: the spin step does.
  EXPECT_FALSE(state.ModelDirty);

  Iterate(10);
  Module1::Mat4 m{};
  Module1::QuatToMatrix(m, state.CurrentRotation);
  EXPECT_GT(m[8], 0.0f) << "the front (+z) must have turned towards +x";
  EXPECT_NEAR(m[9], 0.0f, 1e-6f);
}

TEST_F(Mouse, UpwardStepAlongTheRightEdgeTurnsAnticlockwise) {
  form.Form_MouseDown(kLeft, 0, 280, 150);
  form.Form_MouseMove(kLeft, 0, 280, 140);
  const float edge = float(-13.0 / 15.0);
  EXPECT_EQ(state.LastRotation, ExpectedIncrement(edge, 0.0f, edge, float(-1.0 / 15.0)));
  const Vec4& q = state.LastRotation;
  EXPECT_GT(q[2], 0.0f) << "about +z, towards the viewer";
  EXPECT_GT(std::fabs(q[2]), std::fabs(q[0]));
  EXPECT_GT(std::fabs(q[2]), std::fabs(q[1]));

  Iterate(10);
  Module1::Mat4 m{};
  Module1::QuatToMatrix(m, state.CurrentRotation);
  EXPECT_GT(m[1], 0.0f) << "the right side (+x) must have moved up (+y)";
}

// Once the cube has been turned, a drag must still turn it about the screen's axes, not about
// its own: the same drag gives the same turn on the screen whatever the cube's orientation.
TEST_F(Mouse, ADragAfterAnEarlierTurnTurnsAboutTheScreensAxes) {
  const struct {
    const char* name;
    float fromX, fromY, toX, toY;
  } cases[] = {
      {"rightward through the centre", 150, 150, 160, 150},
      {"downward through the centre", 150, 150, 150, 160},
      {"upward along the right edge", 280, 150, 280, 140},
  };
  const auto dragFrom = [&](const Vec4& orientation, const auto& c) {
    state.CurrentRotation = orientation;
    form.Form_MouseDown(kLeft, 0, c.fromX, c.fromY);
    form.Form_MouseMove(kLeft, 0, c.toX, c.toY);
    Iterate(10);
    form.Form_MouseUp(kLeft, 0, c.toX, c.toY);
    return TurnBetween(orientation, state.CurrentRotation);
  };
  // An earlier drag along an oblique line leaves none of the cube's axes on a screen axis.
  form.Form_MouseDown(kLeft, 0, 150, 150);
  form.Form_MouseMove(kLeft, 0, 190, 190);
  Iterate(8);
  form.Form_MouseUp(kLeft, 0, 190, 190);
  const Vec4 turned = state.CurrentRotation;
  for (int axis = 0; axis < 3; ++axis) ASSERT_LT(std::fabs(RotationOf(turned)[axis][axis]), 0.99);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Matrix3 fromStart = dragFrom(Vec4{0.0f, 0.0f, 0.0f, 1.0f}, c);
    ASSERT_LT(fromStart[0][0] + fromStart[1][1] + fromStart[2][2], 2.99) << "no turn at all";
    const Matrix3 fromTurned = dragFrom(turned, c);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(fromTurned[i][j], fromStart[i][j], 1e-5) << "row " << i << ", column " << j;
  }
}

TEST_F(Mouse, TheSpinAppliesTheLastIncrementOncePerIterationUntilTheNextLeftPress) {
  StartSpin();
  const Vec4 increment = state.LastRotation;
  Vec4 expected = state.CurrentRotation;
  for (int i = 0; i < 5; ++i) {
    Module1::ComposeQuats(expected, increment, expected);
    form.MainLoopIteration();
    ASSERT_EQ(state.CurrentRotation, expected) << "iteration " << i;
  }
  // Releasing ends the drag, not the spin.
  form.Form_MouseUp(kLeft, 0, 160, 150);
  EXPECT_FALSE(state.Rotating);
  EXPECT_TRUE(state.Spinning);
  Module1::ComposeQuats(expected, increment, expected);
  form.MainLoopIteration();
  EXPECT_EQ(state.CurrentRotation, expected);

  // The next left press stops it where it is.
  form.Form_MouseDown(kLeft, 0, 50, 50);
  form.Form_MouseUp(kLeft, 0, 50, 50);
  const Vec4 stopped = state.CurrentRotation;
  Iterate(5);
  EXPECT_FALSE(state.Spinning);
  EXPECT_EQ(state.CurrentRotation, stopped);
}

TEST_F(Mouse, RightAndMiddleButtonsChangeNothingDuringASpin) {
  StartSpin();
  for (int16_t button : {kRight, kMiddle}) {
    for (int16_t shift : {int16_t{0}, kShift, int16_t(kShift | kCtrl)}) {
      const Snapshot before(state);
      form.Form_MouseDown(button, shift, 10, 20);
      form.Form_MouseUp(button, shift, 30, 40);
      EXPECT_TRUE(Snapshot(state) == before) << "button " << button << ", shift " << shift;
    }
  }
  EXPECT_TRUE(state.Spinning);
}

TEST_F(Mouse, OnlyShiftAloneMakesAScalingDrag) {
  const struct {
    int16_t shift;
    bool scaling;
  } cases[] = {{0, false},
               {kShift, true},
               {kCtrl, false},
               {kAlt, false},
               {kShift | kCtrl, false},
               {kShift | kAlt, false},
               {kShift | kCtrl | kAlt, false}};
  for (const auto& c : cases) {
    form.Form_MouseDown(kLeft, c.shift, 100, 100);
    EXPECT_TRUE(state.Rotating) << "shift " << c.shift;
    EXPECT_EQ(state.Scaling, c.scaling) << "shift " << c.shift;
    form.Form_MouseUp(kLeft, c.shift, 100, 100);
    EXPECT_FALSE(state.Rotating);
    EXPECT_FALSE(state.Scaling);
  }
}

TEST_F(Mouse, AStepThatEndsOnTheDragPointGivesNoTurnButStillSpins) {
  state.LastRotation = {9, 9, 9, 9};
  form.Form_MouseDown(kLeft, 0, 100, 120);
  form.Form_MouseMove(kLeft, 0, 100, 120);
  // The identity, with its zero z part negated.
  EXPECT_EQ(state.LastRotation, (Vec4{0.0f, 0.0f, -0.0f, 1.0f}));
  EXPECT_TRUE(state.Spinning);
  const Vec4 before = state.CurrentRotation;
  Iterate(5);
  EXPECT_EQ(state.CurrentRotation, before);
}

TEST_F(Mouse, MovesWithoutADragOnlyRefreshTheViewSize) {
  state.ViewWidth = 7;
  state.ViewHeight = 9;
  Snapshot before(state);
  form.Form_MouseMove(0, 0, 10, 10);
  form.Form_MouseMove(kLeft, kShift, 200, 250);
  EXPECT_EQ(state.ViewWidth, 300);
  EXPECT_EQ(state.ViewHeight, 300);
  EXPECT_TRUE(Snapshot(state) == before);
}

TEST_F(Mouse, ScalingStepsFollowTheVerticalMoveAndRepaintAtOnce) {
  form.Form_MouseDown(kLeft, kShift, 100, 200);
  form.Form_MouseMove(kLeft, kShift, 100, 50);  // up by half the client height
  EXPECT_EQ(state.ScaleFactor, 1.5f);
  EXPECT_FALSE(state.ModelDirty) << "a scaling step paints at once";
  float modelView[16] = {};
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  EXPECT_EQ(modelView[0], 1.5f) << "the frame on screen has the new scale";  // exact: 1.5 x 1

  form.Form_MouseMove(kLeft, kShift, 100, 200);  // down by half
  EXPECT_EQ(state.ScaleFactor, 0.75f);
  EXPECT_EQ(state.DragY, 200);
  EXPECT_FALSE(state.Spinning) << "scaling never spins";
  Iterate(3);
  EXPECT_FALSE(state.Spinning);
  EXPECT_EQ(state.CurrentRotation, (Vec4{0, 0, 0, 1}));
}

TEST_F(Mouse, ScaleStaysPositiveAndFiniteAndRecoversFromItsBounds) {
  form.Form_MouseDown(kLeft, kShift, 100, 0);
  // Down by exactly the client height would make it 0, further down negative.
  form.Form_MouseMove(kLeft, kShift, 100, 300);
  EXPECT_EQ(state.ScaleFactor, kDocumentedMinScale);
  form.Form_MouseMove(kLeft, kShift, 100, 1000);
  EXPECT_EQ(state.ScaleFactor, kDocumentedMinScale);
  // Back up: it grows again from the bound.
  form.Form_MouseMove(kLeft, kShift, 100, 850);
  EXPECT_EQ(state.ScaleFactor, float(double(kDocumentedMinScale) * 1.5));

  // Many enlarging steps stop at the upper bound; a step down brings it back below.
  float y = 850;
  for (int i = 0; i < 40; ++i) {
    y -= 150;  // up by half the client height: x 1.5 each
    form.Form_MouseMove(kLeft, kShift, 100, y);
    ASSERT_TRUE(std::isfinite(state.ScaleFactor));
    ASSERT_LE(state.ScaleFactor, kDocumentedMaxScale);
  }
  EXPECT_EQ(state.ScaleFactor, kDocumentedMaxScale);
  form.Form_MouseMove(kLeft, kShift, 100, y + 150);
  EXPECT_EQ(state.ScaleFactor, kDocumentedMaxScale * 0.5f);

  // Steps whose product would not even fit a single stop at the bounds too.
  state.DragY = 0;
  form.Form_MouseMove(kLeft, kShift, 100, -FLT_MAX);
  EXPECT_EQ(state.ScaleFactor, kDocumentedMaxScale);
  state.DragY = 0;
  form.Form_MouseMove(kLeft, kShift, 100, FLT_MAX);
  EXPECT_EQ(state.ScaleFactor, kDocumentedMinScale);
  // A pointer position that is no number at all leaves the scale within its bounds, never NaN.
  state.ScaleFactor = 1.0f;
  form.Form_MouseMove(kLeft, kShift, 100, std::nanf(""));
  EXPECT_TRUE(state.ScaleFactor >= kDocumentedMinScale && state.ScaleFactor <= kDocumentedMaxScale)
      << state.ScaleFactor;
}

// The scale is clamped at its bounds and nowhere else: values just inside them are kept.
TEST_F(Mouse, TheScaleStopsAtTheDocumentedBoundsAndNotBefore) {
  const struct {
    const char* name;
    float start;  // the scale before the step
    float toY;    // the step, from y = 150 of the 300-pixel client
    float scale;  // after it
  } cases[] = {
      {"down to twice the lower bound", 1.0f, 297.0f, float(1.0 * (-147.0 / 300.0 + 1.0))},
      {"down from just above the lower bound", 0.0101f, 151.0f,
       float(double(0.0101f) * (-1.0 / 300.0 + 1.0))},
      {"down past the lower bound", 0.0101f, 160.0f, kDocumentedMinScale},
      {"up from just below the upper bound", 99.0f, 149.0f, float(99.0 * (1.0 / 300.0 + 1.0))},
      {"resting just below the upper bound", 99.95f, 150.0f, 99.95f},
      {"resting just above the lower bound", 0.01001f, 150.0f, 0.01001f},
      {"up past the upper bound", 99.0f, 140.0f, kDocumentedMaxScale},
  };
  for (const auto& c : cases) {
    form.Form_MouseDown(kLeft, kShift, 100, 150);
    state.ScaleFactor = c.start;
    form.Form_MouseMove(kLeft, kShift, 100, c.toY);
    EXPECT_EQ(state.ScaleFactor, c.scale) << c.name;
    form.Form_MouseUp(kLeft, kShift, 100, c.toY);
  }
}

// A client wider than it is high: scaling follows the height, and each trackball coordinate is
// normalised by its own side.
class NonSquareClient : public Mouse {
 protected:
  void SetUp() override {
    Mouse::SetUp();
    X11WindowControl control;
    ASSERT_TRUE(control.found());
    control.Resize(400, 200);
    ASSERT_TRUE(IterateUntil([&] { return state.ViewWidth == 400 && state.ViewHeight == 200; }));
  }
};

TEST_F(NonSquareClient, ScalingStepsAreFractionsOfTheClientHeight) {
  form.Form_MouseDown(kLeft, kShift, 200, 150);
  form.Form_MouseMove(kLeft, kShift, 200, 50);  // up by half the height, a quarter of the width
  EXPECT_EQ(state.ScaleFactor, 1.5f);
  form.Form_MouseMove(kLeft, kShift, 200, 150);  // down by half the height
  EXPECT_EQ(state.ScaleFactor, 0.75f);
}

TEST_F(NonSquareClient, TrackballPointsAreNormalisedByWidthAndHeight) {
  const struct {
    float fromX, fromY, toX, toY;
    float p1x, p1y, p2x, p2y;
  } cases[] = {
      {200, 100, 200, 120, 0.0f, 0.0f, 0.0f, 0.2f},
      {200, 100, 240, 100, 0.0f, 0.0f, -0.2f, 0.0f},
      {300, 50, 340, 80, -0.5f, -0.5f, -0.7f, float(-40.0 / 200.0)},
  };
  for (const auto& c : cases) {
    form.Form_MouseDown(kLeft, 0, c.fromX, c.fromY);
    form.Form_MouseMove(kLeft, 0, c.toX, c.toY);
    EXPECT_EQ(state.LastRotation, ExpectedIncrement(c.p1x, c.p1y, c.p2x, c.p2y))
        << "from " << c.fromX << ", " << c.fromY << " to " << c.toX << ", " << c.toY;
  }
}

TEST_F(Mouse, AMoveWithNoClientAreaOnlyRefreshesTheViewSize) {
  StartSpin();
  X11WindowControl control;
  ASSERT_TRUE(control.found());
  control.Unmap();
  ASSERT_TRUE(IterateUntil([&] { return state.ViewWidth == 1; }));
  form.Form_MouseDown(kLeft, 0, 20, 20);
  for (int16_t shift : {int16_t{0}, kShift}) {
    state.Scaling = shift == kShift;
    const Snapshot before(state);
    form.Form_MouseMove(kLeft, shift, 40, 60);
    EXPECT_EQ(state.ViewWidth, 0);
    EXPECT_EQ(state.ViewHeight, 0);
    EXPECT_TRUE(Snapshot(state) == before) << "shift " << shift;
    EXPECT_TRUE(AllFinite(state.LastRotation));
    EXPECT_TRUE(std::isfinite(state.ScaleFactor));
  }
}

TEST_F(Mouse, DragPointsRoundHalvesToEvenAndKeepCoordinatesThatDoNotFit) {
  const struct {
    float x, y;
    int16_t dragX, dragY;  // starting from (7, 8)
  } cases[] = {
      {100.5f, 101.5f, 100, 102}, {-0.5f, 2.5f, 0, 2},        {32767.4f, -32768.4f, 32767, -32768},
      {32767.5f, 5.0f, 7, 5},     {40000.0f, 100.0f, 7, 100}, {1e6f, -1e6f, 7, 8},
  };
  for (const auto& c : cases) {
    state.DragX = 7;
    state.DragY = 8;
    form.Form_MouseDown(kLeft, 0, c.x, c.y);
    EXPECT_EQ(state.DragX, c.dragX) << "press at " << c.x << ", " << c.y;
    EXPECT_EQ(state.DragY, c.dragY) << "press at " << c.x << ", " << c.y;
    EXPECT_TRUE(state.Rotating);
    EXPECT_FALSE(state.Spinning);
  }
  // A drag step to a point that does not fit keeps the previous drag point.
  form.Form_MouseDown(kLeft, 0, 150, 150);
  form.Form_MouseMove(kLeft, 0, 1e6f, 150);
  EXPECT_EQ(state.DragX, 150);
  EXPECT_TRUE(AllFinite(state.LastRotation));
  form.Form_MouseDown(kLeft, kShift, 150, 150);
  form.Form_MouseMove(kLeft, kShift, 150, -1e6f);
  EXPECT_EQ(state.DragY, 150);
  EXPECT_EQ(state.ScaleFactor, kDocumentedMaxScale);
}

TEST_F(Mouse, DragPointsFarOutsideTheWindowMapWithoutOverflow) {
  // Twice 20000 does not fit 16 bits; the step must see the true numerator.
  form.Form_MouseDown(kLeft, 0, 20000, 20000);
  EXPECT_EQ(state.DragX, 20000);
  form.Form_MouseMove(kLeft, 0, 20001, 20000);
  const float p1x = float((300.0 - 40000.0) / 300.0);
  const float p1y = float((40000.0 - 300.0) / 300.0);
  const float p2x = float((300.0 - 40002.0) / 300.0);
  EXPECT_EQ(state.LastRotation, ExpectedIncrement(p1x, p1y, p2x, p1y));
  EXPECT_TRUE(AllFinite(state.LastRotation));
  Iterate(3);
  EXPECT_TRUE(AllFinite(state.CurrentRotation));
}

// A touch drag through the input layer, as a backend reports it, ended by the compositor taking
// the gesture (a cancel) or by the touch screen going away: the cancelled drag leaves the cube
// still where it is, the lost one spinning like a release.
TEST_F(Mouse, ATouchTheDesktopTakesStopsTheSpinWhereItIsAndALostOneSpinsOn) {
  struct Case {
    const char* name;
    void (Input::Seat::*end)();
    bool spins;
  };
  const Case cases[] = {{"cancelled", &Input::Seat::TouchCancelled, false},
                        {"the touch screen went", &Input::Seat::TouchLost, true}};
  for (const Case& c : cases) {
    Input::Seat seat;
    seat.Attach(&form);
    seat.TouchDown(1, 150, 150);
    seat.TouchMoved(1, 160, 150);
    seat.Drained();
    ASSERT_TRUE(state.Spinning) << c.name;
    Iterate(2);
    (seat.*c.end)();
    const Vec4 then = state.CurrentRotation;
    Iterate(3);
    EXPECT_EQ(state.Spinning, c.spins) << c.name;
    EXPECT_EQ(state.CurrentRotation != then, c.spins) << c.name;
    EXPECT_FALSE(state.Rotating) << c.name;
    // The next touch drags as ever.
    seat.TouchDown(2, 150, 150);
    EXPECT_TRUE(state.Rotating) << c.name;
    EXPECT_FALSE(state.Spinning) << c.name;
    seat.TouchUp(2);
  }
}

}  // namespace
