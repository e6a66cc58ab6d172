// SPDX-License-Identifier: MIT
// The backend's main window on a real X server: which handler each X event reaches, with which
// arguments. Input comes through XTEST, as from real devices; window changes come from a second
// connection, as a window manager or the user would make them.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/x11/X11Backend.h"
#include "support/HandlerCalls.h"
#include "support/TestTimeouts.h"
#include "support/XClient.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// What a resize records: the client size the handler sees.
std::pair<float, float> ClientSize() { return {Platform::ClientWidth(), Platform::ClientHeight()}; }

class X11Events : public ::testing::Test {
 protected:
  // Where the window sits on the 1024 x 768 screen: away from its edges, so that the pointer can
  // go past every edge of the window.
  static constexpr int kLeft = 200;
  static constexpr int kTop = 150;

  void SetUp() override {
    ASSERT_TRUE(Platform::CreateMainWindow({"Lumetra", 4500, 4500}, recorder_));
    user_ = XOpenDisplay(nullptr);
    ASSERT_NE(user_, nullptr);
    window_ = X11::TheBackend().drawable.window;
    // The window exists for other connections once the backend's requests have been handled.
    XSync(X11::TheBackend().display, False);
    XMoveWindow(user_, window_, kLeft, kTop);
    XSync(user_, False);
  }

  void TearDown() override {
    if (user_ != nullptr) {
      for (KeySym key : {XK_Shift_L, XK_Control_L, XK_Alt_L}) Key(key, false);
      for (unsigned button = 1; button <= 3; ++button) Button(button, false);
      XSync(user_, False);
      XCloseDisplay(user_);
    }
    Platform::DestroyMainWindow();
  }

  void Show() {
    Platform::ShowMainWindow();
    ASSERT_TRUE(PumpUntil([](const std::vector<Call>& calls) {
      return std::find(calls.begin(), calls.end(), kPaint) != calls.end();
    }));
    recorder_.calls.clear();
  }

  // Lets the server act on everything sent on the user's connection, then dispatches what that
  // caused. Enough for requests (map, configure, properties, sent events); input travels through
  // the server's input queue and is awaited with PumpUntil.
  void Settle() {
    XSync(user_, False);
    XSync(X11::TheBackend().display, False);
    Platform::PumpEvents();
  }

  bool PumpUntil(const std::function<bool(const std::vector<Call>&)>& done) {
    XSync(user_, False);
    const auto deadline = TestTimeouts::DeadlineAfter(std::chrono::seconds(5));
    Display* display = X11::TheBackend().display;
    while (!done(recorder_.calls)) {
      const auto now = std::chrono::steady_clock::now();
      if (now > deadline) return false;
      Platform::PumpEvents();
      if (done(recorder_.calls) || XPending(display) > 0) continue;
      // Sleeps until the server sends something (or the deadline), not for a fixed time.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      poll(&connection, 1, static_cast<int>(left.count()) + 1);
    }
    return true;
  }

  // Pumps until `call` has been dispatched.
  bool PumpUntilCall(const Call& call) {
    return PumpUntil([&call](const std::vector<Call>& calls) {
      return std::find(calls.begin(), calls.end(), call) != calls.end();
    });
  }

  // The pointer to (x, y) in the window's coordinates.
  void PointerTo(int x, int y) {
    XTestFakeMotionEvent(user_, DefaultScreen(user_), kLeft + x, kTop + y, CurrentTime);
  }
  void Button(unsigned button, bool down) {
    XTestFakeButtonEvent(user_, button, down ? True : False, CurrentTime);
  }
  void Key(KeySym key, bool down) {
    XTestFakeKeyEvent(user_, XKeysymToKeycode(user_, key), down ? True : False, CurrentTime);
  }

  void SetWmState(long state) {
    const long value[2] = {state, None};
    const Atom wmState = XInternAtom(user_, "WM_STATE", False);
    XChangeProperty(user_, window_, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value), 2);
  }

  void SendDeleteWindow() { XClient::SendDeleteWindow(user_, window_); }
  bool WindowExists() { return XClient::IsTopLevel(user_, window_); }

  CallRecorder recorder_{ClientSize};
  Display* user_ = nullptr;
  Window window_ = 0;
};

TEST_F(X11Events, TheFirstShowResizesThenPaintsOnceAndTakesTheFocus) {
  EXPECT_EQ(Platform::ClientWidth(), 300.0f);
  EXPECT_EQ(Platform::ClientHeight(), 300.0f);
  Platform::ShowMainWindow();
  ASSERT_TRUE(PumpUntilCall(kPaint));
  Settle();
  EXPECT_EQ(recorder_.calls, (std::vector<Call>{Resize(300, 300), kPaint}));
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(user_, &focus, &revert);
  EXPECT_EQ(focus, window_);
}

TEST_F(X11Events, XButtonsOneThreeTwoAreLeftRightMiddleAndTheWheelIsNotDelivered) {
  Show();
  PointerTo(40, 60);
  ASSERT_TRUE(PumpUntilCall(Move(0, 0, 40, 60)));
  struct Case {
    unsigned xButton;
    std::int16_t button;  // 0: not delivered
  };
  const Case cases[] = {{1, 1}, {3, 2}, {2, 4}, {4, 0}, {5, 0}, {6, 0}, {7, 0}};
  for (const Case& c : cases) {
    recorder_.calls.clear();
    Button(c.xButton, true);
    Button(c.xButton, false);
    // A left click after it: input is handled in order, so once the click's release is here,
    // whatever the button under test caused is here too.
    Button(1, true);
    Button(1, false);
    std::vector<Call> expected;
    if (c.button != 0) expected = {Down(c.button, 0, 40, 60), Up(c.button, 0, 40, 60)};
    expected.insert(expected.end(), {Down(1, 0, 40, 60), Up(1, 0, 40, 60)});
    const auto markerUps = std::count(expected.begin(), expected.end(), expected.back());
    ASSERT_TRUE(PumpUntil([&](const std::vector<Call>& calls) {
      return std::count(calls.begin(), calls.end(), expected.back()) == markerUps;
    })) << "X button "
        << c.xButton;
    EXPECT_EQ(recorder_.calls, expected) << "X button " << c.xButton;
  }
}

TEST_F(X11Events, ShiftCtrlAndAltArriveAsShiftBits) {
  Show();
  PointerTo(100, 120);
  ASSERT_TRUE(PumpUntilCall(Move(0, 0, 100, 120)));
  struct Case {
    std::vector<KeySym> held;
    std::int16_t shift;
  };
  const Case cases[] = {
      {{}, 0},
      {{XK_Shift_L}, 1},
      {{XK_Control_L}, 2},
      {{XK_Alt_L}, 4},
      {{XK_Shift_L, XK_Control_L}, 3},
      {{XK_Shift_L, XK_Alt_L}, 5},
      {{XK_Shift_L, XK_Control_L, XK_Alt_L}, 7},
  };
  int step = 0;
  for (const Case& c : cases) {
    recorder_.calls.clear();
    for (KeySym key : c.held) Key(key, true);
    Button(1, true);
    PointerTo(100 + (++step), 120);
    Button(1, false);
    for (KeySym key : c.held) Key(key, false);
    const float x = static_cast<float>(100 + step);
    ASSERT_TRUE(PumpUntilCall(Up(1, c.shift, x, 120))) << "shift " << c.shift;
    EXPECT_EQ(recorder_.calls,
              (std::vector<Call>{Down(1, c.shift, x - 1, 120), Move(1, c.shift, x, 120),
                                 Up(1, c.shift, x, 120)}))
        << "shift " << c.shift;
  }
}

TEST_F(X11Events, EveryMotionHandledInTurnArrivesWithTheButtonsHeld) {
  Show();
  std::vector<Call> expected;
  for (int i = 0; i < 40; ++i) {
    PointerTo(10 + i, 20 + 2 * i);
    expected.push_back(Move(0, 0, static_cast<float>(10 + i), static_cast<float>(20 + 2 * i)));
    // One at a time: a motion still queued behind another in the same state would be merged.
    ASSERT_TRUE(PumpUntilCall(expected.back()));
  }
  Button(3, true);
  Button(2, true);
  PointerTo(70, 80);
  Button(3, false);
  PointerTo(71, 80);
  Button(2, false);
  expected.insert(expected.end(), {Down(2, 0, 49, 98), Down(4, 0, 49, 98), Move(6, 0, 70, 80),
                                   Up(2, 0, 70, 80), Move(4, 0, 71, 80), Up(4, 0, 71, 80)});
  ASSERT_TRUE(PumpUntilCall(expected.back()));
  EXPECT_EQ(recorder_.calls, expected);
}

// Events sent straight into the backend's queue, in one piece, and what the handlers see once
// they are pumped: of a run of queued motions in one button and modifier state only the last
// arrives, and any other event ends a run.
class X11MotionCoalescing : public X11Events {
 protected:
  struct Sent {
    int type;
    unsigned state = 0;  // motions: the buttons and modifiers held
    int x = 0;           // motions and buttons: the position
    unsigned button = 0;
  };

  static Sent Motion(unsigned state, int x) { return {MotionNotify, state, x}; }
  static Sent Other(int type) { return {type}; }
  static Sent ButtonEvent(int type, unsigned button, unsigned state, int x) {
    return {type, state, x, button};
  }

  void SendAll(const std::vector<Sent>& events) {
    for (const Sent& sent : events) {
      XEvent event{};
      event.type = sent.type;
      event.xany.window = window_;
      switch (sent.type) {
        case MotionNotify:
        case ButtonPress:
        case ButtonRelease:
          // The button and motion records share their leading fields.
          event.xbutton.root = DefaultRootWindow(user_);
          event.xbutton.x = sent.x;
          event.xbutton.y = kRow;
          event.xbutton.state = sent.state;
          event.xbutton.same_screen = True;
          if (sent.type != MotionNotify) event.xbutton.button = sent.button;
          break;
        case Expose:
          event.xexpose.width = event.xexpose.height = 10;
          break;
        case MapNotify:
          event.xmap.event = window_;
          break;
        case ConfigureNotify:
          // The size it already has: nothing to resize.
          event.xconfigure.event = window_;
          event.xconfigure.width = event.xconfigure.height = 300;
          break;
        case PropertyNotify:
          event.xproperty.atom = XA_WM_NAME;
          break;
        case ClientMessage:
          event.xclient.message_type = XA_STRING;
          event.xclient.format = 32;
          break;
        case FocusIn:
        case FocusOut:
          event.xfocus.mode = NotifyNormal;
          event.xfocus.detail = NotifyAncestor;
          break;
        default:
          break;
      }
      // No event mask: the event goes to the window's creator, whatever it selected.
      XSendEvent(user_, window_, False, NoEventMask, &event);
    }
    // Every event is in the backend's queue before the pump takes the first.
    XSync(user_, False);
    XSync(X11::TheBackend().display, False);
    Platform::PumpEvents();
  }

  static constexpr int kRow = 50;
};

TEST_F(X11MotionCoalescing, ARunOfMotionsArrivesAsItsLastAndAnyOtherEventEndsTheRun) {
  Show();
  const unsigned kLeft = Button1Mask;
  const unsigned kRight = Button3Mask;
  struct Case {
    const char* name;
    std::vector<Sent> sent;
    std::vector<Call> delivered;
  };
  const float y = kRow;
  // Separators that reach no handler: only the motions around them show that they split the run.
  auto around = [y](Sent separator, std::vector<Call> itsCalls) {
    std::vector<Call> calls{Move(0, 0, 10, y)};
    calls.insert(calls.end(), itsCalls.begin(), itsCalls.end());
    calls.push_back(Move(0, 0, 13, y));
    return Case{"", {Motion(0, 10), separator, Motion(0, 12), Motion(0, 13)}, calls};
  };
  std::vector<Case> cases = {
      {"one run", {Motion(0, 10), Motion(0, 11), Motion(0, 12)}, {Move(0, 0, 12, y)}},
      {"a lone motion", {Motion(0, 10)}, {Move(0, 0, 10, y)}},
      {"a drag: the motion before the release stays",
       {ButtonEvent(ButtonPress, 1, 0, 10), Motion(kLeft, 11), Motion(kLeft, 12), Motion(kLeft, 13),
        ButtonEvent(ButtonRelease, 1, kLeft, 13), Motion(0, 14), Motion(0, 15)},
       {Down(1, 0, 10, y), Move(1, 0, 13, y), Up(1, 0, 13, y), Move(0, 0, 15, y)}},
      {"another button held splits",
       {Motion(0, 10), Motion(kRight, 11), Motion(kRight, 12), Motion(kRight | kLeft, 13),
        Motion(0, 14)},
       {Move(0, 0, 10, y), Move(2, 0, 12, y), Move(3, 0, 13, y), Move(0, 0, 14, y)}},
      {"another modifier held splits",
       {Motion(ShiftMask, 10), Motion(ShiftMask, 11), Motion(ShiftMask | ControlMask, 12),
        Motion(ShiftMask | ControlMask, 13), Motion(Mod1Mask, 14), Motion(LockMask, 15),
        Motion(ShiftMask, 16)},
       {Move(0, 1, 11, y), Move(0, 3, 13, y), Move(0, 4, 14, y), Move(0, 0, 15, y),
        Move(0, 1, 16, y)}},
  };
  struct Separator {
    const char* name;
    Sent event;
    std::vector<Call> calls;
  };
  const Separator separators[] = {
      {"press", ButtonEvent(ButtonPress, 3, 0, 11), {Down(2, 0, 11, y)}},
      {"release", ButtonEvent(ButtonRelease, 3, 0, 11), {Up(2, 0, 11, y)}},
      {"key press", Other(KeyPress), {}},
      {"key release", Other(KeyRelease), {}},
      {"focus in", Other(FocusIn), {}},
      {"focus out", Other(FocusOut), {}},
      {"enter", Other(EnterNotify), {}},
      {"leave", Other(LeaveNotify), {}},
      {"map", Other(MapNotify), {}},
      {"configure", Other(ConfigureNotify), {}},
      {"expose", Other(Expose), {kPaint}},
      {"property", Other(PropertyNotify), {}},
      {"client message", Other(ClientMessage), {}},
  };
  for (const Separator& s : separators) {
    Case c = around(s.event, s.calls);
    c.name = s.name;
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    recorder_.calls.clear();
    SendAll(c.sent);
    EXPECT_EQ(recorder_.calls, c.delivered) << c.name;
  }
}

// The same from real input: XTEST motions, Shift and the left button, all queued before a pump.
TEST_F(X11MotionCoalescing, RealInputQueuedDuringADragArrivesAsTheLastMotionOfEachState) {
  Show();
  PointerTo(100, 100);
  ASSERT_TRUE(PumpUntilCall(Move(0, 0, 100, 100)));
  recorder_.calls.clear();
  int x = 100;
  auto moves = [this, &x](int count) {
    for (int i = 0; i < count; ++i) PointerTo(++x, 100);
  };
  moves(5);
  Key(XK_Shift_L, true);
  moves(5);
  Button(1, true);
  moves(5);
  Button(1, false);
  Key(XK_Shift_L, false);
  moves(3);
  // 18 motions and the press and release (key events are not selected): all queued at once.
  XSync(user_, False);
  Display* backend = X11::TheBackend().display;
  const auto deadline = TestTimeouts::DeadlineAfter(std::chrono::seconds(5));
  while (XEventsQueued(backend, QueuedAfterReading) < 20) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    // Sleeps until more of the burst arrives (or the deadline), not for a fixed time.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    pollfd connection{ConnectionNumber(backend), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()) + 1);
  }
  ASSERT_EQ(XEventsQueued(backend, QueuedAlready), 20);
  Platform::PumpEvents();
  EXPECT_EQ(recorder_.calls,
            (std::vector<Call>{Move(0, 0, 105, 100), Move(0, 1, 110, 100), Down(1, 1, 110, 100),
                               Move(1, 1, 115, 100), Up(1, 1, 115, 100), Move(0, 0, 118, 100)}));
}

TEST_F(X11Events, ADragPastTheEdgesKeepsDeliveringThePointer) {
  Show();
  PointerTo(10, 10);
  Button(1, true);
  PointerTo(-30, -20);
  ASSERT_TRUE(PumpUntilCall(Move(1, 0, -30, -20)));
  PointerTo(350, 320);
  Button(1, false);
  // With no button held, the pointer outside the window is not the window's business: the next
  // event is the move back inside.
  PointerTo(-40, 330);
  PointerTo(20, 25);
  ASSERT_TRUE(PumpUntilCall(Move(0, 0, 20, 25)));
  EXPECT_EQ(recorder_.calls,
            (std::vector<Call>{Move(0, 0, 10, 10), Down(1, 0, 10, 10), Move(1, 0, -30, -20),
                               Move(1, 0, 350, 320), Up(1, 0, 350, 320), Move(0, 0, 20, 25)}));
}

TEST_F(X11Events, ADragWhoseReleaseWentElsewhereEndsAtTheNextMotion) {
  Show();
  PointerTo(10, 10);
  Button(1, true);
  ASSERT_TRUE(PumpUntilCall(Down(1, 0, 10, 10)));
  // Unmapped mid-drag, the window loses the implicit grab; the release reaches someone else.
  XUnmapWindow(user_, window_);
  Settle();
  Button(1, false);
  XMapWindow(user_, window_);
  Settle();
  PointerTo(30, 40);
  ASSERT_TRUE(PumpUntilCall(Move(0, 0, 30, 40)));
  PointerTo(31, 40);
  ASSERT_TRUE(PumpUntilCall(Move(0, 0, 31, 40)));
  const std::vector<Call> input = recorder_.Without(Call::Paint);
  const std::vector<Call> pointer(std::find(input.begin(), input.end(), Down(1, 0, 10, 10)),
                                  input.end());
  EXPECT_EQ(pointer, (std::vector<Call>{Down(1, 0, 10, 10), Resize(0, 0), Resize(300, 300),
                                        Up(1, 0, 30, 40), Move(0, 0, 30, 40), Move(0, 0, 31, 40)}));
}

TEST_F(X11Events, OneBurstOfExposedRectanglesPaintsOnce) {
  Show();
  // The user's connection watches the same exposures, to count rectangles and bursts.
  XSelectInput(user_, window_, ExposureMask);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window cover =
      XCreateWindow(user_, DefaultRootWindow(user_), kLeft + 50, kTop + 50, 100, 100, 0,
                    CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  XMapWindow(user_, cover);
  Settle();
  recorder_.calls.clear();

  // Moving the cover down and right uncovers an L: two rectangles in one burst. Unmapping it
  // uncovers one more: a second burst.
  XMoveWindow(user_, cover, kLeft + 80, kTop + 80);
  XUnmapWindow(user_, cover);
  Settle();
  int rectangles = 0;
  int bursts = 0;
  while (XPending(user_) > 0) {
    XEvent event;
    XNextEvent(user_, &event);
    if (event.type != Expose) continue;
    ++rectangles;
    if (event.xexpose.count == 0) ++bursts;
  }
  ASSERT_EQ(bursts, 2);
  ASSERT_GT(rectangles, bursts);
  EXPECT_EQ(recorder_.calls, (std::vector<Call>{kPaint, kPaint}));
  XDestroyWindow(user_, cover);
}

TEST_F(X11Events, MinimisedTheClientReadsZeroAndRestoredItsSize) {
  Show();
  enum Step { kUnmap, kMap, kIconic, kNormal };
  struct Case {
    Step step;
    std::vector<Call> resizes;
    float width;  // ClientWidth() afterwards
  };
  // Without a window manager, minimising is unmapping; a window manager may also only mark the
  // window iconic in WM_STATE. Either way one resize reports the change, and only the change.
  const Case cases[] = {
      {kUnmap, {Resize(0, 0)}, 0},
      {kMap, {Resize(300, 300)}, 300},
      {kIconic, {Resize(0, 0)}, 0},
      {kNormal, {Resize(300, 300)}, 300},
      {kUnmap, {Resize(0, 0)}, 0},
      {kIconic, {}, 0},
      {kMap, {}, 0},
      {kNormal, {Resize(300, 300)}, 300},
  };
  int index = 0;
  for (const Case& c : cases) {
    recorder_.calls.clear();
    switch (c.step) {
      case kUnmap:
        XUnmapWindow(user_, window_);
        break;
      case kMap:
        XMapWindow(user_, window_);
        break;
      case kIconic:
        SetWmState(IconicState);
        break;
      case kNormal:
        SetWmState(NormalState);
        break;
    }
    Settle();
    EXPECT_EQ(recorder_.Without(Call::Paint), c.resizes) << "step " << index;
    EXPECT_EQ(Platform::ClientWidth(), c.width) << "step " << index;
    EXPECT_EQ(Platform::ClientHeight(), c.width) << "step " << index;
    ++index;
  }
}

TEST_F(X11Events, ANewClientSizeResizesAndAMoveDoesNot) {
  Show();
  XResizeWindow(user_, window_, 400, 200);
  Settle();
  EXPECT_EQ(recorder_.Without(Call::Paint), (std::vector<Call>{Resize(400, 200)}));

  recorder_.calls.clear();
  XMoveWindow(user_, window_, kLeft + 10, kTop + 10);
  Settle();
  EXPECT_EQ(recorder_.Without(Call::Paint), std::vector<Call>{});

  // While minimised the size reads 0 x 0 whatever it is; the restore reports the new one.
  XUnmapWindow(user_, window_);
  XResizeWindow(user_, window_, 350, 250);
  XMapWindow(user_, window_);
  recorder_.calls.clear();
  Settle();
  EXPECT_EQ(recorder_.Without(Call::Paint), (std::vector<Call>{Resize(0, 0), Resize(350, 250)}));
}

TEST_F(X11Events, CloseUnloadsOnceAndNothingReachesTheWindowAfterwards) {
  Show();
  SendDeleteWindow();
  PointerTo(30, 30);
  SendDeleteWindow();
  Settle();
  PointerTo(40, 40);
  Settle();
  EXPECT_EQ(recorder_.calls, std::vector<Call>{kUnload});
  EXPECT_EQ(X11::TheBackend().drawable.window, 0u);
  EXPECT_FALSE(WindowExists());
}

TEST_F(X11Events, AnUnloadThatIsRefusedKeepsTheWindow) {
  Show();
  recorder_.refuseUnload = true;
  SendDeleteWindow();
  Settle();
  EXPECT_EQ(recorder_.calls, std::vector<Call>{kUnload});
  EXPECT_TRUE(WindowExists());
  recorder_.refuseUnload = false;
  PointerTo(5, 6);
  ASSERT_TRUE(PumpUntilCall(Move(0, 0, 5, 6)));
  SendDeleteWindow();
  Settle();
  EXPECT_EQ(recorder_.calls, (std::vector<Call>{kUnload, Move(0, 0, 5, 6), kUnload}));
  EXPECT_FALSE(WindowExists());
}

// The resolution comes from Xft.dpi in the server's RESOURCE_MANAGER, as xrdb sets it.
TEST(X11Resolution, TheClientSizeFollowsXftDpi) {
  struct Case {
    const char* resources;  // null: no RESOURCE_MANAGER at all
    int pixels;
  };
  const Case cases[] = {{nullptr, 300}, {"Xft.dpi:\t144\n", 450}, {"Xft.dpi:\t120\n", 375}};
  Display* user = XOpenDisplay(nullptr);
  ASSERT_NE(user, nullptr);
  for (const Case& c : cases) {
    const Window root = DefaultRootWindow(user);
    if (c.resources != nullptr) {
      XChangeProperty(user, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(c.resources),
                      static_cast<int>(std::char_traits<char>::length(c.resources)));
    } else {
      XDeleteProperty(user, root, XA_RESOURCE_MANAGER);
    }
    XSync(user, False);
    CallRecorder recorder;
    ASSERT_TRUE(Platform::CreateMainWindow({"Lumetra", 4500, 4500}, recorder));
    XSync(X11::TheBackend().display, False);
    EXPECT_EQ(Platform::ClientWidth(), static_cast<float>(c.pixels));
    EXPECT_EQ(Platform::ClientHeight(), static_cast<float>(c.pixels));
    XWindowAttributes attributes{};
    XGetWindowAttributes(user, X11::TheBackend().drawable.window, &attributes);
    EXPECT_EQ(attributes.width, c.pixels);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(user, X11::TheBackend().drawable.window, &hints, &supplied));
    EXPECT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
    EXPECT_EQ(hints.min_width, c.pixels);
    EXPECT_EQ(hints.max_width, c.pixels);
    EXPECT_EQ(hints.min_height, c.pixels);
    EXPECT_EQ(hints.max_height, c.pixels);
    Platform::DestroyMainWindow();
  }
  XDeleteProperty(user, DefaultRootWindow(user), XA_RESOURCE_MANAGER);
  XCloseDisplay(user);
}

}  // namespace
