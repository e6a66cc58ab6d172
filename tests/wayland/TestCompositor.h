// SPDX-License-Identifier: MIT
// A small Wayland compositor inside the test process, for the backend's event tests: the real
// libwayland-server on a socket pair, on a thread of its own, offering wl_compositor, wl_shm,
// wl_seat (pointer, keyboard with a real xkb keymap, touch), one wl_output, xdg_wm_base and
// xdg-decoration (server-side title bars, or client_side with wl_subcompositor). It
// answers every request (creating the objects asked for, destroying on destroy and release) and
// sends only the events a test asks for, so that a test decides exactly what reaches the client and
// in which batches. No Wayland type appears here: the client's and the server's headers cannot meet
// in one file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TestCompositor {
 public:
  // The seat's capabilities, as wl_seat's bits.
  static constexpr std::uint32_t kPointer = 1;
  static constexpr std::uint32_t kKeyboard = 2;
  static constexpr std::uint32_t kTouch = 4;

  // Listens on a socket pair and sets WAYLAND_SOCKET, so that the next wl_display_connect of this
  // process reaches it. The seat starts with `capabilities`; the one output has `outputScale`.
  // `clientSideDecorations`: every toplevel's decoration is told client_side, as a compositor that
  // draws no title bars says, and wl_subcompositor is offered for the title bars clients draw.
  explicit TestCompositor(std::uint32_t capabilities, int outputScale = 1,
                          bool clientSideDecorations = false);
  ~TestCompositor();
  TestCompositor(const TestCompositor&) = delete;
  TestCompositor& operator=(const TestCompositor&) = delete;

  // What a batch sends: calls on a Batch, made on the compositor's thread, all flushed to the
  // client together once the batch ends. Positions are surface-local logical pixels.
  class Batch {
   public:
    virtual void PointerEnter(double x, double y) = 0;  // onto the main window
    virtual void PointerMotion(double x, double y) = 0;
    virtual void PointerButton(std::uint32_t linuxCode, bool pressed) = 0;
    virtual void PointerLeave() = 0;
    virtual void KeyboardEnter() = 0;
    virtual void KeyboardLeave() = 0;
    // Modifiers held, by xkb name ("Shift", "Control", "Mod1", "Lock").
    virtual void Modifiers(const std::vector<std::string>& held) = 0;
    virtual void Key(std::uint32_t linuxCode, bool pressed) = 0;
    virtual void TouchDown(std::int32_t id, double x, double y) = 0;
    virtual void TouchMotion(std::int32_t id, double x, double y) = 0;
    virtual void TouchUp(std::int32_t id) = 0;
    virtual void TouchFrame() = 0;
    virtual void TouchCancel() = 0;
    virtual void Capabilities(std::uint32_t capabilities) = 0;
    // The decoration's configure where the toplevel has one, the toplevel's configure (size
    // 0 x 0: the client's choice) and its xdg_surface.configure.
    virtual void Configure() = 0;
    // The main window's surface is now on the output (wl_surface.enter).
    virtual void EnterOutput() = 0;
    // The output's scale changes (wl_output.scale, then done).
    virtual void OutputScale(int scale) = 0;

   protected:
    ~Batch() = default;
  };

  // Runs `send` on the compositor's thread and returns once its events are on their way.
  void Send(const std::function<void(Batch&)>& send);

  // What the client has done so far (read on the compositor's thread).
  struct Seen {
    bool toplevel = false;   // an xdg_toplevel exists
    bool committed = false;  // the main window's surface has been committed
    bool pointer = false;    // the client holds a wl_pointer, keyboard, touch
    bool keyboard = false;
    bool touch = false;
    std::uint32_t acked = 0;  // configures acknowledged
    int toplevels = 0;        // xdg_toplevels made so far
    int subsurfaces = 0;      // wl_subsurfaces made so far
  };
  Seen Look();

 private:
  struct Server;
  std::unique_ptr<Server> server_;
};
