// SPDX-License-Identifier: MIT
// OpenGL 1.1 and GLU over an OpenGL ES 2.0 (WebGL in the browser): the fixed-function entry
// points the viewer calls, and no others. A call outside this list does not compile, so nothing
// in the core can come to rely on a function that here would do nothing.
//
// Semantics as OpenGL 1.1 gives them: a model-view and a projection stack of single-precision
// matrices (a pop of the last matrix or a push onto a full stack is refused, as an error nobody
// reads); display lists (glNewList ... glEndList) that record every call a list holds and replay
// it at glCallList, GL_COMPILE recording without executing, a vertex taking the colour and normal
// the list set before it or, where the list set none, those current when the list is called, a
// list defined again freeing its old definition; immediate mode (glBegin ... glEnd, quads); one
// light with its position fixed in eye coordinates when set, constant, linear and quadratic
// attenuation, a local or infinite viewer, colour material (the current colour as ambient and
// diffuse), specular material and shininess (0 included: the specular factor is then 1), worked
// out per vertex; GL_NORMALIZE; the depth test and buffer; the clear colour; the viewport. The
// calls need a context made current by the backend (Gl11Context.h).
//
// Where it is narrower than OpenGL 1.1: between glBegin and glEnd only glColor3f, glNormal3f and
// glVertex3f are taken; glMaterialfv and glCallList there, which OpenGL allows, are refused like
// the calls it forbids. glMaterialfv takes GL_FRONT alone (lighting is one-sided). glGetError is
// not offered: a refused call is an error nobody reads.
#pragma once

using GLenum = unsigned int;
using GLbitfield = unsigned int;
using GLboolean = unsigned char;
using GLint = int;
using GLsizei = int;
using GLuint = unsigned int;
using GLfloat = float;
using GLclampf = float;
using GLdouble = double;
using GLclampd = double;

// Values as in OpenGL's own gl.h.
constexpr GLenum GL_QUADS = 0x0007;
constexpr GLenum GL_LESS = 0x0201;
constexpr GLenum GL_FRONT = 0x0404;
constexpr GLenum GL_LIGHTING = 0x0B50;
constexpr GLenum GL_LIGHT_MODEL_LOCAL_VIEWER = 0x0B51;
constexpr GLenum GL_COLOR_MATERIAL = 0x0B57;
constexpr GLenum GL_DEPTH_TEST = 0x0B71;
constexpr GLenum GL_NORMALIZE = 0x0BA1;
constexpr GLenum GL_DITHER = 0x0BD0;
constexpr GLenum GL_DIFFUSE = 0x1201;
constexpr GLenum GL_SPECULAR = 0x1202;
constexpr GLenum GL_POSITION = 0x1203;
constexpr GLenum GL_CONSTANT_ATTENUATION = 0x1207;
constexpr GLenum GL_LINEAR_ATTENUATION = 0x1208;
constexpr GLenum GL_COMPILE = 0x1300;
constexpr GLenum GL_COMPILE_AND_EXECUTE = 0x1301;
constexpr GLenum GL_SHININESS = 0x1601;
constexpr GLenum GL_MODELVIEW = 0x1700;
constexpr GLenum GL_PROJECTION = 0x1701;
constexpr GLenum GL_LIGHT0 = 0x4000;
constexpr GLbitfield GL_DEPTH_BUFFER_BIT = 0x00000100;
constexpr GLbitfield GL_COLOR_BUFFER_BIT = 0x00004000;

// State.
void glEnable(GLenum cap);
void glDisable(GLenum cap);
void glDepthFunc(GLenum func);
void glClearDepth(GLclampd depth);
void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void glClear(GLbitfield mask);

// The matrix stacks.
void glMatrixMode(GLenum mode);
void glLoadIdentity();
void glPushMatrix();
void glPopMatrix();
void glMultMatrixf(const GLfloat* m);
void glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void glScalef(GLfloat x, GLfloat y, GLfloat z);
void glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
               GLdouble zFar);
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ);

// Lighting.
void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params);
void glLightModeli(GLenum pname, GLint param);
void glLightfv(GLenum light, GLenum pname, const GLfloat* params);
void glLightf(GLenum light, GLenum pname, GLfloat param);

// Geometry: immediate mode and display lists.
void glBegin(GLenum mode);
void glEnd();
void glColor3f(GLfloat red, GLfloat green, GLfloat blue);
void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz);
void glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void glNewList(GLuint list, GLenum mode);
void glEndList();
void glCallList(GLuint list);
