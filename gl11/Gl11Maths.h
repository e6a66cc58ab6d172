// SPDX-License-Identifier: MIT
// The GL 1.1 layer's arithmetic, in single precision as the GL keeps its matrices: column-major
// 4 x 4 matrices, their product, a point through one, and the matrix that takes normals to eye
// coordinates. Nothing here touches state or a device.
#pragma once

#include <array>

namespace Gl11 {

using Mat4 = std::array<float, 16>;  // column-major, as glMultMatrixf takes it
using Vec4 = std::array<float, 4>;
using Vec3 = std::array<float, 3>;
using Mat3 = std::array<float, 9>;  // column-major

constexpr Mat4 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// a * b: the GL's product of the current matrix by another.
Mat4 Multiply(const Mat4& a, const Mat4& b);
Vec4 Transform(const Mat4& m, const Vec4& v);
// The inverse transpose of m's upper 3 x 3; all zero when that is singular.
Mat3 NormalMatrix(const Mat4& m);

// The matrices glFrustum, gluPerspective and gluLookAt multiply the current one by, as the GL and
// GLU compute them (the frustum's planes in single precision, the perspective in double, the
// look-at in single). False for the arguments the GL or GLU refuse.
bool FrustumMatrix(float left, float right, float bottom, float top, float zNear, float zFar,
                   Mat4& m);
bool PerspectiveMatrix(double fovy, double aspect, double zNear, double zFar, Mat4& m);
// The rotation part only; gluLookAt then translates by minus the eye.
Mat4 LookAtRotation(const Vec3& forward, const Vec3& up);

}  // namespace Gl11
