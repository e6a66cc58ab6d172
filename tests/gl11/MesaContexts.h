// SPDX-License-Identifier: MIT
// Two contexts of Mesa's on EGL's surfaceless platform (no display): an OpenGL one, whose fixed
// function draws OpenGL 1.1 itself, and an OpenGL ES 2.0 one for the GL 1.1 layer's device. Each
// draws into a framebuffer of its own, size x size pixels, RGBA 8 bits and a 16-bit depth buffer.
#pragma once

#include <string>
#include <vector>

namespace Mesa {

enum class Api { kOpenGl, kOpenGlEs2 };

struct Picture {
  int size = 0;
  std::vector<unsigned char> rgba;  // rows from the bottom, as glReadPixels gives them
  const unsigned char* Pixel(int x, int y) const { return &rgba[4 * (y * size + x)]; }
};

class Contexts {
 public:
  // False, saying why, when EGL or Mesa cannot make both.
  bool Open(int size, std::string& why);
  ~Contexts();
  // Makes that context current with its framebuffer bound.
  void Use(Api api);
  // What the current context has drawn, once it has finished.
  Picture Read() const;

 private:
  void* display_ = nullptr;
  void* contexts_[2] = {};
  unsigned framebuffers_[2] = {};
  bool made_[2] = {};
  int size_ = 0;
};

}  // namespace Mesa
