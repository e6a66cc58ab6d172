// SPDX-License-Identifier: MIT
// The input layer alone: sequences of facts, as a backend reports them, and the handler calls the
// window receives.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "support/HandlerCalls.h"

namespace {

// A fact as a backend reports it, applied to the layer.
using Fact = std::function<void(Input::Seat&)>;

// Checks the input layer by playing facts into an Input::Seat and comparing the handler calls that
// a CallRecorder, attached as its window, has gathered. Most tests are tables of cases run by
// ExpectCalls; the InputSeat tests drive the seat by hand, since they look at return values,
// attach twice or report facts from inside a handler. Whole call lists are compared, so a missing,
// extra or misplaced call fails. Moves are held back until another fact or Drained follows, which
// is why many facts can end in few calls.
constexpr std::int16_t L = Platform::kLeftButton;
constexpr std::int16_t R = Platform::kRightButton;
constexpr std::int16_t M = Platform::kMiddleButton;
constexpr std::int16_t kShift = Platform::kShiftKey;
constexpr std::int16_t kCtrl = Platform::kCtrlKey;

// The arguments are captured by value, so a fact can sit in a table and be applied later to
// whichever seat runs the case.
Fact Moved(float x, float y) {
  return [=](Input::Seat& s) { s.Moved(x, y); };
}
// Here the buttons come from the system's report and may disagree with the presses and releases
// the seat has seen; the drag tests rely on such disagreement.
Fact MovedHolding(std::int16_t held, float x, float y) {
  return [=](Input::Seat& s) { s.Moved(x, y, held); };
}
Fact Pressed(std::int16_t button, float x, float y) {
  return [=](Input::Seat& s) { s.Pressed(button, x, y); };
}
Fact Released(std::int16_t button, float x, float y) {
  return [=](Input::Seat& s) { s.Released(button, x, y); };
}
Fact Modifiers(std::int16_t shift) {
  return [=](Input::Seat& s) { s.ModifiersChanged(shift); };
}
Fact TouchDown(std::int32_t id, float x, float y) {
  return [=](Input::Seat& s) { s.TouchDown(id, x, y); };
}
Fact TouchMoved(std::int32_t id, float x, float y) {
  return [=](Input::Seat& s) { s.TouchMoved(id, x, y); };
}
// Lifting a finger reports no position, so the expected release lies at the finger's last known
// one.
Fact TouchUp(std::int32_t id) {
  return [=](Input::Seat& s) { s.TouchUp(id); };
}
const Fact kLeft = [](Input::Seat& s) { s.PointerLeft(); };
const Fact kFocusLost = [](Input::Seat& s) { s.FocusLost(); };
const Fact kTouchCancelled = [](Input::Seat& s) { s.TouchCancelled(); };
// Takes away a single point by its id, whereas kTouchCancelled names none.
Fact TouchCancelledOne(std::int32_t id) {
  return [=](Input::Seat& s) { s.TouchCancelled(id); };
}
const Fact kTouchLost = [](Input::Seat& s) { s.TouchLost(); };
Fact Rescaled(float ratio) {
  return [=](Input::Seat& s) { s.Rescaled(ratio); };
}
const Fact kDrained = [](Input::Seat& s) { s.Drained(); };
const Fact kPaints = [](Input::Seat& s) { s.Exposed(); };
const Fact kResizes = [](Input::Seat& s) { s.Resized(); };
// The answer of Unloading is dropped here; a test of its own checks it.
const Fact kCloses = [](Input::Seat& s) { s.Unloading(); };
const Fact kOtherEvent = [](Input::Seat& s) { s.OtherEvent(); };

// The calls are the complete expected history in order, so an empty list demands that the window
// hears nothing.
struct Case {
  const char* name;
  std::vector<Fact> facts;
  std::vector<Call> calls;  // what the window has received after the facts and the pump's end
};

// Runs each case on a fresh layer attached to a recorder; the pump's end (Drained) ends each.
void ExpectCalls(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    CallRecorder window;
    Input::Seat seat;
    seat.Attach(&window);
    for (const Fact& fact : c.facts) fact(seat);
    // Delivers a move that is still waiting; without it, a case that finishes on a move would lack
    // its last call.
    seat.Drained();
    // A mismatch does not stop the loop, so the remaining cases still run, and the name tells
    // which one failed.
    EXPECT_EQ(window.calls, c.calls) << c.name;
  }
}

// Moves merge only while buttons and modifiers stay the same. Holding R at 2,5 and again at 3,5
// gives one Move at 3,5, but adding L at 4,5 starts another run. Reporting Shift a second time
// between moves changes nothing, so the moves at 1, 2 and 3 still arrive as one at 3,5.
TEST(InputCoalescing, AMoveIsReplacedOnlyByTheMoveDirectlyAfterIt) {
  std::vector<Case> cases = {
      {"a run arrives as its last", {Moved(1, 5), Moved(2, 5), Moved(3, 5)}, {Move(0, 0, 3, 5)}},
      {"a lone move waits for the pump's end", {Moved(1, 5)}, {Move(0, 0, 1, 5)}},
      {"nothing waiting", {kDrained, kDrained}, {}},
      {"the pump's end ends a run",
       {Moved(1, 5), kDrained, Moved(2, 5), Moved(3, 5)},
       {Move(0, 0, 1, 5), Move(0, 0, 3, 5)}},
      {"a drag: the move before the release stays",
       {Pressed(L, 1, 5), Moved(2, 5), Moved(3, 5), Released(L, 3, 6), Moved(4, 5), Moved(5, 5)},
       {Down(L, 0, 1, 5), Move(L, 0, 3, 5), Up(L, 0, 3, 6), Move(0, 0, 5, 5)}},
      {"the buttons the system reports split a run",
       {MovedHolding(0, 1, 5), MovedHolding(R, 2, 5), MovedHolding(R, 3, 5),
        MovedHolding(R | L, 4, 5), MovedHolding(0, 5, 5)},
       {Move(0, 0, 1, 5), Move(R, 0, 3, 5), Move(R | L, 0, 4, 5), Move(0, 0, 5, 5)}},
      {"a change of modifiers splits, the same modifiers again do not",
       {Modifiers(kShift), Moved(1, 5), Moved(2, 5), Modifiers(kShift), Moved(3, 5),
        Modifiers(kShift | kCtrl), Moved(4, 5)},
       {Move(0, kShift, 3, 5), Move(0, kShift | kCtrl, 4, 5)}},
      {"a move made while a handler runs waits for the next fact",
       {Moved(1, 5), kPaints, Moved(2, 5)},
       {Move(0, 0, 1, 5), kPaint, Move(0, 0, 2, 5)}},
  };
  // Every other fact between two runs ends the first.
  struct Separator {
    const char* name;
    Fact fact;
    std::vector<Call> calls;
    // A pressed button shows up here: after the press of R the second run carries R, and after a
    // touch down it carries L. The release of M, which was never pressed, leaves 0.
    Call lastMove;  // the second run, with what the separator left held
  };
  // Several of these cause no call of their own and must still split the run. For them the
  // expected calls are just the moves at 2,5 and 4,5; a merged run would give 4,5 alone.
  const Separator separators[] = {
      {"press", Pressed(R, 7, 7), {Down(R, 0, 7, 7)}, Move(R, 0, 4, 5)},
      {"release", Released(M, 7, 7), {Up(M, 0, 7, 7)}, Move(0, 0, 4, 5)},
      {"modifiers", Modifiers(kCtrl), {}, Move(0, kCtrl, 4, 5)},
      {"pointer left", kLeft, {}, Move(0, 0, 4, 5)},
      {"focus lost", kFocusLost, {}, Move(0, 0, 4, 5)},
      {"touch down", TouchDown(1, 7, 7), {Down(L, 0, 7, 7)}, Move(L, 0, 4, 5)},
      {"pump's end", kDrained, {}, Move(0, 0, 4, 5)},
      {"paint", kPaints, {kPaint}, Move(0, 0, 4, 5)},
      {"resize", kResizes, {Resize(0, 0)}, Move(0, 0, 4, 5)},
      {"close", kCloses, {kUnload}, Move(0, 0, 4, 5)},
      {"another event", kOtherEvent, {}, Move(0, 0, 4, 5)},
  };
  for (const Separator& s : separators) {
    // Two moves on each side show that both runs still collapse: 1,5 gives way to 2,5, and 3,5 to
    // 4,5.
    Case c{s.name, {Moved(1, 5), Moved(2, 5), s.fact, Moved(3, 5), Moved(4, 5)}, {}};
    // The waiting move goes out before the call of the fact that ended it. For the press this
    // gives Move at 2,5, Down of R at 7,7, then Move with R at 4,5.
    c.calls.push_back(Move(0, 0, 2, 5));
    c.calls.insert(c.calls.end(), s.calls.begin(), s.calls.end());
    c.calls.push_back(s.lastMove);
    cases.push_back(c);
  }
  ExpectCalls(cases);
}

// Down and Up name just the button that changed, while Move carries the mask of all those held: L
// | R once both are down, then R alone after L is released. Modifiers are those in force when the
// fact arrives, so a Shift let go before the release is absent from the Up. A button other than
// the three produces no call.
TEST(InputButtons, PressesAndReleasesArriveAtOnceWithTheModifiersHeld) {
  ExpectCalls({
      {"left, right, middle",
       {Pressed(L, 1, 2), Pressed(R, 3, 4), Released(R, 5, 6), Pressed(M, 7, 8), Released(M, 9, 10),
        Released(L, 11, 12)},
       {Down(L, 0, 1, 2), Down(R, 0, 3, 4), Up(R, 0, 5, 6), Down(M, 0, 7, 8), Up(M, 0, 9, 10),
        Up(L, 0, 11, 12)}},
      {"moves carry the buttons held",
       {Pressed(L, 1, 1), Moved(2, 2), Pressed(R, 2, 2), Moved(3, 3), Released(L, 3, 3),
        Moved(4, 4), Released(R, 4, 4), Moved(5, 5)},
       {Down(L, 0, 1, 1), Move(L, 0, 2, 2), Down(R, 0, 2, 2), Move(L | R, 0, 3, 3), Up(L, 0, 3, 3),
        Move(R, 0, 4, 4), Up(R, 0, 4, 4), Move(0, 0, 5, 5)}},
      {"modifiers as held at each fact",
       {Modifiers(kShift), Pressed(L, 1, 1), Modifiers(kShift | kCtrl), Moved(2, 2), Modifiers(0),
        Released(L, 2, 2)},
       {Down(L, kShift, 1, 1), Move(L, kShift | kCtrl, 2, 2), Up(L, 0, 2, 2)}},
      {"a release without its press is still a release", {Released(L, 4, 4)}, {Up(L, 0, 4, 4)}},
      {"other buttons are not facts, but their position is",
       {Pressed(8, 1, 1), Released(16, 2, 2), Released(3, 2, 2), kLeft},
       {}},
  });
}

// Only the left button makes a drag that has to be closed with an Up; other buttons are dropped
// silently when the pointer leaves. When a move reports L no longer held, that move becomes the
// Up: 30,40 arrives as Up of L, not as a Move, and 31,40 is then an ordinary Move. An L that was
// reported as held but never pressed gets no Up. Positions beyond the edges, such as -30,-20, pass
// through unclamped.
TEST(InputDrags, ADragPastTheEdgesGoesOnAndOneWhoseReleaseWentElsewhereEnds) {
  ExpectCalls({
      {"moves past every edge during a drag",
       {Pressed(L, 10, 10), Moved(-30, -20), kDrained, Moved(350, 320), Released(L, 350, 320)},
       {Down(L, 0, 10, 10), Move(L, 0, -30, -20), Move(L, 0, 350, 320), Up(L, 0, 350, 320)}},
      {"the pointer leaves during a drag: released at the last position",
       {Pressed(L, 10, 10), Moved(20, 30), kLeft, Moved(40, 50), Released(L, 40, 50)},
       {Down(L, 0, 10, 10), Move(L, 0, 20, 30), Up(L, 0, 20, 30), Move(0, 0, 40, 50),
        Up(L, 0, 40, 50)}},
      {"leaving forgets the other buttons held, with no release",
       {Pressed(R, 1, 1), Pressed(M, 1, 1), kLeft, Moved(2, 2)},
       {Down(R, 0, 1, 1), Down(M, 0, 1, 1), Move(0, 0, 2, 2)}},
      {"the system no longer holds the left button: the drag ends at the next move",
       {Pressed(L, 10, 10), MovedHolding(L, 11, 10), MovedHolding(0, 30, 40),
        MovedHolding(0, 31, 40)},
       {Down(L, 0, 10, 10), Move(L, 0, 11, 10), Up(L, 0, 30, 40), Move(0, 0, 31, 40)}},
      {"a left button the system holds but that went down elsewhere is no drag of ours",
       {MovedHolding(L, 1, 1), MovedHolding(0, 2, 2)},
       {Move(L, 0, 1, 1), Move(0, 0, 2, 2)}},
  });
}

// A motion still waiting as the pointer leaves is the last position the window sees of it.
TEST(InputDrags, AMoveWaitingAsThePointerLeavesIsDelivered) {
  // The order matters in the second case: the move goes out while L still counts as held, and the
  // Up follows at the same 5,6, so the release adds no movement of its own.
  ExpectCalls({
      {"no button held", {Moved(5, 6), kLeft}, {Move(0, 0, 5, 6)}},
      {"during a drag: the move, then the release there",
       {Pressed(L, 1, 1), Moved(5, 6), kLeft},
       {Down(L, 0, 1, 1), Move(L, 0, 5, 6), Up(L, 0, 5, 6)}},
  });
}

// Keys held as the focus leaves are never seen to go up: after the focus comes back, a Shift
// released meanwhile must not make the next drag a scaling one.
TEST(InputModifiers, LosingTheFocusForgetsTheModifiersHeld) {
  // A waiting move keeps the modifiers of the time it was made, not of the time it is delivered:
  // the one at 3,3 still has Shift and Ctrl although the loss of focus is what sends it. The next
  // at 4,4 has none, until a new Modifiers fact sets them again.
  ExpectCalls({
      {"a drag after the focus came back",
       {Modifiers(kShift), Pressed(L, 1, 1), Released(L, 1, 1), kFocusLost, Pressed(L, 2, 2)},
       {Down(L, kShift, 1, 1), Up(L, kShift, 1, 1), Down(L, 0, 2, 2)}},
      {"a move waiting as the focus leaves keeps the modifiers it had",
       {Modifiers(kShift | kCtrl), Moved(3, 3), kFocusLost, Moved(4, 4)},
       {Move(0, kShift | kCtrl, 3, 3), Move(0, 0, 4, 4)}},
      {"the modifiers reported again after the focus came back count",
       {Modifiers(kShift), kFocusLost, Modifiers(kShift), Pressed(L, 1, 1)},
       {Down(L, kShift, 1, 1)}},
  });
}

// The seat follows the id of the finger that started the drag and ignores the others until it is
// up. Ignored touch facts do not even end a run of moves: finger 1 at 11,10 and 12,10 gives one
// Move at 12,10 although finger 2 lifts in between. After a cancel or a lost screen, further facts
// for the old id cause no call; a new touch down is needed.
TEST(InputTouch, TheFirstTouchPointIsTheLeftButtonAndOtherFingersAreIgnored) {
  // Cancelling and losing the screen differ in what follows the Up. With the finger last at 40,10,
  // a cancel gives Up, Down and Up there, while a lost screen gives the first Up alone. Mouse
  // moves during a touch drag are passed on with the buttons the system reports, and the finger's
  // next move carries L again; a mouse drag, by contrast, ends when a report lacks L.
  ExpectCalls({
      {"one finger drags",
       {Modifiers(kShift), TouchDown(7, 10, 20), TouchMoved(7, 11, 20), TouchMoved(7, 12, 21),
        TouchUp(7)},
       {Down(L, kShift, 10, 20), Move(L, kShift, 12, 21), Up(L, kShift, 12, 21)}},
      {"a second finger is ignored while the first is down",
       {TouchDown(1, 10, 10), TouchDown(2, 50, 50), TouchMoved(2, 60, 60), TouchMoved(1, 11, 10),
        TouchUp(2), TouchMoved(1, 12, 10), TouchUp(1)},
       {Down(L, 0, 10, 10), Move(L, 0, 12, 10), Up(L, 0, 12, 10)}},
      {"after the first is up, the next finger down drags",
       {TouchDown(1, 10, 10), TouchUp(1), TouchDown(2, 30, 30), TouchMoved(2, 31, 30), TouchUp(2)},
       {Down(L, 0, 10, 10), Up(L, 0, 10, 10), Down(L, 0, 30, 30), Move(L, 0, 31, 30),
        Up(L, 0, 31, 30)}},
      {"a finger that stays down while a second one lifts goes on dragging",
       {TouchDown(1, 10, 10), TouchDown(2, 20, 20), TouchUp(2), TouchMoved(1, 15, 10)},
       {Down(L, 0, 10, 10), Move(L, 0, 15, 10)}},
      {"cancelled: the first point's up where it was, then a press and release there that stop "
       "the spin",
       {TouchDown(3, 10, 10), TouchMoved(3, 40, 10), kTouchCancelled, TouchMoved(3, 50, 10),
        TouchUp(3), kTouchCancelled},
       {Down(L, 0, 10, 10), Move(L, 0, 40, 10), Up(L, 0, 40, 10), Down(L, 0, 40, 10),
        Up(L, 0, 40, 10)}},
      {"cancelled with Shift held: the same, with Shift",
       {Modifiers(kShift), TouchDown(3, 10, 10), TouchMoved(3, 10, 5), kTouchCancelled},
       {Down(L, kShift, 10, 10), Move(L, kShift, 10, 5), Up(L, kShift, 10, 5),
        Down(L, kShift, 10, 5), Up(L, kShift, 10, 5)}},
      {"a cancel with no finger down, or while the mouse drags, is nothing",
       {kTouchCancelled, Pressed(L, 1, 1), TouchDown(1, 5, 5), kTouchCancelled, Released(L, 2, 2)},
       {Down(L, 0, 1, 1), Up(L, 0, 2, 2)}},
      {"a browser takes the first point: as a cancel; another point taken away is nothing",
       {TouchDown(3, 10, 10), TouchMoved(3, 40, 10), TouchCancelledOne(4), TouchMoved(3, 45, 10),
        TouchCancelledOne(3), TouchMoved(3, 50, 10), TouchUp(3)},
       {Down(L, 0, 10, 10), Move(L, 0, 45, 10), Up(L, 0, 45, 10), Down(L, 0, 45, 10),
        Up(L, 0, 45, 10)}},
      {"the touch screen goes: the first point's up where it was, and nothing more",
       {TouchDown(3, 10, 10), TouchMoved(3, 40, 10), kTouchLost, TouchMoved(3, 50, 10), TouchUp(3)},
       {Down(L, 0, 10, 10), Move(L, 0, 40, 10), Up(L, 0, 40, 10)}},
      {"a touch while the mouse holds the left button is ignored",
       {Pressed(L, 1, 1), TouchDown(1, 9, 9), TouchMoved(1, 8, 8), TouchUp(1), Released(L, 2, 2)},
       {Down(L, 0, 1, 1), Up(L, 0, 2, 2)}},
      {"the pointer leaving does not end a touch drag",
       {TouchDown(1, 10, 10), kLeft, TouchMoved(1, 11, 10), TouchUp(1)},
       {Down(L, 0, 10, 10), Move(L, 0, 11, 10), Up(L, 0, 11, 10)}},
      // A touch screen's laptop: the mouse moves, its left button up, while a finger drags.
      {"a mouse move with no button held does not end a touch drag",
       {TouchDown(1, 10, 10), MovedHolding(0, 50, 60), TouchMoved(1, 12, 10), TouchUp(1)},
       {Down(L, 0, 10, 10), Move(0, 0, 50, 60), Move(L, 0, 12, 10), Up(L, 0, 12, 10)}},
      {"nor does one holding only the right button",
       {TouchDown(1, 10, 10), MovedHolding(R, 50, 60), TouchMoved(1, 12, 10), TouchUp(1)},
       {Down(L, 0, 10, 10), Move(R, 0, 50, 60), Move(L, 0, 12, 10), Up(L, 0, 12, 10)}},
  });
}

// The client's pixels change scale while the system goes on reporting positions in the new ones:
// every step the window measures is between two positions of one scale.
TEST(InputDrags, ADragGoesOnFromTheSamePointWhenThePixelsChangeScale) {
  // Rescaled multiplies the last position by the ratio: 11,20 times 2 is 22,40, so the window gets
  // Up at 11,20 and Down at 22,40. The next move to 24,40 is then a step of 2 pixels; measured
  // from 11,20 it would be 13 across and 20 down. Results are not rounded, as 99 times 0.5 gives
  // 49.5. A held right button is not pressed again, and a touch drag keeps following the same
  // finger.
  ExpectCalls({
      {"a drag: released at the old position, pressed again at the same point in the new pixels",
       {Pressed(L, 10, 20), Moved(11, 20), Rescaled(2.0f), Moved(24, 40), Released(L, 24, 40)},
       {Down(L, 0, 10, 20), Move(L, 0, 11, 20), Up(L, 0, 11, 20), Down(L, 0, 22, 40),
        Move(L, 0, 24, 40), Up(L, 0, 24, 40)}},
      {"a scaling drag keeps Shift",
       {Modifiers(kShift), Pressed(L, 100, 100), Moved(100, 99), Rescaled(0.5f), Moved(50, 49)},
       {Down(L, kShift, 100, 100), Move(L, kShift, 100, 99), Up(L, kShift, 100, 99),
        Down(L, kShift, 50, 49.5f), Move(L, kShift, 50, 49)}},
      {"a touch drag goes on too",
       {TouchDown(1, 10, 10), Rescaled(1.5f), TouchMoved(1, 16, 15), TouchUp(1)},
       {Down(L, 0, 10, 10), Up(L, 0, 10, 10), Down(L, 0, 15, 15), Move(L, 0, 16, 15),
        Up(L, 0, 16, 15)}},
      {"no drag: only the waiting move, in its own pixels",
       {Moved(5, 6), Rescaled(2.0f), Pressed(R, 10, 12), Rescaled(0.5f)},
       {Move(0, 0, 5, 6), Down(R, 0, 10, 12)}},
  });
}

// Facts reported before a window is attached are not saved up: the press of L and the move to 2,2
// leave no trace, and the move to 3,3 carries no button.
TEST(InputSeat, NoWindowNoCallsAndAttachingForgetsTheButtonsHeld) {
  CallRecorder window;
  Input::Seat seat;
  EXPECT_FALSE(seat.Attached());
  seat.Pressed(L, 1, 1);
  seat.Moved(2, 2);
  seat.Exposed();
  // With no window attached the answer is false, the same as for a window that refuses.
  EXPECT_FALSE(seat.Unloading());
  seat.Drained();
  seat.Attach(&window);
  seat.Moved(3, 3);
  seat.Pressed(R, 3, 3);
  seat.TouchDown(1, 4, 4);
  ASSERT_TRUE(seat.Attached());
  seat.Exposed();
  // Attaching again, even to the same recorder, starts over without sending any Up for R or for
  // the finger. The finger's move to 5,5 is then ignored, and the move to 6,6 has no button held.
  seat.Attach(&window);
  seat.TouchMoved(1, 5, 5);
  seat.Moved(6, 6);
  seat.Drained();
  EXPECT_EQ(window.calls, (std::vector<Call>{Move(0, 0, 3, 3), Down(R, 0, 3, 3), Down(L, 0, 4, 4),
                                             kPaint, Move(0, 0, 6, 6)}));
}

// The waiting move is delivered before the question is put, whether or not the window then
// refuses.
TEST(InputSeat, UnloadingSaysWhetherTheWindowLetsItClose) {
  for (const bool refuse : {false, true}) {
    CallRecorder window;
    window.refuseUnload = refuse;
    Input::Seat seat;
    seat.Attach(&window);
    seat.Moved(1, 1);
    EXPECT_EQ(seat.Unloading(), !refuse);
    EXPECT_EQ(window.calls, (std::vector<Call>{Move(0, 0, 1, 1), kUnload})) << refuse;
  }
}

// Facts reported from inside a move handler must neither overtake the move being delivered nor get
// lost. While 1,1 is handled, a move to 9,9 and a press there come in; the window receives them
// afterwards, in the order they were reported.
TEST(InputSeat, FactsThatArriveWhileAMoveIsDeliveredComeAfterIt) {
  CallRecorder window;
  Input::Seat seat;
  seat.Attach(&window);
  window.duringMove = [&seat] {
    seat.Moved(9, 9);
    seat.Pressed(L, 9, 9);
  };
  seat.Moved(1, 1);
  seat.Drained();
  // Gives facts still held back after the first Drained a second chance to arrive; the comparison
  // does not depend on which of the two delivers them.
  seat.Drained();
  EXPECT_EQ(window.calls,
            (std::vector<Call>{Move(0, 0, 1, 1), Move(0, 0, 9, 9), Down(L, 0, 9, 9)}));
}

}  // namespace
