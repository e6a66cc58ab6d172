// SPDX-License-Identifier: MIT
// The fixed-function GL's matrices worked out independently in double precision, column-major as
// the GL stores them, for comparing with what a context reads back.
#pragma once

#include <array>
#include <string>

namespace ReferenceMatrices {

using Matrix = std::array<double, 16>;

Matrix Identity();
Matrix Multiply(const Matrix& a, const Matrix& b);  // a x b
Matrix Frustum(double left, double right, double bottom, double top, double zNear, double zFar);
Matrix Perspective(double fovyDegrees, double aspect, double zNear, double zFar);
Matrix LookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY, double centerZ,
              double upX, double upY, double upZ);
// The rotation of the unit quaternion (x, y, z, w) acting on column vectors.
Matrix Rotation(double x, double y, double z, double w);
Matrix Scale(double s);

// The camera of the viewer: eye (0, 0, 5), looking at the origin, y up.
Matrix ViewerLookAt();

// Largest |actual - expected| over the sixteen values, relative to max(1, |expected|).
double MaxRelativeError(const std::array<float, 16>& actual, const Matrix& expected);
std::string Describe(const std::array<float, 16>& actual, const Matrix& expected);

}  // namespace ReferenceMatrices
