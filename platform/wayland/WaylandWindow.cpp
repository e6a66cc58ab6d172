// SPDX-License-Identifier: MIT
// The main window as an xdg-shell toplevel: title, app id, a fixed size (min = max), the title
// bar from the compositor (xdg-decoration), and the buffer at the scale of the outputs it is on.
// A size the compositor proposes is taken only when it maximises or fullscreens the window.
#include <algorithm>

#include "fractional-scale-v1-client-protocol.h"
#include "platform/wayland/WaylandBackend.h"
#include "viewporter-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace Wayland {

namespace {

// The desktop entry is lumetra.desktop; compositors match the app id to its name.
constexpr char kAppId[] = "lumetra";

void OnToplevelConfigure(void*, xdg_toplevel*, int32_t width, int32_t height, wl_array* states) {
  PendingConfigure& pending = TheBackend().pending;
  pending = PendingConfigure{};
  pending.width = width;
  pending.height = height;
  const auto* state = static_cast<const uint32_t*>(states->data);
  const size_t count = states->size / sizeof(uint32_t);
  for (size_t i = 0; i < count; ++i) {
    if (state[i] == XDG_TOPLEVEL_STATE_MAXIMIZED) pending.maximised = true;
    if (state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN) pending.fullscreen = true;
  }
}

void OnToplevelClose(void*, xdg_toplevel*) {
  DeliverPendingMotion(TheBackend());
  UnloadMainWindow();
}

// configure_bounds and wm_capabilities come with versions of xdg_wm_base not bound.
const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose, nullptr,
                                                 nullptr};

void OnSurfaceConfigure(void*, xdg_surface* surface, uint32_t serial) {
  Backend& b = TheBackend();
  xdg_surface_ack_configure(surface, serial);
  const PendingConfigure& p = b.pending;
  const bool takesProposal = (p.maximised || p.fullscreen) && p.width > 0 && p.height > 0;
  const int width = takesProposal ? p.width : b.designWidth;
  const int height = takesProposal ? p.height : b.designHeight;
  if (!b.configured) {
    // The first show: the window goes on screen with the first frame, which this paint draws.
    b.configured = true;
    ApplySize(b, width, height);
    b.events->Form_Resize();
    b.events->Form_Paint();
    return;
  }
  if (width != b.logicalWidth || height != b.logicalHeight) {
    ApplySize(b, width, height);
    return;
  }
  // Nothing to draw anew; the commit tells the compositor the configure is taken.
  wl_surface_commit(b.surface);
}

const xdg_surface_listener kXdgSurfaceListener = {OnSurfaceConfigure};

void OnEnter(void*, wl_surface*, wl_output* output) {
  Backend& b = TheBackend();
  b.enteredOutputs.push_back(output);
  OnSurfaceScaleChanged(b);
}

void OnLeave(void*, wl_surface*, wl_output* output) {
  Backend& b = TheBackend();
  b.enteredOutputs.erase(std::remove(b.enteredOutputs.begin(), b.enteredOutputs.end(), output),
                         b.enteredOutputs.end());
  OnSurfaceScaleChanged(b);
}

const wl_surface_listener kSurfaceListener = {OnEnter, OnLeave};

void OnPreferredScale(void*, wp_fractional_scale_v1*, uint32_t scale) {
  Backend& b = TheBackend();
  if (static_cast<int>(scale) == b.fractionalScale120 || scale == 0) return;
  b.fractionalScale120 = static_cast<int>(scale);
  ApplySize(b, b.logicalWidth, b.logicalHeight);
}

const wp_fractional_scale_v1_listener kFractionalScaleListener = {OnPreferredScale};

void SetOpaque(const Backend& b) {
  wl_region* region = wl_compositor_create_region(b.compositor);
  wl_region_add(region, 0, 0, b.logicalWidth, b.logicalHeight);
  wl_surface_set_opaque_region(b.surface, region);
  wl_region_destroy(region);
}

}  // namespace

void CreateMainSurface(Backend& b) {
  b.surface = wl_compositor_create_surface(b.compositor);
  wl_surface_add_listener(b.surface, &kSurfaceListener, nullptr);
  // With fractional scaling the buffer has the device's pixels and the viewport maps it onto the
  // logical size; without it the integer buffer scale does.
  if (b.fractionalScaleManager != nullptr && b.viewporter != nullptr) {
    b.fractionalScale =
        wp_fractional_scale_manager_v1_get_fractional_scale(b.fractionalScaleManager, b.surface);
    wp_fractional_scale_v1_add_listener(b.fractionalScale, &kFractionalScaleListener, nullptr);
    b.viewport = wp_viewporter_get_viewport(b.viewporter, b.surface);
  }
  b.xdgSurface = xdg_wm_base_get_xdg_surface(b.wmBase, b.surface);
  xdg_surface_add_listener(b.xdgSurface, &kXdgSurfaceListener, nullptr);
  b.toplevel = xdg_surface_get_toplevel(b.xdgSurface);
  xdg_toplevel_add_listener(b.toplevel, &kToplevelListener, nullptr);
  xdg_toplevel_set_title(b.toplevel, b.properties.Caption.c_str());
  xdg_toplevel_set_app_id(b.toplevel, kAppId);
  // The border cannot be dragged to another size.
  xdg_toplevel_set_min_size(b.toplevel, b.designWidth, b.designHeight);
  xdg_toplevel_set_max_size(b.toplevel, b.designWidth, b.designHeight);
  if (b.decorationManager != nullptr) {
    b.decoration =
        zxdg_decoration_manager_v1_get_toplevel_decoration(b.decorationManager, b.toplevel);
    zxdg_toplevel_decoration_v1_set_mode(b.decoration,
                                         ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  b.logicalWidth = b.designWidth;
  b.logicalHeight = b.designHeight;
}

void DestroyMainSurface(Backend& b) {
  if (b.surface == nullptr) return;
  if (b.frameCallback != nullptr) wl_callback_destroy(b.frameCallback);
  b.frameCallback = nullptr;
  b.swapDeferred = false;
  if (b.decoration != nullptr) zxdg_toplevel_decoration_v1_destroy(b.decoration);
  if (b.toplevel != nullptr) xdg_toplevel_destroy(b.toplevel);
  if (b.xdgSurface != nullptr) xdg_surface_destroy(b.xdgSurface);
  if (b.viewport != nullptr) wp_viewport_destroy(b.viewport);
  if (b.fractionalScale != nullptr) wp_fractional_scale_v1_destroy(b.fractionalScale);
  wl_surface_destroy(b.surface);
  b.decoration = nullptr;
  b.toplevel = nullptr;
  b.xdgSurface = nullptr;
  b.viewport = nullptr;
  b.fractionalScale = nullptr;
  b.surface = nullptr;
  b.enteredOutputs.clear();
  b.configured = false;
}

void ApplySize(Backend& b, int logicalWidth, int logicalHeight) {
  b.logicalWidth = logicalWidth;
  b.logicalHeight = logicalHeight;
  if (b.surface == nullptr) return;
  if (b.viewport != nullptr) {
    wp_viewport_set_destination(b.viewport, logicalWidth, logicalHeight);
  } else {
    wl_surface_set_buffer_scale(b.surface, b.integerScale);
  }
  SetOpaque(b);
  if (b.drawable.window != nullptr)
    wl_egl_window_resize(b.drawable.window, BufferWidth(b), BufferHeight(b), 0, 0);
  // A frame of the old size waiting for its turn is not shown; the paint below draws a new one.
  b.swapDeferred = false;
  if (!b.configured || b.events == nullptr) return;
  b.events->Form_Resize();
  b.events->Form_Paint();
}

void OnSurfaceScaleChanged(Backend& b) {
  if (b.surface == nullptr || b.enteredOutputs.empty()) return;
  int scale = 1;
  for (const Output& o : b.outputs) {
    if (std::find(b.enteredOutputs.begin(), b.enteredOutputs.end(), o.output) !=
        b.enteredOutputs.end())
      scale = std::max(scale, o.scale);
  }
  if (scale == b.integerScale) return;
  b.integerScale = scale;
  if (b.fractionalScale120 == 0) ApplySize(b, b.logicalWidth, b.logicalHeight);
}

}  // namespace Wayland
