// SPDX-License-Identifier: MIT
// Module1: the virtual trackball's mathematics on four-element single-precision arrays.
#pragma once

#include <array>

namespace Module1 {

// x, y, z in elements 0..2; as a quaternion, the scalar part in element 3.
using Vec4 = std::array<float, 4>;
// Column-major 4x4 matrix as the GL takes it: value r + 4c is row r, column c.
using Mat4 = std::array<float, 16>;

// Precision throughout: every element written is a single, rounded to nearest. A product, sum or
// difference of two singles is rounded to single as it is formed (see Module1.cpp); square roots,
// sines, cosines, arctangents and the double constants are evaluated in double. In the vector
// operations (VecZero to VecAdd) element 3 takes no part in the arithmetic: only VecCopy (copies
// it) and VecCross (sets it to 0) write it. Nothing keeps state between calls.

// Sets v[0..2] to 0; v[3] is left as it was.
void VecZero(Vec4& v);
// Stores x, y, z unchanged into v[0..2]; v[3] is left as it was.
void VecSet(Vec4& v, float x, float y, float z);
// c[0..2] = a[0..2] - b[0..2]; c[3] is left as it was. c may be a or b.
void VecSub(const Vec4& a, const Vec4& b, Vec4& c);
// Copies all four elements of src into dst; the same Vec4 for both changes nothing.
void VecCopy(const Vec4& src, Vec4& dst);
// c = a x b, right-handed, built aside and then copied, so c may be a or b; c[3] becomes 0.
void VecCross(const Vec4& a, const Vec4& b, Vec4& c);
// The length of v[0..2]: the sum of squares formed in single, its square root taken in double and
// returned unrounded.
double VecLength(const Vec4& v);
// v[0..2] *= s, in place; v[3] is left as it was.
void VecScale(Vec4& v, float s);
// Scales v[0..2] in place by 1 / VecLength(v), the reciprocal divided in double and rounded to
// single: unit length only to within single rounding. v[3] is left as it was. v must not be the
// zero vector.
void VecNormalize(Vec4& v);
// (a[0] b[0] + a[1] b[1]) + a[2] b[2], formed in single and returned as a double (exactly that
// single); element 3 does not count.
double VecDot(const Vec4& a, const Vec4& b);
// c[0..2] = a[0..2] + b[0..2]; c[3] is left as it was. c may be a or b.
void VecAdd(const Vec4& a, const Vec4& b, Vec4& c);

// The height above (x, y) of the trackball surface of radius r: the sphere inside a planar
// distance of r / sqrt 2, the hyperbolic sheet from there out (the boundary itself on the sheet).
// Formed in double from the single arguments, with the distance, the boundary and the sheet
// parameter each rounded to single, and the height rounded to single.
float ProjectToTrackball(float r, float x, float y);
// The arcsine of x in radians, in double: exactly 1.570796326794895 for x = 1, otherwise
// atan(x / sqrt(1 - x x)) in double. Needs -1 < x <= 1.
double ArcSine(float x);
// q = (a' sin(phi / 2), cos(phi / 2)), a' the unit axis: the right-handed rotation by phi
// radians. Normalises a in place first (VecNormalize: a must not be zero, and the caller's axis is
// left at unit length). Sine and cosine of phi / 2 in double, rounded to single; q is not
// normalised again. q may be a itself, which then ends as the quaternion.
void AxisAngleToQuat(Vec4& a, float phi, Vec4& q);
// Writes into q the rotation that rolls the trackball of radius 0.8 from the pointer at
// (p1x, p1y) to (p2x, p2y), both lifted by ProjectToTrackball: about the axis p2 x p1, by twice
// the arcsine of min(chord length / 1.6, 1) (at most a half turn), the quotient and the angle each
// rounded to single. q's previous contents are not used; equal points, or points too close for
// single precision to give an axis, give the identity (0, 0, 0, 1). A unit quaternion to within
// single rounding.
void TrackballRotation(Vec4& q, float p1x, float p1y, float p2x, float p2y);

// dest = q2 q1 (Hamilton product: the rotation q1 followed by q2), then NormalizeQuat. All of q1
// and q2 is read before dest is written, so dest may be q1 or q2. The scalar part is formed in
// double from the two single terms and rounded to single.
void ComposeQuats(const Vec4& q1, const Vec4& q2, Vec4& dest);
// Divides all four elements of q in place by its length (the sum of the four squares formed in
// single, the square root in double, rounded to single): a division each, not a product by a
// reciprocal. q must not be zero.
void NormalizeQuat(Vec4& q);
// Writes all sixteen values of m: the rotation matrix of q for column vectors in the upper-left
// 3 x 3 (values 0..2 the image of the x axis), 0 and 1 elsewhere as in the identity. Reads q only
// and does not normalise it. Each value from single products and sums of q's elements; 2 v and
// 1 - 2 v then rounded once to single.
void QuatToMatrix(Mat4& m, const Vec4& q);

}  // namespace Module1
