// SPDX-License-Identifier: MIT
// Resource numbers shared by lumetra.rc and the code that loads the resources.
#pragma once

// The window icon: 32 x 32 and 16 x 16 images of 16 colours.
#define LUMETRA_ICON_RESOURCE 1
