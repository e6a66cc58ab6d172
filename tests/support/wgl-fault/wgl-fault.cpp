// SPDX-License-Identifier: MIT
// A stand-in opengl32.dll that makes one call of the viewer's GL set-up fail, for the tests of
// its failure paths on Windows (under Wine, where an LD_PRELOAD library is never reached). Put
// next to a copy of lumetra.exe and loaded in place of the system's with
// WINEDLLOVERRIDES="opengl32=n,b". $LUMETRA_SETUP_FAULT names the call:
//   wglSetPixelFormat  returns FALSE; gdi32's SetPixelFormat is this call underneath, so the
//                      viewer's SetPixelFormat fails
//   wglCreateContext   returns null
//   wglMakeCurrent     returns FALSE (a release, with no context, passes)
// Every other entry point jumps straight to the system's opengl32.dll, loaded by its full path.
#include <windows.h>

#include <cstdio>
#include <cstring>

// Every entry point the viewer, glu32 and gdi32 (the pixel-format calls and SwapBuffers) take
// from opengl32.dll, less the three above.
// clang-format off
#define LUMETRA_FORWARDED(X)                                                                    \
  X(glBegin) X(glCallList) X(glClear) X(glClearColor) X(glClearDepth) X(glColor3f)             \
  X(glDepthFunc) X(glDisable) X(glEnable) X(glEnd) X(glEndList) X(glFrustum) X(glLightModeli)  \
  X(glLightf) X(glLightfv) X(glLoadIdentity) X(glMaterialfv) X(glMatrixMode) X(glMultMatrixf)  \
  X(glNewList) X(glNormal3f) X(glPopMatrix) X(glPushMatrix) X(glScalef) X(glTranslatef)        \
  X(glVertex3f) X(glViewport) X(wglDeleteContext)                                              \
  X(glGetIntegerv) X(glGetString) X(glGetTexLevelParameteriv) X(glMultMatrixd) X(glOrtho)      \
  X(glPixelStorei) X(glTexCoord2f) X(glTexImage1D) X(glTexImage2D) X(glTranslated)             \
  X(wglChoosePixelFormat) X(wglDescribePixelFormat) X(wglGetPixelFormat) X(wglSwapBuffers)

// The calls that can fail, and the functions that stand in for them.
#define LUMETRA_FAULTABLE(X)                                                 \
  X(wglSetPixelFormat, FaultSetPixelFormat)                                  \
  X(wglCreateContext, FaultCreateContext)                                    \
  X(wglMakeCurrent, FaultMakeCurrent)

// The system's entry points, filled in at load.
#define LUMETRA_DEFINE_POINTER(name, ...)                                    \
  extern "C" void* real_##name;                                              \
  void* real_##name = nullptr;
LUMETRA_FORWARDED(LUMETRA_DEFINE_POINTER)
LUMETRA_FAULTABLE(LUMETRA_DEFINE_POINTER)

// Each forwarded export is a jump through its pointer, so it needs no prototype and leaves every
// argument register as the caller set it. The linker directive exports it under its own name.
#define LUMETRA_DEFINE_FORWARD(name)                                         \
  asm(".text\n"                                                              \
      ".globl " #name "\n"                                                   \
      ".def " #name "; .scl 2; .type 32; .endef\n"                           \
      #name ":\n"                                                            \
      "\tjmp *real_" #name "(%rip)\n"                                        \
      ".section .drectve\n"                                                  \
      ".ascii \" -export:" #name "\"\n"                                      \
      ".text\n");
LUMETRA_FORWARDED(LUMETRA_DEFINE_FORWARD)

// The stand-ins are exported under the system's names.
#define LUMETRA_EXPORT_AS(name, function)                                    \
  asm(".section .drectve\n"                                                  \
      ".ascii \" -export:" #name "=" #function "\"\n"                        \
      ".text\n");
LUMETRA_FAULTABLE(LUMETRA_EXPORT_AS)
// clang-format on

namespace {

// True when this process was told to fail `name`.
bool Fails(const char* name) {
  char fault[64];
  const DWORD length = GetEnvironmentVariableA("LUMETRA_SETUP_FAULT", fault, sizeof fault);
  return length > 0 && length < sizeof fault && std::strcmp(fault, name) == 0;
}

bool LoadSystemOpenGl(HMODULE self) {
  wchar_t path[MAX_PATH];
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  const wchar_t name[] = L"\\opengl32.dll";
  if (length == 0 || length + sizeof name / sizeof name[0] > MAX_PATH) return false;
  std::memcpy(path + length, name, sizeof name);
  const HMODULE system = LoadLibraryW(path);
  // The loader may hand back this very module for the name: every call would then jump to itself.
  if (system == nullptr || system == self) {
    std::fprintf(stderr, "wgl-fault: cannot load the system's opengl32.dll\n");
    return false;
  }
  bool complete = true;
#define LUMETRA_RESOLVE(name, ...)                                                   \
  real_##name = reinterpret_cast<void*>(GetProcAddress(system, #name));              \
  if (real_##name == nullptr) {                                                      \
    std::fprintf(stderr, "wgl-fault: the system's opengl32.dll has no %s\n", #name); \
    complete = false;                                                                \
  }
  LUMETRA_FORWARDED(LUMETRA_RESOLVE)
  LUMETRA_FAULTABLE(LUMETRA_RESOLVE)
#undef LUMETRA_RESOLVE
  std::fflush(stderr);
  return complete;
}

template <typename Function>
Function Real(void* pointer) {
  return reinterpret_cast<Function>(pointer);
}

}  // namespace

extern "C" {

BOOL WINAPI FaultSetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
  if (Fails("wglSetPixelFormat")) return FALSE;
  return Real<BOOL(WINAPI*)(HDC, int, const PIXELFORMATDESCRIPTOR*)>(real_wglSetPixelFormat)(
      dc, format, descriptor);
}

HGLRC WINAPI FaultCreateContext(HDC dc) {
  if (Fails("wglCreateContext")) return nullptr;
  return Real<HGLRC(WINAPI*)(HDC)>(real_wglCreateContext)(dc);
}

BOOL WINAPI FaultMakeCurrent(HDC dc, HGLRC context) {
  if (context != nullptr && Fails("wglMakeCurrent")) return FALSE;
  return Real<BOOL(WINAPI*)(HDC, HGLRC)>(real_wglMakeCurrent)(dc, context);
}

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID /*reserved*/) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  // Loading a library from DllMain is discouraged on Windows; Wine's loader, where this DLL is
  // used, allows it. A failed attach fails the exe's start: better than a jump through a null
  // pointer later.
  return LoadSystemOpenGl(self) ? TRUE : FALSE;
}

}  // extern "C"
