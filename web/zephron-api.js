// The viewer's JavaScript API for a web page. Appended to the loader (zephron.js), so a
// page needs only zephron.js and zephron.wasm beside it:
//
//   const viewer = Zephron.createViewer(canvas, {
//     onMessage(id, param) { ... },   // every message the viewer sends (param null: no fields)
//     onLog(level, text) { ... },     // every log line ("info", "error", "exception")
//   });
//   viewer.send(113, "0;1");          // a whole message: start, data and end call
//   await viewer.ready;               // the viewer runs (calls made earlier wait and go in order)
//
// Zephron.version names the viewer's version; zephron.d.ts declares the whole API.
//
// Options: answerStartup (default true) answers ZEPHRON_STARTUP_COMPLETE as a typical
// host does (the whole screen as the band, every organ visible); antialias (default
// true) asks for 4x MSAA where the browser offers it; frameLoop (default true) runs
// frames on requestAnimationFrame, false leaves them to viewer.frame(seconds);
// onSent(id, param) hears the messages the typical host sends by itself; onJournal({kind,
// text}) hears each line of the host's journal as the desktop window's record shows it
// (every message to and from the viewer, whoever sent it, and every log line; kind is
// "from", "to", "info", "error" or "exception"); onGesture({kind, x, y}) hears the taps
// the viewer's gesture recogniser reports; locateFile(name) finds zephron.wasm elsewhere
// than beside zephron.js (the first viewer's option serves all; it finds the built-in
// avatar's files too); avatar: the URL of a glTF 2.0 file (.glb, or a .gltf whose
// buffers are data: URIs) for both avatars, or {male: URL, female: URL}, one for each (a
// missing one is the built-in avatar). viewer.timings holds when (performance.now()) the
// viewer was created, its module loaded and compiled, and its scene started.
//
// The built-in avatar is not inside zephron.wasm: its files zephron-avatar-male.glb and
// zephron-avatar-female.glb lie beside it and are fetched while the module downloads and
// compiles (once for all the page's viewers). A page's own file that cannot be fetched or
// used is reported with one error line, and the built-in avatar is shown instead.
//
// Requests that the viewer answers return promises (each takes the next answer of its
// kind, in the order they come): viewer.captureState() resolves with the view state
// text, restoreState(text) once it is restored (rejected when refused), structures()
// with [{name, layer, genders, displayName}], focus(name, style, seconds) with the name
// once the camera has landed and selected it, picture(width, height) with a PNG Blob,
// camera() with {x, y, z, pitch, yaw, roll, avatarYaw}, setCamera(pose, seconds) once
// the camera has landed. A request the viewer refuses is rejected with an Error (the
// viewer's error line goes to onLog).
//
// Accessibility (each part can be turned off or given the page's own element): the
// canvas is focusable and its keys step the view (NATIVE_STEP_VIEW, 141): the arrow keys
// Left and Right turn, + and - zoom, Tab and Shift+Tab walk the structures of the shown
// layer, Enter selects the one reached, Escape deselects. Escape pressed twice in a row
// lets the next Tab or Shift+Tab leave the canvas (so the keys trap nobody); so does a
// Tab after the walk's last structure and a Shift+Tab before its first (keyboard:
// false turns the keys off). A polite status region next to the canvas speaks every
// description of the view (ZEPHRON_VIEW_DESCRIPTION, 42; liveRegion: false for none,
// or an element of the page's own); onDescription(text) and the canvas's
// "zephrondescription" event ({detail: {text}}) hear them too, viewer.description()
// holds the last. The buttons the viewer draws on the canvas (the layer buttons,
// "Layers", ...) get twins: real <button>s in a group after the canvas (shown while
// one of them has the focus; buttonTwins: false for none, or the page's own element
// to hold them), named as the canvas buttons, pressed (aria-pressed) as they light,
// hidden as they are, and pressing one is a tap on its canvas button. The system's
// prefers-reduced-motion turns the viewer's reduced motion (NATIVE_SET_REDUCED_MOTION,
// 142) on at the start and follows its changes, unless reducedMotion: true or false
// chooses instead; viewer.setReducedMotion(on) chooses from then on.
//
// A page may hold several viewers, each on its own canvas: they all run in one instance
// of the module (zephron.wasm is fetched and compiled once), each with its own scene and
// host. Zephron.moduleInstances() and Zephron.viewerCount() tell how many there are.
(function () {
  "use strict";
  var factory = ZephronModule;
  var BRIDGE_OBJECT = "ZephronBridge";
  var START = "StartReceiveNativeCall", DATA = "ReceiveNativeCallData", END = "EndReceiveNativeCall";
  var LEVELS = ["info", "error", "exception"];
  var INT_MIN = -2147483648, INT_MAX = 2147483647;
  var canvasCount = 0;
  // The page's one module: every viewer of the page runs in it (one download and
  // compile of zephron.wasm), each under its handle; pages[handle] hears from it.
  var pages = {};
  var shared = null;
  var modulesMade = 0;
  var loaded = null;
  // Where zephron.js was loaded from: the built-in avatar lies beside it.
  var scriptBase = typeof document !== "undefined" && document.currentScript && document.currentScript.src
    ? document.currentScript.src.replace(/[^\/]*$/, "") : "";
  var fetches = {};  // url -> promise of its bytes, for the built-in files every viewer shares
  var GENDERS = ["male", "female"];
  // The actions of NATIVE_STEP_VIEW (141).
  var STEP_ACTIONS = ["turn-left", "turn-right", "zoom-in", "zoom-out", "next-structure", "previous-structure",
                      "select", "deselect"];

  function fetchBytes(url, keep) {
    if (keep && fetches[url]) return fetches[url];
    var loading = fetch(url).then(function (r) {
      if (!r.ok) throw new Error(r.status + " " + r.statusText);
      return r.arrayBuffer();
    });
    if (keep) fetches[url] = loading.catch(function (e) { delete fetches[url]; throw e; });
    return loading;
  }

  function absolute(url) {
    try { return new URL(url, document.baseURI).href; } catch (e) { return url; }
  }

  function builtinAvatarUrl(options, gender) {
    var name = "zephron-avatar-" + gender + ".glb";
    return options.locateFile ? options.locateFile(name, scriptBase) : scriptBase + name;
  }

  // The avatar files of a viewer, by gender: {url, builtin, bytes} or {url, builtin, failure}.
  function fetchAvatars(options) {
    var chosen = options.avatar;
    var urls = GENDERS.map(function (g) {
      if (typeof chosen === "string" && chosen) return chosen;
      if (chosen && typeof chosen === "object" && chosen[g]) return String(chosen[g]);
      return null;
    });
    var own = {};
    return Promise.all(GENDERS.map(function (g, i) {
      var builtin = urls[i] === null;
      var url = builtin ? builtinAvatarUrl(options, g) : absolute(urls[i]);
      // A page's own file is fetched once for both avatars that share it.
      var loading = builtin ? fetchBytes(url, true) : (own[url] = own[url] || fetchBytes(url, false));
      return loading.then(function (bytes) { return { url: url, builtin: builtin, bytes: bytes }; },
                          function (e) { return { url: url, builtin: builtin, failure: String(e && e.message || e) }; });
    }));
  }

  function loadModule(options) {
    if (!shared) {
      var moduleArg = { zephronPages: pages };
      if (options.locateFile) moduleArg.locateFile = options.locateFile;
      ++modulesMade;
      var loading = factory(moduleArg);
      shared = loading.then(function (m) { loaded = m; return m; }, function (reason) { shared = null; throw reason; });
    }
    return shared;
  }

  function defaultLog(level, text) {
    (level === "info" ? console.info : console.error)("[zephron] " + text);
  }

  function createViewer(canvasOrSelector, options) {
    options = options || {};
    var canvas = typeof canvasOrSelector === "string" ? document.querySelector(canvasOrSelector) : canvasOrSelector;
    if (!canvas || !canvas.getContext) throw new Error("Zephron.createViewer needs a canvas element");
    if (!canvas.id) canvas.id = "zephron-canvas-" + ++canvasCount;
    var selector = "#" + (window.CSS && CSS.escape ? CSS.escape(canvas.id) : canvas.id);

    var mod = null;          // the running module
    var handle = 0;          // this viewer's handle in it
    var state = "loading";   // loading | running | failed | destroyed
    var pending = [];        // calls made before the viewer runs, in order
    var captures = [];       // capture() promises waiting for the next drawn frame: {resolve, reject}
    var frameLoop = options.frameLoop !== false;
    var raf = 0, last = null, contextLost = false;
    var buttons = 0;         // mouse buttons down on the canvas (bit per DOM button)
    var listeners = [];
    var waiting = [];        // requests waiting for their answers, in the order asked

    var viewer = {
      onMessage: options.onMessage || null,
      onLog: options.onLog || defaultLog,
      onSent: options.onSent || null,
      onGesture: options.onGesture || null,
      onJournal: options.onJournal || null,
      onDescription: options.onDescription || null,
      canvas: canvas,
      catalogue: null,
    };

    function log(level, text) {
      if (!viewer.onLog) return;
      try { viewer.onLog(level, text); } catch (e) { console.error(e); }
    }

    function droppedText() {
      return "The viewer " + (state === "failed" ? "did not start" : "has been closed") + "; the call is dropped";
    }

    // Runs a call now, or once the viewer runs.
    function call(work) {
      if (state === "running") return work();
      if (state === "loading") { pending.push(work); return; }
      log("error", droppedText());
    }

    // Rejects the captures still waiting: no frame will draw them.
    function dropCaptures() {
      var waiting = captures;
      captures = [];
      var reason = new Error(droppedText());
      waiting.forEach(function (c) { c.reject(reason); });
    }

    // Text into the module's memory as UTF-16 units, as JavaScript holds it.
    function withUnits(text, work) {
      var n = text.length;
      var ptr = n > 0 ? mod._malloc(n * 2) : 0;
      if (n > 0 && !ptr) {
        log("error", "A text of " + n + " characters does not fit into the viewer's memory; the call is dropped");
        return false;
      }
      var heap = mod.HEAPU16, base = ptr >> 1;
      for (var i = 0; i < n; i++) heap[base + i] = text.charCodeAt(i);
      try { work(ptr, n); } finally { if (ptr) mod._free(ptr); }
      return true;
    }

    function withUtf8(text, work) {
      var size = mod.lengthBytesUTF8(text) + 1;
      var ptr = mod._malloc(size);
      if (!ptr) return;
      mod.stringToUTF8(text, ptr, size);
      try { work(ptr); } finally { mod._free(ptr); }
    }

    function asText(value) { return value === undefined || value === null ? "" : String(value); }

    // ---- Host calls ----

    // One transport call to a scene object by name; text undefined or null: none.
    viewer.sendHostCall = function (objectName, methodName, text) {
      var object = asText(objectName), method = asText(methodName);
      var hasText = text !== undefined && text !== null;
      var units = hasText ? String(text) : "";
      call(function () {
        withUnits(object, function (o, on) {
          withUnits(method, function (m, mn) {
            withUnits(units, function (t, tn) { mod._zephron_host_call(handle, o, on, m, mn, t, hasText ? tn : -1); });
          });
        });
      });
    };
    // The three transport calls of a message to the viewer's bridge object.
    viewer.startReceiveNativeCall = function (id) { viewer.sendHostCall(BRIDGE_OBJECT, START, asText(id)); };
    viewer.receiveNativeCallData = function (chunk) { viewer.sendHostCall(BRIDGE_OBJECT, DATA, asText(chunk)); };
    viewer.endReceiveNativeCall = function () { viewer.sendHostCall(BRIDGE_OBJECT, END, null); };

    // A whole message: its ID and its parameter string. An ID that is no 32-bit
    // integer goes as its text, which the viewer reports as it does any bad ID.
    viewer.send = function (id, param) {
      var text = asText(param);
      if (typeof id === "number" && Number.isInteger(id) && id >= INT_MIN && id <= INT_MAX) {
        call(function () { withUnits(text, function (p, n) { mod._zephron_post_message(handle, id, p, n); }); });
        return;
      }
      viewer.startReceiveNativeCall(asText(id));
      if (text.length > 0) viewer.receiveNativeCallData(text);
      viewer.endReceiveNativeCall();
    };

    // ---- Requests with answers ----

    // A waiter takes messages of its ids: take(id, param) returns true once it is done.
    function expect(ids, take) {
      if (state === "failed" || state === "destroyed")
        return Promise.reject(new Error("The viewer " + (state === "failed" ? "did not start" : "has been closed")));
      var waiter = { ids: ids };
      var promise = new Promise(function (resolve, reject) {
        waiter.take = function (id, param) { return take(id, param, resolve, reject, waiter); };
        waiter.fail = reject;
      });
      waiting.push(waiter);
      return promise;
    }
    function answer(id, param) {
      for (var i = 0; i < waiting.length; i++) {
        var waiter = waiting[i];
        if (waiter.ids.indexOf(id) < 0) continue;
        if (waiter.take(id, param)) waiting.splice(i, 1);
        return;
      }
    }
    function refused(what) { return new Error(what); }
    function zoomAnswer(what, result) {
      return function (id, param, resolve, reject) {
        if (param === "0") resolve(result);
        else reject(refused(what + (param === "1" ? ": invalid parameters" : ": the viewer could not do it")));
        return true;
      };
    }
    function poseText(pose) {
      var p = Array.isArray(pose) ? pose : [pose.x, pose.y, pose.z, pose.pitch, pose.yaw, pose.roll, pose.avatarYaw];
      return p.map(function (v) { return String(v === undefined ? 0 : v); }).join(";");
    }
    function parsePose(param) {
      var v = String(param || "").split(";").map(Number);
      return { x: v[0], y: v[1], z: v[2], pitch: v[3], yaw: v[4], roll: v[5], avatarYaw: v[6] };
    }

    viewer.captureState = function () {
      var p = expect([30], function (id, param, resolve) { resolve(param); return true; });
      viewer.send(130, "");
      return p;
    };
    viewer.restoreState = function (text) {
      var p = expect([31], function (id, param, resolve, reject) {
        if (param === "0") resolve(true);
        else reject(refused("The view state was refused"));
        return true;
      });
      viewer.send(131, asText(text));
      return p;
    };
    viewer.structures = function () {
      var p = expect([32], function (id, param, resolve) {
        resolve(String(param || "").split(";").filter(function (s) { return s !== ""; }).map(function (s) {
          var parts = s.split(":");
          return { name: parts[0], layer: Number(parts[1]), genders: Number(parts[2]), displayName: parts.slice(3).join(":") };
        }));
        return true;
      });
      viewer.send(132, "");
      return p;
    };
    // The camera lands (10), then the structure is selected (33).
    viewer.focus = function (name, style, seconds) {
      var p = expect([10], function (id, param, resolve, reject, waiter) {
        if (id === 33) { resolve(param); return true; }
        if (param !== "0") {
          reject(refused("The focus on " + name + (param === "1" ? " was refused" : " could not be done")));
          return true;
        }
        waiter.ids = [33];
        return false;
      });
      viewer.send(133, asText(name) + ";" + (style === undefined ? 2 : style) + ";" + (seconds === undefined ? 1 : seconds));
      return p;
    };
    viewer.picture = function (width, height) {
      var p = expect([40], function (id, param, resolve, reject) {
        if (!param) { reject(refused("No picture could be drawn")); return true; }
        var bytes = atob(param), data = new Uint8Array(bytes.length);
        for (var i = 0; i < bytes.length; i++) data[i] = bytes.charCodeAt(i);
        resolve(new Blob([data], { type: "image/png" }));
        return true;
      });
      viewer.send(140, (width === undefined ? canvas.width : width) + ";" + (height === undefined ? canvas.height : height));
      return p;
    };
    viewer.camera = function () {
      var p = expect([38], function (id, param, resolve) { resolve(parsePose(param)); return true; });
      viewer.send(138, "");
      return p;
    };
    viewer.setCamera = function (pose, seconds) {
      var p = expect([10], zoomAnswer("The camera move", true));
      viewer.send(139, poseText(pose) + ";" + (seconds === undefined ? 1 : seconds));
      return p;
    };

    // ---- Steps, reduced motion, descriptions and the canvas buttons ----

    var lastDescription = "";
    var followSystemMotion = options.reducedMotion !== true && options.reducedMotion !== false;

    // One step of the view (141): an action of STEP_ACTIONS; the viewer refuses any other
    // with an error line.
    viewer.stepView = function (action) { viewer.send(141, asText(action)); };
    // Reduced motion on or off (142); from then on the system's setting is not followed.
    viewer.setReducedMotion = function (on) {
      followSystemMotion = false;
      viewer.send(142, on ? "1" : "0");
    };
    // The last description of the view the viewer sent ("" before the first).
    viewer.description = function () { return lastDescription; };
    // The buttons drawn on the canvas now: [{name, label, shown, enabled, pressed}]
    // (pressed null for a button that does not light); [] while the viewer does not run.
    viewer.canvasButtons = function () {
      return state === "running" ? JSON.parse(mod.UTF8ToString(mod._zephron_canvas_buttons(handle))) : [];
    };
    // Presses a canvas button by name as a tap on it does; false (with an error line
    // from the viewer) when it cannot be pressed now.
    viewer.pressCanvasButton = function (name) {
      if (state !== "running") { log("error", droppedText()); return false; }
      var result = 5;
      withUtf8(asText(name), function (p) { result = mod._zephron_press_canvas_button(handle, p); });
      return result === 0;
    };

    // ---- Frames ----

    function resize() {
      var dpr = window.devicePixelRatio || 1;
      var w = Math.max(1, Math.min(8192, Math.round(canvas.clientWidth * dpr)));
      var h = Math.max(1, Math.min(8192, Math.round(canvas.clientHeight * dpr)));
      if (canvas.width !== w) canvas.width = w;
      if (canvas.height !== h) canvas.height = h;
    }

    function readCaptures() {
      if (captures.length === 0) return;
      var gl = canvas.getContext("webgl2");
      var w = canvas.width, h = canvas.height;
      var rows = new Uint8Array(w * h * 4);
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, rows);
      var data = new Uint8ClampedArray(w * h * 4), stride = w * 4;
      for (var y = 0; y < h; y++) data.set(rows.subarray((h - 1 - y) * stride, (h - y) * stride), y * stride);
      var picture = { width: w, height: h, data: data };
      var waiting = captures;
      captures = [];
      waiting.forEach(function (c) { c.resolve(picture); });
    }

    // One frame of `seconds` (the frame loop calls it; a page without the loop paces
    // frames itself).
    viewer.frame = function (seconds) {
      if (state !== "running" || contextLost) return;
      resize();
      mod._zephron_frame(handle, seconds, canvas.width, canvas.height);
      walkPending = 0;  // the frame took the steps sent before it
      readCaptures();
      if (twins) syncTwins();
    };

    function tick(now) {
      raf = requestAnimationFrame(tick);
      var seconds = last === null ? 1 / 60 : (now - last) / 1000;
      last = now;
      viewer.frame(seconds);
    }

    // The canvas's pixels as the next frame draws them: {width, height, data} with rows
    // from the top, four bytes (RGBA) a pixel. Rejects on a viewer that is closed or did
    // not start, as every call there is dropped.
    viewer.capture = function () {
      if (state === "failed" || state === "destroyed") return Promise.reject(new Error(droppedText()));
      return new Promise(function (resolve, reject) { captures.push({ resolve: resolve, reject: reject }); });
    };

    // The status line: frame, frame rate, screen, fingers and the last tap.
    viewer.status = function () { return state === "running" ? mod.UTF8ToString(mod._zephron_status(handle)) : state; };
    // Records the session from the next frame on, as a script 'zephron run' replays
    // frame for frame; at most limitBytes of it when given (it stops, with a log line,
    // when full). stopRecording hands over the script's text ("" when none was started).
    // Called before the viewer runs, it records from the first frame on.
    viewer.startRecording = function (limitBytes) {
      var start = function () { mod._zephron_start_recording(handle, limitBytes > 0 ? limitBytes : 0); };
      if (state === "running") start();
      else if (state === "loading") pending.push(start);
    };
    viewer.stopRecording = function () {
      return state === "running" ? mod.UTF8ToString(mod._zephron_stop_recording(handle)) : "";
    };
    viewer.recording = function () { return state === "running" && mod._zephron_recording(handle) !== 0; };
    // The number of the frame running (inside onMessage and onLog: the frame of the line).
    viewer.frameNumber = function () { return state === "running" ? mod._zephron_frame_number(handle) : 0; };
    // Triangles and draw calls of the last frame drawn.
    viewer.frameStats = function () {
      return state === "running" ? { triangles: mod._zephron_frame_triangles(handle), drawCalls: mod._zephron_frame_draw_calls(handle) }
                                 : { triangles: 0, drawCalls: 0 };
    };

    // ---- Input ----

    function listen(target, type, handler, passive) {
      target.addEventListener(type, handler, { passive: !!passive });
      listeners.push([target, type, handler]);
    }
    // A point of the page in screen pixels from the bottom left of the canvas.
    function pixels(clientX, clientY) {
      var r = canvas.getBoundingClientRect();
      var sx = r.width > 0 ? canvas.width / r.width : 1, sy = r.height > 0 ? canvas.height / r.height : 1;
      return [(clientX - r.left) * sx, canvas.height - (clientY - r.top) * sy];
    }
    function inside(e) {
      var r = canvas.getBoundingClientRect();
      return e.clientX >= r.left && e.clientX < r.right && e.clientY >= r.top && e.clientY < r.bottom;
    }
    function running() { return state === "running"; }

    listen(canvas, "mousedown", function (e) {
      if (!running() || (e.button !== 0 && e.button !== 2)) return;
      e.preventDefault();
      canvas.focus();
      buttons |= 1 << e.button;
      var p = pixels(e.clientX, e.clientY);
      mod._zephron_mouse_button(handle, e.button, 1, p[0], p[1]);
    });
    listen(window, "mousemove", function (e) {
      if (!running() || (!buttons && !inside(e))) return;
      var p = pixels(e.clientX, e.clientY);
      mod._zephron_mouse_move(handle, p[0], p[1]);
    }, true);
    listen(window, "mouseup", function (e) {
      if (!running() || !(buttons & (1 << e.button))) return;
      buttons &= ~(1 << e.button);
      var p = pixels(e.clientX, e.clientY);
      mod._zephron_mouse_button(handle, e.button, 0, p[0], p[1]);
    }, true);
    listen(canvas, "contextmenu", function (e) { e.preventDefault(); });
    listen(canvas, "wheel", function (e) {
      if (!running()) return;
      e.preventDefault();
      // Notches away from the user are positive; a line is a third of a notch, a pixel a hundredth.
      var perNotch = e.deltaMode === 1 ? 3 : e.deltaMode === 2 ? 1 : 100;
      var p = pixels(e.clientX, e.clientY);
      mod._zephron_wheel(handle, p[0], p[1], -e.deltaY / perNotch);
    });
    function touches(action) {
      return function (e) {
        if (!running()) return;
        e.preventDefault();  // no scrolling, no mouse events made up from the touch
        for (var i = 0; i < e.changedTouches.length; i++) {
          var t = e.changedTouches[i];
          var p = pixels(t.clientX, t.clientY);
          mod._zephron_touch(handle, t.identifier, action, p[0], p[1]);
        }
      };
    }
    listen(canvas, "touchstart", touches(0));
    listen(canvas, "touchmove", touches(1));
    listen(canvas, "touchend", touches(2));
    listen(canvas, "touchcancel", touches(3));
    listen(canvas, "keyup", function (e) {
      if (running()) withUtf8(e.code || "", function (p) { mod._zephron_key_released(handle, p); });
    });
    listen(window, "blur", function () { buttons = 0; if (running()) mod._zephron_focus(handle, 0); }, true);
    listen(window, "focus", function () { if (running()) mod._zephron_focus(handle, 1); }, true);
    listen(document, "visibilitychange", function () {
      if (!running()) return;
      mod._zephron_pause(handle, document.hidden ? 1 : 0);
      last = null;  // no jump after the page comes back
    }, true);
    listen(canvas, "webglcontextlost", function (e) { e.preventDefault(); contextLost = true; });
    listen(canvas, "webglcontextrestored", function () {
      contextLost = false;
      if (running()) mod._zephron_context_restored(handle);
    });
    if (canvas.tabIndex < 0) canvas.tabIndex = 0;
    canvas.style.touchAction = "none";

    // ---- Accessibility: keys, the spoken descriptions, the canvas buttons' twins ----

    var VISUALLY_HIDDEN = "position:absolute;width:1px;height:1px;margin:-1px;padding:0;border:0;overflow:hidden;" +
                          "clip:rect(0 0 0 0);clip-path:inset(50%);white-space:nowrap";
    function hide(element) { element.style.cssText = VISUALLY_HIDDEN; }
    function placeAfter(element, before) { before.insertAdjacentElement("afterend", element); return element; }
    var made = [];  // elements this viewer added to the page, removed by destroy

    // What the keys do, for people (the canvas's description).
    var keysHelp = null;
    if (options.keyboard !== false) {
      if (!canvas.getAttribute("role")) canvas.setAttribute("role", "application");
      if (!canvas.getAttribute("aria-label") && !canvas.getAttribute("aria-labelledby"))
        canvas.setAttribute("aria-label", "Anatomy viewer");
      if (!canvas.getAttribute("aria-roledescription")) canvas.setAttribute("aria-roledescription", "3D viewer");
      keysHelp = placeAfter(document.createElement("div"), canvas);
      keysHelp.id = canvas.id + "-keys";
      keysHelp.textContent = "Left and Right arrows turn, plus and minus zoom, Tab and Shift+Tab walk the structures, " +
                             "Enter selects, Escape deselects. Tab after the last structure, Shift+Tab before the first, " +
                             "or Escape twice and then Tab, leaves the viewer.";
      hide(keysHelp);
      made.push(keysHelp);
      if (!canvas.getAttribute("aria-describedby")) canvas.setAttribute("aria-describedby", keysHelp.id);
    }

    // The polite status region that speaks the descriptions.
    var liveRegion = null;
    if (options.liveRegion && options.liveRegion.nodeType === 1) {
      liveRegion = options.liveRegion;
    } else if (options.liveRegion !== false) {
      liveRegion = placeAfter(document.createElement("div"), keysHelp || canvas);
      hide(liveRegion);
      made.push(liveRegion);
    }
    if (liveRegion) {
      if (!liveRegion.getAttribute("role")) liveRegion.setAttribute("role", "status");
      liveRegion.setAttribute("aria-live", "polite");
      liveRegion.setAttribute("aria-atomic", "true");
    }
    viewer.liveRegion = liveRegion;
    // A text for the region; the same text again is changed a little (a trailing
    // no-break space comes and goes), so that it is spoken again.
    function speak(text) {
      if (!liveRegion) return;
      liveRegion.textContent = liveRegion.textContent === text ? text + "\u00a0" : text;
    }
    function described(text) {
      lastDescription = text;
      speak(text);
      if (viewer.onDescription) try { viewer.onDescription(text); } catch (e) { console.error(e); }
      try { canvas.dispatchEvent(new CustomEvent("zephrondescription", { detail: { text: text } })); }
      catch (e) { console.error(e); }
    }

    // The keys: each a step of the view; Escape twice in a row releases Tab.
    var tabLeaves = false, lastKey = "";
    function stepOfKey(e) {
      switch (e.key) {
        case "ArrowLeft": return "turn-left";
        case "ArrowRight": return "turn-right";
        case "+": case "=": case "Add": return "zoom-in";
        case "-": case "_": case "Subtract": return "zoom-out";
        case "Tab": return e.shiftKey ? "previous-structure" : "next-structure";
        case "Enter": return "select";
        case "Escape": return "deselect";
      }
      return null;
    }
    if (options.keyboard !== false) {
      listen(canvas, "keydown", function (e) {
        if (e.ctrlKey || e.altKey || e.metaKey || e.isComposing) return;
        var action = stepOfKey(e);
        if (!action || !running()) return;  // a viewer that does not run keeps no key
        if (e.key === "Tab") {
          if (tabLeaves || walkEnds(e.shiftKey)) { tabLeaves = false; lastKey = ""; return; }  // the focus moves on
        }
        e.preventDefault();
        var again = e.key === "Escape" && lastKey === "Escape" && !e.repeat;
        lastKey = e.key;
        if (e.key !== "Escape") tabLeaves = false;
        viewer.stepView(action);
        if (e.key === "Tab") walkPending += e.shiftKey ? -1 : 1;
        if (again) {
          tabLeaves = true;
          speak("Tab leaves the viewer.");
        }
      });
      listen(canvas, "focus", function () { tabLeaves = false; lastKey = ""; });
    }
    // Whether the walk would run past its end (after the last structure going forwards,
    // before the first going backwards; it goes round there): then Tab leaves the
    // canvas. The viewer says where the walk is; the steps sent since the last frame
    // have not been taken yet and count too.
    var walkPending = 0;
    function walkEnds(backwards) {
      var place = mod._zephron_walk_place(handle), count = mod._zephron_walk_count(handle);
      if (count <= 0 || (place === 0 && walkPending === 0)) return false;  // on none: Tab starts it
      // From none, the first step lands on the first structure (or, backwards, the last).
      var at = place > 0 ? place + walkPending : walkPending > 0 ? walkPending : count + 1 + walkPending;
      return backwards ? at <= 1 : at >= count;
    }

    // The canvas buttons' twins, in a group after the canvas (or in the page's element).
    var twins = null, twinsJson = "", twinByName = {};
    var twinsOwn = !(options.buttonTwins && options.buttonTwins.nodeType === 1);
    if (options.buttonTwins !== false) {
      twins = twinsOwn ? placeAfter(document.createElement("div"), liveRegion && liveRegion.parentNode === canvas.parentNode
                                                                     ? liveRegion : (keysHelp || canvas))
                       : options.buttonTwins;
      if (!twins.getAttribute("role")) twins.setAttribute("role", "group");
      if (!twins.getAttribute("aria-label")) twins.setAttribute("aria-label", "Viewer buttons");
      if (twinsOwn) {
        made.push(twins);
        hide(twins);
        // Shown over the canvas's top left corner while one of them has the focus.
        listen(twins, "focusin", function () {
          var r = canvas.getBoundingClientRect();
          twins.style.cssText = "position:fixed;z-index:2147483647;display:flex;flex-wrap:wrap;gap:6px;padding:6px;" +
            "background:#101418;border:2px solid #ffffff;left:" + Math.round(r.left + 8) + "px;top:" + Math.round(r.top + 8) + "px";
        });
        listen(twins, "focusout", function (e) { if (!twins.contains(e.relatedTarget)) hide(twins); });
      }
    }
    viewer.buttonTwins = twins;
    function syncTwins() {
      var json = mod.UTF8ToString(mod._zephron_canvas_buttons(handle));
      if (json === twinsJson) return;
      twinsJson = json;
      var list = JSON.parse(json), keep = {};
      list.forEach(function (b, i) {
        var twin = twinByName[b.name];
        if (!twin) {
          twin = twinByName[b.name] = document.createElement("button");
          twin.type = "button";
          twin.setAttribute("data-canvas-button", b.name);
          twin.addEventListener("click", function () {
            if (twin.getAttribute("aria-disabled") !== "true") viewer.pressCanvasButton(twin.getAttribute("data-canvas-button"));
          });
        }
        keep[b.name] = true;
        if (twin.textContent !== b.label) twin.textContent = b.label;
        // A twin that hides with the focus on it hands the focus to the canvas.
        if (!b.shown && twin === document.activeElement) canvas.focus();
        twin.hidden = !b.shown;
        if (b.enabled) twin.removeAttribute("aria-disabled"); else twin.setAttribute("aria-disabled", "true");
        if (b.pressed === null || b.pressed === undefined) twin.removeAttribute("aria-pressed");
        else twin.setAttribute("aria-pressed", b.pressed ? "true" : "false");
        if (twins.children[i] !== twin) twins.insertBefore(twin, twins.children[i] || null);
      });
      Object.keys(twinByName).forEach(function (name) {
        if (keep[name]) return;
        var gone = twinByName[name];
        delete twinByName[name];
        if (gone === document.activeElement) canvas.focus();
        gone.remove();
      });
    }

    // The system's reduced motion, at the start and whenever it changes.
    var motionQuery = window.matchMedia ? window.matchMedia("(prefers-reduced-motion: reduce)") : null;
    if (followSystemMotion && motionQuery) {
      if (motionQuery.matches) viewer.send(142, "1");
      listen(motionQuery, "change", function (e) { if (followSystemMotion) viewer.send(142, e.matches ? "1" : "0"); });
    } else if (!followSystemMotion) {
      viewer.send(142, options.reducedMotion ? "1" : "0");
    }

    // ---- Start and close ----

    var page = {
      message: function (id, param) {
        answer(id, param);
        if (id === 42) described(param === null ? "" : String(param));
        if (!viewer.onMessage) return null;
        try { viewer.onMessage(id, param); return null; }
        catch (e) { return String(e && e.message !== undefined ? e.message : e); }
      },
      log: function (level, text) { log(LEVELS[level] || "info", text); },
      sent: function (id, param) {
        if (viewer.onSent) try { viewer.onSent(id, param); } catch (e) { console.error(e); }
      },
      journal: function (kind, text) {
        if (viewer.onJournal) try { viewer.onJournal({ kind: kind, text: text }); } catch (e) { console.error(e); }
      },
      gesture: function (kind, x, y) {
        if (viewer.onGesture) try { viewer.onGesture({ kind: kind, x: x, y: y }); } catch (e) { console.error(e); }
      },
    };

    // The WebGL 2 context is made now, while the .wasm still downloads and compiles
    // (which the browser does on other threads); the viewer takes it over when it starts.
    // The attributes are those the viewer asks for.
    try {
      canvas.getContext("webgl2", {
        alpha: false, depth: true, stencil: true, antialias: options.antialias !== false,
        premultipliedAlpha: false, preserveDrawingBuffer: false, powerPreference: "high-performance",
      });
    } catch (e) { /* the viewer reports a missing WebGL 2 when it starts */ }

    // Hands the viewer its avatar of one gender (0 male, 1 female) before it starts: the
    // file fetched, or else the built-in one.
    function useAvatar(gender, file) {
      var name = GENDERS[gender];
      if (file.failure) {
        if (file.builtin) {
          log("error", "The built-in " + name + " avatar could not be fetched from " + file.url + " (" + file.failure + ")");
          return Promise.resolve();
        }
        log("error", "The avatar file " + file.url + " could not be fetched (" + file.failure + "); the built-in " +
                     name + " avatar is shown");
        return builtinFallback(gender);
      }
      var data = new Uint8Array(file.bytes);
      var ptr = data.length > 0 ? mod._malloc(data.length) : 0;
      if (data.length > 0 && !ptr) {
        log("error", "The avatar file " + file.url + " does not fit into the viewer's memory; the built-in " + name +
                     " avatar is shown");
        return file.builtin ? Promise.resolve() : builtinFallback(gender);
      }
      if (ptr) mod.HEAPU8.set(data, ptr);
      var result = 1;
      try {
        withUtf8(file.url, function (label) { result = mod._zephron_avatar(handle, gender, ptr, data.length, label); });
      } finally { if (ptr) mod._free(ptr); }
      // Refused (the viewer said why): the built-in avatar, unless it was the built-in one.
      return result === 1 && !file.builtin ? builtinFallback(gender) : Promise.resolve();
    }
    function builtinFallback(gender) {
      var url = builtinAvatarUrl(options, GENDERS[gender]);
      return fetchBytes(url, true).then(function (bytes) { return { url: url, builtin: true, bytes: bytes }; },
                                        function (e) { return { url: url, builtin: true, failure: String(e && e.message || e) }; })
        .then(function (file) { if (state !== "destroyed") return useAvatar(gender, file); });
    }

    viewer.timings = { created: performance.now(), loaded: null, avatar: null, started: null };
    var avatars = fetchAvatars(options).then(function (files) { viewer.timings.avatar = performance.now(); return files; });
    var moduleLoad = loadModule(options).then(function (m) { viewer.timings.loaded = performance.now(); return m; });
    viewer.ready = Promise.all([moduleLoad, avatars]).then(function (both) {
      if (state === "destroyed") throw new Error("The viewer was closed before it started");
      mod = both[0];
      handle = mod._zephron_create();
      pages[handle] = page;
      return useAvatar(0, both[1][0]).then(function () { return useAvatar(1, both[1][1]); });
    }).then(function () {
      if (state === "destroyed") throw new Error("The viewer was closed before it started");
      resize();
      var result = 0;
      withUtf8(selector, function (p) {
        result = mod._zephron_start(handle, p, options.antialias === false ? 0 : 1,
                                    options.answerStartup === false ? 0 : 1, canvas.width, canvas.height);
      });
      if (result !== 0) {
        state = "failed";
        pending = [];
        mod._zephron_stop(handle);
        delete pages[handle];
        handle = 0;
        dropCaptures();
        throw new Error(result === 1 ? "WebGL 2 is not available on this page" : "The viewer could not start");
      }
      viewer.timings.started = performance.now();
      viewer.catalogue = JSON.parse(mod.UTF8ToString(mod._zephron_catalogue()));
      state = "running";
      var calls = pending;
      pending = [];
      calls.forEach(function (work) { work(); });
      if (frameLoop) raf = requestAnimationFrame(tick);
      return viewer;
    }, function (reason) {
      if (state !== "destroyed") state = "failed";
      pending = [];
      dropCaptures();
      log("error", "The viewer could not be loaded: " + reason);
      throw reason instanceof Error ? reason : new Error(String(reason));
    });

    // Stops the frames, unloads the scene and frees the WebGL context; later calls are dropped.
    viewer.destroy = function () {
      if (raf) cancelAnimationFrame(raf);
      raf = 0;
      listeners.forEach(function (l) { l[0].removeEventListener(l[1], l[2]); });
      listeners = [];
      made.forEach(function (element) { element.remove(); });
      made = [];
      Object.keys(twinByName).forEach(function (name) { twinByName[name].remove(); });
      twinByName = {};
      twins = null;
      if (mod && handle) {
        mod._zephron_stop(handle);
        delete pages[handle];
        handle = 0;
      }
      state = "destroyed";
      pending = [];
      dropCaptures();
      var unanswered = waiting;
      waiting = [];
      unanswered.forEach(function (w) { w.fail(new Error("The viewer was closed before it answered")); });
    };

    return viewer;
  }

  var api = {
    // The viewer's version, as `zephron --version` names it (the VERSION file).
    version: "@ZEPHRON_VERSION@",
    createViewer: createViewer,
    // The actions of viewer.stepView (NATIVE_STEP_VIEW), in the panel's order.
    stepActions: STEP_ACTIONS.slice(),
    // How many instances of the module the page has made (one for all its viewers).
    moduleInstances: function () { return modulesMade; },
    // How many viewers the module holds now (a closed viewer is freed in it).
    viewerCount: function () { return loaded ? loaded._zephron_viewer_count() : 0; },
  };
  if (typeof window !== "undefined") window.Zephron = api;
  if (typeof module === "object" && module.exports) module.exports = api;
})();
