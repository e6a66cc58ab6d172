// SPDX-License-Identifier: MIT
// The stand-in handles of platform/GdiWglStandIn.h and what they stand for, for the backends that
// implement GDI and WGL themselves (X11, Wayland, the web, offscreen): a device context is the
// address of the backend's own DeviceContextRecord, a rendering context its GL binding's context.
#pragma once

#include "platform/GdiWgl.h"

// The backend's record behind a device context, and the device context of a record.
template <typename Record>
Record* RecordOf(HDC hdc) {
  return reinterpret_cast<Record*>(hdc);
}
template <typename Record>
HDC HandleOf(Record& record) {
  return reinterpret_cast<HDC>(&record);
}

// The GL binding's context behind a rendering context, and the rendering context of one.
template <typename Context>
Context ContextOf(HGLRC hglrc) {
  return reinterpret_cast<Context>(hglrc);
}
template <typename Context>
HGLRC HandleOfContext(Context context) {
  return reinterpret_cast<HGLRC>(context);
}
