// SPDX-License-Identifier: MIT
// virtual-pointer: one pointer device on a wlroots compositor (sway), driven by lines on
// standard input, for as long as standard input stays open. One device for the whole run
// matters: a drag made of motions from several short-lived devices does not reach the client.
//
//   move X Y W H      to (X, Y) of the output layout, seen as W x H units (motion_absolute)
//   by DX DY          by (DX, DY) layout pixels, fractions allowed (motion)
//   press [BUTTON]    BUTTON: left (the default), middle, right, or a Linux input code
//   release [BUTTON]
//
// Each command is sent as one pointer frame and answered with "ok" once the compositor has
// handled it (a round trip), or with "error: ..."; "ready" comes first, once the device exists.
// Connects to $WAYLAND_DISPLAY in $XDG_RUNTIME_DIR.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

enum { BTN_LEFT = 0x110, BTN_RIGHT = 0x111, BTN_MIDDLE = 0x112 };

struct globals {
  struct wl_seat* seat;
  struct zwlr_virtual_pointer_manager_v1* manager;
};

static void on_global(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
  struct globals* globals = data;
  (void)version;
  if (strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == NULL) {
    globals->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
  } else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    globals->manager =
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
  }
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static uint32_t now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

// A button name or number, or 0 when the word is neither.
static uint32_t button_code(const char* word) {
  if (word == NULL || strcmp(word, "left") == 0) return BTN_LEFT;
  if (strcmp(word, "middle") == 0) return BTN_MIDDLE;
  if (strcmp(word, "right") == 0) return BTN_RIGHT;
  char* end = NULL;
  const unsigned long code = strtoul(word, &end, 0);
  return (*word != '\0' && *end == '\0' && code > 0 && code <= UINT32_MAX) ? (uint32_t)code : 0;
}

// Sends the pointer frame a command line describes; the reason on failure.
static const char* send_command(struct zwlr_virtual_pointer_v1* pointer, char* line) {
  char* verb = strtok(line, " \t\r\n");
  char* a = strtok(NULL, " \t\r\n");
  char* b = strtok(NULL, " \t\r\n");
  char* c = strtok(NULL, " \t\r\n");
  char* d = strtok(NULL, " \t\r\n");
  if (verb == NULL) return "empty command";
  if (strcmp(verb, "move") == 0) {
    unsigned x, y, w, h;
    if (d == NULL || sscanf(a, "%u", &x) != 1 || sscanf(b, "%u", &y) != 1 ||
        sscanf(c, "%u", &w) != 1 || sscanf(d, "%u", &h) != 1 || w == 0 || h == 0)
      return "usage: move X Y W H";
    zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), x, y, w, h);
  } else if (strcmp(verb, "by") == 0) {
    double dx, dy;
    if (b == NULL || sscanf(a, "%lf", &dx) != 1 || sscanf(b, "%lf", &dy) != 1)
      return "usage: by DX DY";
    zwlr_virtual_pointer_v1_motion(pointer, now_ms(), wl_fixed_from_double(dx),
                                   wl_fixed_from_double(dy));
  } else if (strcmp(verb, "press") == 0 || strcmp(verb, "release") == 0) {
    const uint32_t code = button_code(a);
    if (code == 0) return "usage: press|release [left|middle|right|CODE]";
    zwlr_virtual_pointer_v1_button(pointer, now_ms(), code,
                                   strcmp(verb, "press") == 0 ? WL_POINTER_BUTTON_STATE_PRESSED
                                                              : WL_POINTER_BUTTON_STATE_RELEASED);
  } else {
    return "unknown command (move, by, press, release)";
  }
  zwlr_virtual_pointer_v1_frame(pointer);
  return NULL;
}

int main(void) {
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "virtual-pointer: cannot connect to the Wayland display\n");
    return 1;
  }
  struct globals globals = {NULL, NULL};
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &globals);
  wl_display_roundtrip(display);
  if (globals.manager == NULL) {
    fprintf(stderr, "virtual-pointer: the compositor offers no %s\n",
            zwlr_virtual_pointer_manager_v1_interface.name);
    return 1;
  }
  struct zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
  if (wl_display_roundtrip(display) < 0) {
    fprintf(stderr, "virtual-pointer: the compositor refused the pointer\n");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);

  char line[256];
  int status = 0;
  while (fgets(line, sizeof line, stdin) != NULL) {
    const char* error = send_command(pointer, line);
    if (error == NULL && wl_display_roundtrip(display) < 0) {
      fprintf(stderr, "virtual-pointer: lost the compositor\n");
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
  if (status == 0) {
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
    wl_display_roundtrip(display);
  }
  wl_display_disconnect(display);
  return status;
}
