// SPDX-License-Identifier: MIT
// The load sequence when a step of the GL set-up fails, on the offscreen backend, which can make
// each GDI/WGL call fail: the step is named on one line of stderr (the pixel format's absence in
// the fatal box instead), the window is unloaded, with its unload handler run and no context left,
// and only then does the program end, with status 1.
#include <gtest/gtest.h>

#include <string>

#include "platform/offscreen/Offscreen.h"
#include "window/frmMain.h"

namespace {

struct FailureCase {
  const char* failingCall;  // null: the display has no pixel format at all
  const char* stderrLine;
  const char* boxText;  // null: no box
};

TEST(LoadFailures, TheWindowIsUnloadedBeforeTheProgramEnds) {
  const FailureCase cases[] = {
      {nullptr, "lumetra: Fatal Error: Could not retrieve pixel format!\n",
       "Fatal Error: Could not retrieve pixel format!"},
      {"SetPixelFormat", "lumetra: could not set the pixel format of the window\n", nullptr},
      {"wglCreateContext", "lumetra: could not create the OpenGL rendering context\n", nullptr},
      {"wglMakeCurrent", "lumetra: could not make the OpenGL rendering context current\n", nullptr},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.failingCall != nullptr ? c.failingCall : "no pixel format");
    Offscreen::SetPixelFormatAvailable(c.failingCall != nullptr);
    Offscreen::SetFailingCall(c.failingCall);
    Offscreen::ClearMessageBoxes();
    frmMain form;
    ASSERT_TRUE(Platform::CreateMainWindow(frmMain::Properties(), form));

    testing::internal::CaptureStderr();
    int status = -1;
    try {
      form.LoadSequence();
    } catch (const Offscreen::ProgramEnded& ended) {
      status = ended.exitStatus;
    }
    const std::string stderrText = testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, Platform::kExitFatal) << "the load went on past the failure";
    EXPECT_EQ(stderrText, c.stderrLine);
    if (c.boxText != nullptr) {
      ASSERT_EQ(Offscreen::MessageBoxes().size(), 1u);
      EXPECT_EQ(Offscreen::MessageBoxes()[0].text, c.boxText);
    } else {
      EXPECT_TRUE(Offscreen::MessageBoxes().empty()) << "a box on Linux";
    }
    // What the unload leaves, seen as the program ends.
    EXPECT_FALSE(Offscreen::WindowExists()) << "the program ended with its window still loaded";
    EXPECT_TRUE(form.State().QuitRequested) << "the unload handler did not run";
    EXPECT_EQ(form.State().RenderContext, nullptr);
    EXPECT_EQ(Offscreen::LiveContexts(), 0);
    EXPECT_FALSE(Offscreen::ContextCurrent());
    Platform::DestroyMainWindow();
  }
  Offscreen::SetPixelFormatAvailable(true);
  Offscreen::SetFailingCall(nullptr);
}

}  // namespace
