// SPDX-License-Identifier: MIT
// A modal message box in plain Xlib: the title, the text (one line per '\n'), a stop icon for
// MB_ICONERROR and one OK button. It needs nothing of the server beyond the core protocol and a
// core font, so it works where GLX is missing. Return, Space or Escape, a click on OK, or the
// window manager's close dismisses it. Events of other windows wait in the queue meanwhile.
#include "platform/x11/X11Backend.h"

#include "platform/common/MessageBoxFallback.h"
#include "platform/common/MessageBoxMetrics.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace X11 {

namespace {

using namespace MessageBoxMetrics;

// Splits at each '\n' and keeps empty pieces: "ab\n\ncd" gives "ab", "" and "cd", and a trailing
// '\n' adds an empty last line. Empty text gives one empty line, so the result has at least one
// element and Layout reserves a line's height even then.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (true) {
    const std::string::size_type end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    // After a trailing '\n' this equals text.size(), which substr still accepts and answers with
    // an empty string.
    start = end + 1;
  }
}

// Takes 8-bit components. X wants 16-bit ones, and multiplying by 257 repeats the byte: 0xF0
// becomes 0xF0F0 and 0xFF becomes 0xFFFF, full intensity. When the colormap cannot supply the
// colour, the caller's fallback pixel is used.
unsigned long AllocRgb(Display* display, Colormap colormap, unsigned short r, unsigned short g,
                       unsigned short b, unsigned long fallback) {
  XColor colour{};
  colour.red = static_cast<unsigned short>(r * 257);
  colour.green = static_cast<unsigned short>(g * 257);
  colour.blue = static_cast<unsigned short>(b * 257);
  colour.flags = DoRed | DoGreen | DoBlue;
  return XAllocColor(display, colormap, &colour) ? colour.pixel : fallback;
}

// The constructor builds everything but leaves the window unmapped, Run shows it and blocks, and
// the destructor takes it off the screen. Keeps a reference to the backend, which must therefore
// outlive the box.
class MessageBox {
 public:
  MessageBox(const Backend& b, const std::string& text, const std::string& title, unsigned style)
      : b_(b),
        display_(b.display),
        lines_(SplitLines(text)),
        stopIcon_((style & kIconMask) == MB_ICONERROR) {
    const int screen = DefaultScreen(display_);
    // "fixed" is one of the two fonts every X server has built in; the GC's own font is the last
    // resort.
    font_ = XLoadQueryFont(display_, "fixed");
    // Decides two things later: whether the font's id may be put into the GC, and which call
    // releases the structure.
    ownsFont_ = font_ != nullptr;
    gc_ = XCreateGC(display_, RootWindow(display_, screen), 0, nullptr);
    // A font queried through a GC carries the GC's id in fid, not a font's, so it must not be
    // passed to XSetFont. The GC already draws with that font anyway.
    if (font_ == nullptr) font_ = XQueryFont(display_, XGContextFromGC(gc_));
    if (ownsFont_) XSetFont(display_, gc_, font_->fid);
    AllocColours(screen);
    // Needs the lines and the font's metrics. It has to come before CreateWindow, which uses the
    // size worked out here.
    Layout();
    CreateWindow(screen, title, text);
  }

  ~MessageBox() {
    XDestroyWindow(display_, window_);
    XFreeGC(display_, gc_);
    if (ownsFont_) {
      XFreeFont(display_, font_);
    } else if (font_ != nullptr) {
      // Frees just the metrics structure: no font was loaded, so there is none to unload.
      XFreeFontInfo(nullptr, font_, 1);
    }
    // Without this the destroy request could stay in Xlib's output buffer, and the box on the
    // screen, until the next call that flushes.
    XFlush(display_);
  }

  MessageBox(const MessageBox&) = delete;
  MessageBox& operator=(const MessageBox&) = delete;

  // Shows the box and returns once it has been dismissed.
  void Run() {
    XMapRaised(display_, window_);
    TakeFocus();
    XEvent event;
    while (true) {
      // Sends what is buffered, then blocks until an event satisfies the predicate. Events that do
      // not match keep their place in the queue for the main loop.
      XIfEvent(display_, &event, &MessageBox::IsForBox, reinterpret_cast<XPointer>(&window_));
      if (Handle(event)) return;
    }
  }

 private:
  // Runs inside XIfEvent, where calling Xlib is not allowed, so it does no more than compare
  // window ids.
  static Bool IsForBox(Display*, XEvent* event, XPointer window) {
    return event->xany.window == *reinterpret_cast<Window*>(window);
  }

  void AllocColours(int screen) {
    const Colormap colormap = DefaultColormap(display_, screen);
    const unsigned long black = BlackPixel(display_, screen);
    const unsigned long white = WhitePixel(display_, screen);
    // The fallbacks keep the contrast if allocation fails: the face turns white under black text,
    // and the disc turns black under its white X.
    face_ = AllocRgb(display_, colormap, 0xF0, 0xF0, 0xF0, white);
    shadow_ = AllocRgb(display_, colormap, 0xA0, 0xA0, 0xA0, black);
    ink_ = black;
    paper_ = white;
    stopRed_ = AllocRgb(display_, colormap, 0xD8, 0x1E, 0x1E, black);
  }

  int TextWidth(const std::string& s) const {
    return font_ == nullptr ? 0 : XTextWidth(font_, s.data(), static_cast<int>(s.size()));
  }
  // The numbers here and in Ascent stand in when no font metrics could be had, so that the layout
  // still gets usable heights.
  int LineHeight() const { return font_ == nullptr ? 13 : font_->ascent + font_->descent; }
  int Ascent() const { return font_ == nullptr ? 10 : font_->ascent; }

  void Layout() {
    int textWidth = 0;
    for (const std::string& line : lines_) textWidth = std::max(textWidth, TextWidth(line));
    const int textHeight = LineHeight() * static_cast<int>(lines_.size());
    const int iconSpace = stopIcon_ ? kIconSize + kIconGap : 0;
    // The taller of icon and text sets the height of the row, and the other is centred in it.
    const int contentHeight = std::max(stopIcon_ ? kIconSize : 0, textHeight);

    // Lines are not wrapped: the longest one widens the box, which is never narrower than the
    // minimum or than the button with its margins.
    width_ = std::max(
        {kMargin + iconSpace + textWidth + kMargin, kMinWidth, kButtonWidth + 2 * kMargin});
    height_ = kMargin + contentHeight + kMargin + kButtonHeight + kMargin;
    iconX_ = kMargin;
    // Worked out without an icon too, but read only by DrawStopIcon.
    iconY_ = kMargin + (contentHeight - kIconSize) / 2;
    textX_ = kMargin + iconSpace;
    textY_ = kMargin + (contentHeight - textHeight) / 2;
    button_.x = static_cast<short>((width_ - kButtonWidth) / 2);
    button_.y = static_cast<short>(height_ - kMargin - kButtonHeight);
    button_.width = kButtonWidth;
    button_.height = kButtonHeight;
  }

  void CreateWindow(int screen, const std::string& title, const std::string& text) {
    // Centred, but not past the top left corner: on a 1920 pixel wide screen a width of 400 gives
    // 760, while 2000 would give -40 and is held at 0.
    const int x = std::max(0, (DisplayWidth(display_, screen) - width_) / 2);
    const int y = std::max(0, (DisplayHeight(display_, screen) - height_) / 2);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = face_;
    attributes.border_pixel = ink_;
    // StructureNotifyMask brings the MapNotify on which Handle asks for the focus again. The
    // window manager's close message needs no mask.
    attributes.event_mask =
        ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    window_ =
        XCreateWindow(display_, RootWindow(display_, screen), x, y, static_cast<unsigned>(width_),
                      static_cast<unsigned>(height_), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixel | CWBorderPixel | CWEventMask, &attributes);

    const XPoint position{static_cast<short>(x), static_cast<short>(y)};
    SetToplevelProperties(b_, window_, title, width_, height_, &position);
    // The message as text, for screen readers and scripts that cannot read pixels.
    XChangeProperty(display_, window_, b_.atoms.messageText, b_.atoms.utf8String, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
    // Format-32 data is read as C longs, and an Atom is an unsigned long, so its address can be
    // passed as it is.
    XChangeProperty(display_, window_, b_.atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&b_.atoms.netWmWindowTypeDialog), 1);
  }

  void TakeFocus() { XSetInputFocus(display_, window_, RevertToParent, CurrentTime); }

  // The right and bottom edges are outside: a button at x 100 with width 80 takes 100 to 179.
  bool InButton(int x, int y) const {
    return x >= button_.x && x < button_.x + button_.width && y >= button_.y &&
           y < button_.y + button_.height;
  }

  // True when the event dismisses the box.
  bool Handle(const XEvent& event) {
    switch (event.type) {
      case Expose:
        // Draw repaints the whole box, so the last Expose of a burst is enough.
        if (event.xexpose.count == 0) Draw();
        return false;
      case MapNotify:
        // Under a window manager the box is viewable only now.
        TakeFocus();
        return false;
      case KeyPress: {
        // XLookupKeysym wants a non-const event, hence the copy. Index 0 is the unshifted symbol,
        // so holding Shift makes no difference.
        XKeyEvent key = event.xkey;
        const KeySym symbol = XLookupKeysym(&key, 0);
        return symbol == XK_Return || symbol == XK_KP_Enter || symbol == XK_space ||
               symbol == XK_Escape;
      }
      case ButtonPress:
        if (event.xbutton.button == Button1 && InButton(event.xbutton.x, event.xbutton.y)) {
          buttonHeld_ = true;
          Draw();
        }
        return false;
      case ButtonRelease:
        // A release counts only after a press that began on the button. The server's automatic
        // grab delivers it even when the pointer has left the window.
        if (event.xbutton.button != Button1 || !buttonHeld_) return false;
        buttonHeld_ = false;
        // As with any push button, letting go outside it takes the click back.
        if (InButton(event.xbutton.x, event.xbutton.y)) return true;
        Draw();
        return false;
      case ClientMessage:
        // The close message is only a request: the window stays until the destructor destroys it.
        return event.xclient.message_type == b_.atoms.wmProtocols &&
               static_cast<Atom>(event.xclient.data.l[0]) == b_.atoms.wmDeleteWindow;
      default:
        return false;
    }
  }

  void Draw() {
    XSetForeground(display_, gc_, face_);
    XFillRectangle(display_, window_, gc_, 0, 0, static_cast<unsigned>(width_),
                   static_cast<unsigned>(height_));
    if (stopIcon_) DrawStopIcon();
    // The GC's foreground is shared by all the drawing methods, and DrawStopIcon leaves it white.
    XSetForeground(display_, gc_, ink_);
    // XDrawString takes the baseline, not the top of the text.
    int baseline = textY_ + Ascent();
    for (const std::string& line : lines_) {
      XDrawString(display_, window_, gc_, textX_, baseline, line.data(),
                  static_cast<int>(line.size()));
      baseline += LineHeight();
    }
    DrawButton();
    XFlush(display_);
  }

  // A red disc with a white X.
  void DrawStopIcon() {
    XSetForeground(display_, gc_, stopRed_);
    // Arc angles are in 64ths of a degree, so this is the full circle.
    XFillArc(display_, window_, gc_, iconX_, iconY_, kIconSize, kIconSize, 0, 360 * 64);
    XSetForeground(display_, gc_, paper_);
    XSetLineAttributes(display_, gc_, 4, LineSolid, CapButt, JoinMiter);
    const int near = 10;
    const int far = kIconSize - near;
    XDrawLine(display_, window_, gc_, iconX_ + near, iconY_ + near, iconX_ + far, iconY_ + far);
    XDrawLine(display_, window_, gc_, iconX_ + far, iconY_ + near, iconX_ + near, iconY_ + far);
    // Back to thin lines, or DrawButton's outline would be drawn 4 pixels wide.
    XSetLineAttributes(display_, gc_, 0, LineSolid, CapButt, JoinMiter);
  }

  void DrawButton() {
    const int x = button_.x;
    const int y = button_.y;
    const int right = x + button_.width - 1;
    const int bottom = y + button_.height - 1;
    XSetForeground(display_, gc_, buttonHeld_ ? shadow_ : paper_);
    XFillRectangle(display_, window_, gc_, x, y, button_.width, button_.height);
    XSetForeground(display_, gc_, ink_);
    // XDrawRectangle covers one pixel more than the width and height it is given, unlike
    // XFillRectangle. Less one, the outline falls on the button's outermost pixels.
    XDrawRectangle(display_, window_, gc_, x, y, button_.width - 1u, button_.height - 1u);
    XSetForeground(display_, gc_, shadow_);
    // Two lines just inside the bottom and right edges make the button look raised. While it is
    // held the face has the same colour and they vanish into it.
    XDrawLine(display_, window_, gc_, x + 1, bottom - 1, right - 1, bottom - 1);
    XDrawLine(display_, window_, gc_, right - 1, y + 1, right - 1, bottom - 1);
    static const std::string kOk = "OK";
    XSetForeground(display_, gc_, ink_);
    const int textX = x + (button_.width - TextWidth(kOk)) / 2;
    const int textY = y + (button_.height - LineHeight()) / 2 + Ascent();
    XDrawString(display_, window_, gc_, textX, textY, kOk.data(), static_cast<int>(kOk.size()));
  }

  const Backend& b_;
  Display* display_;
  std::vector<std::string> lines_;
  bool stopIcon_;
  XFontStruct* font_ = nullptr;
  bool ownsFont_ = false;
  GC gc_ = nullptr;
  Window window_ = 0;
  unsigned long face_ = 0, shadow_ = 0, ink_ = 0, paper_ = 0, stopRed_ = 0;
  int width_ = 0, height_ = 0;
  int iconX_ = 0, iconY_ = 0, textX_ = 0, textY_ = 0;
  XRectangle button_{};
  // True from a left press on the button until the next left release, wherever that happens.
  bool buttonHeld_ = false;
};

}  // namespace

// Blocks until the box is dismissed. Without a display connection the message goes to
// PrintMessageInstead.
void ShowMessageBox(const std::string& text, const std::string& title, unsigned style) {
  const X11::Backend& b = X11::TheBackend();
  if (b.display == nullptr) return Platform::PrintMessageInstead(text, title);
  X11::MessageBox box(b, text, title, style);
  box.Run();
}

}  // namespace X11
