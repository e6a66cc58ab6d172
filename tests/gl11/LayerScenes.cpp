// SPDX-License-Identifier: MIT
// The scenes through the GL 1.1 layer.
#include <algorithm>

#include "Scenes.h"
#include "gl11/GL11.h"
#include "gl11/Gl11State.h"

namespace LayerScenes {

#include "SceneCalls.inc"

void Matrices(float modelView[16], float projection[16]) {
  const Gl11::State& s = Gl11::TheState();
  std::copy(s.modelView.back().begin(), s.modelView.back().end(), modelView);
  std::copy(s.projection.back().begin(), s.projection.back().end(), projection);
}

}  // namespace LayerScenes
