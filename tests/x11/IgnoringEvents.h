// SPDX-License-Identifier: MIT
// Window events that go nowhere, for tests of the backend's own calls.
#pragma once

#include <cstdint>

#include "platform/Platform.h"

class IgnoringEvents final : public Platform::WindowEvents {
 public:
  void Form_Load() override {}
  void Form_Paint() override {}
  void Form_Resize() override {}
  void Form_Unload(std::int16_t&) override {}
  void Form_MouseDown(std::int16_t, std::int16_t, float, float) override {}
  void Form_MouseUp(std::int16_t, std::int16_t, float, float) override {}
  void Form_MouseMove(std::int16_t, std::int16_t, float, float) override {}
};
