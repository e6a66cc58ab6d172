// SPDX-License-Identifier: MIT
// The compositor connection: its globals, the outputs' scales, reading events without waiting,
// and what happens when the compositor goes away.
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fractional-scale-v1-client-protocol.h"
#include "platform/common/LostDisplay.h"
#include "platform/wayland/WaylandBackend.h"
#include "viewporter-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace Wayland {

namespace {

// The newest versions the backend knows how to use.
constexpr std::uint32_t kCompositorVersion = 4;  // damage_buffer
constexpr std::uint32_t kSeatVersion = 3;        // wl_pointer.release, wl_keyboard.release
constexpr std::uint32_t kOutputVersion = 2;      // wl_output.scale
// 2: tiled states, which a fixed-size window keeps its size in (version 1 has none, so a tiling
// compositor says maximised and hands it the tile); 4 and 5 send configure_bounds and
// wm_capabilities, which it takes no notice of.
constexpr std::uint32_t kWmBaseVersion = 5;

[[noreturn]] void ExitLost() {
  Platform::EndOnLostDisplay("lumetra: lost the connection to the Wayland compositor\n");
}

// Ends the program if the connection has broken.
void ExitIfLost(Backend& b) {
  // The display's error stays set once a fatal one has occurred, so this check also catches a
  // break from an earlier call.
  if (wl_display_get_error(b.display) != 0) ExitLost();
}

// The geometry and mode events are not used, but they do arrive, so they need a function here
// rather than null.
void OnOutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                      const char*, int32_t) {}
void OnOutputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
// The compositor sends done after a group of output changes, so the window is rescaled once, with
// the new factor already stored by OnOutputScale.
void OnOutputDone(void*, wl_output*) { OnSurfaceScaleChanged(TheBackend()); }
void OnOutputScale(void*, wl_output* output, int32_t factor) {
  for (Output& o : TheBackend().outputs) {
    // A factor below 1 is stored as 1, so a buffer size computed from it cannot shrink to zero or
    // turn negative.
    if (o.output == output) o.scale = factor < 1 ? 1 : factor;
  }
}
// name and description: wl_output version 4, not bound.
const wl_output_listener kOutputListener = {OnOutputGeometry, OnOutputMode, OnOutputDone,
                                            OnOutputScale,    nullptr,      nullptr};

// A compositor may treat a client that leaves pings unanswered as hung. The pong goes out with the
// next flush.
void OnPing(void*, xdg_wm_base* wmBase, uint32_t serial) { xdg_wm_base_pong(wmBase, serial); }
const xdg_wm_base_listener kWmBaseListener = {OnPing};

// Binds at the lower of the two versions, since asking for more than the compositor offers is a
// protocol error that ends the connection. With 4 wanted, an offer of 6 binds 4 and an offer of 3
// binds 3.
template <typename Interface>
Interface* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface,
                uint32_t offered, uint32_t wanted) {
  return static_cast<Interface*>(
      wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  Backend& b = TheBackend();
  // Version 3 is the first whose surfaces can set a buffer scale. An older compositor leaves
  // b.compositor null, which Connect reports as a failure.
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 3) {
    b.compositor =
        Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, kCompositorVersion);
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    b.shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && b.seat == nullptr) {
    // Only the first seat is taken; a further one matches no later branch and is ignored.
    b.seat = Bind<wl_seat>(registry, name, &wl_seat_interface, version, kSeatVersion);
    BindSeat(b);
  } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
    // Outputs of version 1 are passed over, as they send neither scale nor done.
    Output output;
    output.output = Bind<wl_output>(registry, name, &wl_output_interface, version, kOutputVersion);
    output.name = name;
    wl_output_add_listener(output.output, &kOutputListener, nullptr);
    b.outputs.push_back(output);
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    b.wmBase = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, kWmBaseVersion);
    xdg_wm_base_add_listener(b.wmBase, &kWmBaseListener, nullptr);
  } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0) {
    b.decorationManager = Bind<zxdg_decoration_manager_v1>(
        registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
  } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
    b.fractionalScaleManager = Bind<wp_fractional_scale_manager_v1>(
        registry, name, &wp_fractional_scale_manager_v1_interface, version, 1);
  } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
    b.viewporter = Bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
  }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t name) {
  Backend& b = TheBackend();
  auto gone = std::find_if(b.outputs.begin(), b.outputs.end(),
                           [name](const Output& o) { return o.name == name; });
  // The name may be that of a global other than an output; removal of those is ignored.
  if (gone == b.outputs.end()) return;
  wl_output* output = gone->output;
  b.outputs.erase(gone);
  // The pointer must leave this list before the proxy is destroyed, or later scale calculations
  // would meet a dangling output.
  b.enteredOutputs.erase(std::remove(b.enteredOutputs.begin(), b.enteredOutputs.end(), output),
                         b.enteredOutputs.end());
  wl_output_destroy(output);
  // The output that went may have been the one with the largest scale.
  OnSurfaceScaleChanged(b);
}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// libwayland looks for a socket name that is not a path in XDG_RUNTIME_DIR, and says so on stderr
// when that is unset. Then no compositor can be reached, and the attempt is not made.
bool SocketCanBeFound() {
  // WAYLAND_SOCKET carries the number of a file descriptor that is already open, so no path has to
  // be found.
  if (std::getenv("WAYLAND_SOCKET") != nullptr) return true;
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name != nullptr && name[0] == '/') return true;
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  return runtimeDir != nullptr && runtimeDir[0] != '\0';
}

// The compositor's name as libwayland reads it: WAYLAND_DISPLAY, or wayland-0 where that is unset.
std::string CompositorName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && *name != '\0' ? name : "wayland-0";
}

bool WaylandDisplaySet() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && *name != '\0';
}

void OnSyncDone(void* data, wl_callback* callback, uint32_t) {
  *static_cast<bool*>(data) = true;
  // The callback is destroyed here once it has fired; RoundTripBy destroys it only while done is
  // still false, so it is never destroyed twice.
  wl_callback_destroy(callback);
}

const wl_callback_listener kSyncListener = {OnSyncDone};

enum class RoundTrip { kAnswered, kSilent, kBroken };

// Reads and dispatches until `done`, giving up at deadlineNs.
RoundTrip WaitForSync(wl_display* display, const bool& done, std::int64_t deadlineNs) {
  // OnSyncDone sets the caller's flag during a dispatch below, and the reference lets this loop
  // see the change.
  while (!done) {
    // This fails while events are already queued. They are dispatched first, and the flag is
    // tested again before any waiting, since the answer may have been among them.
    if (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) return RoundTrip::kBroken;
      continue;
    }
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      // A successful prepare_read must be followed by a read or a cancel on each path, or another
      // reader of the display could block.
      wl_display_cancel_read(display);
      return RoundTrip::kBroken;
    }
    const std::int64_t left = deadlineNs - MonotonicNs();
    pollfd socket = {wl_display_get_fd(display), POLLIN, 0};
    // The time left is rounded up to whole milliseconds: 1 ns left polls for 1 ms, where rounding
    // down would give 0 and spin until the deadline. With no time left, poll is skipped and the
    // result counts as a timeout.
    const int ready =
        left > 0 ? poll(&socket, 1, static_cast<int>((left + 999'999) / 1'000'000)) : 0;
    if (ready <= 0) {
      wl_display_cancel_read(display);
      // A timeout counts as silence only once the clock has reached the deadline; an early wake-up
      // or an interrupting signal goes round again.
      if (ready == 0 && MonotonicNs() >= deadlineNs) return RoundTrip::kSilent;
      if (ready < 0 && errno != EINTR) return RoundTrip::kBroken;
      continue;
    }
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
      return RoundTrip::kBroken;
  }
  return RoundTrip::kAnswered;
}

// A round trip that gives up at deadlineNs: a compositor that accepts the connection and then
// never reads it would hold wl_display_roundtrip forever.
RoundTrip RoundTripBy(wl_display* display, std::int64_t deadlineNs) {
  // The listener keeps the address of this local, so the callback must be gone before the function
  // returns, whatever the outcome.
  bool done = false;
  wl_callback* sync = wl_display_sync(display);
  wl_callback_add_listener(sync, &kSyncListener, &done);
  const RoundTrip trip = WaitForSync(display, done, deadlineNs);
  // Unanswered, the callback is still the program's to destroy.
  if (!done) wl_callback_destroy(sync);
  return trip;
}

// Nulling the pointer along with the destroy lets Disconnect run on a partly filled record, and
// leaves no stale global for a later Connect.
template <typename Proxy>
void DestroyProxy(Proxy*& proxy, void (*destroy)(Proxy*)) {
  if (proxy != nullptr) destroy(proxy);
  proxy = nullptr;
}

}  // namespace

bool Connect(Backend& b, ConnectFailure& failure) {
  // Clears what an earlier attempt left, so `unanswered` is true only if this attempt timed out.
  failure = ConnectFailure{};
  const std::string name = "\"" + CompositorName() + "\"";
  if (!SocketCanBeFound()) {
    failure.why =
        WaylandDisplaySet()
            ? "XDG_RUNTIME_DIR is not set, where the Wayland compositor " + name + " would be"
            : "neither WAYLAND_DISPLAY nor XDG_RUNTIME_DIR is set";
    return false;
  }
  b.display = wl_display_connect(nullptr);
  if (b.display == nullptr) {
    failure.why = WaylandDisplaySet()
                      ? "cannot connect to the Wayland compositor " + name
                      : "WAYLAND_DISPLAY is not set, and no Wayland compositor is at " + name;
    return false;
  }
  b.registry = wl_display_get_registry(b.display);
  wl_registry_add_listener(b.registry, &kRegistryListener, nullptr);
  // The globals, then the events their binding brought (the outputs' scales, the seat's
  // capabilities), both within kAnswerTime.
  const std::int64_t deadline = MonotonicNs() + kAnswerTimeNs;
  RoundTrip trip = RoundTripBy(b.display, deadline);
  // Both trips share one deadline: if the first takes 1.5 s, the second has 0.5 s left.
  if (trip == RoundTrip::kAnswered) trip = RoundTripBy(b.display, deadline);
  if (trip == RoundTrip::kSilent) {
    failure.why = "the Wayland compositor " + name + " did not answer within 2 s";
    failure.unanswered = true;
  } else if (trip == RoundTrip::kBroken) {
    failure.why = "cannot connect to the Wayland compositor " + name;
  } else if (b.compositor == nullptr || b.wmBase == nullptr) {
    failure.why = "the Wayland compositor " + name + " offers no xdg-shell windows";
  } else {
    return true;
  }
  // Each failure after the connection was made comes through here, which sets b.display back to
  // null; ConnectWayland takes a non-null display for a working connection.
  Disconnect(b);
  return false;
}

void Disconnect(Backend& b) {
  if (b.display == nullptr) return;
  // The seat's devices go before the seat itself, and the display goes last, because destroying a
  // proxy still uses its connection.
  ReleaseSeat(b);
  for (Output& o : b.outputs) wl_output_destroy(o.output);
  b.outputs.clear();
  DestroyProxy(b.viewporter, wp_viewporter_destroy);
  DestroyProxy(b.fractionalScaleManager, wp_fractional_scale_manager_v1_destroy);
  DestroyProxy(b.decorationManager, zxdg_decoration_manager_v1_destroy);
  DestroyProxy(b.wmBase, xdg_wm_base_destroy);
  DestroyProxy(b.seat, wl_seat_destroy);
  DestroyProxy(b.shm, wl_shm_destroy);
  DestroyProxy(b.compositor, wl_compositor_destroy);
  DestroyProxy(b.registry, wl_registry_destroy);
  wl_display_disconnect(b.display);
  b.display = nullptr;
}

void SyncWithCompositor(Backend& b) {
  if (RoundTripBy(b.display, MonotonicNs() + kAnswerTimeNs) != RoundTrip::kAnswered) ExitLost();
}

void Flush(Backend& b) {
  // EAGAIN: the socket is full for now; the rest goes with the next flush.
  if (wl_display_flush(b.display) < 0 && errno != EAGAIN) ExitLost();
}

void WaitAndDispatch(Backend& b) {
  // Blocks until events for the default queue arrive, and sends buffered requests before it waits.
  if (wl_display_dispatch(b.display) < 0) ExitLost();
}

std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The cast comes before the multiplication so that it is done in 64 bits even where time_t is
  // narrower: 5 s and 250 ns give 5,000,000,250.
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void DispatchQueueUntil(Backend& b, wl_event_queue* queue, std::int64_t deadlineNs,
                        bool (*done)(const Backend&)) {
  wl_display* display = b.display;
  for (;;) {
    if (wl_display_dispatch_queue_pending(display, queue) < 0) ExitLost();
    // Tested after the dispatch and before the deadline, so an event that has already been read
    // counts even when time is up.
    if (done(b)) return;
    const std::int64_t left = deadlineNs - MonotonicNs();
    // Nothing tells the caller that time ran out; it has to look at its own condition again.
    if (left <= 0) return;
    // Events already read for this queue: dispatch them first.
    if (wl_display_prepare_read_queue(display, queue) != 0) continue;
    // Sent before the wait, since the awaited event may be the answer to a request still in the
    // buffer.
    Flush(b);
    pollfd socket = {wl_display_get_fd(display), POLLIN, 0};
    // Rounding up means the wait can overrun the deadline by up to a millisecond: 2.3 ms left
    // polls for 3 ms.
    const int ready = poll(&socket, 1, static_cast<int>((left + 999'999) / 1'000'000));
    if (ready <= 0) {
      wl_display_cancel_read(display);
      if (ready < 0 && errno != EINTR) ExitLost();
      continue;
    }
    // On a hang-up this fails and marks the display broken.
    if (wl_display_read_events(display) < 0) ExitLost();
  }
}

void DispatchWithoutWaiting(Backend& b) {
  wl_display* display = b.display;
  // Goes round until the socket has nothing more to read, so one call handles a backlog larger
  // than a single read.
  for (;;) {
    while (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) ExitLost();
    }
    Flush(b);
    pollfd socket = {wl_display_get_fd(display), POLLIN, 0};
    // The zero timeout makes this a mere look at the socket. A hang-up or error counts as
    // readable, so that the read below meets the failure and ends the program.
    if (poll(&socket, 1, 0) <= 0 || (socket.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
      wl_display_cancel_read(display);
      break;
    }
    // On a hang-up this fails and marks the display broken.
    if (wl_display_read_events(display) < 0) ExitLost();
    if (wl_display_dispatch_pending(display) < 0) ExitLost();
  }
  if (wl_display_dispatch_pending(display) < 0) ExitLost();
  ExitIfLost(b);
}

}  // namespace Wayland
