// SPDX-License-Identifier: MIT
#include "fuzz/WindowEventScript.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A cursor over bytes it does not own. Reads past the end give zeros and move nothing, so the
// decoders need no length checks and a record cut short still decodes.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}

  bool Empty() const { return left_ == 0; }

  std::uint8_t Byte() {
    if (left_ == 0) return 0;
    --left_;
    return *data_++;
  }

  std::uint16_t U16() {
    const unsigned low = Byte();
    // The low byte is taken in its own statement because the operands of | have no fixed order of
    // evaluation. The bytes 34 12 (hex) read as 0x1234.
    return static_cast<std::uint16_t>(low | unsigned{Byte()} << 8);
  }

  std::uint32_t U32() {
    const std::uint32_t low = U16();
    return low | std::uint32_t{U16()} << 16;
  }

 private:
  const std::uint8_t* data_;
  std::size_t left_;
};

constexpr double kCoordinateLimit = 1e6;

// `previous` is the same coordinate of the last mouse event.
float Coordinate(ByteReader& in, float previous) {
  const int selector = in.Byte() % 5;
  // Read before the selector is looked at, so a coordinate takes five bytes in each form and a
  // changed selector does not shift the records after it.
  const std::uint32_t u = in.U32();
  switch (selector) {
    case 0:
      // Widened to a signed type before the subtraction, which would wrap in unsigned 32 bits: u =
      // 0 gives -1000000, u = 2000000 gives 1000000.
      return static_cast<float>(std::int64_t{u % 2000001} - 1000000);
    case 1:
      return static_cast<float>(static_cast<double>(std::int64_t{u % 2000000} - 1000000) + 0.5);
    case 2:
      return static_cast<float>(static_cast<std::int32_t>(u) / 65536.0);
    case 3: {
      float value = 0.0f;
      std::memcpy(&value, &u, sizeof value);
      if (std::isnan(value)) return 0.0f;
      // Infinities must leave before the fmod below, which would turn them into NaN.
      if (std::isinf(value)) return static_cast<float>(std::copysign(kCoordinateLimit, value));
      return static_cast<float>(std::fmod(static_cast<double>(value), kCoordinateLimit));
    }
    default: {
      // Neighbours of the last position: steps far below a pixel, where the arithmetic of two
      // nearly equal points is at its most fragile.
      const int steps = static_cast<std::int8_t>(u & 0xff);
      float value = previous;
      for (int i = 0; i < std::abs(steps); ++i) {
        // INFINITY is a float, so this picks the float overload; a double target would take steps
        // too small to survive in a float. Low byte 0xff is one step down, 0x80 is 128 steps down,
        // 0 keeps the previous value.
        value = std::nextafter(value, steps > 0 ? INFINITY : -INFINITY);
      }
      return static_cast<float>(std::fmax(-kCoordinateLimit, std::fmin(kCoordinateLimit, value)));
    }
  }
}

float Size(ByteReader& in) {
  const int selector = in.Byte() % 4;
  const std::uint32_t u = in.U32();
  switch (selector) {
    case 0:
      return 0.0f;
    case 1:
      return static_cast<float>(u % 1024);
    case 2:
      return static_cast<float>(u);
    default:
      // Dividing by 2.0 keeps the half: u = 199999 gives 99999.5, the largest size of this form.
      return static_cast<float>((u % 200000) / 2.0);
  }
}

}  // namespace

std::vector<WindowEvent> DecodeWindowEvents(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  std::vector<WindowEvent> events;
  float lastX = 0.0f;
  float lastY = 0.0f;
  while (!in.Empty()) {
    WindowEvent event;
    // The cast relies on the order and number of the enumerators; reordering them would change
    // what existing corpus files mean.
    event.kind = static_cast<WindowEventKind>(in.Byte() % 5);
    switch (event.kind) {
      case WindowEventKind::MouseDown:
      case WindowEventKind::MouseUp:
      case WindowEventKind::MouseMove:
        event.button = static_cast<std::int16_t>(in.U16());
        event.shift = static_cast<std::int16_t>(in.U16());
        // The stored position is updated with the event, so the next mouse event's neighbour steps
        // start here, whatever other events lie between.
        event.x = lastX = Coordinate(in, lastX);
        event.y = lastY = Coordinate(in, lastY);
        break;
      case WindowEventKind::ClientResize:
        event.raiseResize = (in.Byte() & 1) != 0;
        event.width = Size(in);
        event.height = Size(in);
        break;
      case WindowEventKind::LoopIterations:
        event.iterations = 1 + in.Byte() % 8;
        break;
    }
    events.push_back(event);
  }
  return events;
}

std::string DescribeWindowEvent(const WindowEvent& event) {
  char text[160];
  switch (event.kind) {
    case WindowEventKind::MouseDown:
    case WindowEventKind::MouseUp:
    case WindowEventKind::MouseMove: {
      const char* name = event.kind == WindowEventKind::MouseDown ? "MouseDown"
                         : event.kind == WindowEventKind::MouseUp ? "MouseUp"
                                                                  : "MouseMove";
      std::snprintf(text, sizeof text, "%s(Button %d, Shift %d, X %.9g, Y %.9g)", name,
                    event.button, event.shift, event.x, event.y);
      break;
    }
    case WindowEventKind::ClientResize:
      std::snprintf(text, sizeof text, "client %.9g x %.9g%s", event.width, event.height,
                    event.raiseResize ? ", Form_Resize" : " (no resize event yet)");
      break;
    case WindowEventKind::LoopIterations:
      std::snprintf(text, sizeof text, "%d main loop iterations", event.iterations);
      break;
  }
  return text;
}
