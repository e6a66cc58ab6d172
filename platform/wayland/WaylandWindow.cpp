// SPDX-License-Identifier: MIT
// The main window as an xdg-shell toplevel: title, app id, a fixed size (min = max), the title
// bar from the compositor (xdg-decoration) or from libdecor, and the buffer at the scale of the
// outputs it is on. Its events are in WaylandEvents.cpp.
#include <libdecor.h>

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

// The toplevel through libdecor: false where it cannot decorate (no plugin, say).
bool DecorateWithLibdecor(Backend& b) {
  b.decorContext = libdecor_new(b.display, DecorContextInterface());
  if (b.decorContext == nullptr) return false;
  b.decorFrame = libdecor_decorate(b.decorContext, b.surface, MainFrameInterface(), nullptr);
  if (b.decorFrame == nullptr) {
    libdecor_unref(b.decorContext);
    b.decorContext = nullptr;
    return false;
  }
  libdecor_frame_set_title(b.decorFrame, b.properties.Caption.c_str());
  libdecor_frame_set_app_id(b.decorFrame, kAppId);
  libdecor_frame_set_min_content_size(b.decorFrame, b.designWidth, b.designHeight);
  libdecor_frame_set_max_content_size(b.decorFrame, b.designWidth, b.designHeight);
  libdecor_frame_unset_capabilities(b.decorFrame, LIBDECOR_ACTION_RESIZE);
  return true;
}

void SetOpaque(const Backend& b) {
  wl_region* region = wl_compositor_create_region(b.compositor);
  wl_region_add(region, 0, 0, b.logicalWidth, b.logicalHeight);
  wl_surface_set_opaque_region(b.surface, region);
  wl_region_destroy(region);
}

}  // namespace

void CreateMainSurface(Backend& b) {
  b.surface = wl_compositor_create_surface(b.compositor);
  b.frameQueue = wl_display_create_queue(b.display);
  b.frameSurface = static_cast<wl_surface*>(wl_proxy_create_wrapper(b.surface));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(b.frameSurface), b.frameQueue);
  // With fractional scaling the buffer has the device's pixels and the viewport maps it onto the
  // logical size; without it the integer buffer scale does.
  if (b.fractionalScaleManager != nullptr && b.viewporter != nullptr) {
    b.fractionalScale =
        wp_fractional_scale_manager_v1_get_fractional_scale(b.fractionalScaleManager, b.surface);
    b.viewport = wp_viewporter_get_viewport(b.viewporter, b.surface);
  }
  ListenToSurface(b);
  b.logicalWidth = b.designWidth;
  b.logicalHeight = b.designHeight;
  if (b.decorationManager == nullptr && DecorateWithLibdecor(b)) return;
  b.xdgSurface = xdg_wm_base_get_xdg_surface(b.wmBase, b.surface);
  b.toplevel = xdg_surface_get_toplevel(b.xdgSurface);
  ListenToToplevel(b);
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
}

void MapMainSurface(Backend& b) {
  // The first commit, without a buffer, asks for the first configure.
  if (b.decorFrame != nullptr) {
    libdecor_frame_map(b.decorFrame);
  } else {
    wl_surface_commit(b.surface);
  }
}

void DestroyMainSurface(Backend& b) {
  if (b.surface == nullptr) return;
  if (b.frameCallback != nullptr) wl_callback_destroy(b.frameCallback);
  b.frameCallback = nullptr;
  wl_proxy_wrapper_destroy(b.frameSurface);
  wl_event_queue_destroy(b.frameQueue);
  b.frameSurface = nullptr;
  b.frameQueue = nullptr;
  if (b.decoration != nullptr) zxdg_toplevel_decoration_v1_destroy(b.decoration);
  if (b.toplevel != nullptr) xdg_toplevel_destroy(b.toplevel);
  if (b.xdgSurface != nullptr) xdg_surface_destroy(b.xdgSurface);
  if (b.decorFrame != nullptr) libdecor_frame_unref(b.decorFrame);
  if (b.decorContext != nullptr) libdecor_unref(b.decorContext);
  b.decorFrame = nullptr;
  b.decorContext = nullptr;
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
