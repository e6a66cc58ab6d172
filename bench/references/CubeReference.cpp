// SPDX-License-Identifier: MIT
// The least program that spins the viewer's scene: the same grey unit cube, light, material and
// projection, compiled once into a display list and replayed every frame, turned a little before
// each frame: the top of the model-view stack is a fresh copy of the viewing transform turned by
// one glRotatef. Polls its events between frames like the
// viewer's main loop and runs until it is killed.
#include <GL/gl.h>
#include <GL/glu.h>

#include "ReferenceWindow.h"

namespace {

constexpr GLuint kSceneList = 1;
constexpr GLfloat kDegreesPerFrame = 0.5f;

struct Face {
  GLfloat normal[3];
  GLfloat corners[4][3];
};

// The unit cube from the origin to (1, 1, 1), one normal per face, in the viewer's face order.
constexpr Face kCube[6] = {
    {{0, 0, -1}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
    {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
    {{0, 1, 0}, {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}},
    {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
    {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
    {{-1, 0, 0}, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}},
};

void LookAtCube() { gluLookAt(0.0, 0.0, 5.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0); }

void SetUpProjection() {
  glViewport(0, 0, BenchReference::kClientSize, BenchReference::kClientSize);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(40.0, 1.0, 1.0, 40.0);
  LookAtCube();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  LookAtCube();
}

void SetUpLighting() {
  const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const GLfloat shininess[1] = {50.0f};
  const GLfloat position[4] = {10.0f, 4.0f, 10.0f, 1.0f};
  const GLfloat diffuse[4] = {0.8f, 1.0f, 0.8f, 1.0f};
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_COLOR_MATERIAL);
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

void CompileScene() {
  glNewList(kSceneList, GL_COMPILE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor3f(0.7f, 0.7f, 0.7f);
  glTranslatef(-0.5f, -0.5f, -0.5f);
  glBegin(GL_QUADS);
  for (const Face& face : kCube) {
    glNormal3fv(face.normal);
    for (const auto& corner : face.corners) glVertex3fv(corner);
  }
  glEnd();
  glTranslatef(0.5f, 0.5f, 0.5f);
  glEndList();
}

}  // namespace

int main() {
  BenchReference::ReferenceWindow window("cube reference");
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  SetUpProjection();
  // The light is placed through the viewing transform alone, then the cube turns above it.
  SetUpLighting();
  glPushMatrix();
  CompileScene();
  GLfloat angle = 0.0f;
  for (;;) {
    window.PumpEvents();
    // Turned from the viewing transform each time, so that no rounding piles up over a long run.
    angle = angle >= 360.0f ? 0.0f : angle + kDegreesPerFrame;
    glPopMatrix();
    glPushMatrix();
    glRotatef(angle, 0.3f, 1.0f, 0.2f);
    glCallList(kSceneList);
    window.SwapBuffers();
  }
}
