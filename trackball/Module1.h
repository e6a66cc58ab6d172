// SPDX-License-Identifier: MIT
// Module1: the virtual trackball's mathematics on four-element single-precision arrays.
#pragma once

#include <array>

namespace Module1 {

// x, y, z in elements 0..2; as a quaternion, the scalar part in element 3.
using Vec4 = std::array<float, 4>;
// Column-major 4x4 matrix as the GL takes it: value r + 4c is row r, column c.
using Mat4 = std::array<float, 16>;

void VecZero(Vec4& v);
void VecSet(Vec4& v, float x, float y, float z);
void VecSub(const Vec4& a, const Vec4& b, Vec4& c);
void VecCopy(const Vec4& src, Vec4& dst);
void VecCross(const Vec4& a, const Vec4& b, Vec4& c);
double VecLength(const Vec4& v);
void VecScale(Vec4& v, float s);
void VecNormalize(Vec4& v);
double VecDot(const Vec4& a, const Vec4& b);
void VecAdd(const Vec4& a, const Vec4& b, Vec4& c);

float ProjectToTrackball(float r, float x, float y);
double ArcSine(float x);
void AxisAngleToQuat(Vec4& a, float phi, Vec4& q);
void TrackballRotation(Vec4& q, float p1x, float p1y, float p2x, float p2y);

void ComposeQuats(const Vec4& q1, const Vec4& q2, Vec4& dest);
void NormalizeQuat(Vec4& q);
void QuatToMatrix(Mat4& m, const Vec4& q);

}  // namespace Module1
