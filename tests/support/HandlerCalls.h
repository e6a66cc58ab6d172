// SPDX-License-Identifier: MIT
// The window's handler calls as a test records them: a backend's (or the input layer's) events
// are checked by the calls the window receives, in order, with their arguments.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/Platform.h"

struct Call {
  enum Kind { Load, Paint, Resize, Unload, Down, Up, Move };
  Kind kind;
  std::int16_t button = 0;
  std::int16_t shift = 0;
  float x = 0.0f;  // mouse events: the position; resizes: the client size the handler saw
  float y = 0.0f;

  bool operator==(const Call& o) const {
    return kind == o.kind && button == o.button && shift == o.shift && x == o.x && y == o.y;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Call& c) {
  static const char* const kNames[] = {"Load", "Paint", "Resize", "Unload", "Down", "Up", "Move"};
  out << kNames[c.kind];
  if (c.kind == Call::Resize) return out << "(" << c.x << " x " << c.y << ")";
  if (c.kind >= Call::Down)
    out << "(button " << c.button << ", shift " << c.shift << ", " << c.x << ", " << c.y << ")";
  return out;
}

inline Call Down(std::int16_t button, std::int16_t shift, float x, float y) {
  return {Call::Down, button, shift, x, y};
}
inline Call Up(std::int16_t button, std::int16_t shift, float x, float y) {
  return {Call::Up, button, shift, x, y};
}
inline Call Move(std::int16_t buttons, std::int16_t shift, float x, float y) {
  return {Call::Move, buttons, shift, x, y};
}
inline Call Resize(float width, float height) { return {Call::Resize, 0, 0, width, height}; }
const Call kLoad{Call::Load};
const Call kPaint{Call::Paint};
const Call kUnload{Call::Unload};

// A window that records every handler call.
class CallRecorder final : public Platform::WindowEvents {
 public:
  // The client size a resize records (the backend's ClientWidth and ClientHeight); 0 x 0 unset.
  explicit CallRecorder(std::function<std::pair<float, float>()> clientSize = nullptr)
      : clientSize_(std::move(clientSize)) {}

  std::vector<Call> calls;
  bool refuseUnload = false;
  // Run once, inside the next Form_MouseMove (as a paint whose swap reads more events would).
  std::function<void()> duringMove;

  void Form_Load() override { calls.push_back(kLoad); }
  void Form_Paint() override { calls.push_back(kPaint); }
  void Form_Resize() override {
    const auto size = clientSize_ ? clientSize_() : std::pair<float, float>{0.0f, 0.0f};
    calls.push_back(::Resize(size.first, size.second));
  }
  void Form_Unload(std::int16_t& Cancel) override {
    calls.push_back(kUnload);
    if (refuseUnload) Cancel = 1;
  }
  void Form_MouseDown(std::int16_t b, std::int16_t s, float x, float y) override {
    calls.push_back(Down(b, s, x, y));
  }
  void Form_MouseUp(std::int16_t b, std::int16_t s, float x, float y) override {
    calls.push_back(Up(b, s, x, y));
  }
  void Form_MouseMove(std::int16_t b, std::int16_t s, float x, float y) override {
    calls.push_back(Move(b, s, x, y));
    if (duringMove) {
      auto run = std::move(duringMove);
      duringMove = nullptr;
      run();
    }
  }

  std::vector<Call> Without(Call::Kind kind) const {
    std::vector<Call> kept;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(kept),
                 [kind](const Call& c) { return c.kind != kind; });
    return kept;
  }

 private:
  std::function<std::pair<float, float>()> clientSize_;
};
