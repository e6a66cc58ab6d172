// SPDX-License-Identifier: MIT
// Bit-exact and ULP comparisons of singles and doubles that print what was compared on failure.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "trackball/Module1.h"

namespace trackball_test {

inline std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

inline std::uint64_t Bits(double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

inline float FloatFromBits(std::uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

inline double DoubleFromBits(std::uint64_t u) {
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

// Rounds to the nearest single: the one place where a value the tests derive in double is stored.
inline float Single(double d) { return static_cast<float>(d); }

inline std::string Describe(float f) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g (%a, bits 0x%08X)", f, f, Bits(f));
  return text;
}

inline std::string Describe(double d) {
  char text[80];
  std::snprintf(text, sizeof text, "%.17g (%a, bits 0x%016llX)", d, d,
                static_cast<unsigned long long>(Bits(d)));
  return text;
}

inline std::string Describe(const Module1::Vec4& v) {
  std::string text = "(";
  for (int i = 0; i < 4; ++i) text += (i ? ", " : "") + Describe(v[i]);
  return text + ")";
}

// Distance in units in the last place; +0 and -0 are the same point. Maps the sign-magnitude
// bit patterns onto a line of integers on which neighbouring singles are neighbouring integers.
inline std::int64_t UlpDistance(float a, float b) {
  auto line = [](float f) {
    const std::int64_t u = Bits(f);
    return (u & 0x80000000u) ? -(u & 0x7FFFFFFF) : u;
  };
  const std::int64_t d = line(a) - line(b);
  return d < 0 ? -d : d;
}

inline std::int64_t UlpDistance(double a, double b) {
  auto line = [](double f) {
    const std::uint64_t u = Bits(f);
    const std::int64_t magnitude = static_cast<std::int64_t>(u & 0x7FFFFFFFFFFFFFFFull);
    return (u >> 63) ? -magnitude : magnitude;
  };
  const std::int64_t d = line(a) - line(b);
  return d < 0 ? -d : d;
}

template <typename T>
::testing::AssertionResult SameBits(const std::string& input, T expected, T actual) {
  if (Bits(expected) == Bits(actual)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "input " << input << "\n  expected " << Describe(expected)
                                       << "\n  actual   " << Describe(actual);
}

inline ::testing::AssertionResult SameBits(const std::string& input, const Module1::Vec4& expected,
                                           const Module1::Vec4& actual) {
  for (int i = 0; i < 4; ++i) {
    if (Bits(expected[i]) != Bits(actual[i])) {
      return ::testing::AssertionFailure()
             << "input " << input << ", element " << i << " differs\n  expected "
             << Describe(expected) << "\n  actual   " << Describe(actual);
    }
  }
  return ::testing::AssertionSuccess();
}

// The same values element by element, where +0 and -0 count as equal.
inline ::testing::AssertionResult SameValues(const std::string& input,
                                             const Module1::Vec4& expected,
                                             const Module1::Vec4& actual) {
  for (int i = 0; i < 4; ++i) {
    if (!(expected[i] == actual[i])) {
      return ::testing::AssertionFailure()
             << "input " << input << ", element " << i << " differs\n  expected "
             << Describe(expected) << "\n  actual   " << Describe(actual);
    }
  }
  return ::testing::AssertionSuccess();
}

template <typename T>
::testing::AssertionResult WithinUlps(const std::string& input, T expected, T actual,
                                      std::int64_t ulps) {
  if (std::isfinite(actual) && UlpDistance(expected, actual) <= ulps) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "input " << input << "\n  expected " << Describe(expected) << " within " << ulps
         << " ULP\n  actual   " << Describe(actual) << " (" << UlpDistance(expected, actual)
         << " ULP away)";
}

}  // namespace trackball_test
