// SPDX-License-Identifier: MIT
#include "RecordingDevice.h"

namespace Recording {

// Implements the Gl11Device functions by writing what they are given into one process-wide record,
// created at first use. Draws copy their vertices, so a recorded draw stays whole after its buffer
// is deleted. Create starts the record afresh, so it has to come before whatever is to be
// examined.
Device& TheDevice() {
  static Device device;
  return device;
}

// A non-zero current[1] selects the draw's current colour, as current[0] does for the normal. A
// vertex past the end throws, through at().
std::vector<float> ColourOf(const Draw& draw, std::size_t vertex) {
  const Gl11Device::Vertex& v = draw.vertices.at(vertex);
  const float* c = v.current[1] != 0 ? draw.state.currentColour : v.colour;
  return {c[0], c[1], c[2], c[3]};
}

std::vector<float> NormalOf(const Draw& draw, std::size_t vertex) {
  const Gl11Device::Vertex& v = draw.vertices.at(vertex);
  const float* n = v.current[0] != 0 ? draw.state.currentNormal : v.normal;
  return {n[0], n[1], n[2]};
}

}  // namespace Recording

namespace Gl11Device {

using Recording::TheDevice;

bool Create() {
  // The whole record is replaced, so created is 1 after each call, however many came before.
  TheDevice() = Recording::Device{};
  ++TheDevice().created;
  return true;
}

// Drops the buffers but keeps the draws and nextBuffer, so old names are not handed out again.
void Forget() { TheDevice().buffers.clear(); }

void SetCapability(unsigned cap, bool enabled) { TheDevice().capabilities[cap] = enabled; }
void DepthFunc(unsigned func) { TheDevice().depthFunc = func; }
void ClearDepth(float) {}
void ClearColour(float r, float g, float b, float a) {
  float* c = TheDevice().clearColour;
  c[0] = r, c[1] = g, c[2] = b, c[3] = a;
}
void Viewport(int x, int y, int width, int height) {
  int* v = TheDevice().viewport;
  v[0] = x, v[1] = y, v[2] = width, v[3] = height;
}
void Clear(unsigned) { ++TheDevice().clears; }

unsigned MakeStaticBuffer(const Vertex* vertices, std::size_t count) {
  // Names count up from 1, so 0 is not given to the first buffer.
  const unsigned name = TheDevice().nextBuffer++;
  TheDevice().buffers[name].assign(vertices, vertices + count);
  return name;
}

void DrawBuffer(const DrawState& state, unsigned buffer, std::size_t count) {
  // A name that is not held throws here; count must not exceed the vertices held.
  const std::vector<Vertex>& held = TheDevice().buffers.at(buffer);
  TheDevice().draws.push_back({state, {held.begin(), held.begin() + count}, true});
}

void DeleteBuffer(unsigned buffer) { TheDevice().buffers.erase(buffer); }

void DrawStream(const DrawState& state, const Vertex* vertices, std::size_t count) {
  TheDevice().draws.push_back({state, {vertices, vertices + count}, false});
}

}  // namespace Gl11Device
