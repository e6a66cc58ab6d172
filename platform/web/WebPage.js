// SPDX-License-Identifier: MIT
// The page's side of the browser backend (an Emscripten JavaScript library): the canvas and its
// listeners, the queue of input events the program drains in PumpEvents, the waits that give the
// browser its turn (a task, an animation frame) and the modal message box. Listeners never call
// into the program while it runs: they queue, and the program reads the queue when it resumes.
//
// window.lumetraStatus tells the page (and the tests) how the program is doing: swaps (frames
// drawn), firstFrame (when the first drawn frame came to the screen, in ms since navigation),
// contextReleased, contextLosses and contextRestores (the WebGL context lost, and given back),
// exitStatus (null while the program runs).
var LumetraPageLibrary = {
  $LumetraPage: {
    canvas: null,
    cssWidth: 0,
    cssHeight: 0,
    queue: [],
    mouseButtons: 0,  // the mouse buttons held, as the DOM's (and the window's) bits
    shift: 0,  // the modifiers last seen, as the window's bits
    listeners: [],
    // How long a swap waits in a hidden tab, which gets no animation frames.
    hiddenFrameMs: 100,
    // The swap's wait under way (its resume), null while there is none.
    frameWait: null,
    // The facts, numbered as WebBackend.h's PageEventType.
    kPressed: 1,
    kReleased: 2,
    kMoved: 3,
    kModifiers: 4,
    kTouchDown: 5,
    kTouchMoved: 6,
    kTouchUp: 7,
    kPointerLeft: 8,
    kFocusLost: 9,
    kResize: 10,
    kContextRestored: 11,
    kTouchCancelled: 12,

    push: function(type, code, held, position) {
      LumetraPage.queue.push([type, code, held, position ? position[0] : 0,
                              position ? position[1] : 0]);
    },
    // Every event says which modifiers are held: a change is a fact of its own, before the event's.
    modifiers: function(e) {
      var shift = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
      if (shift === LumetraPage.shift) return;
      LumetraPage.shift = shift;
      LumetraPage.push(LumetraPage.kModifiers, shift, 0, null);
    },
    // Backing-store pixels from the canvas's top-left corner; past the edges while captured.
    position: function(e) {
      var canvas = LumetraPage.canvas;
      var box = canvas.getBoundingClientRect();
      return [(e.clientX - box.left) * canvas.width / box.width,
              (e.clientY - box.top) * canvas.height / box.height];
    },
    fitBackingStore: function() {
      var canvas = LumetraPage.canvas;
      var ratio = window.devicePixelRatio || 1;
      var width = Math.round(LumetraPage.cssWidth * ratio);
      var height = Math.round(LumetraPage.cssHeight * ratio);
      if (canvas.width === width && canvas.height === height) return false;
      canvas.width = width;
      canvas.height = height;
      // Exactly the backing store's pixels, where the ratio does not divide the CSS size.
      canvas.style.width = width / ratio + 'px';
      canvas.style.height = height / ratio + 'px';
      LumetraPage.snapToDevicePixels();
      return true;
    },
    // The layout centres the canvas, which at most window widths, and at ratios such as 1.25 at
    // nearly all, puts its corner between two device pixels: the browser would then resample
    // its picture (a half-lit column along the silhouette). It is moved, whenever the layout or
    // the ratio may have changed, to the nearest point of a grid that lies on device pixels and
    // on whole CSS pixels (which a browser may round a box to when it paints): every CSS pixel at
    // ratios 1, 2 and 3, every 4th at 1.25 (5 device pixels). At a ratio with no such grid
    // within 8 CSS pixels, it goes to the nearest device pixel in the layout's units (1/64).
    snapToDevicePixels: function() {
      var canvas = LumetraPage.canvas;
      var ratio = window.devicePixelRatio || 1;
      var unit = 1 / 64;
      var grid = null;
      for (var step = 1; step <= 8 && grid === null; ++step) {
        if (Math.abs(step * ratio - Math.round(step * ratio)) < 1e-6) grid = step;
      }
      var box = canvas.getBoundingClientRect();
      var x = parseFloat(canvas.style.left) || 0;
      var y = parseFloat(canvas.style.top) || 0;
      var nudge = function(at) {
        var snapped = grid !== null ? Math.round(at / grid) * grid : Math.round(at * ratio) / ratio;
        return Math.round((snapped - at) / unit) * unit;
      };
      var dx = nudge(box.left + window.scrollX - x);
      var dy = nudge(box.top + window.scrollY - y);
      if (dx === x && dy === y) return;
      canvas.style.position = 'relative';
      canvas.style.left = dx + 'px';
      canvas.style.top = dy + 'px';
    },
    // The mouse's buttons in the event against those held: a press or a release each. Buttons
    // pressed while another is held come as pointer moves, so every event is compared.
    buttonChanges: function(e, position) {
      [1, 2, 4].forEach(function(bit) {
        var held = (e.buttons & bit) !== 0;
        if (held === ((LumetraPage.mouseButtons & bit) !== 0)) return;
        LumetraPage.push(held ? LumetraPage.kPressed : LumetraPage.kReleased, bit, 0, position);
      });
      LumetraPage.mouseButtons = e.buttons & 7;
    },
    onPointerDown: function(e) {
      var position = LumetraPage.position(e);
      LumetraPage.modifiers(e);
      if (e.pointerType === 'mouse') {
        LumetraPage.buttonChanges(e, position);
      } else {
        // Touch and pen: the input layer makes the first contact the left button.
        LumetraPage.push(LumetraPage.kTouchDown, e.pointerId, 0, position);
      }
      // The drag goes on where the pointer goes, past the canvas's edges.
      LumetraPage.canvas.setPointerCapture(e.pointerId);
      e.preventDefault();
    },
    onPointerMove: function(e) {
      var position = LumetraPage.position(e);
      LumetraPage.modifiers(e);
      if (e.pointerType === 'mouse') {
        LumetraPage.buttonChanges(e, position);
        LumetraPage.push(LumetraPage.kMoved, 0, LumetraPage.mouseButtons, position);
      } else {
        LumetraPage.push(LumetraPage.kTouchMoved, e.pointerId, 0, position);
      }
    },
    onPointerUp: function(e) {
      var position = LumetraPage.position(e);
      LumetraPage.modifiers(e);
      if (e.pointerType === 'mouse') {
        LumetraPage.buttonChanges(e, position);
      } else {
        LumetraPage.push(LumetraPage.kTouchUp, e.pointerId, 0, position);
      }
    },
    // The browser took the pointer for a gesture of its own: a touch or a pen drag was not meant
    // for the cube and ends without a spin, as when a compositor claims a touch on Wayland. A
    // mouse's buttons are all up by then.
    onPointerCancel: function(e) {
      if (e.pointerType === 'mouse') {
        LumetraPage.onPointerUp(e);
      } else {
        LumetraPage.push(LumetraPage.kTouchCancelled, e.pointerId, 0, null);
      }
    },
    // The capture ends with the last button's release, or when the browser takes the pointer
    // away: then a drag still under way ends here.
    onLostCapture: function(e) {
      if (e.pointerType === 'mouse') {
        LumetraPage.push(LumetraPage.kPointerLeft, 0, 0, null);
        LumetraPage.mouseButtons = 0;
      } else {
        LumetraPage.push(LumetraPage.kTouchUp, e.pointerId, 0, null);
      }
    },
    onBlur: function() {
      LumetraPage.shift = 0;
      LumetraPage.push(LumetraPage.kFocusLost, 0, 0, null);
    },
    // The device pixel ratio changes with the zoom or when the page moves to another screen; the
    // browser's turn in every pump looks, so the change is seen within one loop iteration.
    checkResolution: function() {
      if (LumetraPage.canvas && LumetraPage.fitBackingStore()) {
        LumetraPage.push(LumetraPage.kResize, 0, 0, null);
      }
    },
    // A tab hidden during a swap's wait gets no animation frame: the wait ends after a while.
    onVisibilityChange: function() {
      if (LumetraPage.frameWait !== null && document.hidden) LumetraPage.frameWait.whenHidden();
    },
    listen: function(target, type, handler) {
      target.addEventListener(type, handler);
      LumetraPage.listeners.push([target, type, handler]);
    },
    stopListening: function() {
      LumetraPage.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2]); });
      LumetraPage.listeners = [];
      LumetraPage.queue = [];
    },
  },

  lumetra_page_open__deps: ['$LumetraPage'],
  lumetra_page_open: function(caption, cssWidth, cssHeight) {
    var canvas = document.getElementById('lumetra');
    if (!canvas) return 0;
    window.lumetraStatus = window.lumetraStatus || {};
    window.lumetraStatus.swaps = 0;
    window.lumetraStatus.firstFrame = null;
    window.lumetraStatus.contextReleased = false;
    window.lumetraStatus.contextLosses = 0;
    window.lumetraStatus.contextRestores = 0;
    window.lumetraStatus.exitStatus = null;
    document.title = UTF8ToString(caption);
    LumetraPage.canvas = canvas;
    LumetraPage.cssWidth = cssWidth;
    LumetraPage.cssHeight = cssHeight;
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    canvas.style.touchAction = 'none';  // a touch drag turns the cube, not the page
    canvas.style.visibility = 'hidden';  // created hidden, shown by ShowMainWindow
    if (!LumetraPage.fitBackingStore()) LumetraPage.snapToDevicePixels();
    var listen = LumetraPage.listen;
    listen(canvas, 'pointerdown', LumetraPage.onPointerDown);
    listen(canvas, 'pointermove', LumetraPage.onPointerMove);
    listen(canvas, 'pointerup', LumetraPage.onPointerUp);
    listen(canvas, 'pointercancel', LumetraPage.onPointerCancel);
    listen(canvas, 'lostpointercapture', LumetraPage.onLostCapture);
    listen(window, 'blur', LumetraPage.onBlur);
    listen(window, 'resize', LumetraPage.snapToDevicePixels);
    // Listened to for the page's life, not a swap's: a swap's wait may outlast the window.
    document.addEventListener('visibilitychange', LumetraPage.onVisibilityChange);
    // A lost context comes back only if the loss is prevented; back, it is empty, and the program
    // sets it up again.
    listen(canvas, 'webglcontextlost', function(e) {
      e.preventDefault();
      window.lumetraStatus.contextLosses++;
    });
    listen(canvas, 'webglcontextrestored', function() {
      window.lumetraStatus.contextRestores++;
      LumetraPage.push(LumetraPage.kContextRestored, 0, 0, null);
    });
    // A right click does nothing, as in the desktop window.
    listen(canvas, 'contextmenu', function(e) { e.preventDefault(); });
    listen(window, 'pagehide', function() { Module['_lumetra_page_hidden'](); });
    // A page brought back from the back-forward cache had its window unloaded: start afresh.
    window.addEventListener('pageshow', function(e) {
      if (e.persisted) location.reload();
    });
    return 1;
  },

  lumetra_page_width__deps: ['$LumetraPage'],
  lumetra_page_width: function() { return LumetraPage.canvas ? LumetraPage.canvas.width : 0; },
  lumetra_page_height__deps: ['$LumetraPage'],
  lumetra_page_height: function() { return LumetraPage.canvas ? LumetraPage.canvas.height : 0; },

  lumetra_page_show__deps: ['$LumetraPage'],
  lumetra_page_show: function() { LumetraPage.canvas.style.visibility = 'visible'; },

  lumetra_page_close__deps: ['$LumetraPage'],
  lumetra_page_close: function() {
    LumetraPage.stopListening();
    if (LumetraPage.canvas) LumetraPage.canvas.style.visibility = 'hidden';
  },

  lumetra_page_next_event__deps: ['$LumetraPage'],
  lumetra_page_next_event: function(event) {
    var e = LumetraPage.queue.shift();
    if (e === undefined) return 0;
    HEAP32[event >> 2] = e[0];
    HEAP32[(event >> 2) + 1] = e[1];
    HEAP32[(event >> 2) + 2] = e[2];
    HEAPF32[(event >> 2) + 3] = e[3];
    HEAPF32[(event >> 2) + 4] = e[4];
    return 1;
  },

  lumetra_page_yield__deps: ['$LumetraPage'],
  lumetra_page_yield: function() {
    Asyncify.handleSleep(function(wakeUp) {
      setTimeout(function() {
        LumetraPage.checkResolution();
        wakeUp();
      }, 0);
    });
  },

  lumetra_page_wait_frame__deps: ['$LumetraPage'],
  // Asyncify calls an import again when the program resumes: what must happen once goes into the
  // function handleSleep starts.
  lumetra_page_wait_frame: function() {
    Asyncify.handleSleep(function(wakeUp) {
      window.lumetraStatus.swaps++;
      var timer = null;
      function resume(time) {
        if (LumetraPage.frameWait !== resume) return;
        LumetraPage.frameWait = null;
        if (timer !== null) clearTimeout(timer);
        if (window.lumetraStatus.firstFrame === null && time !== undefined) {
          window.lumetraStatus.firstFrame = performance.now();
        }
        // The next pump may not wait for a task of its own: the ratio is looked at here too.
        LumetraPage.checkResolution();
        wakeUp();
      }
      resume.whenHidden = function() {
        if (timer === null) timer = setTimeout(resume, LumetraPage.hiddenFrameMs);
      };
      LumetraPage.frameWait = resume;
      requestAnimationFrame(resume);
      if (document.hidden) resume.whenHidden();
    });
  },

  lumetra_page_message_box: function(text, title, style) {
    Asyncify.handleSleep(function(wakeUp) {
      var body = UTF8ToString(text);
      var heading = UTF8ToString(title);
      var dialog = document.getElementById('lumetra-box');
      dialog.querySelector('.lumetra-box-title').textContent = heading;
      dialog.querySelector('.lumetra-box-text').textContent = body;
      // MB_ICONERROR: the stop icon.
      dialog.querySelector('.lumetra-box-stop').style.display = (style & 0x10) ? '' : 'none';
      // OK (or Escape) closes the dialog; the program goes on from there.
      dialog.addEventListener('close', function() { wakeUp(); }, {once: true});
      dialog.showModal();
      dialog.querySelector('button').focus();
    });
  },

  lumetra_page_release_context__deps: ['$GL'],
  lumetra_page_release_context: function(handle) {
    var context = GL.getContext(handle);
    if (context && context.GLctx) {
      var lose = context.GLctx.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
    }
    window.lumetraStatus.contextReleased = true;
  },

  lumetra_page_end__deps: ['$LumetraPage'],
  lumetra_page_end: function(status) {
    LumetraPage.stopListening();
    window.lumetraStatus.exitStatus = status;
  },
};

mergeInto(LibraryManager.library, LumetraPageLibrary);
