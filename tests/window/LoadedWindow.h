// SPDX-License-Identifier: MIT
// A real main window on the test's private X server: created, loaded (GL set up, window shown)
// and pumped until its first frame is on the screen, then unloaded at the end of the test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "support/ViewerScene.h"
#include "window/frmMain.h"

using ViewerScene::FindSilhouette;
using ViewerScene::Rgb;
using ViewerScene::Silhouette;

class LoadedWindow : public ::testing::Test {
 public:
  static std::array<float, 16> ModelViewMatrix();
  static std::array<float, 16> ProjectionMatrix();

 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs main loop iterations until `done` holds or ten seconds (scaled by TestTimeouts) have
  // passed: the first lit draw compiles the renderer's pipeline, slow under the sanitizers;
  // false on timeout.
  bool IterateUntil(const std::function<bool()>& done);
  // Runs exactly n main loop iterations.
  void Iterate(int n);

  // The picture on screen after the last swap, as the X server shows it; row 0 is the top.
  std::vector<Rgb> ReadFrontBuffer(int& width, int& height);

  frmMain form;
  WindowState& state = form.State();
};
