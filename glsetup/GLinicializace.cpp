// SPDX-License-Identifier: MIT
#include "glsetup/GLinicializace.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/GL.h"
#include "platform/Platform.h"

namespace GLinicializace {

GLdeklarace::PIXELFORMATDESCRIPTOR PixelFormatRequest() {
  GLdeklarace::PIXELFORMATDESCRIPTOR pfd;
  std::memset(&pfd, 0, sizeof pfd);
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 16;
  pfd.cDepthBits = 16;
  pfd.iLayerType = PFD_MAIN_PLANE;
  return pfd;
}

bool SelectPixelFormat(GLdeklarace::HDC hdc) {
  const GLdeklarace::PIXELFORMATDESCRIPTOR pfd = PixelFormatRequest();
  // The format number is kept at full width: narrowing it to 16 bits would end the program on a
  // display that lists more than 32767 formats.
  const int format = GLdeklarace::ChoosePixelFormat(hdc, &pfd);
  if (format == 0) ReportFatalError("Could not retrieve pixel format!");
  return GLdeklarace::SetPixelFormat(hdc, format, &pfd) != 0;
}

void ReportFatalError(std::string message) {
  // The box alone says nothing to the terminal or script that started the viewer. Where the
  // program has no standard error (a Windows exe started from Explorer) the line goes nowhere.
  std::fprintf(stderr, "lumetra: Fatal Error: %s\n", message.c_str());
  std::fflush(stderr);
  Platform::ShowMessageBox("Fatal Error: " + message, "Fatal Error In " + Platform::AppTitle(),
                           MB_ICONERROR);
  Platform::UnloadMainWindow();
  Platform::EndProgram(Platform::kExitFatal);
}

void InitRenderState() {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_DITHER);
  glDepthFunc(GL_LESS);
  glClearDepth(1.0);
  glEnable(GL_COLOR_MATERIAL);
}

void InitLighting() {
  const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const GLfloat shininess[1] = {50.0f};
  // Positional (w = 1); through the camera transform it stands at (10, 4, 5) in eye coordinates,
  // above, right of and behind the viewer, and stays there while the cube turns.
  const GLfloat position[4] = {10.0f, 4.0f, 10.0f, 1.0f};
  const GLfloat diffuse[4] = {0.8f, 1.0f, 0.8f, 1.0f};

  glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  glMaterialfv(GL_FRONT, GL_SHININESS, shininess);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 0.1f);
  glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.05f);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
}

}  // namespace GLinicializace
