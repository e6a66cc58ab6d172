// SPDX-License-Identifier: MIT
#include "platform/Platform.h"
#include "window/frmMain.h"

int main() {
  frmMain form;
  return Platform::Run(frmMain::Properties(), form);
}
