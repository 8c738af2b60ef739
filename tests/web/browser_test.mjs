// The web build in the three browser engines that phones use: Chromium and Firefox driven by
// puppeteer-core (Firefox over WebDriver BiDi), WebKit (WebKitGTK's MiniBrowser) over plain
// W3C WebDriver.
//
// In each engine: opens the page, waits for its first frame, taps Play, plays level 1 to its
// stop, taps the right option's picture, reaches the clear pop-up, takes the reward, then
// reloads and finds the coins and the level kept. The same play-through runs headless in the
// native game with the touches at the same frames and points; the traces must be equal, and the
// level at its stop must look the same (a few pixels may differ, nothing may move).
//
// Chromium also: the frames placed by WebGL2 look as the game's own drawing of them, and a lost
// context falls back to it; the installability check of its DevTools reports no error; the network is cut
// (the server stopped) and a reload plays from the service worker's cache, its loading bar
// filling.
//
// The page's store, in a browser of its own per engine (what each engine can run): the saved
// folder of the page's earlier builds carried over once; records the game cannot use set aside
// and told; two tabs, one playing and the other offering to play there instead (with Web
// Locks, and with a BroadcastChannel where there are none); Chromium also: a store that cannot
// be opened and a quota too small for a clear (DevTools' Storage.overrideQuotaForOrigin), each
// told as saving being off, the game playing on in memory.
//
// Usage: node browser_test.mjs WOOLLY WEB_DIR OUT_DIR [--docs DIR] [--engines chromium,firefox,webkit] [--store-only]
// Exit 0 when it passes, 1 when it fails. An engine that is not installed is a "skip:" line.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const PHONE = { width: 844, height: 390, deviceScaleFactor: 2 };
const DOCS = { width: 960, height: 540, deviceScaleFactor: 2 };
const DOCS_PAGE = { width: 960, height: 540, deviceScaleFactor: 1 };
const FIRST_FRAME_MS = 1500;
const FRAME_MS = 16;
const BINARIES = {
  chromium: ["/usr/bin/chromium"],
  firefox: ["/usr/bin/firefox-esr"],
  webkit: ["/usr/bin/WebKitWebDriver"],
};
const PAGE_SOURCE = path.join(path.dirname(new URL(import.meta.url).pathname), "../../platform/web/page");
const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

class Failure extends Error {}

const sleep = ms => new Promise(r => setTimeout(r, ms));

// --- The page's server -------------------------------------------------------------------

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".webmanifest": "application/manifest+json" };

function serve(folder, port = 0) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    // A page of the origin without the game, to set up its stores from.
    if (name === "blank.html") {
      res.writeHead(200, { "Content-Type": "text/html", "Cache-Control": "no-cache" });
      res.end("<!doctype html><title>blank</title>");
      return;
    }
    const file = path.join(folder, path.normalize(name));
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const body = fs.readFileSync(file);
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Content-Length": body.length, "Cache-Control": "no-cache" });
    res.end(body);
  });
  return new Promise(done => server.listen(port, "127.0.0.1", () => done(server)));
}

function stop(server) {
  server.closeAllConnections();
  return new Promise(done => server.close(done));
}

// --- The engines ---------------------------------------------------------------------------

// Chromium and Firefox through puppeteer-core.
class PuppeteerEngine {
  constructor(name) {
    this.name = name;
  }

  async start() {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), `woolly-${this.name}-`));
    const options = { executablePath: BINARIES[this.name][0], headless: true, userDataDir: this.profile };
    if (this.name === "firefox") {
      options.browser = "firefox";
      options.protocol = "webDriverBiDi";
    } else {
      options.args = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required"];
      if (process.getuid && process.getuid() === 0) options.args.push("--no-sandbox");
    }
    this.browser = await puppeteer.launch(options);
    this.page = (await this.browser.pages())[0] || (await this.browser.newPage());
    this.watch(this.page);
    this.version = await this.browser.version();
    await this.screen(PHONE);
  }

  // What the page wrote to its console, and its uncaught errors, for the report of a failure.
  watch(page) {
    this.console = [];
    page.on("console", m => this.console.push(`${m.type()}: ${m.text()}` +
      (m.type() === "error" && m.location() && m.location().url ? ` (${m.location().url})` : "")));
    page.on("pageerror", e => this.console.push(`pageerror: ${e.message}`));
  }

  async front() {
    await this.page.bringToFront();
  }

  // Runs `fn` in every page this tab opens from now on, before the page's own scripts; the
  // function that stops it.
  async preload(fn) {
    const { identifier } = await this.page.evaluateOnNewDocument(fn);
    return () => this.page.removeScriptToEvaluateOnNewDocument(identifier).catch(() => {});
  }

  // Another tab of the same browser, driven as this one.
  async tab() {
    const other = Object.assign(Object.create(PuppeteerEngine.prototype), this);
    other.page = await this.browser.newPage();
    other.watch(other.page);
    other.close = () => other.page.close();
    await other.screen(PHONE);
    return other;
  }

  async screen(size) {
    await this.page.setViewport({ ...size, isMobile: this.name === "chromium", hasTouch: this.name === "chromium",
      isLandscape: true });
  }

  async eval(expression) {
    return this.page.evaluate(`(async () => (${expression}))()`);
  }

  async navigate(url) {
    await this.page.goto(url, { waitUntil: "domcontentloaded" });
  }

  // A finger (Chromium: a touch; Firefox: the mouse, the same pointer to the page) at a point of
  // the page in CSS pixels.
  async tap(x, y) {
    if (this.name === "chromium") await this.page.touchscreen.tap(x, y);
    else await this.page.mouse.click(x, y);
  }

  async screenshot(file) {
    await this.page.screenshot({ path: file });
  }

  async close() {
    await this.browser?.close().catch(() => {});
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

// WebKit: WebKitWebDriver and its MiniBrowser on a virtual X display, over plain W3C WebDriver.
class WebDriverEngine {
  constructor() {
    this.name = "webkit";
  }

  async start() {
    this.work = fs.mkdtempSync(path.join(os.tmpdir(), "woolly-webkit-"));
    let n = 90 + (process.pid % 100);
    while (fs.existsSync(`/tmp/.X11-unix/X${n}`) || fs.existsSync(`/tmp/.X${n}-lock`)) n++;
    this.display = spawn("Xvfb", [`:${n}`, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"], { stdio: "ignore" });
    for (let i = 0; i < 100 && !fs.existsSync(`/tmp/.X11-unix/X${n}`); i++) await sleep(50);
    const port = 4444 + (process.pid % 1000);
    const env = { ...process.env, DISPLAY: `:${n}`, WEBKIT_DISABLE_COMPOSITING_MODE: "1" };
    this.driver = spawn(BINARIES.webkit[0], [`--port=${port}`], { stdio: "ignore", env });
    this.base = `http://127.0.0.1:${port}`;
    for (let i = 0; ; i++) {
      try {
        await this.request("GET", "/status");
        break;
      } catch (e) {
        if (i > 100) throw new Failure("WebKitWebDriver did not start");
        await sleep(100);
      }
    }
    const session = await this.request("POST", "/session", { capabilities: { alwaysMatch: {
      "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] } } } });
    this.session = `/session/${session.sessionId}`;
    this.version = `${session.capabilities.browserName} ${session.capabilities.browserVersion}`;
    this.handle = await this.request("GET", `${this.session}/window`);
    this.windows = { current: this.handle };
    await this.screen(PHONE);
  }

  async request(method, url, body) {
    // A session's commands go to its current window: this engine's window first.
    if (this.windows && this.windows.current !== this.handle && url.startsWith(this.session)) {
      this.windows.current = this.handle;
      await this.request("POST", `${this.session}/window`, { handle: this.handle });
    }
    let res;
    try {
      res = await fetch(this.base + url, { method, headers: { "Content-Type": "application/json" },
        body: body === undefined ? undefined : JSON.stringify(body), signal: AbortSignal.timeout(120000) });
    } catch (e) {
      throw new Failure(`webkit: ${method} ${url} ${body ? JSON.stringify(body).slice(0, 120) : ""}: ${e.cause || e}`);
    }
    const json = await res.json();
    if (!res.ok) throw new Failure(`${method} ${url}: ${JSON.stringify(json.value)}`);
    return json.value;
  }

  // The window sized so that the page's viewport is `size` in CSS pixels (WebKitGTK draws one
  // device pixel per CSS pixel here).
  async screen(size) {
    let rect = { width: size.width, height: size.height };
    for (let i = 0; i < 3; i++) {
      await this.request("POST", `${this.session}/window/rect`, rect);
      const [w, h] = await this.eval("[window.innerWidth, window.innerHeight]");
      if (w === size.width && h === size.height) return;
      rect = { width: rect.width + size.width - w, height: rect.height + size.height - h };
    }
  }

  async eval(expression) {
    const value = await this.request("POST", `${this.session}/execute/sync`,
      { script: `return (async () => (${expression}))()`, args: [] });
    return value;
  }

  async navigate(url) {
    await this.request("POST", `${this.session}/url`, { url });
  }

  async front() {
    await this.request("GET", `${this.session}/window`);
  }

  // Another window of the same browser, driven as this one.
  async tab() {
    const made = await this.request("POST", `${this.session}/window/new`, { type: "window" });
    const other = Object.assign(Object.create(WebDriverEngine.prototype), this, { handle: made.handle });
    other.close = async () => {
      await other.request("DELETE", `${other.session}/window`);
      other.windows.current = undefined;
    };
    await other.screen(PHONE);
    return other;
  }

  async tap(x, y) {
    const at = { type: "pointerMove", duration: 0, x: Math.round(x), y: Math.round(y), origin: "viewport" };
    await this.request("POST", `${this.session}/actions`, { actions: [{ type: "pointer", id: "finger",
      parameters: { pointerType: "mouse" }, actions: [at, { type: "pointerDown", button: 0 },
        { type: "pointerUp", button: 0 }] }] });
    await this.request("DELETE", `${this.session}/actions`);
  }

  async screenshot(file) {
    fs.writeFileSync(file, Buffer.from(await this.request("GET", `${this.session}/screenshot`), "base64"));
  }

  async close() {
    if (this.session) await this.request("DELETE", this.session).catch(() => {});
    this.driver?.kill();
    this.display?.kill();
    fs.rmSync(this.work, { recursive: true, force: true });
  }
}

// --- The game in the page, through its test hooks -----------------------------------------

class Game {
  constructor(engine) {
    this.e = engine;
    this.lines = [];
  }

  async call(name, ...args) {
    const types = JSON.stringify(args.map(a => (typeof a === "string" ? "string" : "number")));
    return this.e.eval(`Module.ccall(${JSON.stringify(name)}, "string", ${types}, ${JSON.stringify(args)})`);
  }

  async waitFor(expression, what, seconds = 60) {
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      const value = await this.e.eval(expression);
      if (value) return value;
      await sleep(20);
    }
    throw new Failure(`${this.e.name}: timed out waiting for ${what}`);
  }

  // Navigates and waits for the new page's first game frame; its time after navigation start (ms).
  async open(url) {
    const before = await this.e.eval("performance.timeOrigin").catch(() => 0);
    await this.e.navigate(url);
    return this.waitFor(`performance.timeOrigin !== ${before} && window.Module && Module.firstFrameAt`,
      `the first frame of ${url}`);
  }

  async trace() {
    const text = await this.call("woolly_test_lines", this.lines.length);
    for (const line of text.split("\n")) if (line) this.lines.push(JSON.parse(line));
    return this.lines;
  }

  async held(what) {
    const frame = await this.waitFor("window.Module && Module.calledRun && Module._woolly_test_held()", what);
    await this.trace();
    return frame;
  }

  async runToLine(text, what) {
    await this.e.eval(`Module.ccall("woolly_test_hold", null, ["string", "number"], [${JSON.stringify(text)}, 0])`);
    await this.e.eval("Module._woolly_test_release()");
    return this.held(what);
  }

  async runToFrame(frame, what) {
    await this.e.eval(`Module.ccall("woolly_test_hold", null, ["string", "number"], ["", ${frame}])`);
    await this.e.eval("Module._woolly_test_release()");
    return this.held(what);
  }

  async find(what) {
    const where = await this.call("woolly_test_find", what);
    if (!where) throw new Failure(`${this.e.name}: nothing to touch for ${what}`);
    return where.split(" ").map(Number);
  }

  // A tap at a point of the game's canvas (canvas units, origin bottom left); the canvas point
  // the page reported to the game, which the native run uses.
  async touch([x, y]) {
    const [px, py] = await this.e.eval(`(() => { const r = Module.canvas.getBoundingClientRect();
      return [r.left + ${x} / 1920 * r.width, r.top + (1 - ${y} / 1080) * r.height]; })()`);
    await this.e.eval("(Module.woollyLastPointer = null, 0)");
    await this.e.tap(px, py);
    return this.waitFor("Module.woollyLastPointer", "the tap to reach the page", 10);
  }

  async prefs() {
    return JSON.parse(await this.call("woolly_test_prefs"));
  }

  async shot(file) {
    const error = await this.call("woolly_test_screenshot", "/tmp/shot.png");
    if (error) throw new Failure(`${this.e.name}: screenshot in the page: ${error}`);
    const data = await this.e.eval(
      "btoa(Array.from(Module.FS.readFile('/tmp/shot.png'), c => String.fromCharCode(c)).join(''))");
    fs.writeFileSync(file, Buffer.from(data, "base64"));
  }

  async stats(clear = false) {
    return JSON.parse(await this.call("woolly_test_stats", clear ? 1 : 0));
  }
}

// --- Pictures ------------------------------------------------------------------------------

// RGBA or RGB rows of an 8-bit, not interlaced PNG.
function readPng(file) {
  const data = fs.readFileSync(file);
  let pos = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < data.length) {
    const length = data.readUInt32BE(pos);
    const kind = data.toString("latin1", pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + length);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0)
        throw new Failure(`${file}: unexpected PNG format`);
      channels = body[9] === 6 ? 4 : 3;
    } else if (kind === "IDAT") {
      idat.push(body);
    }
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rows = [];
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride && f; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (f === 1) p = a;
      else if (f === 2) p = b;
      else if (f === 3) p = (a + b) >> 1;
      else if (f === 4) {
        const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + p) & 255;
    }
    rows.push(line);
    prev = line;
  }
  return { width, height, channels, rows };
}

// Share of pixels that differ visibly (more than 24 of 255 in a channel), and the largest
// difference.
function comparePictures(webFile, nativeFile) {
  const a = readPng(webFile), b = readPng(nativeFile);
  if (a.width !== b.width || a.height !== b.height)
    throw new Failure(`the pictures differ in size: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  let differing = 0, largest = 0;
  for (let y = 0; y < a.height; y++) {
    const ra = a.rows[y], rb = b.rows[y];
    if (ra.equals(rb)) continue;
    for (let x = 0; x < a.width; x++) {
      let d = 0;
      for (let k = 0; k < 3; k++) d = Math.max(d, Math.abs(ra[x * a.channels + k] - rb[x * b.channels + k]));
      largest = Math.max(largest, d);
      if (d > 24) differing++;
    }
  }
  return { differingShare: differing / (a.width * a.height), largestDifference: largest };
}

// --- The play-through ----------------------------------------------------------------------

const NATIVE_SCRIPT = ({ play, right, next, shot, vibrates }) => `# The browser test's play-through, with its touches at the same frames and points.
vibrator ${vibrates ? "yes" : "no"}
until scene name=_Home within 0
wait 2
touch ${play}
until stop phase=1.1 within 20
screenshot ${shot}
wait 1.25
touch ${right}
until ui name=clear shown=true within 30
wait 0.5
touch ${next}
until pref key=Coins value=200 within 5
`;

const HOLD_HOME = encodeURIComponent('"ev":"scene","name":"_Home"');

// A picture of the page at `size`, the game held meanwhile.
async function pageShot(engine, size, file) {
  await engine.screen(size);
  await engine.eval("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))");
  await engine.screenshot(file);
  await engine.screen(PHONE);
  await engine.eval("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))");
}

async function playThrough(engine, base, out, docs, report) {
  // Chromium's pictures of the page for docs/web.md, 960 x 540.
  const docsShot = async name => {
    if (docs && engine.name === "chromium") await pageShot(engine, DOCS_PAGE, path.join(docs, name));
  };
  const game = new Game(engine);
  const url = `${base}?test&hold=${HOLD_HOME}`;
  const first = [await game.open(url)];
  report.firstFrameMs = Math.round(first[0]);
  report.startMs = Object.fromEntries(Object.entries(await engine.eval("Module.startTimes"))
    .map(([k, v]) => [k, Math.round(v)]));
  const home = await game.held("the home screen");
  // The home screen's intro takes taps after 1.5 s.
  await game.runToFrame(home + 120, "two seconds of the home screen");
  await docsShot("web-home.png");
  const play = await game.touch(await game.find("button PlayBtn"));
  await game.stats(true);
  const stopFrame = await game.runToLine('"ev":"stop","phase":"1.1"', "the stop of level 1");
  report.level = await game.stats();
  await game.shot(path.join(out, `stop-${engine.name}.png`));
  if (docs) await pageShot(engine, DOCS, path.join(out, `page-stop-${engine.name}.png`));
  await docsShot("web-level1-stop.png");
  await game.runToFrame(stopFrame + 75, "the choice bubble");
  const right = await game.touch(await game.find("option right"));
  const cleared = await game.runToLine('"ev":"ui","name":"clear","shown":true', "the clear pop-up");
  await docsShot("web-level1-clear.png");
  await game.runToFrame(cleared + 30, "the clear pop-up's next button");
  const next = await game.touch(await game.find("button NextBtn"));
  await game.runToLine('"ev":"pref","key":"Coins","type":"int","value":200', "the reward");
  const before = await game.prefs();
  const trace = [...game.lines];
  fs.writeFileSync(path.join(out, `web-trace-${engine.name}.jsonl`), trace.map(l => JSON.stringify(l) + "\n").join(""));
  if (before.Coins !== 200 || before.Level !== 2)
    throw new Failure(`${engine.name}: after the clear: coins ${before.Coins}, level ${before.Level} (200 and 2 expected)`);
  // Every write has reached IndexedDB before the tab is reloaded.
  await game.waitFor("Module.woollyStore.idle().then(() => true)", "the progress to be saved", 10);

  first.push(await game.open(url));
  const again = new Game(engine);
  await again.held("the home screen after the reload");
  const after = await again.prefs();
  for (const key of ["Coins", "Level"])
    if (after[key] !== before[key])
      throw new Failure(`${engine.name}: after the reload ${key} is ${after[key]}, was ${before[key]}`);
  report.kept = { Coins: after.Coins, Level: after.Level };
  report.firstFrameBestMs = Math.round(Math.min(...first));
  // Where the browser can vibrate, the game's haptic lines are in its trace (the switch is on
  // from the first start): the native run is given a vibration motor too.
  const vibrates = await engine.eval('typeof navigator.vibrate === "function"');
  report.vibrates = vibrates;
  return { trace, points: { play, right, next }, vibrates };
}

// In the page: the browser looks for a new worker now; how the one it found ended ("none" when
// there was none).
const UPDATE_WORKER = `navigator.serviceWorker.getRegistration().then(async r => {
  await r.update().catch(() => {});
  const w = r.installing || r.waiting;
  if (!w) return "none";
  return new Promise(done => {
    const check = () => { if (w.state === "redundant" || w.state === "activated") done(w.state); };
    w.addEventListener("statechange", check);
    check();
  });
})`;

// Another build of the page, served on `port`: the shell remade with one file changed, so that
// its content hash and its worker are new. `mixed`: one more file changed after the worker
// was written (a server caught between two builds).
async function serveBuild(args, port, name, mixed) {
  const root = path.resolve(args.out, name);
  fs.rmSync(root, { recursive: true, force: true });
  const page = path.join(root, "page"), out = path.join(root, "web");
  fs.cpSync(PAGE_SOURCE, page, { recursive: true });
  fs.cpSync(path.resolve(args.web), out, { recursive: true });
  fs.appendFileSync(path.join(page, "shell.js"), `// ${name}\n`);
  const made = spawnSync("cmake", [`-DPAGE=${page}`, `-DOUT=${out}`, `-DICONS=${out}`, "-P",
    path.join(page, "ShellFiles.cmake")], { encoding: "utf8" });
  if (made.status !== 0) throw new Failure(`the ${name} build: ${made.stderr}`);
  if (mixed) fs.appendFileSync(path.join(out, "page.js"), "// changed after the worker was written\n");
  return serve(out, Number(port));
}

// Chromium only: installable, plays with the network cut, a damaged store moved aside.
async function chromiumExtras(engine, server, base, args, report) {
  const session = await engine.page.createCDPSession();
  const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
  report.installabilityErrors = installabilityErrors;
  if (installabilityErrors.length)
    throw new Failure(`chromium: the page is not installable: ${JSON.stringify(installabilityErrors)}`);
  const game = new Game(engine);
  await game.waitFor("navigator.serviceWorker.controller && caches.keys().then(k => k.some(n => n.startsWith('woolly-')))",
    "the service worker to keep the build", 30);
  const caches = await engine.eval("caches.keys()");
  report.caches = caches;
  if (caches.filter(n => n.startsWith("woolly-")).length !== 1)
    throw new Failure(`chromium: caches after a start: ${caches}`);

  // The network cut: the server is gone, the reload comes from the cache.
  await stop(server);
  const url = `${base}?test&hold=${HOLD_HOME}`;
  await game.open(url);
  const home = await game.held("the home screen without a network");
  await game.runToFrame(home + 60, "a second of the home screen without a network");
  const steps = await engine.eval("Module.woollyLoadSteps");
  report.offlineLoadSteps = steps;
  // The loading bar filled from the cache too: the data file's size was known and counted.
  if (!steps.some(s => /\(\d+(\.\d+)?\/\d+\)/.test(s)))
    throw new Failure(`chromium: the loading bar did not count the cached start: ${JSON.stringify(steps)}`);
  const sceneLines = game.lines.filter(l => l.ev === "scene").map(l => l.name);
  if (!sceneLines.includes("_Home")) throw new Failure("chromium: no home screen without a network");

  // A new build on the server: the start that finds it still plays the old one; the next start
  // plays the new one, every file of it, and the old build's cache is gone. A server whose
  // files are of two builds (one changed after its worker was written) is never taken.
  const port = new URL(base).port;
  const oldBuild = caches[0].slice("woolly-".length);
  const mixed = await serveBuild(args, port, "mixed", true);
  await game.open(url);
  const tried = await engine.eval(UPDATE_WORKER);
  const kept = await engine.eval("caches.keys()");
  await stop(mixed);
  if (tried !== "redundant" || kept.length !== 1 || kept[0] !== caches[0])
    throw new Failure(`chromium: a server of mixed builds: its worker ${tried}, the caches ${kept}`);
  const newer = await serveBuild(args, port, "newer", false);
  try {
    const start = new Game(engine);
    await start.open(url);
    const played = await engine.eval("Module.woollyBuild");
    if (played !== oldBuild) throw new Failure(`chromium: the start that found a new build played ${played}`);
    const taken = await engine.eval(UPDATE_WORKER);
    if (taken !== "activated") throw new Failure(`chromium: the new build's worker ended ${taken}`);
    const next = new Game(engine);
    await next.open(url);
    const build = await engine.eval("Module.woollyBuild");
    const files = await engine.eval("performance.getEntriesByType('resource').map(e => e.name)" +
      ".filter(n => /woolly\\.(js|wasm|data)/.test(n))");
    if (build === oldBuild || files.length !== 3 || !files.every(f => f.endsWith("?build=" + build)))
      throw new Failure(`chromium: the next start played build ${build} with ${JSON.stringify(files)}`);
    await next.waitFor(`caches.keys().then(k => k.length === 1 && k[0] === "woolly-${build}")`,
      "the old build's cache to go", 10);
    report.newBuild = { from: oldBuild, to: build };
  } finally {
    await stop(newer);
  }
}

// --- The page's store ----------------------------------------------------------------------

// The saved folder of the page's earlier builds as one of them left it in Chromium (emscripten's
// IDBFS database "/data": the SQLite store after a first start, level 1 cleared and its reward
// taken), the records' contents in base64.
const OLD_FOLDER = path.join(path.dirname(new URL(import.meta.url).pathname), "fixtures/idbfs-folder.json.gz");
const OLD_FOLDER_PREFS = { Coins: 200, CurrentSheep: "Sheep1", DefaultPref: 1, DisplayLevelInt: 2, GiftFill: 0.25,
  HapticPref: 1, Level: 2, LevelABC1: 1, MusicPref: 1, Sheep1: "IsAvailable", SoundPref: 1 };

// In the page: every record of object store `store` of database `db` as {key: value} (file
// contents as their length), or null when there is no such database or store.
const READ_DB = (db, store) => `new Promise(done => {
  const r = indexedDB.open(${JSON.stringify(db)});
  r.onupgradeneeded = () => r.transaction.abort();
  r.onerror = () => done(null);
  r.onsuccess = () => {
    const d = r.result;
    if (!d.objectStoreNames.contains(${JSON.stringify(store)})) { d.close(); return done(null); }
    const tx = d.transaction(${JSON.stringify(store)}), out = {};
    tx.objectStore(${JSON.stringify(store)}).openCursor().onsuccess = e => {
      const c = e.target.result;
      if (!c) return;
      const v = c.value;
      out[String(c.key)] = v && v.contents !== undefined ? { contents: v.contents && v.contents.length } : v;
      c.continue();
    };
    tx.oncomplete = () => { d.close(); done(out); };
  };
})`;

// In the page: puts `records` ({key: value}; {raw: VALUE} puts VALUE as it is, a file's
// record {timestamp, mode, contents in base64} its bytes) into object store `store` of
// database `db`, making both if needed (at `version`, with `stores`).
const WRITE_DB = (db, version, stores, store, records) => `new Promise((done, fail) => {
  const r = indexedDB.open(${JSON.stringify(db)}, ${version});
  r.onupgradeneeded = () => { for (const s of ${JSON.stringify(stores)})
    if (!r.result.objectStoreNames.contains(s)) {
      const made = r.result.createObjectStore(s);
      // The folder's store, as emscripten's IDBFS makes it.
      if (s === "FILE_DATA") made.createIndex("timestamp", "timestamp", { unique: false });
    } };
  r.onerror = () => fail(r.error);
  r.onsuccess = () => {
    const tx = r.result.transaction(${JSON.stringify(store)}, "readwrite"), s = tx.objectStore(${JSON.stringify(store)});
    const records = ${JSON.stringify(records)};
    for (const [key, value] of Object.entries(records)) {
      if (value && value.contents !== undefined) {
        const bytes = Uint8Array.from(atob(value.contents), c => c.charCodeAt(0));
        s.put({ timestamp: new Date(value.timestamp), mode: value.mode, contents: bytes }, key);
      } else if (value && value.raw !== undefined) {
        s.put(value.raw, key);
      } else {
        s.put(value, key);
      }
    }
    tx.oncomplete = () => { r.result.close(); done(true); };
    tx.onabort = () => fail(tx.error);
  };
})`;

const FORGET_STORES = `Promise.all(["woolly", "/data"].map(n => new Promise(done => {
  const r = indexedDB.deleteDatabase(n); r.onsuccess = r.onerror = r.onblocked = () => done(); })))`;

function storeFailure(engine, what, detail) {
  const console = (engine.console || []).slice(-8).map(l => "\n  " + l).join("");
  return new Failure(`${engine.name}: ${what}: ${typeof detail === "string" ? detail : JSON.stringify(detail)}${console}`);
}

// Runs `run` for every case of a table, each whatever the others did; one failure naming
// every case that failed.
async function eachCase(cases, run) {
  const failed = [];
  for (const c of cases) {
    try {
      await run(c);
    } catch (e) {
      failed.push(e instanceof Failure ? e.message : e.stack);
    }
  }
  if (failed.length) throw new Failure(failed.join("\n"));
}

// A page of the game's origin that runs no game, to set the stores up from.
async function onOrigin(engine, base, script) {
  await engine.navigate(new URL("blank.html", base).href);
  return engine.eval(script);
}

// Starts the game and runs it to its home screen; the Game.
async function startGame(engine, base, what) {
  const game = new Game(engine);
  await game.open(`${base}?test&hold=${HOLD_HOME}`);
  await game.held(what);
  return game;
}

// Every unit the game handed to IndexedDB has been kept or refused (a page without the store's
// hook is given a second).
const STORE_IDLE = "(Module.woollyStore ? Module.woollyStore.idle() : new Promise(r => setTimeout(r, 1000))).then(() => true)";

// Plays the level the home screen offers: Play, the right option at its first stop, the clear
// pop-up's next button; held after the reward is written.
async function clearLevel(game) {
  const home = await game.runToFrame((await game.e.eval("Module._woolly_test_held()")) + 120, "the home screen's intro");
  await game.touch(await game.find("button PlayBtn"));
  const stop = await game.runToLine('"ev":"stop"', "the level's stop");
  await game.runToFrame(stop + 75, "the choice bubble");
  await game.touch(await game.find("option right"));
  const cleared = await game.runToLine('"ev":"ui","name":"clear","shown":true', "the clear pop-up");
  await game.runToFrame(cleared + 30, "the clear pop-up's next button");
  await game.touch(await game.find("button NextBtn"));
  await game.runToLine('"ev":"pref","key":"Coins"', "the reward");
  return home;
}

const told = (game, name) => game.lines.some(l => l.ev === "ui" && l.name === name && l.shown === true);

// Records the game cannot use, each alone beside a sound store: set aside as they were under a
// key of their own, the player told, the key read as never written, every other key kept.
const DAMAGED_RECORDS = [
  { what: "a string", key: "Coins", record: "1234" },
  { what: "no contents", key: "Coins", record: {} },
  { what: "cut short", key: "Coins", record: { type: "int" } },
  { what: "a fraction where a whole number belongs", key: "Coins", record: { type: "int", value: 12.5 } },
  // The mark of level 1 goes with it: no level is passed below a "Level" never written.
  { what: "a level outside the game", key: "Level", record: { type: "int", value: 2147483647 }, with: ["LevelABC1"] },
  { what: "a sheep never owned", key: "CurrentSheep", record: { type: "string", value: "Sheep9" } },
];

// The store's rows of the earlier build's progress.
const SOUND_ROWS = Object.fromEntries(Object.entries(OLD_FOLDER_PREFS).map(([k, v]) =>
  [k, { type: typeof v === "string" ? "string" : Number.isInteger(v) ? "int" : "float", value: v }]));
const STORE_DB = ["woolly", 1, ["prefs", "aside", "meta"]];

async function damagedRecords(engine, base, report) {
  report.damagedRecords = [];
  await onOrigin(engine, base, FORGET_STORES);
  await onOrigin(engine, base, WRITE_DB(...STORE_DB, "meta", { carriedOver: { from: "/data" } }));
  await eachCase(DAMAGED_RECORDS, async c => {
    await onOrigin(engine, base, WRITE_DB(...STORE_DB, "prefs", { ...SOUND_ROWS, [c.key]: { raw: c.record } }));
    const game = await startGame(engine, base, `the home screen after ${c.what}`);
    await game.runToFrame((await engine.eval("Module._woolly_test_held()")) + 10, "the damaged notice");
    await engine.eval(STORE_IDLE);
    const prefs = await game.prefs();
    const aside = await engine.eval(READ_DB("woolly", "aside"));
    const kept = Object.entries(aside || {}).filter(([k]) => k.startsWith(`${c.key} damaged-`)).map(([, v]) => v.record);
    const gone = [c.key, ...(c.with || [])];
    const lost = Object.keys(OLD_FOLDER_PREFS).filter(k => !gone.includes(k) && prefs[k] !== OLD_FOLDER_PREFS[k]);
    const shown = JSON.stringify(prefs[c.key]) === JSON.stringify(c.record) ||
      (c.record && c.record.value !== undefined && prefs[c.key] === c.record.value);
    if (!told(game, "damaged") || shown || lost.length || !kept.some(r => JSON.stringify(r) === JSON.stringify(c.record)))
      throw storeFailure(engine, `a record that is ${c.what}`, { told: told(game, "damaged"), value: prefs[c.key],
        lost, aside });
    report.damagedRecords.push(c.what);
  });
}

// The browser refuses every write (a quota too small, set before the page first opens its
// store: Chromium reads an origin's quota when its IndexedDB is first opened): the player is
// told saving is off and plays on in memory, a level cleared and its reward counted.
async function quotaRefused(engine, base, report) {
  const origin = new URL(base).origin;
  const session = await engine.page.createCDPSession();
  await session.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 1 });
  const game = await startGame(engine, base, "the home screen with no room to save");
  // The first-run defaults are the first writes refused.
  await game.runToLine('"ev":"ui","name":"nosave","shown":true', "saving is off");
  await game.runToFrame((await engine.eval("Module._woolly_test_held()")) + 30, "the pop-up's button");
  await game.touch(await game.find("button SaveAlertOkBtn"));
  await clearLevel(game);
  await game.runToFrame((await engine.eval("Module._woolly_test_held()")) + 10, "the refusal to be told");
  await engine.eval(STORE_IDLE);
  const inPlay = await game.prefs();
  const stored = await engine.eval(READ_DB("woolly", "prefs"));
  const warned = engine.console.filter(l => l.includes("refused to save"));
  if (!told(game, "nosave") || inPlay.Level !== 2 || !inPlay.Coins || (stored && Object.keys(stored).length) ||
      warned.length !== 1)
    throw storeFailure(engine, "a quota too small", { told: told(game, "nosave"), level: inPlay.Level,
      coins: inPlay.Coins, stored, warned });
  report.quota = { inPlay: { Level: inPlay.Level, Coins: inPlay.Coins }, warned: warned[0] };
}

// Each unit of the game's writes is one IndexedDB transaction: the engine's unit is a frame
// (a clear, a purchase, a gift, a reward, the first-run defaults each lie within one), so the
// rows each transaction writes, in order, are the keys each frame of the trace wrote. A first
// start and a level cleared.
async function units(engine, base, report) {
  const id = await engine.page.evaluateOnNewDocument(() => {
    const log = (window.woollyUnits = []);
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (...args) {
      const tx = transaction.apply(this, args);
      tx.woollyKeys = [];
      log.push({ db: this.name, keys: tx.woollyKeys });
      return tx;
    };
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      if (this.transaction.woollyKeys) this.transaction.woollyKeys.push(`${this.name}:${key}`);
      return put.call(this, value, key);
    };
  });
  try {
    await onOrigin(engine, base, FORGET_STORES);
    const game = await startGame(engine, base, "the home screen of a first start");
    await clearLevel(game);
    await game.runToFrame((await engine.eval("Module._woolly_test_held()")) + 5, "the last writes");
    await engine.eval(STORE_IDLE);
    const frames = new Map();
    for (const l of game.lines)
      if (l.ev === "pref") frames.set(l.f, [...new Set([...(frames.get(l.f) || []), l.key])]);
    const traced = [...frames.values()].map(keys => keys.sort().join(" "));
    const written = (await engine.eval("window.woollyUnits"))
      .filter(u => u.db === "woolly" && u.keys.some(k => k.startsWith("prefs:")))
      .map(u => [...new Set(u.keys.map(k => k.slice("prefs:".length)))].sort().join(" "));
    if (JSON.stringify(traced) !== JSON.stringify(written))
      throw storeFailure(engine, "the units of the store", { traced, written });
    report.units = traced.length;
  } finally {
    await engine.page.removeScriptToEvaluateOnNewDocument(id.identifier);
  }
}

// No store can be opened (as in a private window that keeps no IndexedDB): told, and the
// game plays from its first-run defaults in memory.
async function noStore(engine, base, report) {
  const id = await engine.page.evaluateOnNewDocument(() => {
    IDBFactory.prototype.open = function () { throw new DOMException("no storage here", "InvalidStateError"); };
  });
  try {
    const game = await startGame(engine, base, "the home screen without a store");
    await game.runToFrame((await engine.eval("Module._woolly_test_held()")) + 10, "the notice");
    const prefs = await game.prefs();
    if (!told(game, "nosave") || prefs.Level !== 1)
      throw storeFailure(engine, "a store that cannot be opened", { told: told(game, "nosave"), prefs });
    report.noStore = "told";
  } finally {
    await engine.page.removeScriptToEvaluateOnNewDocument(id.identifier);
  }
}

// Two tabs: the second says the game is open elsewhere and starts no game; its "Play here"
// stops the first (its last write kept) and plays on from what the first saved.
const TWO_TABS = [
  { what: "with Web Locks", hide: false },
  { what: "with a BroadcastChannel where there are no locks", hide: true },
];

async function twoTabs(engine, base, report) {
  report.twoTabs = [];
  await eachCase(TWO_TABS, async c => {
    // Without a script before the page's own (plain WebDriver) the locks cannot be taken away.
    if (c.hide && !engine.preload) return report.twoTabs.push({ case: c.what, skipped: "no script before the page's" });
    const tabs = [engine, await engine.tab()];
    const hidden = [];
    if (c.hide)
      for (const t of tabs) hidden.push(await t.preload(() => {
        Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined });
      }));
    try {
      await tabs[0].front();
      await onOrigin(engine, base, FORGET_STORES);
      const first = await startGame(tabs[0], base, `the first tab ${c.what}`);
      await tabs[1].navigate(`${base}?test&hold=${HOLD_HOME}`);
      const notice = await new Game(tabs[1]).waitFor(
        "document.getElementById('elsewhere') && document.getElementById('elsewhere').style.display !== 'none' && " +
        "[document.getElementById('elsewhereText').textContent, document.getElementById('playHere').textContent]",
        `the second tab's notice ${c.what}`, 30);
      await sleep(1000);
      if (notice[0] !== "The game is open in another tab" || notice[1] !== "Play here" || await tabs[1].eval("!!Module.calledRun"))
        throw storeFailure(engine, `a second tab ${c.what}`, notice);
      // The first tab plays on and saves: a clear.
      await tabs[0].front();
      await clearLevel(first);
      const played = await first.prefs();
      // Play here: the first tab stops and lets go; the second plays from its last state.
      await tabs[1].front();
      await tabs[1].eval("document.getElementById('playHere').click(), true");
      const second = new Game(tabs[1]);
      await second.held(`the second tab's home screen ${c.what}`);
      const taken = await second.prefs();
      const firstStopped = await tabs[0].eval("Module.woollyStore.handedOver && " +
        "document.getElementById('elsewhere').style.display !== 'none'");
      const framesBefore = (await first.stats()).frames;
      await tabs[0].front();
      await sleep(500);
      const framesAfter = (await first.stats()).frames;
      await tabs[1].front();
      if (taken.Level !== played.Level || taken.Coins !== played.Coins || !firstStopped || framesAfter !== framesBefore)
        throw storeFailure(engine, `the hand-over ${c.what}`, { played: [played.Level, played.Coins],
          taken: [taken.Level, taken.Coins], firstStopped, frames: [framesBefore, framesAfter] });
      report.twoTabs.push({ case: c.what, Level: taken.Level, Coins: taken.Coins });
    } finally {
      for (const stopIt of hidden) await stopIt();
      await tabs[1].close();
    }
  });
}

// The earlier builds' folder: read once, its progress kept in the store; the folder itself
// left as it was. A damaged one is told, and the game starts from its defaults.
function oldFolderCases() {
  const folder = JSON.parse(zlib.gunzipSync(fs.readFileSync(OLD_FOLDER)));
  const cut = structuredClone(folder.records);
  cut["/data/prefs.db"].contents = cut["/data/prefs.db"].contents.slice(0, 4); // one byte, in base64
  delete cut["/data/prefs.db-wal"];
  return [
    { what: "of the earlier build", records: folder.records, prefs: OLD_FOLDER_PREFS, damaged: false },
    { what: "whose store is cut to one byte", records: cut, prefs: { Level: 1 }, damaged: true },
    { what: "whose store record is a string", records: { "/data/prefs.db": { raw: "SQLite format 3" } }, prefs: { Level: 1 },
      damaged: true },
  ];
}

async function oldFolder(engine, base, report) {
  report.oldFolder = [];
  await eachCase(oldFolderCases(), async c => {
    await onOrigin(engine, base, FORGET_STORES);
    await onOrigin(engine, base, WRITE_DB("/data", 21, ["FILE_DATA"], "FILE_DATA", c.records));
    const kept = await engine.eval(READ_DB("/data", "FILE_DATA"));
    const game = await startGame(engine, base, `the home screen after a folder ${c.what}`);
    await game.runToFrame((await engine.eval("Module._woolly_test_held()")) + 10, "the notice");
    await engine.eval(STORE_IDLE);
    const prefs = await game.prefs();
    const wrong = Object.entries(c.prefs).filter(([k, v]) => prefs[k] !== v);
    const stored = await engine.eval(READ_DB("woolly", "prefs"));
    const unsaved = Object.entries(c.prefs).filter(([k, v]) => !stored || !stored[k] || stored[k].value !== v);
    const left = await engine.eval(READ_DB("/data", "FILE_DATA"));
    if (wrong.length || unsaved.length || told(game, "damaged") !== c.damaged || JSON.stringify(left) !== JSON.stringify(kept))
      throw storeFailure(engine, `a folder ${c.what}`, { wrong, unsaved, damagedTold: told(game, "damaged"), left });
    if (!c.damaged) {
      // Once: the store's own rows count from now on, the folder is not read again.
      await onOrigin(engine, base, WRITE_DB("woolly", 1, ["prefs", "aside", "meta"], "prefs",
        { Coins: { type: "int", value: 777 } }));
      const again = await startGame(engine, base, "the home screen after the carry-over");
      if ((await again.prefs()).Coins !== 777)
        throw storeFailure(engine, "the folder was read again", await again.prefs());
    }
    report.oldFolder.push(c.what);
  });
}

// The store's cases in a browser of its own: what each engine can run.
async function storeCases(name, args, report) {
  const r = (report[`${name}Store`] = {});
  const started = Date.now();
  const session = async (cases) => {
    const server = await serve(path.resolve(args.web));
    const base = `http://127.0.0.1:${server.address().port}/index.html`;
    const engine = name === "webkit" ? new WebDriverEngine() : new PuppeteerEngine(name);
    try {
      await engine.start();
      await cases(engine, base);
    } finally {
      await engine.close();
      await stop(server);
    }
  };
  const groups = [oldFolder, damagedRecords];
  if (name !== "webkit") groups.push(units);
  groups.push(twoTabs);
  if (name === "chromium") groups.push(noStore);
  const sessions = [() => session((engine, base) => eachCase(groups, group => group(engine, base, r)))];
  if (name === "chromium") sessions.push(() => session((engine, base) => quotaRefused(engine, base, r)));
  await eachCase(sessions, run => run());
  r.seconds = Math.round((Date.now() - started) / 100) / 10;
}

// Chromium: the frames placed by WebGL2 against the game's own drawing of them (the software
// path, the reference), each held at the same frame, within the tolerance of the stop picture:
// the home screen and level 1 at its stop, at the phone's canvas (and with --docs at 1920 x
// 1080 too, for the docs' sheet). WebGL2 is asked for with &render=webgl: this Chromium draws
// it in software (SwiftShader), where the page on its own would take the software path. Then the context lost (the software path draws over the
// canvas meanwhile) and given back (WebGL2 again).
async function gpuAgainstSoftware(engine, base, out, docs, report) {
  const views = {
    home: `scene=_Home&hold=${HOLD_HOME}`,
    "level1-stop": `scene=Level1&hold=${encodeURIComponent('"ev":"stop","phase":"1.1"')}`,
  };
  const canvasShot = async file => {
    await engine.eval("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))");
    fs.mkdirSync(path.dirname(file), { recursive: true });
    await (await engine.page.$("#game")).screenshot({ path: file });
    return file;
  };
  report.gpuPictures = {};
  for (const [size, tag] of docs ? [[PHONE, "phone"], [DOCS, "docs"]] : [[PHONE, "phone"]]) {
    await engine.screen(size);
    for (const [view, query] of Object.entries(views)) {
      const shots = {};
      for (const render of ["software", "webgl2"]) {
        const game = new Game(engine);
        await game.open(`${base}?test&${query}&render=${render === "software" ? "software" : "webgl"}`);
        const held = await game.held(`${view} drawn by ${render}`);
        const drawn = (await game.stats()).renderer;
        if (drawn !== render) throw new Failure(`chromium: asked for ${render}, the page drew with ${drawn}`);
        shots[render] = await canvasShot(path.join(out, `gpu-${tag}`, render, `${view}.png`));
        if (tag !== "phone" || view !== "level1-stop") continue;
        if (render === "software") {
          await game.runToFrame(held + 3, "three frames more");
          shots.softwareLater = await canvasShot(path.join(out, "gpu-phone", "software-later.png"));
          continue;
        }
        await engine.eval("(Module.woollyLose = Module.woollyGl.gl.getExtension('WEBGL_lose_context'), " +
          "Module.woollyLose.loseContext(), 0)");
        await game.waitFor("Module.woollyGl.lost", "the context to be lost", 10);
        await game.runToFrame(held + 3, "three frames with the context lost");
        const lost = await game.stats();
        shots.lost = await canvasShot(path.join(out, "gpu-phone", "lost.png"));
        await engine.eval("(Module.woollyLose.restoreContext(), 0)");
        await game.waitFor("Module.woollyGl.restored || !Module.woollyGl.lost", "the context to come back", 10);
        await game.runToFrame(held + 6, "three frames with the context back");
        const back = await game.stats();
        const overlay = await engine.eval("!!Module.woollyOverlay");
        report.contextLost = { softwareFrames: lost.softwareFrames, gpuFramesAfter: back.gpuFrames - lost.gpuFrames,
          atlasStarts: back.atlasStarts, overlayLeft: overlay };
        if (lost.softwareFrames < 1 || back.gpuFrames <= lost.gpuFrames || back.atlasStarts < 2 || overlay)
          throw new Failure(`chromium: a lost WebGL context: ${JSON.stringify(report.contextLost)}`);
        report.gpuPictures.lost = comparePictures(shots.lost, shots.softwareLater);
      }
      report.gpuPictures[`${tag} ${view}`] = comparePictures(shots.webgl2, shots.software);
    }
  }
  await engine.screen(PHONE);
  for (const [what, c] of Object.entries(report.gpuPictures))
    if (c.differingShare > 0.005)
      throw new Failure(`chromium: WebGL2, ${what}: ${(100 * c.differingShare).toFixed(3)}% of the pixels differ from the software path's`);
  if (docs) {
    const tool = path.join(path.dirname(new URL(import.meta.url).pathname), "../../tools/contact_sheet.py");
    const sheet = spawnSync("python3", [tool, path.join(out, "gpu-docs", "software"), path.join(out, "gpu-docs", "webgl2"),
      path.join(docs, "web-webgl-software.png"), ...Object.keys(views)], { encoding: "utf8" });
    if (sheet.status !== 0) throw new Failure(`the WebGL sheet: ${sheet.stderr}`);
  }
}

function nativePlayThrough(woolly, out, name, points) {
  const fmt = p => `${p[0]} ${p[1]}`;
  const shot = path.join(out, `stop-native-${name}.png`);
  const script = path.join(out, `playthrough-${name}.txt`);
  fs.writeFileSync(script, NATIVE_SCRIPT({ play: fmt(points.play), right: fmt(points.right), next: fmt(points.next), shot,
    vibrates: points.vibrates }));
  const tracePath = path.join(out, `native-trace-${name}.jsonl`);
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "woolly-data-"));
  const run = spawnSync(woolly, ["--script", script, "--trace", tracePath, "--data-dir", data], { encoding: "utf8", timeout: 300000 });
  fs.rmSync(data, { recursive: true, force: true });
  if (run.status !== 0) throw new Failure(`the native play-through failed: ${(run.stderr || "").trim()}`);
  return { trace: fs.readFileSync(tracePath, "utf8").split("\n").filter(Boolean).map(l => JSON.parse(l)), shot };
}

function compareTraces(name, web, native) {
  const last = web[web.length - 1].f;
  const kept = native.filter(l => l.f <= last && l.ev !== "end");
  for (let i = 0; i < Math.min(web.length, kept.length); i++)
    if (JSON.stringify(web[i]) !== JSON.stringify(kept[i]))
      throw new Failure(`${name}: the traces part at line ${i + 1}:\n  web    ${JSON.stringify(web[i])}\n  native ${JSON.stringify(kept[i])}`);
  if (web.length !== kept.length)
    throw new Failure(`${name}: the traces differ in length: web ${web.length} lines, native ${kept.length}`);
}

async function runEngine(name, args, report) {
  if (!BINARIES[name].every(b => fs.existsSync(b)) || (name === "webkit" && !fs.existsSync(MINIBROWSER))) {
    console.log(`skip: ${name} is not installed (${BINARIES[name].join(", ")})`);
    return;
  }
  if (args.storeOnly) return storeCases(name, args, report);
  const started = Date.now();
  const server = await serve(path.resolve(args.web));
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const engine = name === "webkit" ? new WebDriverEngine() : new PuppeteerEngine(name);
  const r = (report[name] = {});
  let result;
  try {
    await engine.start();
    r.version = engine.version;
    result = await playThrough(engine, base, args.out, args.docs, r);
    if (name === "chromium") await gpuAgainstSoftware(engine, base, args.out, args.docs, r);
    if (name === "chromium") await chromiumExtras(engine, server, base, args, r);
  } finally {
    await engine.close();
    if (server.listening) await stop(server);
  }
  await storeCases(name, args, report);
  const native = nativePlayThrough(args.woolly, args.out, name, { ...result.points, vibrates: result.vibrates });
  compareTraces(name, result.trace, native.trace);
  r.traceLines = result.trace.length;
  r.stopPicture = comparePictures(path.join(args.out, `stop-${name}.png`), native.shot);
  if (r.stopPicture.differingShare > 0.005)
    throw new Failure(`${name}: the stop looks different in the page: ${(100 * r.stopPicture.differingShare).toFixed(3)}% of its pixels differ`);
  r.seconds = Math.round((Date.now() - started) / 100) / 10;
}

function parseArgs(argv) {
  const args = { engines: ["chromium", "firefox", "webkit"] };
  const rest = [];
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === "--docs") args.docs = argv[++i];
    else if (argv[i] === "--engines") args.engines = argv[++i].split(",");
    else if (argv[i] === "--store-only") args.storeOnly = true;
    else rest.push(argv[i]);
  }
  if (rest.length !== 3) {
    console.error("usage: node browser_test.mjs WOOLLY WEB_DIR OUT_DIR [--docs DIR] [--engines chromium,firefox,webkit] [--store-only]");
    process.exit(2);
  }
  [args.woolly, args.web, args.out] = rest;
  return args;
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  fs.mkdirSync(args.out, { recursive: true });
  if (args.docs) fs.mkdirSync(args.docs, { recursive: true });
  const report = {};
  const started = Date.now();
  try {
    for (const name of args.engines) await runEngine(name, args, report);
  } catch (e) {
    console.log(`FAIL: ${e instanceof Failure ? e.message : e.stack}`);
    console.log(JSON.stringify(report, null, 1));
    return 1;
  }
  report.seconds = Math.round((Date.now() - started) / 100) / 10;
  // Timings say little on a machine that other work keeps busy: then they are reported, not
  // judged.
  const load = os.loadavg()[0], cores = os.cpus().length;
  const chromium = report.chromium;
  if (chromium && load <= cores) {
    if (chromium.firstFrameBestMs > FIRST_FRAME_MS)
      return console.log(`FAIL: first frame after ${chromium.firstFrameBestMs} ms (at most ${FIRST_FRAME_MS})`), 1;
    if (chromium.level.meanMs > FRAME_MS)
      return console.log(`FAIL: frames in the level take ${chromium.level.meanMs} ms on average (at most ${FRAME_MS})`), 1;
  } else if (chromium) {
    console.log(`figures not judged: the machine is busy (load ${load.toFixed(0)} on ${cores} cores)`);
  }
  if (args.docs) {
    const shots = args.engines.map(n => path.join(args.out, `page-stop-${n}.png`)).filter(f => fs.existsSync(f));
    if (shots.length === 3) {
      const tool = path.join(path.dirname(new URL(import.meta.url).pathname), "../../tools/contact_sheet.py");
      const sheet = spawnSync("python3", [tool, "--grid", path.join(args.docs, "web-engines-stop.png"), ...shots,
        path.join(args.out, "stop-native-chromium.png")], { encoding: "utf8" });
      if (sheet.status !== 0) return console.log(`FAIL: the engines' sheet: ${sheet.stderr}`), 1;
    }
  }
  console.log(JSON.stringify(report, null, 1));
  return 0;
}

// The page's server, the engines and the game's hooks serve the page's random player too
// (monkey.mjs), which imports them.
export { Failure, serve, stop, sleep, PuppeteerEngine, Game, READ_DB };
if (process.argv[1] && path.resolve(process.argv[1]) === new URL(import.meta.url).pathname) process.exit(await main());
