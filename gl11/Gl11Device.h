// SPDX-License-Identifier: MIT
// The WebGL side of the GL 1.1 layer: the one program that draws every primitive with the
// fixed-function lighting equation in its vertex shader, the vertex buffers, and the state that
// WebGL keeps itself (depth test and function, dithering, clear values, viewport). Kept apart from
// GL11.h, whose names WebGL's own header also declares.
#pragma once

#include <cstddef>

namespace Gl11Device {

// One vertex as the GL had it at glVertex: object coordinates, the current normal and colour.
struct Vertex {
  float position[3];
  float normal[3];
  float colour[4];
};

// Everything the vertex shader needs for one draw, in the GL's terms.
struct DrawState {
  float modelView[16];    // column-major, as glMultMatrixf takes it
  float projection[16];   // column-major
  float normalMatrix[9];  // the inverse transpose of the model-view's upper 3 x 3, column-major
  bool lighting, light0, colourMaterial, normalize, localViewer;
  float materialAmbient[4], materialDiffuse[4], materialSpecular[4], materialEmission[4];
  float shininess;
  float lightAmbient[4], lightDiffuse[4], lightSpecular[4];
  float lightPosition[4];  // eye coordinates
  float attenuation[3];    // constant, linear, quadratic
  float modelAmbient[4];
};

// Makes the program and the stream buffer on the current context; false when WebGL refuses.
bool Create();
// Forgets the objects made on a context that is gone.
void Forget();

// WebGL's own state: the GL 1.1 values of these names are WebGL's too.
void SetCapability(unsigned cap, bool enabled);
void DepthFunc(unsigned func);
void ClearDepth(float depth);
void ClearColour(float r, float g, float b, float a);
void Viewport(int x, int y, int width, int height);
void Clear(unsigned mask);

// A buffer holding triangles for good (a display list's geometry), and one draw of it.
unsigned MakeStaticBuffer(const Vertex* vertices, std::size_t count);
void DrawBuffer(const DrawState& state, unsigned buffer, std::size_t count);
// Triangles sent once (immediate mode).
void DrawStream(const DrawState& state, const Vertex* vertices, std::size_t count);

}  // namespace Gl11Device
