// SPDX-License-Identifier: MIT
// Resource numbers shared by lumetra.rc and the code that loads the resources.
#pragma once

// The window icon: 16, 32, 48 and 256 pixels square, 32-bit with alpha.
#define LUMETRA_ICON_RESOURCE 1
