// SPDX-License-Identifier: MIT
#include "gl11/Gl11State.h"

#include <algorithm>
#include <utility>

#include "gl11/Gl11Context.h"

namespace Gl11 {

// Holds the layer's single state and the paths through it. Calls that a list can hold reach it as
// commands through Dispatch, which runs them, records them or both; DrawStateWith then flattens it
// into the plain arrays the device compares and sends. A new or lost context replaces the whole
// state, so references into its stacks do not outlive that.
State& TheState() {
  static State state;
  return state;
}

bool Executing() {
  const State& s = TheState();
  return s.recording == 0 || s.executeWhileRecording;
}

void Dispatch(Command command) {
  State& s = TheState();
  if (s.inPrimitive) return;
  // Run before it is recorded, because the move below leaves the command unspecified.
  if (Executing()) command();
  if (s.recording != 0) s.recorded.commands.push_back(std::move(command));
}

std::vector<Mat4>& CurrentStack() {
  State& s = TheState();
  // Any mode but GL_PROJECTION means the model-view stack. Neither stack is ever empty, so back()
  // is valid.
  return s.matrixMode == GL_PROJECTION ? s.projection : s.modelView;
}

Mat4& CurrentMatrix() { return CurrentStack().back(); }

void SetColour(const Vec4& colour) {
  State& s = TheState();
  s.colour = colour;
  // The material keeps this colour after colour material is turned off.
  if (s.colourMaterial) s.materialAmbient = s.materialDiffuse = colour;
}

Gl11Device::DrawState DrawStateWith(const Vec3& currentNormal, const Vec4& currentColour) {
  const State& s = TheState();
  Gl11Device::DrawState d{};
  auto copy = [](const auto& from, float* to) { std::copy(from.begin(), from.end(), to); };
  copy(s.modelView.back(), d.modelView);
  copy(s.projection.back(), d.projection);
  // Derived afresh for each draw, so no matrix call has to keep it in step.
  copy(NormalMatrix(s.modelView.back()), d.normalMatrix);
  d.lighting = s.lighting;
  d.light0 = s.light0;
  d.colourMaterial = s.colourMaterial;
  d.normalize = s.normalize;
  d.localViewer = s.localViewer;
  copy(s.materialAmbient, d.materialAmbient);
  copy(s.materialDiffuse, d.materialDiffuse);
  copy(s.materialSpecular, d.materialSpecular);
  copy(s.materialEmission, d.materialEmission);
  d.shininess = s.shininess;
  copy(s.lightAmbient, d.lightAmbient);
  copy(s.lightDiffuse, d.lightDiffuse);
  copy(s.lightSpecular, d.lightSpecular);
  copy(s.lightPosition, d.lightPosition);
  copy(s.attenuation, d.attenuation);
  copy(s.modelAmbient, d.modelAmbient);
  copy(currentNormal, d.currentNormal);
  copy(currentColour, d.currentColour);
  return d;
}

bool BeginContext() {
  // The old context's buffers went with it: nothing is deleted.
  TheState() = State{};
  // On failure the state is already reset, and the device's draws do nothing while it has no
  // program.
  return Gl11Device::Create();
}

void EndContext() {
  TheState() = State{};
  Gl11Device::Forget();
}

}  // namespace Gl11
