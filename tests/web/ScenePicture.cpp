// SPDX-License-Identifier: MIT
// The viewer's window held still at a given rotation and scale, for comparing the pictures of
// two platforms: it loads as the viewer does, takes the rotation quaternion and the scale from its
// command line (qx qy qz qw scale; the viewer's start when none are given) and then draws only
// when asked to paint, ignoring the mouse. The same source is built for the desktop and the page.
#include <cstdlib>

#include "platform/Platform.h"
#include "window/frmMain.h"

namespace {

class ScenePicture final : public Platform::WindowEvents {
 public:
  ScenePicture(int argc, char** argv) {
    if (argc < 6) return;
    for (int i = 0; i < 4; ++i) rotation_[i] = std::strtof(argv[1 + i], nullptr);
    scale_ = std::strtof(argv[5], nullptr);
  }

  void Form_Load() override {
    form_.LoadSequence();
    WindowState& s = form_.State();
    s.CurrentRotation = rotation_;
    s.ScaleFactor = scale_;
    s.ModelDirty = true;
    while (form_.MainLoopIteration()) {
    }
  }
  void Form_Paint() override { form_.Form_Paint(); }
  void Form_Resize() override { form_.Form_Resize(); }
  void Form_Unload(std::int16_t& Cancel) override { form_.Form_Unload(Cancel); }
  void Form_MouseDown(std::int16_t, std::int16_t, float, float) override {}
  void Form_MouseUp(std::int16_t, std::int16_t, float, float) override {}
  void Form_MouseMove(std::int16_t, std::int16_t, float, float) override {}
  void Form_GLContextRestored() override { form_.Form_GLContextRestored(); }

 private:
  frmMain form_;
  Module1::Vec4 rotation_{0.0f, 0.0f, 0.0f, 1.0f};
  float scale_ = 1.0f;
};

}  // namespace

int main(int argc, char** argv) {
  ScenePicture picture(argc, argv);
  if (!Platform::CreateMainWindow(frmMain::Properties(), picture)) return Platform::kExitFatal;
  picture.Form_Load();
  Platform::DestroyMainWindow();
  return Platform::kExitSuccess;
}
