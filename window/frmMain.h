// SPDX-License-Identifier: MIT
// frmMain: the main window. It owns the WindowState, sets up GL when it loads, runs the main loop,
// draws the cube and turns it with the mouse.
#pragma once

#include <cstdint>

#include "platform/Platform.h"
#include "window/WindowState.h"

class frmMain final : public Platform::WindowEvents {
 public:
  // The bounds that keep ScaleFactor positive and finite whatever the user drags.
  static constexpr float kMinScale = 0.01f;
  static constexpr float kMaxScale = 100.0f;

  // Caption "Lumetra", a client area of 4500 x 4500 twips.
  static Platform::WindowProperties Properties();

  // Sets up GL, shows the window and runs the main loop until the window is closed.
  void Form_Load() override;
  void Form_Paint() override;
  void Form_Resize() override;
  void Form_Unload(std::int16_t& Cancel) override;
  void Form_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
  void Form_MouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
  void Form_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
  // Sets GL up as the load does, records the scene again and draws it once.
  void Form_GLContextRestored() override;

  // Form_Load is LoadSequence followed by RunMainLoop; harnesses may run the halves themselves.
  // LoadSequence ends with the window shown; MainLoopIteration pumps the events once, runs a spin
  // step while spinning, and returns false once the loop must end.
  void LoadSequence();
  bool MainLoopIteration();
  void RunMainLoop();

  const WindowState& State() const { return state_; }
  WindowState& State() { return state_; }

 private:
  void SetUpGL();
  void ApplyModelTransform();
  void AdvanceSpin();
  void ScalingStep(float X, float Y);
  void RotationStep(float X, float Y);
  void RememberDragPoint(float X, float Y);
  void ReadViewSize();

  WindowState state_;
};
