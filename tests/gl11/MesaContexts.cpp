// SPDX-License-Identifier: MIT
// The framebuffer calls are found through eglGetProcAddress, so that this file needs neither
// OpenGL's header nor ES 2.0's (they declare the same names differently).
#include "MesaContexts.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace Mesa {

namespace {

using GLenum = unsigned int;
using GLuint = unsigned int;
// Makes an OpenGL and an OpenGL ES 2.0 context on one EGL display and gives each an off-screen
// framebuffer to draw into. Open creates both contexts and passes each through Use, which builds
// the framebuffer on a context's first turn and just binds it afterwards; Read then copies out the
// pixels of the context that Use made current last. Open has to succeed before Use or Read. Slot 0
// of the member arrays belongs to OpenGL and slot 1 to ES 2.0.
constexpr GLenum kFramebuffer = 0x8D40, kRenderbuffer = 0x8D41, kComplete = 0x8CD5;
constexpr GLenum kColourAttachment = 0x8CE0, kDepthAttachment = 0x8D00;
constexpr GLenum kRgba8 = 0x8058, kDepth16 = 0x81A5, kRgba = 0x1908, kUnsignedByte = 0x1401;

struct Calls {
  void (*genFramebuffers)(int, GLuint*);
  void (*bindFramebuffer)(GLenum, GLuint);
  void (*genRenderbuffers)(int, GLuint*);
  void (*bindRenderbuffer)(GLenum, GLuint);
  void (*renderbufferStorage)(GLenum, GLenum, int, int);
  void (*framebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
  GLenum (*checkFramebufferStatus)(GLenum);
  void (*readPixels)(int, int, int, int, GLenum, GLenum, void*);
  void (*finish)();
};

template <typename F>
void Find(F& f, const char* name) {
  // The cast takes its type from the field being filled, so a wrong signature in Calls still
  // compiles and goes wrong only when called.
  f = reinterpret_cast<F>(eglGetProcAddress(name));
}

const Calls& TheCalls() {
  // Filled once, at the first call, and then used for both contexts: EGL's function pointers do
  // not belong to one context.
  static const Calls calls = [] {
    Calls c{};
    Find(c.genFramebuffers, "glGenFramebuffers");
    Find(c.bindFramebuffer, "glBindFramebuffer");
    Find(c.genRenderbuffers, "glGenRenderbuffers");
    Find(c.bindRenderbuffer, "glBindRenderbuffer");
    Find(c.renderbufferStorage, "glRenderbufferStorage");
    Find(c.framebufferRenderbuffer, "glFramebufferRenderbuffer");
    Find(c.checkFramebufferStatus, "glCheckFramebufferStatus");
    Find(c.readPixels, "glReadPixels");
    Find(c.finish, "glFinish");
    return c;
  }();
  return calls;
}

}  // namespace

bool Contexts::Open(int size, std::string& why) {
  size_ = size;
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay == nullptr) {
    why = "EGL has no eglGetPlatformDisplayEXT";
    return false;
  }
  EGLDisplay display =
      getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
    why = "no EGL display on the surfaceless platform";
    return false;
  }
  // Stored only after eglInitialize has succeeded, because the destructor takes a non-null
  // display_ as one to terminate. From here on a failed Open leaves its cleanup to the destructor.
  display_ = display;
  // EGL_RENDERABLE_TYPE is a mask whose bits must all be present, so the one config found serves
  // both contexts. The red size is a minimum, not an exact match.
  const EGLint wanted[] = {EGL_RENDERABLE_TYPE,
                           EGL_OPENGL_BIT | EGL_OPENGL_ES2_BIT,
                           EGL_SURFACE_TYPE,
                           EGL_PBUFFER_BIT,
                           EGL_RED_SIZE,
                           8,
                           EGL_NONE};
  EGLConfig config = nullptr;
  EGLint found = 0;
  // eglChooseConfig also succeeds when nothing matches, so the count has to be tested as well.
  if (!eglChooseConfig(display, wanted, &config, 1, &found) || found == 0) {
    why = "no EGL config for both OpenGL and OpenGL ES 2.0";
    return false;
  }
  const EGLint es2[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  // eglCreateContext makes a context of the API bound at that moment, so each bind must come
  // directly before its creation.
  eglBindAPI(EGL_OPENGL_API);
  contexts_[0] = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
  eglBindAPI(EGL_OPENGL_ES_API);
  contexts_[1] = eglCreateContext(display, config, EGL_NO_CONTEXT, es2);
  if (contexts_[0] == EGL_NO_CONTEXT || contexts_[1] == EGL_NO_CONTEXT) {
    why = "Mesa made no OpenGL or no OpenGL ES 2.0 context";
    return false;
  }
  // Using each context once builds its framebuffer while Open can still report a failure. ES 2.0
  // is left current.
  for (Api api : {Api::kOpenGl, Api::kOpenGlEs2}) {
    Use(api);
    if (TheCalls().checkFramebufferStatus(kFramebuffer) != kComplete) {
      why = "a framebuffer is incomplete";
      return false;
    }
  }
  return true;
}

Contexts::~Contexts() {
  if (display_ == nullptr) return;
  // A context that is still current would only be marked for destruction, so it is released first.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  for (void* context : contexts_)
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display_, context);
  eglTerminate(display_);
}

void Contexts::Use(Api api) {
  const int i = api == Api::kOpenGl ? 0 : 1;
  eglBindAPI(api == Api::kOpenGl ? EGL_OPENGL_API : EGL_OPENGL_ES_API);
  // With no surface there is no default framebuffer, so all drawing depends on the framebuffer
  // object bound below.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, contexts_[i]);
  const Calls& gl = TheCalls();
  // The contexts share no objects, so each needs its own framebuffer and its own flag; both may
  // well get the same name.
  if (!made_[i]) {
    GLuint renderbuffers[2];
    gl.genFramebuffers(1, &framebuffers_[i]);
    gl.bindFramebuffer(kFramebuffer, framebuffers_[i]);
    gl.genRenderbuffers(1, &renderbuffers[0]);
    gl.bindRenderbuffer(kRenderbuffer, renderbuffers[0]);
    gl.renderbufferStorage(kRenderbuffer, kRgba8, size_, size_);
    gl.framebufferRenderbuffer(kFramebuffer, kColourAttachment, kRenderbuffer, renderbuffers[0]);
    gl.genRenderbuffers(1, &renderbuffers[1]);
    gl.bindRenderbuffer(kRenderbuffer, renderbuffers[1]);
    gl.renderbufferStorage(kRenderbuffer, kDepth16, size_, size_);
    gl.framebufferRenderbuffer(kFramebuffer, kDepthAttachment, kRenderbuffer, renderbuffers[1]);
    made_[i] = true;
  }
  gl.bindFramebuffer(kFramebuffer, framebuffers_[i]);
}

Picture Contexts::Read() const {
  Picture p;
  p.size = size_;
  // Four bytes a pixel: a size of 96 needs 36864. Rows are then multiples of four bytes, so GL's
  // default pack alignment adds no padding.
  p.rgba.resize(4 * size_ * size_);
  TheCalls().finish();
  TheCalls().readPixels(0, 0, size_, size_, kRgba, kUnsignedByte, p.rgba.data());
  return p;
}

}  // namespace Mesa
