// The installable page's shell: the service worker that keeps this build for starts without a
// network, and the game's files asked for with this build's hash, so that a page started on
// one build never gets another build's files (see sw.js).
"use strict";

(function () {
  const build = document.querySelector('meta[name="woolly-build"]').content;
  Module.woollyBuild = build;
  Module.locateFile = path => path + "?build=" + build;
  // What the loading bar was told, for the browser test (a start from the cache counts too).
  Module.woollyLoadSteps = [];
  const status = Module.setStatus;
  Module.setStatus = function (text) {
    if (text) Module.woollyLoadSteps.push(text);
    return status.apply(this, arguments);
  };

  if ("serviceWorker" in navigator && window.isSecureContext) {
    navigator.serviceWorker.register("sw.js", {updateViaCache: "none"}).catch(err =>
      console.warn("woolly: this page will need the network to start: " + err));
  }
  // Once this build plays, the caches of older builds are no longer needed.
  const shown = Module.onFrameShown;
  Module.onFrameShown = function () {
    const first = Module.firstFrameAt === undefined;
    shown.apply(this, arguments);
    if (first && navigator.serviceWorker)
      navigator.serviceWorker.ready.then(r => r.active && r.active.postMessage({started: build}));
  };

  const script = document.createElement("script");
  script.src = Module.locateFile("woolly.js");
  script.async = true;
  document.body.appendChild(script);
})();
