// SPDX-License-Identifier: MIT
#include "window/frmMain.h"

#include "geometry/GLgeometrickeobjekty.h"
#include "glsetup/GLinicializace.h"
#include "platform/GL.h"
#include "trackball/Module1.h"
#include "window/LoadFailures.h"
#include "window/PixelRounding.h"

namespace {

constexpr GLuint kSceneList = 1;

// Eye at (0, 0, 5) looking at the origin, y up.
void LoadViewingTransform() { gluLookAt(0.0, 0.0, 5.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0); }

}  // namespace

Platform::WindowProperties frmMain::Properties() { return {"Lumetra", 4500, 4500}; }

void frmMain::Form_Load() {
  LoadSequence();
  RunMainLoop();
}

void frmMain::LoadSequence() {
  WindowState& s = state_;
  s.Rotating = false;
  s.Spinning = false;
  s.ViewHeight = PixelRounding::ViewSizeFromClient(Platform::ClientHeight());
  s.ViewWidth = PixelRounding::ViewSizeFromClient(Platform::ClientWidth());
  s.ModelDirty = true;
  s.Scaling = false;
  s.ScaleFactor = 1.0f;
  s.CurrentRotation = {0.0f, 0.0f, 0.0f, 1.0f};
  s.ListBuilt = 0;

  // Does not return when the display has no pixel format at all.
  if (!GLinicializace::SelectPixelFormat(Platform::DeviceContext()))
    LoadFailures::Report(LoadFailures::Step::kSetPixelFormat);

  s.RenderContext = GLdeklarace::wglCreateContext(Platform::DeviceContext());
  if (s.RenderContext == nullptr) LoadFailures::Report(LoadFailures::Step::kCreateContext);
  if (!GLdeklarace::wglMakeCurrent(Platform::DeviceContext(), s.RenderContext))
    LoadFailures::Report(LoadFailures::Step::kMakeCurrent);

  SetUpGL();

  Platform::ShowMainWindow();
}

void frmMain::SetUpGL() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glClearDepth(1.0);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

  // A provisional projection until the first resize replaces it.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 10.0);
  const float clientWidth = Platform::ClientWidth();
  const float clientHeight = Platform::ClientHeight();
  glViewport(0, 0, PixelRounding::RoundToInt32(clientWidth),
             PixelRounding::RoundToInt32(clientHeight));
  gluPerspective(40.0, static_cast<double>(clientWidth) / static_cast<double>(clientHeight), 1.0,
                 40.0);
  state_.ListBuilt = 0;

  GLinicializace::InitRenderState();

  // The viewing transform stays at the bottom of the model-view stack for the program's life.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  LoadViewingTransform();
  GLinicializace::InitLighting();
}

void frmMain::Form_GLContextRestored() {
  // The context came back with nothing in it: no state, no display list (SetUpGL has the scene
  // recorded again at the next paint), no model-view matrix.
  SetUpGL();
  state_.ModelDirty = true;
  Form_Resize();
}

bool frmMain::MainLoopIteration() {
  Platform::PumpEvents();
  if (state_.Spinning) AdvanceSpin();
  return !state_.QuitRequested;
}

void frmMain::RunMainLoop() {
  // Never waits: the spin rate is the rate of this loop.
  while (MainLoopIteration()) {
  }
}

void frmMain::Form_Unload(std::int16_t& /*Cancel: closing is never refused*/) {
  state_.Spinning = false;
  state_.QuitRequested = true;
  if (state_.RenderContext != nullptr) {
    GLdeklarace::wglMakeCurrent(nullptr, nullptr);
    GLdeklarace::wglDeleteContext(state_.RenderContext);
    // Forgotten at once, so that a second unload cannot delete it again.
    state_.RenderContext = nullptr;
  }
}

void frmMain::Form_Paint() {
  if (state_.ModelDirty) ApplyModelTransform();
  if (state_.ListBuilt == 1) {
    glCallList(kSceneList);
  } else {
    // The scene goes to the GL once, recorded and drawn in the same pass.
    glNewList(kSceneList, GL_COMPILE_AND_EXECUTE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(0.7f, 0.7f, 0.7f);  // through colour material, the cube's ambient and diffuse
    glTranslatef(-0.5f, -0.5f, -0.5f);
    GLgeometrickeobjekty::DrawCube(1.0);
    glTranslatef(0.5f, 0.5f, 0.5f);
    glEndList();
    state_.ListBuilt = 1;
  }
  GLdeklarace::SwapBuffers(Platform::DeviceContext());
}

void frmMain::ApplyModelTransform() {
  // Replace the top of the stack with a copy of the viewing transform below it. On the first
  // rebuild the stack holds the viewing transform alone: the GL refuses the pop (an underflow
  // nobody reads) and the push still leaves viewing transform over viewing transform.
  glPopMatrix();
  glPushMatrix();
  Module1::Mat4 rotation{};
  Module1::QuatToMatrix(rotation, state_.CurrentRotation);
  glMultMatrixf(rotation.data());
  // At exactly 1 the normals stay unit length through the model-view matrix.
  if (state_.ScaleFactor == 1.0f) {
    glDisable(GL_NORMALIZE);
  } else {
    glEnable(GL_NORMALIZE);
  }
  glScalef(state_.ScaleFactor, state_.ScaleFactor, state_.ScaleFactor);
  state_.ModelDirty = false;
}

void frmMain::Form_Resize() {
  ReadViewSize();
  // A minimised window has a 0 x 0 client; the GL still gets a 1 x 1 view and an aspect of 1.
  if (state_.ViewHeight == 0) state_.ViewHeight = 1;
  if (state_.ViewWidth == 0) state_.ViewWidth = 1;
  glViewport(0, 0, state_.ViewWidth, state_.ViewHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const float width = state_.ViewWidth;
  const float height = state_.ViewHeight;
  gluPerspective(40.0, static_cast<double>(width) / static_cast<double>(height), 1.0, 40.0);
  // The viewing transform goes into the projection as well as under the model-view stack.
  LoadViewingTransform();
  glMatrixMode(GL_MODELVIEW);
  Form_Paint();
}

void frmMain::ReadViewSize() {
  state_.ViewHeight = PixelRounding::ViewSizeFromClient(Platform::ClientHeight());
  state_.ViewWidth = PixelRounding::ViewSizeFromClient(Platform::ClientWidth());
}

void frmMain::RememberDragPoint(float X, float Y) {
  // A coordinate that does not fit 16 bits keeps the previous value.
  PixelRounding::TryRoundToInt16(X, state_.DragX);
  PixelRounding::TryRoundToInt16(Y, state_.DragY);
}

void frmMain::Form_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) {
  if (Button != Platform::kLeftButton) return;
  state_.Spinning = false;
  state_.Rotating = true;
  RememberDragPoint(X, Y);
  state_.Scaling = Shift == Platform::kShiftKey;  // Shift alone: Ctrl or Alt with it rotates
}

void frmMain::Form_MouseUp(std::int16_t Button, std::int16_t /*Shift*/, float /*X*/, float /*Y*/) {
  if (Button != Platform::kLeftButton) return;
  // The drag ends; a spin goes on until the next left press.
  state_.Rotating = false;
  state_.Scaling = false;
}

void frmMain::Form_MouseMove(std::int16_t /*Button*/, std::int16_t /*Shift*/, float X, float Y) {
  ReadViewSize();
  // With no client area (minimised) there is no plane to map the pointer onto.
  if (state_.ViewWidth == 0 || state_.ViewHeight == 0) return;
  if (state_.Scaling) {
    ScalingStep(X, Y);
  } else if (state_.Rotating) {
    RotationStep(X, Y);
  }
}

void frmMain::ScalingStep(float X, float Y) {
  // Up by half the client height multiplies by 1.5, down by half by 0.5.
  const double step =
      (static_cast<double>(state_.DragY) - static_cast<double>(Y)) / state_.ViewHeight + 1.0;
  // A factor of 0 could never grow again and a negative one turns the normals inside out, so the
  // scale stops at its bounds; a drag the other way brings it back. The bounds are applied before
  // the value is stored, so no product is ever too large for a single.
  const double product = static_cast<double>(state_.ScaleFactor) * step;
  if (!(product >= kMinScale)) {
    state_.ScaleFactor = kMinScale;
  } else if (product > kMaxScale) {
    state_.ScaleFactor = kMaxScale;
  } else {
    state_.ScaleFactor = static_cast<float>(product);
  }
  RememberDragPoint(X, Y);
  state_.ModelDirty = true;
  Form_Paint();
}

void frmMain::RotationStep(float X, float Y) {
  const double width = state_.ViewWidth;
  const double height = state_.ViewHeight;
  // The drag point and the pointer on the trackball plane: the left edge maps to +1 and the right
  // edge to -1, the top edge to -1 and the bottom edge to +1. The numerators are formed in 32 bits,
  // where twice a 16-bit coordinate cannot overflow.
  const std::int32_t dragXNumerator =
      std::int32_t{state_.ViewWidth} - 2 * std::int32_t{state_.DragX};
  const std::int32_t dragYNumerator =
      2 * std::int32_t{state_.DragY} - std::int32_t{state_.ViewHeight};
  const float p1x = static_cast<float>(dragXNumerator / width);
  const float p1y = static_cast<float>(dragYNumerator / height);
  const float p2x = static_cast<float>((width - 2.0 * static_cast<double>(X)) / width);
  const float p2y = static_cast<float>((2.0 * static_cast<double>(Y) - height) / height);

  Module1::TrackballRotation(state_.LastRotation, p1x, p1y, p2x, p2y);
  // With x growing to the left and y downward on that plane, flipping the z part makes the cube
  // follow the pointer about the screen's axes.
  state_.LastRotation[2] = -state_.LastRotation[2];
  RememberDragPoint(X, Y);
  // The next spin step applies the increment; nothing is drawn here.
  state_.Spinning = true;
}

void frmMain::AdvanceSpin() {
  Module1::ComposeQuats(state_.CurrentRotation, state_.LastRotation, state_.CurrentRotation);
  state_.ModelDirty = true;
  Form_Paint();
}
