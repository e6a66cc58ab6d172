// SPDX-License-Identifier: MIT
// Arbitrary bytes read as a sequence of window events, for the event fuzzer and its corpus.
//
// Format: records one after another until the bytes run out; a record cut short reads zeros.
//   byte 0: kind, taken modulo 5 (WindowEventKind)
//   MouseDown, MouseUp, MouseMove: Button (int16, little-endian), Shift (int16), X, Y (coordinate)
//   ClientResize: flags (bit 0: the resize event is raised), width, height (size)
//   LoopIterations: count, 1 + byte modulo 8
// A coordinate is 1 selector byte and a 32-bit little-endian value u, by selector modulo 5:
//   0: the integer u mod 2000001 - 1000000           (-1e6 .. 1e6)
//   1: the half u mod 2000000 - 1000000 + 0.5         (-999999.5 .. 999999.5)
//   2: u as a signed 32-bit value / 65536            (fractions over the 16-bit range)
//   3: u as float bits, NaN as 0, infinities as +-1e6, else reduced modulo 1e6
//   4: the same coordinate of the previous mouse event (0 at first) moved by the low byte of u,
//      taken as a signed count, of single-precision neighbours
// A size is 1 selector byte and a 32-bit value u, by selector modulo 4:
//   0: 0;  1: u mod 1024;  2: u as a float (beyond 16 bits);  3: (u mod 200000) / 2 (halves)
// tests/fuzz/make_seeds.py writes the hand-made corpus in this format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class WindowEventKind { MouseDown, MouseUp, MouseMove, ClientResize, LoopIterations };

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::LoopIterations;
  std::int16_t button = 0;  // mouse events
  std::int16_t shift = 0;
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;  // ClientResize
  float height = 0.0f;
  bool raiseResize = false;
  int iterations = 0;  // LoopIterations
};

std::vector<WindowEvent> DecodeWindowEvents(const std::uint8_t* data, std::size_t size);

// One line, every value printed so that it reads back to the same float.
std::string DescribeWindowEvent(const WindowEvent& event);
