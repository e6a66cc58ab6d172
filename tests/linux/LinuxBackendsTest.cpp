// SPDX-License-Identifier: MIT
// The Linux program's backends without a display: which backends the environment chooses, and
// that a message box with no display to be shown on says the same on stderr on X11 as before a
// backend is chosen (Wayland's says it so too, in its module).
#include <gtest/gtest.h>

#include <string>

#include "platform/linux/LinuxBackends.h"

namespace {

TEST(LinuxChoice, BackendsFromTheEnvironment) {
  using Linux::Choice;
  struct Case {
    const char* lumetraPlatform;
    const char* waylandDisplay;
    Choice choice;
    bool unknown;
  } cases[] = {
      {nullptr, nullptr, Choice::kX11, false},
      {nullptr, "", Choice::kX11, false},
      {nullptr, "wayland-1", Choice::kWaylandThenX11, false},
      {"", "wayland-1", Choice::kWaylandThenX11, false},
      {"x11", "wayland-1", Choice::kX11, false},
      {"wayland", nullptr, Choice::kWayland, false},
      {"wayland", "wayland-1", Choice::kWayland, false},
      {"Wayland", "wayland-1", Choice::kWaylandThenX11,
       true},  // the toolkits' names are lower case
      {"xcb", nullptr, Choice::kX11, true},
  };
  for (const Case& c : cases) {
    bool unknown = !c.unknown;
    EXPECT_EQ(Linux::ChooseBackends(c.lumetraPlatform, c.waylandDisplay, unknown), c.choice)
        << (c.lumetraPlatform ? c.lumetraPlatform : "(unset)") << ", "
        << (c.waylandDisplay ? c.waylandDisplay : "(unset)");
    EXPECT_EQ(unknown, c.unknown);
  }
}

TEST(LinuxBackends, AMessageBoxWithoutADisplayGoesToStderrOnX11AsBeforeTheChoice) {
  struct Case {
    const char* backend;
    Linux::BackendTable table;
  } cases[] = {{"none chosen", Linux::TheTable()}, {"x11", Linux::TheTable()}};
  Linux::UseX11(cases[1].table);
  // X11's own box, from its module, not the one before the choice.
  ASSERT_STREQ(cases[1].table.name, "x11");
  ASSERT_NE(cases[1].table.ShowMessageBox, cases[0].table.ShowMessageBox);
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    c.table.ShowMessageBox("Fatal Error: Could not retrieve pixel format!",
                           "Fatal Error In Lumetra", MB_ICONERROR);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Fatal Error In Lumetra: Fatal Error: Could not retrieve pixel format!\n")
        << c.backend;
  }
}

}  // namespace
