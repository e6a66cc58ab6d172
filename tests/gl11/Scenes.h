// SPDX-License-Identifier: MIT
// The scenes the GL 1.1 layer and Mesa's OpenGL 1.1 draw alike (SceneCalls.inc, compiled once
// against each), kSceneSize x kSceneSize pixels.
#pragma once

#include <vector>

constexpr int kSceneSize = 96;

struct Scene {
  const char* name;
  void (*draw)();
};

namespace LayerScenes {
const std::vector<Scene>& All();
// The top of the model-view and projection stacks, column-major.
void Matrices(float modelView[16], float projection[16]);
}  // namespace LayerScenes

namespace MesaScenes {
const std::vector<Scene>& All();
void Matrices(float modelView[16], float projection[16]);
}  // namespace MesaScenes
