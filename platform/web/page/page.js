// The page around the game: the canvas letterboxed 16:9 and sized to the screen's pixels, the
// loading bar, the saved progress mounted from IndexedDB before the game starts, and the
// player's finger, Escape and the browser's back button handed to the game.
"use strict";

(function () {
  const canvas = document.getElementById("game");
  const fill = document.getElementById("fill");
  const loading = document.getElementById("loading");
  const CANVAS_W = 1920, CANVAS_H = 1080;

  // The largest 16:9 box in the window; the canvas has one pixel per screen pixel (at most
  // 1920 x 1080), so the picture is crisp and no larger than needed.
  function layout() {
    const w = window.innerWidth, h = window.innerHeight;
    const scale = Math.min(w / CANVAS_W, h / CANVAS_H);
    const cw = Math.floor(CANVAS_W * scale), ch = Math.floor(CANVAS_H * scale);
    canvas.style.width = cw + "px";
    canvas.style.height = ch + "px";
    canvas.style.left = Math.floor((w - cw) / 2) + "px";
    canvas.style.top = Math.floor((h - ch) / 2) + "px";
    const ratio = window.devicePixelRatio || 1;
    const pw = Math.min(CANVAS_W, Math.round(cw * ratio));
    const ph = Math.min(CANVAS_H, Math.round(pw * CANVAS_H / CANVAS_W));
    if (canvas.width !== pw || canvas.height !== ph) {
      canvas.width = pw;
      canvas.height = ph;
    }
  }
  window.addEventListener("resize", layout);
  layout();

  // A point of the page in canvas units (1920 x 1080, origin at the bottom left).
  function toCanvas(e) {
    const r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * CANVAS_W / r.width, (1 - (e.clientY - r.top) / r.height) * CANVAS_H];
  }

  let finger = null; // the one pointer that is the finger
  let started = false;
  function firstTouch() {
    if (started) return;
    started = true;
    const root = document.documentElement;
    const full = root.requestFullscreen || root.webkitRequestFullscreen;
    if (full && !document.fullscreenElement) {
      Promise.resolve(full.call(root, {navigationUI: "hide"}))
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
        .catch(() => {});
    }
  }
  function send(kind, e) {
    if (!Module.calledRun) return;
    const [x, y] = toCanvas(e).map(Math.fround);
    Module.woollyLastPointer = [x, y];
    Module._woolly_pointer(kind, x, y);
  }
  canvas.addEventListener("pointerdown", e => {
    e.preventDefault();
    firstTouch();
    if (finger !== null) return;
    finger = e.pointerId;
    try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
    send(0, e);
  });
  canvas.addEventListener("pointermove", e => {
    if (e.pointerId !== finger) return;
    e.preventDefault();
    send(1, e);
  });
  const up = e => {
    if (e.pointerId !== finger) return;
    e.preventDefault();
    finger = null;
    send(2, e);
  };
  canvas.addEventListener("pointerup", up);
  canvas.addEventListener("pointercancel", up);
  // No scrolling, zooming or long-press menus on touch.
  for (const type of ["touchstart", "touchmove", "touchend", "gesturestart", "dblclick", "contextmenu"])
    document.addEventListener(type, e => e.preventDefault(), {passive: false});

  // The back key: Escape, or the browser's back button (the page keeps one history entry of
  // its own to catch it).
  window.addEventListener("keyup", e => {
    if (e.key === "Escape" && Module.calledRun) Module._woolly_back();
  });
  history.pushState({woolly: true}, "");
  window.addEventListener("popstate", () => {
    history.pushState({woolly: true}, "");
    if (Module.calledRun) Module._woolly_back();
  });

  window.Module = {
    canvas: canvas,
    // "Downloading data... (123/456)" while the data file comes.
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) fill.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))) + "%";
    },
    // When each part of the start was reached (ms after navigation), for the browser test.
    startTimes: {},
    onRuntimeInitialized() {
      Module.startTimes.ready = performance.now();
    },
    preRun: [function () {
      Module.startTimes.preRun = performance.now();
      // The saved progress: the store's folder, filled from IndexedDB before the game starts.
      FS.mkdir("/data");
      FS.mount(IDBFS, {}, "/data");
      Module.addRunDependency("woolly-store");
      FS.syncfs(true, err => {
        if (err) console.warn("woolly: saved progress could not be read: " + err);
        Module.removeRunDependency("woolly-store");
      });
    }],
    onFrameShown() {
      if (Module.firstFrameAt !== undefined) return;
      Module.firstFrameAt = performance.now();
      Module.startTimes.firstFrame = Module.firstFrameAt;
      fill.style.width = "100%";
      loading.style.display = "none";
    },
    onGameEnded() {
      loading.style.display = "flex";
      loading.firstChild.textContent = Module.thanksText || "Thanks for playing";
      document.getElementById("bar").style.display = "none";
    },
    print: text => console.log(text),
    printErr: text => console.warn(text),
  };
  // Progress is written to IndexedDB after each change; one more try when the tab goes away.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden" && Module.calledRun && !Module.woollyStoreSync?.busy)
      FS.syncfs(false, () => {});
  });
})();
