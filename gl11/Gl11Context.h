// SPDX-License-Identifier: MIT
// The GL 1.1 layer's context, for the code that makes and loses the context under it (a backend's
// wglMakeCurrent and wglDeleteContext): the layer keeps one context's state at a time.
#pragma once

namespace Gl11 {

// The context now current under the layer is a new one (just made, or restored after it was
// lost): the layer's state is a new GL context's, its display lists are forgotten, and its program
// and buffers are made on the new context. False when the shaders do not compile or link.
bool BeginContext();

// The context under the layer is gone (deleted or lost): its objects are forgotten, not deleted.
void EndContext();

}  // namespace Gl11
