// SPDX-License-Identifier: MIT
// A GL 1.1 layer device that draws nothing and remembers what the layer asked of it: the buffers
// it made and still holds, every draw with its state and vertices, and the GL's own state.
#pragma once

#include <map>
#include <vector>

#include "gl11/Gl11Device.h"

namespace Recording {

struct Draw {
  Gl11Device::DrawState state;
  std::vector<Gl11Device::Vertex> vertices;
  bool fromBuffer;  // a display list's buffer, or immediate mode's stream
};

struct Device {
  int created = 0;                                              // programs made
  std::map<unsigned, std::vector<Gl11Device::Vertex>> buffers;  // those made and not deleted
  unsigned nextBuffer = 1;
  std::vector<Draw> draws;
  std::map<unsigned, bool> capabilities;
  unsigned depthFunc = 0;
  float clearColour[4] = {};
  int viewport[4] = {};
  int clears = 0;
};

Device& TheDevice();

// The colour and normal a draw's vertex is drawn with: its own, or the draw's current one.
std::vector<float> ColourOf(const Draw& draw, std::size_t vertex);
std::vector<float> NormalOf(const Draw& draw, std::size_t vertex);

}  // namespace Recording
