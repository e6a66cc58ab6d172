// SPDX-License-Identifier: MIT
// The main window as an xdg-shell toplevel: title, app id, a fixed size (min = max), the title
// bar from the compositor (xdg-decoration) or from libdecor, and the buffer at the scale of the
// outputs it is on. Its events, turned into the window's handlers:
//   first xdg_surface.configure            -> Form_Resize, Form_Paint (the window goes on screen)
//   xdg-decoration's configure: client_side -> the window becomes libdecor's, with its title bar
//                                             (at the next pump; on screen, it is shown again)
//   configure: maximised or fullscreen     -> Form_Resize, Form_Paint at the size proposed
//   configure: any other size              -> ignored: the window keeps its design size
//   wl_surface.enter / leave, wl_output.scale, wp_fractional_scale_v1.preferred_scale
//                                          -> Form_Resize, Form_Paint when the buffer scale changes
//   xdg_toplevel.close (or libdecor's)     -> UnloadMainWindow (Form_Unload, then the window goes),
//                                             once the dispatch that brought it has returned
// Nothing tells of minimising. The seat's events are in WaylandEvents.cpp.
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

// The main window's events from the compositor: its configures (sizes and states), the close,
// the outputs it is on and the scale it should be drawn at.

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

void OnToplevelClose(void*, xdg_toplevel*) { TheBackend().closeRequested = true; }

// A fixed-size window has no use for the largest size that fits, nor for what the compositor's
// window menu offers.
void OnConfigureBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnWmCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose,
                                                 OnConfigureBounds, OnWmCapabilities};

// The compositor's answer to the request for its title bar; a client_side one comes before the
// xdg_surface.configure that would show the window without any.
void OnDecorationConfigure(void*, zxdg_toplevel_decoration_v1*, uint32_t mode) {
  Backend& b = TheBackend();
  b.clientSideAsked = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE && !b.libdecorFailed;
}

const zxdg_toplevel_decoration_v1_listener kDecorationListener = {OnDecorationConfigure};

// The logical size the window takes for a configure: the proposal only when maximised or
// fullscreen (a fixed-size window ignores any other), else the design size.
void SizeFor(const Backend& b, const PendingConfigure& p, int& width, int& height) {
  const bool takesProposal = (p.maximised || p.fullscreen) && p.width > 0 && p.height > 0;
  width = takesProposal ? p.width : b.designWidth;
  height = takesProposal ? p.height : b.designHeight;
}

// After the configure is acknowledged: the first shows the window, with the frame its paint
// draws; later ones redraw at a new size, or just commit to say the configure is taken.
void Configured(Backend& b, int width, int height) {
  b.input.OtherEvent();
  if (!b.configured || width != b.logicalWidth || height != b.logicalHeight) {
    b.configured = true;
    ApplySize(b, width, height);
    return;
  }
  wl_surface_commit(b.surface);
}

void OnSurfaceConfigure(void*, xdg_surface* surface, uint32_t serial) {
  Backend& b = TheBackend();
  // Not shown without a title bar: the pump hands the window to libdecor instead.
  if (b.clientSideAsked) return;
  xdg_surface_ack_configure(surface, serial);
  int width = 0;
  int height = 0;
  SizeFor(b, b.pending, width, height);
  Configured(b, width, height);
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

// A new buffer scale: the pointer's last move reaches the window in the pixels it was reported
// in, a drag goes on from the same point in the new ones (see Input::Seat::Rescaled), and the
// window is drawn again at the new size.
void SetScale(Backend& b, int integerScale, int fractionalScale120) {
  const int before = Scale120(b);
  const int after = Scale120(integerScale, fractionalScale120);
  if (after != before) b.input.Rescaled(static_cast<float>(after) / static_cast<float>(before));
  b.integerScale = integerScale;
  b.fractionalScale120 = fractionalScale120;
  if (after != before) ApplySize(b, b.logicalWidth, b.logicalHeight);
}

void OnPreferredScale(void*, wp_fractional_scale_v1*, uint32_t scale) {
  Backend& b = TheBackend();
  if (static_cast<int>(scale) == b.fractionalScale120 || scale == 0) return;
  SetScale(b, b.integerScale, static_cast<int>(scale));
}

const wp_fractional_scale_v1_listener kFractionalScaleListener = {OnPreferredScale};

// Where the compositor draws no title bar, libdecor draws one, and the configures come through it.
void OnDecorConfigure(libdecor_frame* frame, libdecor_configuration* configuration, void*) {
  Backend& b = TheBackend();
  PendingConfigure p;
  if (!libdecor_configuration_get_content_size(configuration, frame, &p.width, &p.height))
    p.width = p.height = 0;
  libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
  if (libdecor_configuration_get_window_state(configuration, &state)) {
    p.maximised = (state & LIBDECOR_WINDOW_STATE_MAXIMIZED) != 0;
    p.fullscreen = (state & LIBDECOR_WINDOW_STATE_FULLSCREEN) != 0;
  }
  int width = 0;
  int height = 0;
  SizeFor(b, p, width, height);
  libdecor_state* size = libdecor_state_new(width, height);
  libdecor_frame_commit(frame, size, configuration);
  libdecor_state_free(size);
  Configured(b, width, height);
}

// libdecor calls this from its own handlers (a click on its close button) and goes on using its
// seat and frame afterwards: the window, and libdecor with it, may go only once it has returned.
void OnDecorClose(libdecor_frame*, void*) { TheBackend().closeRequested = true; }

void OnDecorCommit(libdecor_frame*, void*) { wl_surface_commit(TheBackend().surface); }
void OnDecorDismissPopup(libdecor_frame*, const char*, void*) {}

// libdecor's interfaces end in reserved slots, left null.
libdecor_frame_interface DecorFrameInterface() {
  libdecor_frame_interface frame{};
  frame.configure = OnDecorConfigure;
  frame.close = OnDecorClose;
  frame.commit = OnDecorCommit;
  frame.dismiss_popup = OnDecorDismissPopup;
  return frame;
}

libdecor_frame_interface kDecorFrameInterface = DecorFrameInterface();

void OnDecorError(libdecor*, libdecor_error, const char* message) {
  std::fprintf(stderr, "lumetra: libdecor: %s\n", message);
}

libdecor_interface DecorInterface() {
  libdecor_interface context{};
  context.error = OnDecorError;
  return context;
}

libdecor_interface kDecorInterface = DecorInterface();

// libdecor learns the compositor's globals, and its plugin binds its own, from events that only a
// dispatch delivers; its plugin's teardown destroys those bindings unchecked, so a context torn
// down before them (a failed GL set-up ends the program before the first pump) crashed. The first
// round trip brings the globals, which they bind; the second, what the bindings send (the shm
// formats, the seat's capabilities, the outputs).
libdecor* NewDecorContext(Backend& b) {
  libdecor* context = libdecor_new(b.display, &kDecorInterface);
  if (context == nullptr) return nullptr;
  SyncWithCompositor(b);
  SyncWithCompositor(b);
  return context;
}

// The main window's toplevel: libdecor's where a context is open, xdg-shell's otherwise.
void MakeMainToplevel(Backend& b) {
  ToplevelListeners listeners;
  listeners.surface = &kXdgSurfaceListener;
  listeners.toplevel = &kToplevelListener;
  listeners.decoration = &kDecorationListener;
  listeners.frame = &kDecorFrameInterface;
  // The border cannot be dragged to another size.
  b.shell = MakeToplevel(b, b.surface, b.decorContext, b.properties.Caption, b.designWidth,
                         b.designHeight, listeners, LIBDECOR_ACTION_RESIZE);
  // libdecor that cannot decorate (no plugin, say) leaves the window to xdg-shell.
  if (b.shell.decorFrame == nullptr && b.decorContext != nullptr) {
    libdecor_unref(b.decorContext);
    b.decorContext = nullptr;
  }
}

void ListenToSurface(Backend& b) {
  wl_surface_add_listener(b.surface, &kSurfaceListener, nullptr);
  if (b.fractionalScale != nullptr)
    wp_fractional_scale_v1_add_listener(b.fractionalScale, &kFractionalScaleListener, nullptr);
}

void SetOpaque(const Backend& b) {
  wl_region* region = wl_compositor_create_region(b.compositor);
  wl_region_add(region, 0, 0, b.logicalWidth, b.logicalHeight);
  wl_surface_set_opaque_region(b.surface, region);
  wl_region_destroy(region);
}

}  // namespace

Toplevel MakeToplevel(const Backend& b, wl_surface* surface, libdecor* decorContext,
                      const std::string& title, int width, int height,
                      const ToplevelListeners& listeners, int actionsLeftOut) {
  Toplevel t;
  if (decorContext != nullptr) {
    t.decorFrame = libdecor_decorate(decorContext, surface, listeners.frame, listeners.data);
    if (t.decorFrame != nullptr) {
      libdecor_frame_set_title(t.decorFrame, title.c_str());
      libdecor_frame_set_app_id(t.decorFrame, kAppId);
      libdecor_frame_set_min_content_size(t.decorFrame, width, height);
      libdecor_frame_set_max_content_size(t.decorFrame, width, height);
      libdecor_frame_unset_capabilities(t.decorFrame,
                                        static_cast<libdecor_capabilities>(actionsLeftOut));
      return t;
    }
  }
  t.xdgSurface = xdg_wm_base_get_xdg_surface(b.wmBase, surface);
  xdg_surface_add_listener(t.xdgSurface, listeners.surface, listeners.data);
  t.toplevel = xdg_surface_get_toplevel(t.xdgSurface);
  xdg_toplevel_add_listener(t.toplevel, listeners.toplevel, listeners.data);
  xdg_toplevel_set_title(t.toplevel, title.c_str());
  xdg_toplevel_set_app_id(t.toplevel, kAppId);
  xdg_toplevel_set_min_size(t.toplevel, width, height);
  xdg_toplevel_set_max_size(t.toplevel, width, height);
  if (b.decorationManager != nullptr) {
    t.decoration =
        zxdg_decoration_manager_v1_get_toplevel_decoration(b.decorationManager, t.toplevel);
    if (listeners.decoration != nullptr)
      zxdg_toplevel_decoration_v1_add_listener(t.decoration, listeners.decoration, listeners.data);
    zxdg_toplevel_decoration_v1_set_mode(t.decoration,
                                         ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  return t;
}

void DestroyToplevel(Toplevel& t) {
  if (t.decoration != nullptr) zxdg_toplevel_decoration_v1_destroy(t.decoration);
  if (t.toplevel != nullptr) xdg_toplevel_destroy(t.toplevel);
  if (t.xdgSurface != nullptr) xdg_surface_destroy(t.xdgSurface);
  if (t.decorFrame != nullptr) libdecor_frame_unref(t.decorFrame);
  t = Toplevel{};
}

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
  if (b.decorationManager == nullptr) b.decorContext = NewDecorContext(b);
  MakeMainToplevel(b);
}

void MoveToClientSideDecoration(Backend& b) {
  b.clientSideAsked = false;
  if (b.surface == nullptr || b.shell.decorFrame != nullptr) return;
  // A window on screen leaves it first: a surface takes a new role object only while unmapped.
  if (b.configured) {
    wl_surface_attach(b.surface, nullptr, 0, 0);
    wl_surface_commit(b.surface);
    b.configured = false;
  }
  DestroyToplevel(b.shell);
  b.decorContext = NewDecorContext(b);
  MakeMainToplevel(b);
  if (b.shell.decorFrame == nullptr) b.libdecorFailed = true;
  if (b.shown) MapMainSurface(b);
}

void MapMainSurface(Backend& b) {
  // The first commit, without a buffer, asks for the first configure.
  if (b.shell.decorFrame != nullptr) {
    libdecor_frame_map(b.shell.decorFrame);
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
  DestroyToplevel(b.shell);
  if (b.decorContext != nullptr) libdecor_unref(b.decorContext);
  b.decorContext = nullptr;
  if (b.viewport != nullptr) wp_viewport_destroy(b.viewport);
  if (b.fractionalScale != nullptr) wp_fractional_scale_v1_destroy(b.fractionalScale);
  wl_surface_destroy(b.surface);
  b.viewport = nullptr;
  b.fractionalScale = nullptr;
  b.surface = nullptr;
  b.enteredOutputs.clear();
  b.configured = false;
  // Nothing of the seat's reaches a window that has gone (a touch lifted afterwards, say).
  b.input.Attach(nullptr);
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
  if (!b.configured) return;
  b.input.Resized();
  b.input.Exposed();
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
  SetScale(b, scale, b.fractionalScale120);
}

}  // namespace Wayland
