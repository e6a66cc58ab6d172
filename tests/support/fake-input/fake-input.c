// SPDX-License-Identifier: MIT
// fake-input: pointer, keyboard and touch input on KWin through its org_kde_kwin_fake_input
// protocol, driven by lines on standard input for as long as standard input stays open.
//
//   move X Y          the pointer to (X, Y) of the output layout, in logical pixels
//   press [BUTTON]    BUTTON: left (the default), middle, right, or a Linux input code
//   release [BUTTON]
//   keydown CODE      a Linux key code (42 is the left Shift)
//   keyup CODE
//   touchdown X Y     the first touch point down at (X, Y); touchmove X Y; touchup
//
// Each command is answered with "ok" once the compositor has handled it (a round trip), or with
// "error: ..."; "ready" comes first, once the compositor has accepted the client. KWin shows the
// global only to clients it trusts, or to every client under KWIN_WAYLAND_NO_PERMISSION_CHECKS.
// Connects to $WAYLAND_DISPLAY in $XDG_RUNTIME_DIR.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <wayland-client.h>

#include "fake-input-client-protocol.h"

enum { BTN_LEFT = 0x110, BTN_RIGHT = 0x111, BTN_MIDDLE = 0x112 };
enum { TOUCH_ID = 0 };

static void on_global(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
  struct org_kde_kwin_fake_input** fake = data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
    *fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
  }
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

// A button name or number, or 0 when the word is neither.
static uint32_t button_code(const char* word) {
  if (word == NULL || strcmp(word, "left") == 0) return BTN_LEFT;
  if (strcmp(word, "middle") == 0) return BTN_MIDDLE;
  if (strcmp(word, "right") == 0) return BTN_RIGHT;
  char* end = NULL;
  const unsigned long code = strtoul(word, &end, 0);
  return (*word != '\0' && *end == '\0' && code > 0 && code <= UINT32_MAX) ? (uint32_t)code : 0;
}

static int read_point(const char* a, const char* b, double* x, double* y) {
  return a != NULL && b != NULL && sscanf(a, "%lf", x) == 1 && sscanf(b, "%lf", y) == 1;
}

// Sends what a command line describes; the reason on failure.
static const char* send_command(struct org_kde_kwin_fake_input* fake, char* line) {
  char* verb = strtok(line, " \t\r\n");
  char* a = strtok(NULL, " \t\r\n");
  char* b = strtok(NULL, " \t\r\n");
  double x, y;
  if (verb == NULL) return "empty command";
  if (strcmp(verb, "move") == 0) {
    if (!read_point(a, b, &x, &y)) return "usage: move X Y";
    org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_double(x),
                                                    wl_fixed_from_double(y));
  } else if (strcmp(verb, "press") == 0 || strcmp(verb, "release") == 0) {
    const uint32_t code = button_code(a);
    if (code == 0) return "usage: press|release [left|middle|right|CODE]";
    org_kde_kwin_fake_input_button(fake, code,
                                   strcmp(verb, "press") == 0 ? WL_POINTER_BUTTON_STATE_PRESSED
                                                              : WL_POINTER_BUTTON_STATE_RELEASED);
  } else if (strcmp(verb, "keydown") == 0 || strcmp(verb, "keyup") == 0) {
    const uint32_t code = button_code(a);
    if (a == NULL || code == 0) return "usage: keydown|keyup CODE";
    org_kde_kwin_fake_input_keyboard_key(fake, code,
                                         strcmp(verb, "keydown") == 0
                                             ? WL_KEYBOARD_KEY_STATE_PRESSED
                                             : WL_KEYBOARD_KEY_STATE_RELEASED);
  } else if (strcmp(verb, "touchdown") == 0 || strcmp(verb, "touchmove") == 0) {
    if (!read_point(a, b, &x, &y)) return "usage: touchdown|touchmove X Y";
    if (strcmp(verb, "touchdown") == 0) {
      org_kde_kwin_fake_input_touch_down(fake, TOUCH_ID, wl_fixed_from_double(x),
                                         wl_fixed_from_double(y));
    } else {
      org_kde_kwin_fake_input_touch_motion(fake, TOUCH_ID, wl_fixed_from_double(x),
                                           wl_fixed_from_double(y));
    }
    org_kde_kwin_fake_input_touch_frame(fake);
  } else if (strcmp(verb, "touchup") == 0) {
    org_kde_kwin_fake_input_touch_up(fake, TOUCH_ID);
    org_kde_kwin_fake_input_touch_frame(fake);
  } else {
    return "unknown command (move, press, release, keydown, keyup, touchdown, touchmove, "
           "touchup)";
  }
  return NULL;
}

int main(void) {
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "fake-input: cannot connect to the Wayland display\n");
    return 1;
  }
  struct org_kde_kwin_fake_input* fake = NULL;
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &fake);
  wl_display_roundtrip(display);
  if (fake == NULL) {
    fprintf(stderr, "fake-input: the compositor offers no %s of version 4\n",
            org_kde_kwin_fake_input_interface.name);
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fake, "lumetra tests", "input for end-to-end tests");
  if (wl_display_roundtrip(display) < 0) {
    fprintf(stderr, "fake-input: the compositor refused the client\n");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);

  char line[256];
  int status = 0;
  while (fgets(line, sizeof line, stdin) != NULL) {
    const char* error = send_command(fake, line);
    if (error == NULL && wl_display_roundtrip(display) < 0) {
      fprintf(stderr, "fake-input: lost the compositor\n");
      status = 1;
      break;
    }
    if (error == NULL) {
      printf("ok\n");
    } else {
      printf("error: %s\n", error);
    }
    fflush(stdout);
  }
  wl_display_disconnect(display);
  return status;
}
