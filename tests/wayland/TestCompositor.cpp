// SPDX-License-Identifier: MIT
#include "wayland/TestCompositor.h"

#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

// The backend's generated protocol code defines them; the test program links that code.
extern "C" const wl_interface xdg_wm_base_interface;
extern "C" const wl_interface zxdg_decoration_manager_v1_interface;

namespace {

// The xdg events are posted by number through wl_resource_post_event. An event's number is its
// position in the interface, counted from 0, and its arguments must follow in the order given
// here, as nothing checks them at compile time.
constexpr std::uint32_t kXdgSurfaceConfigure = 0;   // xdg_surface.configure(serial)
constexpr std::uint32_t kXdgToplevelConfigure = 0;  // xdg_toplevel.configure(width, height, states)
constexpr std::uint32_t kDecorationConfigure = 0;   // zxdg_toplevel_decoration_v1.configure(mode)
constexpr std::uint32_t kServerSide = 2;            // zxdg_toplevel_decoration_v1.mode
constexpr std::uint32_t kClientSide = 1;

}  // namespace

// Everything the compositor thread owns. Other threads reach it only through Post, which queues a
// job and waits for it, so the Wayland objects need no lock of their own. Requests arrive through
// Dispatch, which creates objects and records them; the Batch methods then send events to whatever
// is recorded and do nothing while the object they need does not exist.
struct TestCompositor::Server final : TestCompositor::Batch {
  wl_display* display = nullptr;
  wl_event_loop* loop = nullptr;
  wl_client* client = nullptr;
  int wake = -1;  // eventfd: work is queued, or the thread is to stop
  wl_event_source* wakeSource = nullptr;
  std::thread thread;

  // Guards work, stopping and the finished flag inside Post. It must not be held while a job runs.
  std::mutex mutex;
  std::condition_variable done;
  std::deque<std::function<void()>> work;
  bool stopping = false;

  // From here to seen, the constructor fills in the settings before the thread starts; after that
  // only the compositor's thread touches these members.
  std::uint32_t capabilities = 0;
  std::vector<wl_resource*> seats;
  std::vector<wl_resource*> outputs;
  int outputScale = 1;
  // Each of these holds the newest object of its kind and returns to null through Forget when that
  // object is destroyed.
  wl_resource* pointer = nullptr;
  wl_resource* keyboard = nullptr;
  wl_resource* touch = nullptr;
  wl_resource* mainSurface = nullptr;  // the wl_surface of the toplevel
  wl_resource* xdgSurface = nullptr;
  wl_resource* toplevel = nullptr;
  wl_resource* decoration = nullptr;  // the newest toplevel's
  bool clientSide = false;
  Seen seen;

  xkb_context* xkb = nullptr;
  xkb_keymap* keymap = nullptr;
  std::string keymapText;

  std::uint32_t Serial() { return wl_display_next_serial(display); }
  // Every event with a timestamp carries 0, so a client sees no time pass between two of them.
  static std::uint32_t Time() { return 0; }

  // Batch: the events, on the compositor's thread.
  void PointerEnter(double x, double y) override {
    // Coordinates are relative to the surface and travel as 24.8 fixed point: 10.5 is sent as
    // 2688, and steps finer than 1/256 are lost.
    if (pointer != nullptr && mainSurface != nullptr)
      wl_pointer_send_enter(pointer, Serial(), mainSurface, wl_fixed_from_double(x),
                            wl_fixed_from_double(y));
  }
  void PointerMotion(double x, double y) override {
    if (pointer != nullptr)
      wl_pointer_send_motion(pointer, Time(), wl_fixed_from_double(x), wl_fixed_from_double(y));
  }
  void PointerButton(std::uint32_t code, bool pressed) override {
    if (pointer != nullptr)
      wl_pointer_send_button(
          pointer, Serial(), Time(), code,
          pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
  }
  void PointerLeave() override {
    if (pointer != nullptr && mainSurface != nullptr)
      wl_pointer_send_leave(pointer, Serial(), mainSurface);
  }
  void KeyboardEnter() override {
    if (keyboard == nullptr || mainSurface == nullptr) return;
    // An empty array tells the client that no key is already down when focus arrives.
    wl_array keys;
    wl_array_init(&keys);
    wl_keyboard_send_enter(keyboard, Serial(), mainSurface, &keys);
    wl_array_release(&keys);
  }
  void KeyboardLeave() override {
    if (keyboard != nullptr && mainSurface != nullptr)
      wl_keyboard_send_leave(keyboard, Serial(), mainSurface);
  }
  // Turns names into the bit masks of the keymap the client was sent. Lock is sent as locked, the
  // others as depressed: Shift has index 0 and Lock index 1, so holding both gives depressed 1 and
  // locked 2. The list replaces the earlier state, and an empty one releases everything.
  void Modifiers(const std::vector<std::string>& held) override {
    if (keyboard == nullptr) return;
    std::uint32_t depressed = 0;
    std::uint32_t locked = 0;
    for (const std::string& name : held) {
      const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name.c_str());
      if (index == XKB_MOD_INVALID) throw std::runtime_error("no modifier " + name);
      (name == "Lock" ? locked : depressed) |= 1u << index;
    }
    wl_keyboard_send_modifiers(keyboard, Serial(), depressed, 0, locked, 0);
  }
  void Key(std::uint32_t code, bool pressed) override {
    if (keyboard != nullptr)
      wl_keyboard_send_key(
          keyboard, Serial(), Time(), code,
          pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
  }
  void TouchDown(std::int32_t id, double x, double y) override {
    if (touch != nullptr && mainSurface != nullptr)
      wl_touch_send_down(touch, Serial(), Time(), mainSurface, id, wl_fixed_from_double(x),
                         wl_fixed_from_double(y));
  }
  void TouchMotion(std::int32_t id, double x, double y) override {
    if (touch != nullptr)
      wl_touch_send_motion(touch, Time(), id, wl_fixed_from_double(x), wl_fixed_from_double(y));
  }
  void TouchUp(std::int32_t id) override {
    if (touch != nullptr) wl_touch_send_up(touch, Serial(), Time(), id);
  }
  void TouchFrame() override {
    if (touch != nullptr) wl_touch_send_frame(touch);
  }
  void TouchCancel() override {
    if (touch != nullptr) wl_touch_send_cancel(touch);
  }
  // The value is stored as well as sent, so that a seat bound later announces the same
  // capabilities.
  void Capabilities(std::uint32_t caps) override {
    capabilities = caps;
    for (wl_resource* seat : seats) wl_seat_send_capabilities(seat, caps);
  }
  // The order matters: xdg_surface.configure closes the sequence, and the client applies the
  // decoration mode and toplevel state sent before it when it acknowledges that serial.
  void Configure() override {
    if (toplevel == nullptr || xdgSurface == nullptr) return;
    if (decoration != nullptr)
      wl_resource_post_event(decoration, kDecorationConfigure,
                             clientSide ? kClientSide : kServerSide);
    wl_array states;
    wl_array_init(&states);
    // A size of 0 by 0 leaves the choice of size to the client.
    wl_resource_post_event(toplevel, kXdgToplevelConfigure, 0, 0, &states);
    wl_array_release(&states);
    wl_resource_post_event(xdgSurface, kXdgSurfaceConfigure, Serial());
  }

  void EnterOutput() override {
    if (mainSurface == nullptr) return;
    for (wl_resource* output : outputs) wl_surface_send_enter(mainSurface, output);
  }

  // Outputs already bound hear of the change at once, with done marking the set of properties as
  // complete; those bound later read the stored scale.
  void OutputScale(int scale) override {
    outputScale = scale;
    for (wl_resource* output : outputs) {
      wl_output_send_scale(output, scale);
      wl_output_send_done(output);
    }
  }

  // Requests: every object asked for is made; destroy and release destroy; the few requests that
  // matter to the tests are remembered.
  static int Dispatch(const void*, void* target, std::uint32_t, const wl_message* message,
                      wl_argument* args) {
    auto* resource = static_cast<wl_resource*>(target);
    auto* s = static_cast<Server*>(wl_resource_get_user_data(resource));
    int index = 0;
    // Walks the signature and the arguments together. Digits give the version a request appeared
    // in and a question mark marks a nullable argument; neither has an entry in args, so index
    // must not advance for them. For "?o" the object is args[0].
    for (const char* c = message->signature; *c != '\0'; ++c) {
      if (std::isdigit(static_cast<unsigned char>(*c)) || *c == '?') continue;
      // A received descriptor belongs to the server, and nothing here reads it, so it is closed to
      // keep buffers and the like from leaking descriptors.
      if (*c == 'h') close(args[index].h);
      if (*c == 'n' && message->types[index] != nullptr) {
        // The new object takes the client's id and its parent's version. It needs its dispatcher
        // before the client's next request to it is handled.
        wl_resource* made = wl_resource_create(s->client, message->types[index],
                                               wl_resource_get_version(resource), args[index].n);
        s->Listen(made);
        s->Made(resource, message, made, args);
      }
      ++index;
    }
    // Destruction comes after the walk, since creating objects needs the resource's version.
    // Commits count only on the main surface, so those of cursors or subsurfaces do not set
    // committed.
    const std::string name = message->name;
    if (name == "destroy" || name == "release") {
      wl_resource_destroy(resource);
    } else if (name == "commit" && resource == s->mainSurface) {
      s->seen.committed = true;
    } else if (name == "ack_configure") {
      ++s->seen.acked;
    }
    return 0;
  }

  void Made(wl_resource* parent, const wl_message* request, wl_resource* made, wl_argument* args) {
    const std::string name = request->name;
    if (name == "get_xdg_surface") {
      xdgSurface = made;
      // The signature is "no": args[0] is the new id and args[1] the wl_surface. The argument
      // points to the wl_object with which a wl_resource begins, hence the cast.
      mainSurface = reinterpret_cast<wl_resource*>(args[1].o);
    } else if (name == "get_toplevel") {
      toplevel = made;
      seen.toplevel = true;
      ++seen.toplevels;
    } else if (name == "get_toplevel_decoration") {
      decoration = made;
    } else if (name == "get_subsurface") {
      ++seen.subsurfaces;
    } else if (name == "get_pointer") {
      pointer = made;
    } else if (name == "get_keyboard") {
      keyboard = made;
      // The keymap goes out as soon as the keyboard exists, because key codes and modifier masks
      // mean nothing to the client without it.
      SendKeymap(made);
    } else if (name == "get_touch") {
      touch = made;
    }
    (void)parent;
  }

  // One dispatcher serves all interfaces, as the message describes each request. The user data
  // leads the static callbacks back to this server.
  void Listen(wl_resource* resource) {
    wl_resource_set_dispatcher(resource, Dispatch, nullptr, this, Forget);
  }

  // Runs whenever a resource dies, by request or with its client, and drops the pointers to it so
  // that no later event goes to freed memory. Destroying an old object leaves a newer one in
  // place, because only equal pointers are cleared.
  static void Forget(wl_resource* resource) {
    auto* s = static_cast<Server*>(wl_resource_get_user_data(resource));
    for (wl_resource** held : {&s->pointer, &s->keyboard, &s->touch, &s->mainSurface,
                               &s->xdgSurface, &s->toplevel, &s->decoration}) {
      if (*held == resource) *held = nullptr;
    }
    s->seats.erase(std::remove(s->seats.begin(), s->seats.end(), resource), s->seats.end());
    s->outputs.erase(std::remove(s->outputs.begin(), s->outputs.end(), resource), s->outputs.end());
  }

  void SendKeymap(wl_resource* to) {
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    // The extra byte is the terminating zero, which the size sent to the client includes.
    const std::size_t size = keymapText.size() + 1;
    if (fd < 0 || write(fd, keymapText.c_str(), size) != static_cast<ssize_t>(size))
      throw std::runtime_error("cannot write the keymap");
    wl_keyboard_send_keymap(to, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                            static_cast<std::uint32_t>(size));
    // Sending duplicates the descriptor, so this copy can be closed at once.
    close(fd);
  }

  // A global whose bind makes the object, answers its requests and runs `setup` on it.
  template <typename Setup>
  void Global(const wl_interface* interface, int version, Setup setup) {
    // The bind callback is a plain function pointer with one data pointer, so the setup, whose
    // type differs for each global, travels in this heap object. It must live as long as the
    // global can be bound.
    struct Bound {
      Server* server;
      const wl_interface* interface;
      Setup setup;
    };
    auto* bound = new Bound{this, interface, setup};
    frees.emplace_back([bound] { delete bound; });
    wl_global_create(display, interface, version, bound,
                     [](wl_client* client, void* data, std::uint32_t v, std::uint32_t id) {
                       auto* b = static_cast<Bound*>(data);
                       wl_resource* r =
                           wl_resource_create(client, b->interface, static_cast<int>(v), id);
                       b->server->Listen(r);
                       b->setup(r);
                     });
  }

  std::vector<std::function<void()>> frees;  // the globals' data

  // Sleeps until a request or a wake arrives, then flushes what the handlers sent. The stop flag
  // is read only after a dispatch, so whoever sets it must also write to wake.
  void Loop() {
    for (;;) {
      wl_event_loop_dispatch(loop, -1);
      wl_display_flush_clients(display);
      std::lock_guard<std::mutex> lock(mutex);
      if (stopping && work.empty()) return;
    }
  }

  static int OnWake(int fd, std::uint32_t, void* data) {
    auto* s = static_cast<Server*>(data);
    std::uint64_t count = 0;
    // Reading resets the eventfd to zero, and several writes may merge into one wake: two posts
    // can give one call with count 2. The loop below therefore empties the queue instead of
    // running one job.
    if (read(fd, &count, sizeof count) < 0) return 0;
    for (;;) {
      std::function<void()> next;
      {
        // The lock covers only the removal. The job Post queues takes the same mutex at its end
        // and would deadlock if it were still held.
        std::lock_guard<std::mutex> lock(s->mutex);
        if (s->work.empty()) break;
        next = std::move(s->work.front());
        s->work.pop_front();
      }
      next();
      wl_display_flush_clients(s->display);
    }
    return 0;
  }

  // Runs job on the compositor's thread and returns when it is done, which is why the queued
  // lambda may capture locals by reference. Calling it from that thread would wait for ever.
  void Post(std::function<void()> job) {
    std::unique_lock<std::mutex> lock(mutex);
    bool finished = false;
    work.emplace_back([&] {
      job();
      // Flushing before finished is set means the events have been handed to the socket, as far as
      // it accepts them, when the caller continues.
      wl_display_flush_clients(display);
      std::lock_guard<std::mutex> inner(mutex);
      finished = true;
      done.notify_all();
    });
    const std::uint64_t one = 1;
    if (write(wake, &one, sizeof one) != sizeof one) throw std::runtime_error("cannot wake");
    // Waiting releases the mutex so that the thread can take the job. Each caller has its own
    // flag, and the predicate ignores wakes meant for others.
    done.wait(lock, [&] { return finished; });
  }
};

TestCompositor::TestCompositor(std::uint32_t capabilities, int outputScale,
                               bool clientSideDecorations)
    : server_(new Server) {
  Server& s = *server_;
  s.capabilities = capabilities;
  s.outputScale = outputScale;
  s.clientSide = clientSideDecorations;
  s.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_rule_names names{"evdev", "pc105", "us", "", ""};
  s.keymap = xkb_keymap_new_from_names(s.xkb, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (s.keymap == nullptr) throw std::runtime_error("no xkb keymap (xkb-data)");
  // The text is allocated by xkbcommon and freed by the caller; a copy stays in keymapText for
  // each keyboard created later.
  char* text = xkb_keymap_get_as_string(s.keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  s.keymapText = text;
  std::free(text);

  s.display = wl_display_create();
  s.loop = wl_display_get_event_loop(s.display);
  // The two ends replace a named socket. The server's client owns pair[0]; libwayland's client
  // side finds the number of pair[1] in WAYLAND_SOCKET and takes it over when it connects, so this
  // serves a single connection, made after this constructor.
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
    throw std::runtime_error("socketpair");
  s.client = wl_client_create(s.display, pair[0]);
  setenv("WAYLAND_SOCKET", std::to_string(pair[1]).c_str(), 1);
  s.wake = eventfd(0, EFD_CLOEXEC);
  s.wakeSource = wl_event_loop_add_fd(s.loop, s.wake, WL_EVENT_READABLE, Server::OnWake, &s);

  Server* server = &s;
  s.Global(&wl_compositor_interface, 4, [](wl_resource*) {});
  s.Global(&wl_shm_interface, 1, [](wl_resource* shm) {
    wl_shm_send_format(shm, WL_SHM_FORMAT_ARGB8888);
    wl_shm_send_format(shm, WL_SHM_FORMAT_XRGB8888);
  });
  s.Global(&wl_seat_interface, 5, [server](wl_resource* seat) {
    server->seats.push_back(seat);
    wl_seat_send_capabilities(seat, server->capabilities);
  });
  s.Global(&wl_output_interface, 2, [server](wl_resource* output) {
    server->outputs.push_back(output);
    // The mode is in physical pixels and grows with the scale, so the logical size stays 1920 by
    // 1080: scale 2 gives 3840 by 2160. The rate is in millihertz, 60000 for 60 Hz.
    const int pixels = 1920 * server->outputScale;
    wl_output_send_geometry(output, 0, 0, 520, 290, WL_OUTPUT_SUBPIXEL_UNKNOWN, "Lumetra", "test",
                            WL_OUTPUT_TRANSFORM_NORMAL);
    wl_output_send_mode(output, WL_OUTPUT_MODE_CURRENT | WL_OUTPUT_MODE_PREFERRED, pixels,
                        pixels * 9 / 16, 60000);
    wl_output_send_scale(output, server->outputScale);
    wl_output_send_done(output);
  });
  s.Global(&xdg_wm_base_interface, 1, [](wl_resource*) {});
  // Title bars drawn by the compositor, or asked of the clients.
  s.Global(&zxdg_decoration_manager_v1_interface, 1, [](wl_resource*) {});
  // Without this global a client cannot create subsurfaces, so they can be counted only in the
  // client-side mode.
  if (clientSideDecorations) s.Global(&wl_subcompositor_interface, 1, [](wl_resource*) {});
  // Started last, so the setup above needs no locking.
  s.thread = std::thread([server] { server->Loop(); });
}

TestCompositor::~TestCompositor() {
  Server& s = *server_;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stopping = true;
  }
  const std::uint64_t one = 1;
  // The thread must have ended before the display is taken apart here, as libwayland's server
  // objects are not meant for use from two threads.
  if (write(s.wake, &one, sizeof one) == sizeof one) s.thread.join();
  // Destroying the clients calls Forget for their resources, which still needs the server. The
  // wake source goes before the display that owns its loop, and the globals' data after it.
  wl_display_destroy_clients(s.display);
  wl_event_source_remove(s.wakeSource);
  wl_display_destroy(s.display);
  close(s.wake);
  for (auto& free : s.frees) free();
  xkb_keymap_unref(s.keymap);
  xkb_context_unref(s.xkb);
}

// The whole batch runs as one job, so no client request is handled between its events. The return
// says that they were sent, not that the client has acted on them.
void TestCompositor::Send(const std::function<void(Batch&)>& send) {
  Server* s = server_.get();
  s->Post([s, &send] { send(*s); });
}

TestCompositor::Seen TestCompositor::Look() {
  Server* s = server_.get();
  Seen seen;
  // The copy is made on the compositor's thread and covers the requests handled so far. The three
  // device flags tell whether the object exists now, whereas toplevel stays true once one was
  // made.
  s->Post([s, &seen] {
    seen = s->seen;
    seen.pointer = s->pointer != nullptr;
    seen.keyboard = s->keyboard != nullptr;
    seen.touch = s->touch != nullptr;
  });
  return seen;
}
