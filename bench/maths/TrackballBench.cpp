// SPDX-License-Identifier: MIT
// One spin step (compose the increment into the rotation, then its matrix) and one drag step
// (two points to an incremental rotation), each beside glm doing the equivalent work in float.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "trackball/Module1.h"

namespace {

// Drag steps of a few pixels in a 300 x 300 window, over the sphere and over the sheet.
constexpr std::size_t kSteps = 8;
constexpr std::array<std::array<float, 4>, kSteps> kDragSteps = {{
    {0.0f, 0.0f, -0.0666667f, 0.0f},
    {-0.866667f, 0.0f, -0.866667f, -0.0666667f},
    {0.3f, -0.2f, 0.31f, -0.19f},
    {-0.5f, 0.6f, -0.52f, 0.6f},
    {0.9f, 0.9f, 0.88f, 0.91f},
    {0.1f, 0.05f, 0.1f, 0.07f},
    {-0.2f, -0.7f, -0.18f, -0.72f},
    {0.65f, -0.1f, 0.66f, -0.1f},
}};

Module1::Vec4 Increment() {
  Module1::Vec4 q{};
  Module1::TrackballRotation(q, 0.0f, 0.0f, 0.02f, 0.01f);
  q[2] = -q[2];
  return q;
}

// The rotation lives in the window's state between spin steps, as in the program: the state
// escapes once, and the memory clobber each step makes both sides load and store it.
struct SpinState {
  Module1::Vec4 current;
  Module1::Vec4 last;
};

struct GlmSpinState {
  glm::quat current;
  glm::quat last;
};

void SpinStep_Module1(benchmark::State& state) {
  SpinState spin = {{0.1f, 0.2f, 0.3f, 0.927362f}, Increment()};
  benchmark::DoNotOptimize(&spin);
  Module1::Mat4 m{};
  for (auto _ : state) {
    Module1::ComposeQuats(spin.current, spin.last, spin.current);
    Module1::QuatToMatrix(m, spin.current);
    benchmark::DoNotOptimize(m);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(SpinStep_Module1);

void SpinStep_Glm(benchmark::State& state) {
  const Module1::Vec4 q = Increment();
  GlmSpinState spin = {glm::quat(0.927362f, 0.1f, 0.2f, 0.3f), glm::quat(q[3], q[0], q[1], q[2])};
  benchmark::DoNotOptimize(&spin);
  glm::mat4 m(1.0f);
  for (auto _ : state) {
    spin.current = glm::normalize(spin.last * spin.current);
    m = glm::mat4_cast(spin.current);
    benchmark::DoNotOptimize(m);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(SpinStep_Glm);

// glm with the rotation kept in registers from step to step, which a tight loop over a local
// value allows and the program, whose rotation lives in its window state, never does.
void SpinStep_GlmInRegisters(benchmark::State& state) {
  const Module1::Vec4 q = Increment();
  const glm::quat increment(q[3], q[0], q[1], q[2]);
  glm::quat current(0.927362f, 0.1f, 0.2f, 0.3f);
  glm::mat4 m(1.0f);
  for (auto _ : state) {
    current = glm::normalize(increment * current);
    m = glm::mat4_cast(current);
    benchmark::DoNotOptimize(m);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(SpinStep_GlmInRegisters);

void DragStep_Module1(benchmark::State& state) {
  Module1::Vec4 q{};
  std::size_t i = 0;
  for (auto _ : state) {
    std::array<float, 4> p = kDragSteps[i];
    benchmark::DoNotOptimize(p);
    Module1::TrackballRotation(q, p[0], p[1], p[2], p[3]);
    benchmark::DoNotOptimize(q);
    i = (i + 1) % kSteps;
  }
}
BENCHMARK(DragStep_Module1);

// The same steps in glm: lift both points onto sphere or sheet, axis p2 x p1, chord angle,
// angleAxis.
float Height(float x, float y) {
  constexpr float kRadius = 0.8f;
  constexpr float kLimit = kRadius * 0.70710678f;
  const float dist = glm::length(glm::vec2(x, y));
  if (dist < kLimit) return std::sqrt(kRadius * kRadius - dist * dist);
  return kLimit * kLimit / dist;
}

void DragStep_Glm(benchmark::State& state) {
  glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
  std::size_t i = 0;
  for (auto _ : state) {
    std::array<float, 4> p = kDragSteps[i];
    benchmark::DoNotOptimize(p);
    if (p[0] == p[2] && p[1] == p[3]) {
      q = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    } else {
      const glm::vec3 p1(p[0], p[1], Height(p[0], p[1]));
      const glm::vec3 p2(p[2], p[3], Height(p[2], p[3]));
      const glm::vec3 axis = glm::normalize(glm::cross(p2, p1));
      const float t = glm::min(glm::length(p1 - p2) / 1.6f, 1.0f);
      q = glm::angleAxis(2.0f * std::asin(t), axis);
    }
    benchmark::DoNotOptimize(q);
    i = (i + 1) % kSteps;
  }
}
BENCHMARK(DragStep_Glm);

}  // namespace
