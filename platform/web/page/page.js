// The page around the game: the canvas letterboxed 16:9 and sized to the screen's pixels, the
// loading bar, the player's finger, Escape and the browser's back button handed to the game;
// and the saved progress, the preference store's side in the browser (see
// BrowserPreferenceStore.h): rows in IndexedDB, one tab playing at a time.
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

  // --- The saved progress ------------------------------------------------------------------
  // The IndexedDB database "woolly": "prefs", a row per key ({type, value}); "aside", the rows
  // the game could not use, as they were, under "KEY damaged-N"; "meta", "carriedOver" once
  // the earlier builds' folder was read. The game's store (BrowserPreferenceStore) hands each
  // unit of writes here as one IndexedDB transaction.
  //
  // One tab holds the store (the Web Locks lock "woolly-store", or where there are no locks an
  // answer on the BroadcastChannel of that name) before its game starts. Another tab says the
  // game is open elsewhere and offers to play there instead: the tab that holds the store then
  // stops its game, lets its last writes finish, and lets go.
  const STORE_DB = "woolly";
  const OLD_DB = "/data"; // the earlier builds' IDBFS folder, the desktop's SQLite file in it
  const OLD_FOLDER = "/old-data"; // where the game reads that file from
  const LOCK = "woolly-store";
  const store = {
    db: null,
    problem: "", // why nothing can be saved in this browser, once known at the start
    rows: [], // [{key, value}] as read at the start
    pending: 0, // units on their way to IndexedDB
    holding: false,
    handedOver: false,
    units: 0,
    latest: new Map(), // key: the last unit that wrote it
    unsaved: new Map(), // key: the row the browser refused, sent again with the next unit
    release: null, // lets go of the lock
    idleWaiters: [],
    refusedTold: false,
  };

  function describe(error) {
    return error ? (error.name ? error.name + ": " : "") + (error.message || String(error)) : "no reason given";
  }

  function settle() {
    if (store.pending) return;
    for (const done of store.idleWaiters.splice(0)) done();
  }
  // Every unit handed to IndexedDB so far has been kept or refused.
  store.idle = () => new Promise(done => {
    store.idleWaiters.push(done);
    settle();
  });

  function refused(unit, number, error) {
    for (const [key, row] of unit)
      if (store.latest.get(key) === number) store.unsaved.set(key, row);
    const why = `the browser refused to save the progress (${describe(error)}); progress is kept for this run only`;
    if (!store.refusedTold && Module.calledRun) {
      store.refusedTold = true;
      Module.ccall("woolly_store_refused", null, ["string"], [why]);
    }
  }

  // One unit of the game's writes, [[KEY, TYPE, VALUE], ...], with the rows refused before.
  store.commit = (rows, carried) => {
    if (!store.db || store.handedOver) return;
    const number = ++store.units;
    const unit = new Map(store.unsaved);
    store.unsaved.clear();
    for (const row of rows) unit.set(row[0], row);
    for (const key of unit.keys()) store.latest.set(key, number);
    let tx;
    try {
      tx = store.db.transaction(carried ? ["prefs", "meta"] : ["prefs"], "readwrite");
      const prefs = tx.objectStore("prefs");
      for (const [key, type, value] of unit.values())
        prefs.put({type, value: type === "float" && typeof value === "string" ? Number(value) : value}, key);
      if (carried) tx.objectStore("meta").put({from: OLD_DB, at: new Date().toISOString()}, "carriedOver");
    } catch (e) {
      try { tx && tx.abort(); } catch (ignored) {}
      refused(unit, number, e);
      return;
    }
    store.pending++;
    tx.oncomplete = () => { store.pending--; settle(); };
    tx.onabort = () => { store.pending--; refused(unit, number, tx.error); settle(); };
  };

  // Moves the rows read at these places [[PLACE, REASON], ...] aside, as they were, in one
  // transaction.
  store.setAside = places => {
    if (!store.db || store.handedOver) return;
    let tx;
    try {
      tx = store.db.transaction(["prefs", "aside"], "readwrite");
    } catch (e) {
      console.warn("woolly: the unusable saved entries could not be set aside: " + describe(e));
      return;
    }
    const aside = tx.objectStore("aside"), prefs = tx.objectStore("prefs");
    aside.getAllKeys().onsuccess = e => {
      const taken = new Set(e.target.result.map(String));
      for (const [place, reason] of places) {
        const row = store.rows[place];
        let n = 1;
        while (taken.has(`${String(row.key)} damaged-${n}`)) n++;
        const name = `${String(row.key)} damaged-${n}`;
        taken.add(name);
        aside.put({key: row.key, record: row.value, reason, at: new Date().toISOString()}, name);
        prefs.delete(row.key);
      }
    };
    store.pending++;
    tx.oncomplete = () => { store.pending--; settle(); };
    tx.onabort = () => {
      store.pending--;
      console.warn("woolly: the unusable saved entries could not be set aside: " + describe(tx.error));
      settle();
    };
  };

  function request(r) {
    return new Promise((done, fail) => {
      r.onsuccess = () => done(r.result);
      r.onerror = e => { e.preventDefault && e.preventDefault(); fail(r.error); };
    });
  }

  function openDatabase() {
    return new Promise((done, fail) => {
      const r = indexedDB.open(STORE_DB, 1);
      r.onupgradeneeded = () => {
        const db = r.result;
        for (const name of ["prefs", "aside", "meta"])
          if (!db.objectStoreNames.contains(name)) db.createObjectStore(name);
      };
      r.onsuccess = () => done(r.result);
      r.onerror = e => { e.preventDefault && e.preventDefault(); fail(r.error); };
      r.onblocked = () => fail(new Error("the store is held open by an older page"));
    });
  }

  // The earlier builds' store file (and its log), into OLD_FOLDER for the game to read. A
  // record that holds no file is taken as an empty file, which the game reads as damaged. The
  // old folder itself is left as it is.
  function readOldFolder() {
    return new Promise(done => {
      let r;
      try {
        r = indexedDB.open(OLD_DB);
      } catch (e) {
        done();
        return;
      }
      r.onupgradeneeded = () => r.transaction.abort(); // there is none: none is made
      r.onerror = e => { e.preventDefault && e.preventDefault(); done(); };
      r.onsuccess = () => {
        const db = r.result;
        if (!db.objectStoreNames.contains("FILE_DATA")) {
          db.close();
          done();
          return;
        }
        const found = {};
        const tx = db.transaction("FILE_DATA", "readonly"), files = tx.objectStore("FILE_DATA");
        for (const name of ["prefs.db", "prefs.db-wal"]) {
          files.get(OLD_DB + "/" + name).onsuccess = e => {
            const v = e.target.result;
            if (v === undefined) return;
            const c = v && v.contents;
            found[name] = c instanceof Uint8Array ? c : c instanceof ArrayBuffer ? new Uint8Array(c) : new Uint8Array(0);
          };
        }
        const finish = () => {
          db.close();
          if (found["prefs.db"]) {
            FS.mkdir(OLD_FOLDER);
            for (const [name, contents] of Object.entries(found)) FS.writeFile(OLD_FOLDER + "/" + name, contents);
          }
          done();
        };
        tx.oncomplete = finish;
        tx.onabort = () => { db.close(); done(); };
      };
    });
  }

  // --- One tab plays -------------------------------------------------------------------------
  const channel = "BroadcastChannel" in window ? new BroadcastChannel(LOCK) : null;
  const heard = {};
  if (channel) {
    channel.onmessage = e => {
      if (e.data === "who" && store.holding) channel.postMessage("here");
      if (e.data === "handover" && store.holding) handOver();
      if (heard[e.data]) heard[e.data]();
    };
  }
  const hearing = (what, ms) => new Promise(done => {
    const timer = setTimeout(() => { delete heard[what]; done(false); }, ms);
    heard[what] = () => { clearTimeout(timer); delete heard[what]; done(true); };
  });

  // Takes the store for this tab: true once held; false when another tab holds it (`wait`:
  // waits for it instead).
  function holdStore(wait) {
    const held = () => { store.holding = true; return true; };
    if (navigator.locks && navigator.locks.request) {
      return new Promise(done => {
        navigator.locks.request(LOCK, wait ? {} : {ifAvailable: true}, lock => {
          if (!lock) {
            done(false);
            return undefined;
          }
          done(held());
          return new Promise(release => (store.release = release));
        }).catch(e => {
          console.warn("woolly: the tabs cannot agree on the store (" + describe(e) + "); this one plays");
          done(held());
        });
      });
    }
    if (!channel) return Promise.resolve(held());
    if (wait) return hearing("released", 3000).then(held);
    channel.postMessage("who");
    return hearing("here", 300).then(other => !other && held());
  }

  // This tab stops for another one: no more frames or writes, the last writes done, then the
  // store let go.
  async function handOver() {
    if (store.handedOver) return;
    store.handedOver = true;
    store.holding = false;
    if (Module.pauseMainLoop) Module.pauseMainLoop();
    const audio = Module.woollyAudio;
    if (audio && audio.context && audio.context.suspend) audio.context.suspend().catch(() => {});
    await store.idle();
    if (store.db) store.db.close();
    showElsewhere(() => {
      sessionStorage.setItem("woolly-play-here", "1");
      location.reload();
    });
    if (store.release) store.release();
    store.release = null;
    if (channel) channel.postMessage("released");
  }

  // The page's texts in the player's language (read from the game's data once it is there).
  async function pageTexts() {
    const file = "/assets/texts/texts.json";
    while (!FS.analyzePath(file).exists) await new Promise(r => setTimeout(r, 50));
    const texts = JSON.parse(FS.readFile(file, {encoding: "utf8"})).texts;
    const speaks = code => texts["page.elsewhere"] && code in texts["page.elsewhere"];
    const saved = store.rows.find(r => r.key === "Language");
    const asked = [new URLSearchParams(location.search).get("lang"), saved && saved.value && saved.value.value];
    for (const l of navigator.languages || [navigator.language || ""]) {
      const lang = String(l).toLowerCase().replace("_", "-").split("-")[0];
      asked.push(lang === "pt" ? "pt-BR" : lang === "zh" ? "zh-Hans" : lang);
    }
    const code = asked.find(c => c && speaks(c)) || "en";
    return key => (texts[key] && (texts[key][code] || texts[key].en)) || key;
  }

  // "The game is open in another tab", and the button to play here instead.
  async function showElsewhere(playHere) {
    const text = await pageTexts();
    let box = document.getElementById("elsewhere");
    if (!box) {
      box = document.createElement("div");
      box.id = "elsewhere";
      box.style.cssText = "position:absolute;inset:0;z-index:10;display:flex;flex-direction:column;" +
        "align-items:center;justify-content:center;gap:5vmin;background:linear-gradient(#7ec8ef,#bfe6f7 70%,#7cc45a 70%);" +
        "font-family:Comfortaa,Nunito,'Varela Round',sans-serif";
      const card = document.createElement("div");
      card.id = "elsewhereText";
      card.style.cssText = "max-width:80vw;padding:6vmin 7vmin;border-radius:6vmin;background:#fff7e6;" +
        "border:1.2vmin solid #f2b441;box-shadow:0 2vmin 0 #c98a1c;color:#6b4a32;font-weight:bold;" +
        "font-size:6vmin;line-height:1.3;text-align:center";
      const button = document.createElement("button");
      button.id = "playHere";
      button.style.cssText = "padding:3vmin 8vmin;border:none;border-radius:5vmin;background:#7cc45a;" +
        "box-shadow:0 1.5vmin 0 #4f8f35;color:#fff;font:inherit;font-weight:bold;font-size:6vmin;cursor:pointer";
      box.append(card, button);
      document.body.appendChild(box);
    }
    box.style.display = "flex";
    document.getElementById("elsewhereText").textContent = text("page.elsewhere");
    const button = document.getElementById("playHere");
    button.textContent = text("page.playHere");
    button.disabled = false;
    button.onclick = () => {
      button.disabled = true;
      playHere();
    };
  }

  // Holds the store for this tab, or waits until the player chooses to play here and the other
  // tab has let go; then reads every row.
  async function openStore() {
    if (!(await holdStore(false))) {
      await new Promise(done => {
        const playHere = () => {
          if (channel) channel.postMessage("handover");
          holdStore(true).then(() => {
            document.getElementById("elsewhere").style.display = "none";
            done();
          });
        };
        showElsewhere(playHere);
        if (sessionStorage.getItem("woolly-play-here")) {
          sessionStorage.removeItem("woolly-play-here");
          document.getElementById("playHere").click();
        }
      });
    }
    sessionStorage.removeItem("woolly-play-here");
    try {
      if (!window.indexedDB) throw new Error("this browser keeps no IndexedDB");
      store.db = await openDatabase();
      store.db.onversionchange = () => store.db.close();
      const tx = store.db.transaction(["prefs", "meta"], "readonly");
      const prefs = tx.objectStore("prefs");
      const [keys, values, carried] = await Promise.all([request(prefs.getAllKeys()), request(prefs.getAll()),
        request(tx.objectStore("meta").get("carriedOver"))]);
      store.rows = keys.map((key, i) => ({key, value: values[i]}));
      if (!carried && store.rows.length === 0) await readOldFolder();
    } catch (e) {
      if (store.db) store.db.close();
      store.db = null;
      store.rows = [];
      store.problem = "the saved progress cannot be opened in this browser (" + describe(e) + ")";
    }
  }

  window.Module = {
    woollyStore: store,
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
      // The saved progress: read whole before the game starts, once this tab holds the store.
      Module.addRunDependency("woolly-store");
      openStore().then(() => Module.removeRunDependency("woolly-store"));
    }],
    onFrameShown() {
      if (store.handedOver && Module.pauseMainLoop) Module.pauseMainLoop();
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
})();
