// SPDX-License-Identifier: MIT
// What the GL 1.1 layer asks of the GL under it: one program that draws triangles with the
// fixed-function lighting equation, vertex buffers, and the state the GL under it keeps itself
// (depth test and function, dithering, clear values, viewport). Gl11Device.cpp provides it on
// WebGL, or on any OpenGL ES 2.0; a program may link another device instead (the tests record
// what the layer asks). Kept apart from GL11.h, whose names an ES 2.0 header also declares.
#pragma once

#include <cstddef>

namespace Gl11Device {

// One vertex as the GL had it at glVertex: object coordinates, normal and colour. A vertex of a
// display list recorded before the list set a normal or a colour takes the one current when the
// list is called: its flag in `current` is 1 (normal, colour) and the value in the vertex unused.
struct Vertex {
  float position[3];
  float normal[3];
  float colour[4];
  float current[2];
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
  float currentNormal[3], currentColour[4];  // for the vertices flagged in Vertex::current
};

// Makes the program and the stream buffer on the current context; false (having made nothing
// that stays) when the shaders do not compile or link.
bool Create();
// Forgets the objects made on a context that is gone, without deleting them.
void Forget();

// The GL's own state: the GL 1.1 values of these names are ES 2.0's too.
void SetCapability(unsigned cap, bool enabled);
void DepthFunc(unsigned func);
void ClearDepth(float depth);
void ClearColour(float r, float g, float b, float a);
void Viewport(int x, int y, int width, int height);
void Clear(unsigned mask);

// A buffer holding triangles for good (a display list's geometry), one draw of it, and its end.
unsigned MakeStaticBuffer(const Vertex* vertices, std::size_t count);
void DrawBuffer(const DrawState& state, unsigned buffer, std::size_t count);
void DeleteBuffer(unsigned buffer);
// Triangles sent once (immediate mode).
void DrawStream(const DrawState& state, const Vertex* vertices, std::size_t count);

}  // namespace Gl11Device
