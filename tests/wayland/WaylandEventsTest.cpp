// SPDX-License-Identifier: MIT
// The backend's main window on a real Wayland connection: which handler each event of the seat
// reaches, with which arguments. The compositor is a small one inside the test (TestCompositor),
// which sends exactly the events a test names, in batches that arrive together as a compositor's
// burst does.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/wayland/WaylandBackend.h"
#include "support/HandlerCalls.h"
#include "support/TestTimeouts.h"
#include "trackball/Module1.h"
#include "wayland/TestCompositor.h"

namespace {

// Plays Wayland input at a real client window and compares the complete list of handler calls that
// results, so a surplus call fails a test as surely as a missing one. The fixture starts the
// compositor, opens the window against it and waits for the first paint before a test body runs. A
// test then hands a batch to Deliver, which has the compositor's thread send it, pumps the client
// once and returns what the recorder noted. State set by one batch, such as pointer position, held
// modifiers or a pressed button, carries over to the next within a test. Derived fixtures change
// the starting seat or the output scale.
std::pair<float, float> ClientSize() { return {Wayland::ClientWidth(), Wayland::ClientHeight()}; }

using Batch = TestCompositor::Batch;
using Events = std::function<void(Batch&)>;

constexpr std::uint32_t kWholeSeat =
    TestCompositor::kPointer | TestCompositor::kKeyboard | TestCompositor::kTouch;

class WaylandEvents : public ::testing::Test {
 protected:
  // The seat the compositor starts with, and its output's scale.
  virtual std::uint32_t Capabilities() const { return kWholeSeat; }
  // SetUp calls both virtuals, not a constructor, so the overrides of derived fixtures take
  // effect.
  virtual int OutputScale() const { return 1; }

  // The compositor has to exist first: its constructor sets WAYLAND_SOCKET, which the client's
  // connection then picks up.
  void SetUp() override {
    compositor_ = std::make_unique<TestCompositor>(Capabilities(), OutputScale());
    // The size is in twips, 15 to a logical pixel: 4500 / 15 = 300.
    ASSERT_TRUE(Wayland::CreateMainWindow({"Lumetra", 4500, 4500}, recorder_));
    Wayland::ShowMainWindow();
    // An xdg_surface is configured in answer to its first commit, so the configure must wait until
    // the compositor has seen that commit.
    ASSERT_TRUE(PumpUntil([this] { return compositor_->Look().committed; }));
    compositor_->Send([](Batch& c) { c.Configure(); });
    // The first paint marks the end of start-up; without this wait its calls could turn up in a
    // test's first batch.
    ASSERT_TRUE(PumpUntil([this] {
      return std::find(recorder_.calls.begin(), recorder_.calls.end(), kPaint) !=
             recorder_.calls.end();
    }));
    recorder_.calls.clear();
  }

  // The client closes its window while the compositor is still there to serve it. googletest runs
  // this even when an assertion in SetUp has failed, so the window may not have been created.
  void TearDown() override {
    Wayland::DestroyMainWindow();
    compositor_.reset();
  }

  // Pumps the client until `done` holds, sleeping in poll until the compositor sends something
  // (or a short while, for the compositor's own progress), up to a deadline.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = TestTimeouts::DeadlineAfter(std::chrono::seconds(5));
    for (;;) {
      // Pumping comes before the check, so the condition sees the effect of events that have
      // already arrived.
      Wayland::PumpEvents();
      if (done()) return true;
      // Tested after the condition, so a condition that holds at last counts as met even when the
      // deadline has just passed.
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd connection{wl_display_get_fd(Wayland::TheBackend().display), POLLIN, 0};
      // Conditions such as Look().committed change on the compositor's side without anything being
      // sent to the client, so the sleep is capped at 10 ms. Its result does not matter: woken or
      // timed out, the loop pumps and checks again.
      poll(&connection, 1, 10);
    }
  }

  // Sends one batch and pumps once: what the handlers received from it.
  std::vector<Call> Deliver(const Events& events) {
    // Drops calls left from earlier pumping, so that the result belongs to this batch alone.
    recorder_.calls.clear();
    compositor_->Send(events);
    // One pump is enough because Send returns once the events are on their way. A second would
    // hide a backend that leaves part of a burst for later.
    Wayland::PumpEvents();
    return recorder_.calls;
  }

  // Handed to CreateMainWindow as the window's handlers, so it has to outlive the window that
  // TearDown destroys.
  CallRecorder recorder_{ClientSize};
  std::unique_ptr<TestCompositor> compositor_;
};

TEST_F(WaylandEvents, TheFirstConfigureShowsTheWindowAtItsDesignSize) {
  EXPECT_EQ(Wayland::ClientWidth(), 300.0f);
  EXPECT_EQ(Wayland::ClientHeight(), 300.0f);
  // The acknowledgement travels from the client to the compositor's thread, so it is waited for
  // and not read at once.
  EXPECT_TRUE(PumpUntil([this] { return compositor_->Look().acked >= 1; }));
}

TEST_F(WaylandEvents, LeftRightAndMiddleAreButtonsOneTwoFourAndOthersAreNotDelivered) {
  struct Case {
    std::uint32_t code;
    std::int16_t button;  // 0: not delivered
  };
  const Case cases[] = {
      {BTN_LEFT, 1}, {BTN_RIGHT, 2}, {BTN_MIDDLE, 4}, {BTN_SIDE, 0}, {BTN_EXTRA, 0}};
  // Entering produces no call, but it sets the position, 40, 60, that the presses below report.
  Deliver([](Batch& c) { c.PointerEnter(40, 60); });
  for (const Case& c : cases) {
    std::vector<Call> expected;
    // For a button that is not delivered the list stays empty: neither the press nor the release
    // may reach a handler.
    if (c.button != 0) expected = {Down(c.button, 0, 40, 60), Up(c.button, 0, 40, 60)};
    EXPECT_EQ(Deliver([&c](Batch& s) {
                s.PointerButton(c.code, true);
                s.PointerButton(c.code, false);
              }),
              expected)
        << "code " << c.code;
  }
}

// Shift counts 1, Control 2 and Mod1 4, added together: Shift with Mod1 gives 5. Lock adds
// nothing, alone or beside Shift.
TEST_F(WaylandEvents, ShiftCtrlAndAltFromTheKeyboardArriveAsShiftBits) {
  struct Case {
    std::vector<std::string> held;
    std::int16_t shift;
  };
  const Case cases[] = {
      {{}, 0},
      {{"Shift"}, 1},
      {{"Control"}, 2},
      {{"Mod1"}, 4},
      {{"Shift", "Control"}, 3},
      {{"Shift", "Mod1"}, 5},
      {{"Shift", "Control", "Mod1"}, 7},
      {{"Lock"}, 0},
      {{"Shift", "Lock"}, 1},
  };
  Deliver([](Batch& c) {
    c.KeyboardEnter();
    c.PointerEnter(100, 120);
  });
  for (const Case& c : cases) {
    EXPECT_EQ(Deliver([&c](Batch& s) {
                // Names the whole set held, replacing that of the case before, so no reset is
                // needed between cases.
                s.Modifiers(c.held);
                s.PointerButton(BTN_LEFT, true);
                s.PointerMotion(101, 120);
                s.PointerButton(BTN_LEFT, false);
              }),
              (std::vector<Call>{Down(1, c.shift, 100, 120), Move(1, c.shift, 101, 120),
                                 Up(1, c.shift, 101, 120)}))
        << "shift " << c.shift;
    // Takes the pointer back to 100, 120, where the next case expects its press; the case itself
    // ended at 101.
    Deliver([](Batch& s) { s.PointerMotion(100, 120); });
  }
}

// Shift held as the keyboard's focus leaves is never seen to go up: the next drag, with no Shift
// reported since, turns the cube instead of scaling it.
TEST_F(WaylandEvents, TheModifiersHeldAsTheKeyboardFocusLeavesNoLongerCount) {
  EXPECT_EQ(Deliver([](Batch& c) {
              c.KeyboardEnter();
              c.Modifiers({"Shift"});
              c.PointerEnter(10, 10);
              c.PointerButton(BTN_LEFT, true);
              c.PointerButton(BTN_LEFT, false);
            }),
            (std::vector<Call>{Down(1, 1, 10, 10), Up(1, 1, 10, 10)}));
  // The motion precedes the leave in the batch, so it still carries Shift although the modifiers
  // are dropped before the batch ends.
  EXPECT_EQ(Deliver([](Batch& c) {
              c.PointerMotion(20, 20);
              c.KeyboardLeave();
            }),
            (std::vector<Call>{Move(0, 1, 20, 20)}));
  // No modifiers event has come since the leave, so a shift of 0 here can come only from the leave
  // itself.
  EXPECT_EQ(Deliver([](Batch& c) {
              c.PointerButton(BTN_LEFT, true);
              c.PointerMotion(30, 20);
              c.PointerButton(BTN_LEFT, false);
            }),
            (std::vector<Call>{Down(1, 0, 20, 20), Move(1, 0, 30, 20), Up(1, 0, 30, 20)}));
}

// The last motion before the pointer leaves is where the window last saw it; during a drag the
// leave means the grab ended elsewhere, and the drag ends there.
TEST_F(WaylandEvents, AMotionJustBeforeThePointerLeavesArrives) {
  EXPECT_EQ(Deliver([](Batch& c) {
              c.PointerEnter(10, 10);
              c.PointerMotion(20, 30);
              c.PointerLeave();
            }),
            (std::vector<Call>{Move(0, 0, 20, 30)}));
  // The leave ends the drag with an Up at the last motion, 41, 50. The real release, after the
  // pointer is back, is delivered too, at 60, 70, so a handler must accept a second Up for one
  // Down.
  EXPECT_EQ(Deliver([](Batch& c) {
              c.PointerEnter(10, 10);
              c.PointerButton(BTN_LEFT, true);
              c.PointerMotion(40, 50);
              c.PointerMotion(41, 50);
              c.PointerLeave();
              c.PointerEnter(60, 70);
              c.PointerButton(BTN_LEFT, false);
            }),
            (std::vector<Call>{Down(1, 0, 10, 10), Move(1, 0, 41, 50), Up(1, 0, 41, 50),
                               Up(1, 0, 60, 70)}));
}

// Motions at 10 and 11 give one Move at 11, then come the separator's own calls, then 12, 13 and
// 14 give one Move at 14. Merging across the separator would lose the position or the modifiers
// that held when it came.
TEST_F(WaylandEvents, ARunOfMotionsArrivesAsItsLastAndAnyOtherEventEndsTheRun) {
  Deliver([](Batch& c) {
    c.KeyboardEnter();
    c.PointerEnter(5, 50);
  });
  struct Separator {
    const char* name;
    Events events;
    std::vector<Call> calls;
    // The first run is expected with shift 0 in each row, even before Control goes down: a motion
    // keeps the modifiers of its own moment.
    std::int16_t shiftAfter;  // of the second run's motion
  };
  const Separator separators[] = {
      {"press and release",
       [](Batch& c) {
         c.PointerButton(BTN_RIGHT, true);
         c.PointerButton(BTN_RIGHT, false);
       },
       {Down(2, 0, 11, 50), Up(2, 0, 11, 50)},
       0},
      {"modifiers", [](Batch& c) { c.Modifiers({"Control"}); }, {}, 2},
      {"key", [](Batch& c) { c.Key(KEY_A, true); }, {}, 0},
      {"keyboard leave and enter",
       [](Batch& c) {
         c.KeyboardLeave();
         c.KeyboardEnter();
       },
       {},
       0},
      {"configure", [](Batch& c) { c.Configure(); }, {}, 0},
  };
  for (const Separator& s : separators) {
    std::vector<Call> expected{Move(0, 0, 11, 50)};
    // The separator's calls belong between the two Moves; the press and release report 11, the end
    // of the first run, and not 14.
    expected.insert(expected.end(), s.calls.begin(), s.calls.end());
    expected.push_back(Move(0, s.shiftAfter, 14, 50));
    EXPECT_EQ(Deliver([&s](Batch& c) {
                c.PointerMotion(10, 50);
                c.PointerMotion(11, 50);
                s.events(c);
                c.PointerMotion(12, 50);
                c.PointerMotion(13, 50);
                c.PointerMotion(14, 50);
              }),
              expected)
        << s.name;
    // Releases Control after the modifiers row; otherwise the first run of the next row would
    // arrive with shift 2.
    Deliver([](Batch& c) { c.Modifiers({}); });
  }
}

// While a button is held the pointer stays with the surface where it was pressed, so positions may
// be negative or beyond 300. They must arrive unclamped.
TEST_F(WaylandEvents, ADragPastTheEdgesKeepsDeliveringThePointer) {
  EXPECT_EQ(Deliver([](Batch& c) {
              c.PointerEnter(10, 10);
              c.PointerButton(BTN_LEFT, true);
              c.PointerMotion(-30, -20);
            }),
            (std::vector<Call>{Down(1, 0, 10, 10), Move(1, 0, -30, -20)}));
  // The button is still down from the batch before, hence the 1 in the Move.
  EXPECT_EQ(Deliver([](Batch& c) {
              c.PointerMotion(350, 320);
              c.PointerButton(BTN_LEFT, false);
            }),
            (std::vector<Call>{Move(1, 0, 350, 320), Up(1, 0, 350, 320)}));
}

TEST_F(WaylandEvents, TheFirstTouchPointDragsAsTheLeftButtonWithTheKeyboardsModifiers) {
  struct Case {
    const char* name;
    Events events;
    std::vector<Call> calls;
  };
  const Case cases[] = {
      {"one finger",
       [](Batch& c) {
         c.TouchDown(5, 100, 100);
         c.TouchFrame();
         c.TouchMotion(5, 110, 100);
         c.TouchFrame();
         c.TouchMotion(5, 120, 105);
         c.TouchFrame();
         c.TouchUp(5);
         c.TouchFrame();
       },
       {Down(1, 0, 100, 100), Move(1, 0, 120, 105), Up(1, 0, 120, 105)}},
      {"a second finger is ignored",
       [](Batch& c) {
         c.TouchDown(1, 100, 100);
         c.TouchDown(2, 200, 200);
         c.TouchMotion(2, 210, 200);
         c.TouchUp(2);
         c.TouchMotion(1, 90, 100);
         c.TouchUp(1);
       },
       {Down(1, 0, 100, 100), Move(1, 0, 90, 100), Up(1, 0, 90, 100)}},
      {"cancelled by the compositor: ended, and a press and release there stop the spin",
       [](Batch& c) {
         c.TouchDown(3, 50, 60);
         c.TouchMotion(3, 55, 60);
         c.TouchCancel();
         c.TouchMotion(3, 70, 60);
         c.TouchUp(3);
       },
       {Down(1, 0, 50, 60), Move(1, 0, 55, 60), Up(1, 0, 55, 60), Down(1, 0, 55, 60),
        Up(1, 0, 55, 60)}},
      {"with Shift held on the keyboard",
       [](Batch& c) {
         c.KeyboardEnter();
         c.Modifiers({"Shift"});
         c.TouchDown(4, 150, 150);
         c.TouchMotion(4, 150, 100);
         c.TouchUp(4);
         c.Modifiers({});
       },
       {Down(1, 1, 150, 150), Move(1, 1, 150, 100), Up(1, 1, 150, 100)}},
  };
  for (const Case& c : cases) EXPECT_EQ(Deliver(c.events), c.calls) << c.name;
}

// At output scale 2 the window's 300 x 300 logical pixels are 600 x 600 client pixels, and the
// surface-local positions of the pointer and of touches double with them.
class WaylandScale2 : public WaylandEvents {
 protected:
  int OutputScale() const override { return 2; }
};

TEST_F(WaylandScale2, PointerAndTouchPositionsAreInTheBuffersPixels) {
  // The client learns which output it is on from this event, and with it the scale: the buffer
  // grows to 600 x 600, so a resize and a paint follow.
  EXPECT_EQ(Deliver([](Batch& c) { c.EnterOutput(); }),
            (std::vector<Call>{Resize(600, 600), kPaint}));
  // Fractions survive the doubling: 10.5 becomes 21, 299.75 becomes 599.5 and 0.25 becomes 0.5.
  // The touch at 310 lies past the edge and becomes 620, unclamped.
  EXPECT_EQ(Deliver([](Batch& c) {
              c.PointerEnter(10.5, 20);
              c.PointerButton(BTN_LEFT, true);
              c.PointerMotion(-5, 299.75);
              c.PointerButton(BTN_LEFT, false);
              c.TouchDown(1, 150, 0.25);
              c.TouchMotion(1, 310, 40);
              c.TouchUp(1);
            }),
            (std::vector<Call>{Down(1, 0, 21, 40), Move(1, 0, -10, 599.5), Up(1, 0, -10, 599.5),
                               Down(1, 0, 300, 0.5), Move(1, 0, 620, 80), Up(1, 0, 620, 80)}));
}

// What the window makes of a drag, by the rules of its handlers: the scale factor of a Shift drag,
// and the largest turn a step of any other drag gives, each step measured from the drag point (the
// press or the last move) to the move, in the client size of the last resize.
struct DragEffect {
  double scale = 1.0;
  double largestTurnDegrees = 0.0;
};

DragEffect EffectOf(const std::vector<Call>& calls, float width, float height) {
  DragEffect effect;
  float dragX = 0.0f;
  float dragY = 0.0f;
  bool dragging = false;
  bool scaling = false;
  for (const Call& c : calls) {
    if (c.kind == Call::Resize) {
      width = c.x;
      height = c.y;
    } else if (c.kind == Call::Down && c.button == Platform::kLeftButton) {
      dragging = true;
      scaling = c.shift == Platform::kShiftKey;
      dragX = c.x;
      dragY = c.y;
    } else if (c.kind == Call::Up && c.button == Platform::kLeftButton) {
      dragging = false;
    } else if (c.kind == Call::Move && dragging) {
      if (scaling) {
        effect.scale *= (dragY - c.y) / height + 1.0;
      } else {
        Module1::Vec4 q{};
        Module1::TrackballRotation(q, (width - 2 * dragX) / width, (2 * dragY - height) / height,
                                   (width - 2 * c.x) / width, (2 * c.y - height) / height);
        const double turn = 2 * std::acos(std::min(1.0, std::fabs(double{q[3]}))) * 180 / M_PI;
        effect.largestTurnDegrees = std::max(effect.largestTurnDegrees, turn);
      }
      dragX = c.x;
      dragY = c.y;
    }
  }
  return effect;
}

// A compositor may change the scale in the middle of a drag without the pointer leaving (KWin
// moves the window and goes on sending motions), after which positions come in the new scale.
// A 1 pixel step before and after must stay a 1 pixel step, not a jump between two scales.
TEST_F(WaylandEvents, AScaleChangeDuringADragMakesNoJump) {
  struct Case {
    const char* name;
    bool shift;
    int scale;  // the output's, from the scale of the case before (1 at first)
  };
  const Case cases[] = {{"a Shift drag, scale 1 to 2", true, 2},
                        {"a Shift drag, scale 2 to 1", true, 1},
                        {"a rotating drag, scale 1 to 2", false, 2},
                        {"a rotating drag, scale 2 to 1", false, 1}};
  Deliver([](Batch& c) {
    c.EnterOutput();
    c.KeyboardEnter();
  });
  for (const Case& k : cases) {
    const float width = Wayland::ClientWidth();
    const float height = Wayland::ClientHeight();
    std::vector<Call> calls;
    auto add = [&calls](const std::vector<Call>& more) {
      calls.insert(calls.end(), more.begin(), more.end());
    };
    add(Deliver([&k](Batch& c) {
      c.Modifiers(k.shift ? std::vector<std::string>{"Shift"} : std::vector<std::string>{});
      c.PointerEnter(150, 150);
      c.PointerButton(BTN_LEFT, true);
      c.PointerMotion(150, 149);
    }));
    add(Deliver([&k](Batch& c) { c.OutputScale(k.scale); }));
    ASSERT_EQ(Wayland::ClientHeight(), 300.0f * k.scale) << k.name;
    add(Deliver([](Batch& c) {
      c.PointerMotion(151, 148);
      c.PointerButton(BTN_LEFT, false);
      c.PointerLeave();
    }));
    const DragEffect effect = EffectOf(calls, width, height);
    if (k.shift) {
      EXPECT_NEAR(effect.scale, 1.0, 0.01) << k.name;
    } else {
      EXPECT_LT(effect.largestTurnDegrees, 1.0) << k.name;
      EXPECT_GT(effect.largestTurnDegrees, 0.1) << k.name << ": the drag went on";
    }
  }
}

// A compositor that draws no title bars answers the request for its own with client_side: the
// window becomes libdecor's, with libdecor's title bar, and is shown only so.
class WaylandClientSideTitleBar : public WaylandEvents {
 protected:
  void SetUp() override {
    compositor_ = std::make_unique<TestCompositor>(kWholeSeat, 1, true);
    ASSERT_TRUE(Wayland::CreateMainWindow({"Lumetra", 4500, 4500}, recorder_));
    Wayland::ShowMainWindow();
  }
};

TEST_F(WaylandClientSideTitleBar, TheWindowIsShownWithLibdecorsTitleBar) {
  ASSERT_TRUE(PumpUntil([this] { return compositor_->Look().committed; }));
  compositor_->Send([](Batch& c) { c.Configure(); });
  // The toplevel that would have gone on screen with no title bar is never shown: libdecor's
  // takes its place.
  ASSERT_TRUE(PumpUntil([this] { return compositor_->Look().toplevels == 2; }));
  EXPECT_EQ(compositor_->Look().acked, 0u);
  compositor_->Send([](Batch& c) { c.Configure(); });
  ASSERT_TRUE(PumpUntil([this] {
    return std::find(recorder_.calls.begin(), recorder_.calls.end(), kPaint) !=
           recorder_.calls.end();
  }));
  EXPECT_EQ(recorder_.calls.front(), Resize(300, 300));
  const TestCompositor::Seen seen = compositor_->Look();
  EXPECT_EQ(seen.acked, 1u);
  EXPECT_EQ(seen.toplevels, 2);
  // libdecor draws its title bar and borders on surfaces of their own, beside the window's.
  EXPECT_GT(seen.subsurfaces, 0);
}

// Some compositors announce a touch screen only at its first use.
class WaylandTouchLater : public WaylandEvents {
 protected:
  std::uint32_t Capabilities() const override {
    return TestCompositor::kPointer | TestCompositor::kKeyboard;
  }
};

TEST_F(WaylandTouchLater, ATouchScreenThatAppearsLaterDragsAndOneThatGoesEndsTheDrag) {
  ASSERT_FALSE(compositor_->Look().touch);
  compositor_->Send([](Batch& c) { c.Capabilities(kWholeSeat); });
  // Touch events can go only to a wl_touch the client has already asked for, so the test waits for
  // that object before it sends any.
  ASSERT_TRUE(PumpUntil([this] { return compositor_->Look().touch; }));
  EXPECT_EQ(Deliver([](Batch& c) {
              c.TouchDown(1, 10, 20);
              c.TouchMotion(1, 30, 40);
            }),
            (std::vector<Call>{Down(1, 0, 10, 20), Move(1, 0, 30, 40)}));
  // The finger is still down when the capability goes. No touch up will come, so the backend has
  // to end the drag itself, at the last point, 30, 40.
  EXPECT_EQ(Deliver([](Batch& c) {
              c.Capabilities(TestCompositor::kPointer | TestCompositor::kKeyboard);
            }),
            (std::vector<Call>{Up(1, 0, 30, 40)}));
  // The client must also release its wl_touch, which the compositor sees only once the request has
  // reached it.
  EXPECT_TRUE(PumpUntil([this] { return !compositor_->Look().touch; }));
}

}  // namespace
