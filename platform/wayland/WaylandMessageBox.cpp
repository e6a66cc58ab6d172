// SPDX-License-Identifier: MIT
// A modal message box as a toplevel of its own: the title, the text (pango, so any line breaks
// and characters show), a stop icon for MB_ICONERROR and one OK button, drawn with cairo into a
// wl_shm buffer, so it works where EGL does not. Its title bar is the compositor's where it draws
// one (xdg-decoration) and does not ask for the box's own; elsewhere the box draws its own, with
// the whole title and a close button alone, as a dialog has (libdecor 0.1 would show minimise and
// maximise buttons too, greyed, and cut the title short). Return, Space or Escape, a click on OK or
// on the close button, or the compositor's close dismisses it. The main window gets no events
// meanwhile. A module of its own, the backend's only user of cairo and pango (WaylandModule.cpp).
#include <cairo.h>
#include <pango/pangocairo.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "platform/common/MessageBoxFallback.h"
#include "platform/common/MessageBoxMetrics.h"
#include "platform/wayland/WaylandBackend.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace Wayland {

namespace {

using namespace MessageBoxMetrics;
constexpr char kFont[] = "Sans 10";
// Room for the whole title in the compositor's title bar: its text in a bold face somewhat larger
// than the box's, and three buttons.
constexpr char kTitleFont[] = "Sans Bold 12";
constexpr int kTitleBarButtons = 3 * 32 + 2 * kMargin;
// The box's own title bar: its height and close button as libdecor's beside it on the main window,
// and the title centred with the room of the close button on either side.
constexpr int kTitleBarHeight = 24;
constexpr int kCloseWidth = 32;
constexpr double kTitleBarRgb[3] = {8 / 255.0, 7 / 255.0, 6 / 255.0};
constexpr double kTitleRgb[3] = {244 / 255.0, 244 / 255.0, 239 / 255.0};

struct Layout {
  int width = 0;
  int height = 0;
  int titleBarHeight = 0;  // the box's own title bar, above the rest
  int iconY = 0;
  int textX = 0;
  int textY = 0;
  int buttonX = 0;
  int buttonY = 0;
};

Layout LayOut(int textWidth, int textHeight, int titleWidth, bool icon, bool ownTitleBar) {
  Layout l;
  const int iconSpace = icon ? kIconSize + kIconGap : 0;
  const int top = std::max(textHeight, icon ? kIconSize : 0);
  const int titleRoom =
      ownTitleBar ? titleWidth + 2 * (kCloseWidth + kMargin) : titleWidth + kTitleBarButtons;
  l.width = std::max({kMinWidth, kMargin + iconSpace + textWidth + kMargin, titleRoom});
  l.titleBarHeight = ownTitleBar ? kTitleBarHeight : 0;
  l.height = l.titleBarHeight + kMargin + top + kMargin + kButtonHeight + kMargin;
  l.iconY = l.titleBarHeight + kMargin;
  l.textX = kMargin + iconSpace;
  l.textY = l.titleBarHeight + kMargin + (top - textHeight) / 2;
  l.buttonX = (l.width - kButtonWidth) / 2;
  l.buttonY = l.titleBarHeight + kMargin + top + kMargin;
  return l;
}

PangoLayout* TextLayout(cairo_t* cr, const std::string& text, const char* fontName = kFont) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(fontName);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text.c_str(), -1);
  return layout;
}

void DrawStopIcon(cairo_t* cr, double x, double y) {
  const double r = kIconSize / 2.0;
  cairo_arc(cr, x + r, y + r, r, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 4);
  const double arm = r * 0.45;
  cairo_move_to(cr, x + r - arm, y + r - arm);
  cairo_line_to(cr, x + r + arm, y + r + arm);
  cairo_move_to(cr, x + r + arm, y + r - arm);
  cairo_line_to(cr, x + r - arm, y + r + arm);
  cairo_stroke(cr);
}

// The box's own title bar: the title in the middle, the close button's cross at the right.
void DrawTitleBar(cairo_t* cr, const std::string& title, int width) {
  cairo_rectangle(cr, 0, 0, width, kTitleBarHeight);
  cairo_set_source_rgb(cr, kTitleBarRgb[0], kTitleBarRgb[1], kTitleBarRgb[2]);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, kTitleRgb[0], kTitleRgb[1], kTitleRgb[2]);
  PangoLayout* text = TextLayout(cr, title, kTitleFont);
  int textWidth = 0;
  int textHeight = 0;
  pango_layout_get_pixel_size(text, &textWidth, &textHeight);
  cairo_move_to(cr, (width - textWidth) / 2, (kTitleBarHeight - textHeight) / 2);
  pango_cairo_show_layout(cr, text);
  g_object_unref(text);
  const double x = width - kCloseWidth / 2.0;
  const double y = kTitleBarHeight / 2.0;
  const double arm = 5.5;
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, x - arm, y - arm);
  cairo_line_to(cr, x + arm, y + arm);
  cairo_move_to(cr, x + arm, y - arm);
  cairo_line_to(cr, x - arm, y + arm);
  cairo_stroke(cr);
}

class MessageBox {
 public:
  MessageBox(Backend& b, const std::string& text, const std::string& title, unsigned style)
      : b_(b),
        text_(text),
        title_(title),
        icon_((style & kIconMask) == MB_ICONERROR),
        ownTitleBar_(b.decorationManager == nullptr) {
    Measure(title);
    // Sharp on the most scaled output, which the compositor shrinks for the others.
    for (const Output& o : b.outputs) scale_ = std::max(scale_, o.scale);
    surface_ = wl_compositor_create_surface(b.compositor);
    b.messageBox.surface = surface_;
    b.messageBox.dismissed = false;
    TellInput();
    ToplevelListeners listeners;
    listeners.surface = &kSurfaceListener;
    listeners.toplevel = &kToplevelListener;
    listeners.decoration = &kDecorationListener;
    listeners.data = this;
    toplevel_ =
        MakeToplevel(b, surface_, nullptr, title, layout_.width, layout_.height, listeners, 0);
    b.messageBox.toplevel = toplevel_.toplevel;
    wl_surface_commit(surface_);
  }

  ~MessageBox() {
    b_.messageBox = MessageBoxInput{};
    DestroyToplevel(toplevel_);
    wl_surface_destroy(surface_);
    if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
    if (pixels_ != nullptr) munmap(pixels_, size_);
    wl_display_flush(b_.display);
  }

  MessageBox(const MessageBox&) = delete;
  MessageBox& operator=(const MessageBox&) = delete;

  void Run() {
    while (!b_.messageBox.dismissed) WaitAndDispatch(b_);
  }

 private:
  void Measure(const std::string& title) {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    auto size = [cr](const std::string& text, const char* font, int& width, int& height) {
      PangoLayout* layout = TextLayout(cr, text, font);
      pango_layout_get_pixel_size(layout, &width, &height);
      g_object_unref(layout);
    };
    int width = 0;
    int height = 0;
    int titleWidth = 0;
    int titleHeight = 0;
    size(text_, kFont, width, height);
    size(title, kTitleFont, titleWidth, titleHeight);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    layout_ = LayOut(width, height, titleWidth, icon_, ownTitleBar_);
  }

  // Where the input handlers find the OK button and the title bar.
  void TellInput() {
    b_.messageBox.buttonLeft = layout_.buttonX;
    b_.messageBox.buttonTop = layout_.buttonY;
    b_.messageBox.buttonRight = layout_.buttonX + kButtonWidth;
    b_.messageBox.buttonBottom = layout_.buttonY + kButtonHeight;
    b_.messageBox.titleBarHeight = layout_.titleBarHeight;
    b_.messageBox.closeLeft = layout_.width - kCloseWidth;
  }

  // The compositor that offers title bars may still ask for the box to draw its own: it is laid
  // out again with one, and drawn so at the configure that follows.
  void DrawOwnTitleBar() {
    if (ownTitleBar_) return;
    ownTitleBar_ = true;
    Measure(title_);
    TellInput();
    xdg_toplevel_set_min_size(toplevel_.toplevel, layout_.width, layout_.height);
    xdg_toplevel_set_max_size(toplevel_.toplevel, layout_.width, layout_.height);
    if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
    if (pixels_ != nullptr) munmap(pixels_, size_);
    buffer_ = nullptr;
    pixels_ = nullptr;
  }

  // The picture, into a shared-memory buffer the compositor reads.
  void Draw() {
    const int width = layout_.width * scale_;
    const int height = layout_.height * scale_;
    const int stride = width * 4;
    size_ = static_cast<size_t>(stride) * height;
    const int fd = memfd_create("lumetra-message-box", MFD_CLOEXEC);
    if (fd < 0) return;
    if (ftruncate(fd, static_cast<off_t>(size_)) != 0) {
      close(fd);
      return;
    }
    void* pixels = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
      close(fd);
      return;
    }
    pixels_ = pixels;
    wl_shm_pool* pool = wl_shm_create_pool(b_.shm, fd, static_cast<int32_t>(size_));
    buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);

    cairo_surface_t* target = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(pixels_), CAIRO_FORMAT_RGB24, width, height, stride);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, scale_, scale_);
    cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
    cairo_paint(cr);
    if (ownTitleBar_) DrawTitleBar(cr, title_, layout_.width);
    if (icon_) DrawStopIcon(cr, kMargin, layout_.iconY);
    cairo_set_source_rgb(cr, 0, 0, 0);
    PangoLayout* text = TextLayout(cr, text_);
    cairo_move_to(cr, layout_.textX, layout_.textY);
    pango_cairo_show_layout(cr, text);
    g_object_unref(text);
    // The OK button.
    cairo_rectangle(cr, layout_.buttonX + 0.5, layout_.buttonY + 0.5, kButtonWidth - 1,
                    kButtonHeight - 1);
    cairo_set_source_rgb(cr, 0.98, 0.98, 0.98);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    PangoLayout* ok = TextLayout(cr, "OK");
    int okWidth = 0;
    int okHeight = 0;
    pango_layout_get_pixel_size(ok, &okWidth, &okHeight);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, layout_.buttonX + (kButtonWidth - okWidth) / 2,
                  layout_.buttonY + (kButtonHeight - okHeight) / 2);
    pango_cairo_show_layout(cr, ok);
    g_object_unref(ok);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
  }

  // After each configure: the picture, drawn once, goes with the commit that takes it.
  void Show() {
    if (buffer_ == nullptr) Draw();
    if (buffer_ == nullptr) return;
    wl_surface_attach(surface_, buffer_, 0, 0);
    wl_surface_set_buffer_scale(surface_, scale_);
    wl_surface_damage_buffer(surface_, 0, 0, layout_.width * scale_, layout_.height * scale_);
    wl_surface_commit(surface_);
  }

  static void OnConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<MessageBox*>(data)->Show();
  }

  static void OnToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
  static void OnClose(void* data, xdg_toplevel*) {
    static_cast<MessageBox*>(data)->b_.messageBox.dismissed = true;
  }

  static constexpr xdg_surface_listener kSurfaceListener = {OnConfigure};
  static void OnDecorationConfigure(void* data, zxdg_toplevel_decoration_v1*, uint32_t mode) {
    if (mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE)
      static_cast<MessageBox*>(data)->DrawOwnTitleBar();
  }
  static constexpr zxdg_toplevel_decoration_v1_listener kDecorationListener = {
      OnDecorationConfigure};

  static void OnConfigureBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
  static void OnWmCapabilities(void*, xdg_toplevel*, wl_array*) {}

  static constexpr xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnClose,
                                                              OnConfigureBounds, OnWmCapabilities};

  Backend& b_;
  std::string text_;
  std::string title_;
  bool icon_;
  bool ownTitleBar_;  // the compositor draws none
  Layout layout_;
  int scale_ = 1;  // buffer pixels to a surface pixel
  wl_surface* surface_ = nullptr;
  Toplevel toplevel_;
  wl_buffer* buffer_ = nullptr;
  void* pixels_ = nullptr;
  size_t size_ = 0;
};

}  // namespace

}  // namespace Wayland

// The entry of this module (lumetra-wayland-messagebox.so), which Wayland::ShowMessageBox opens
// (WaylandModule.cpp).
extern "C" void LumetraWaylandMessageBox(const std::string& text, const std::string& title,
                                         unsigned style) {
  Wayland::Backend& b = Wayland::TheBackend();
  if (b.display == nullptr || b.compositor == nullptr || b.shm == nullptr)
    return Platform::PrintMessageInstead(text, title);
  Wayland::MessageBox box(b, text, title, style);
  box.Run();
}
