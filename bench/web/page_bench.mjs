// The page measured in headless Chromium, each figure beside a trivial page's on the same
// footing (same browser, same throttling, same canvas size), in paired rounds (the trivial
// page, then each build of the game, round after round; medians):
//   - the first drawn frame (ms after navigation; for the game its first frame shown);
//   - while walking (level 1 from its start) and while still (level 1 at its stop, waiting for
//     the choice): the frames' pace (p50/p95 of the time between animation frames), the game's
//     own work per frame (p50/p95, when the build reports it) and the main thread's busy share
//     (its tasks' time over the wall time);
// at the phone's canvas (1386 x 780) and at 1920 x 1080, with the CPU as it is and throttled 4x
// (a low-end phone). Chromium's WebGL2 runs on SwiftShader here: right for the picture, but its
// GPU time is not a phone's, so the main thread's time is the figure to judge.
//
// Usage: node page_bench.mjs WEB_DIR [OTHER_WEB_DIR ...] [--rounds N] [--chromium PATH]
// OTHER_WEB_DIR: another build measured beside it (an older one, for before and after). A
// build given as DIR#QUERY is opened with &QUERY (DIR#render=webgl: WebGL2 even where the
// browser draws it in software, as this Chromium does).
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

const here = path.dirname(new URL(import.meta.url).pathname);
const { default: puppeteer } = await import(
  path.join(here, "../../tests/web/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js"));

const args = { webs: [], rounds: 3, chromium: "/usr/bin/chromium" };
for (let i = 2; i < process.argv.length; i++) {
  if (process.argv[i] === "--rounds") args.rounds = Number(process.argv[++i]);
  else if (process.argv[i] === "--chromium") args.chromium = process.argv[++i];
  else {
    const [dir, query] = process.argv[i].split("#");
    args.webs.push(path.resolve(dir));
    (args.queries ||= []).push(query ? `&${query}` : "");
  }
}
if (!args.webs.length) {
  console.error("usage: node page_bench.mjs WEB_DIR [OTHER_WEB_DIR] [--rounds N] [--chromium PATH]");
  process.exit(2);
}

// A page that shows a frame on every animation frame and does nothing else, its canvas laid
// out as the game's page lays out its own.
const TRIVIAL = `<!doctype html><html><head><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; overflow: hidden; background: #000; } canvas { position: absolute; }</style>
</head><body><canvas id="c"></canvas><script>
const c = document.getElementById("c");
const w = innerWidth, h = innerHeight, s = Math.min(w / 1920, h / 1080);
const cw = Math.floor(1920 * s), ch = Math.floor(1080 * s);
c.style.width = cw + "px"; c.style.height = ch + "px";
c.width = Math.min(1920, Math.round(cw * devicePixelRatio)); c.height = Math.round(c.width * 1080 / 1920);
const g = c.getContext("2d", { alpha: false });
let n = 0;
function frame() {
  g.fillStyle = n % 2 ? "#7ec8ef" : "#7ec8f0";
  g.fillRect(0, 0, c.width, c.height);
  if (n++ === 0) window.firstFrameAt = performance.now();
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body></html>`;

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".webmanifest": "application/manifest+json" };

// /0/... the first build, /1/... the second, /trivial.html the trivial page.
function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (name === "/trivial.html") {
      res.writeHead(200, { "Content-Type": "text/html" });
      return res.end(TRIVIAL);
    }
    const m = /^\/(\d+)\/(.*)$/.exec(name);
    const root = m && args.webs[Number(m[1])];
    const file = root && path.join(root, path.normalize(m[2] || "index.html"));
    if (!file || !file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      return res.end();
    }
    const body = fs.readFileSync(file);
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Content-Length": body.length, "Cache-Control": "no-store" });
    res.end(body);
  });
  return new Promise(done => server.listen(0, "127.0.0.1", () => done(server)));
}

const sleep = ms => new Promise(r => setTimeout(r, ms));
const quantile = (values, q) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? v[Math.min(v.length - 1, Math.floor(v.length * q))] : NaN;
};
const median = values => quantile(values, 0.5);

// One load of one page in a fresh browser context: its first frame, then the two windows.
async function measure(browser, url, view, throttle, game) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.setViewport(view);
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
    await cdp.send("Performance.enable");
    await page.goto(url, { waitUntil: "domcontentloaded" });
    const firstFrameExpr = game ? "window.Module && Module.firstFrameAt" : "window.firstFrameAt";
    const end = Date.now() + 60000;
    let first = 0;
    while (!(first = await page.evaluate(firstFrameExpr)) && Date.now() < end) await sleep(10);
    if (!first) throw new Error(`${url}: no first frame`);
    const window = async (fromMs, toMs) => {
      // From the first frame's time on the page's clock.
      await page.evaluate(at => new Promise(r => setTimeout(r, Math.max(0, at - performance.now()))), first + fromMs);
      if (game) await page.evaluate("Module.ccall('woolly_test_stats', 'string', ['number'], [1])");
      const before = await cdp.send("Performance.getMetrics");
      const t0 = Date.now();
      const intervals = await page.evaluate(ms => new Promise(done => {
        const times = [];
        const stop = performance.now() + ms;
        const tick = t => { times.push(t); if (t < stop) requestAnimationFrame(tick); else done(times.slice(1).map((x, i) => x - times[i])); };
        requestAnimationFrame(tick);
      }), toMs - fromMs);
      const wall = (Date.now() - t0) / 1000;
      const after = await cdp.send("Performance.getMetrics");
      const metric = (m, k) => m.metrics.find(x => x.name === k).value;
      const busy = (metric(after, "TaskDuration") - metric(before, "TaskDuration")) / wall;
      const stats = game ? JSON.parse(await page.evaluate("Module.ccall('woolly_test_stats', 'string', ['number'], [0])")) : {};
      return { paceP50: quantile(intervals, 0.5), paceP95: quantile(intervals, 0.95), busy,
        workP50: stats.p50Ms, workP95: stats.p95Ms, renderer: stats.renderer };
    };
    // Level 1 walks for about three seconds from its start, then waits at its stop.
    const walking = await window(300, 2800);
    const still = await window(5500, 8000);
    return { first, walking, still };
  } finally {
    await context.close();
  }
}

if (!fs.existsSync(args.chromium)) {
  console.log(`skip: the page's figures need Chromium (${args.chromium})`);
  process.exit(0);
}
const views = [
  ["phone canvas 1386x780", { width: 844, height: 390, deviceScaleFactor: 2 }],
  ["1920x1080", { width: 1920, height: 1080, deviceScaleFactor: 1 }],
];
const server = await serve();
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await puppeteer.launch({ executablePath: args.chromium, headless: true,
  args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--autoplay-policy=no-user-gesture-required",
    ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [])] });
const load = () => `load average ${os.loadavg().map(v => v.toFixed(1)).join(" ")}`;
// Processor seconds of the browser and every process under it (the renderer, the GPU process).
const cpu = () => {
  const parent = new Map(), ticks = new Map();
  for (const pid of fs.readdirSync("/proc").filter(n => /^\d+$/.test(n))) {
    try {
      const f = fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
      parent.set(pid, f[1]);
      ticks.set(pid, Number(f[11]) + Number(f[12]));
    } catch (e) {}
  }
  const root = String(browser.process().pid);
  let sum = 0;
  for (const [pid, t] of ticks) {
    let p = pid;
    while (p && p !== root && p !== "0" && p !== "1") p = parent.get(p);
    if (p === root) sum += t;
  }
  return sum / 100;
};
console.log(`== The page in headless ${await browser.version()} (${args.rounds} rounds; ${load()})`);
const names = ["trivial page", ...args.webs.map((w, i) => `${i ? "build " + (i + 1) : "the build"}${args.queries[i] ? " " + args.queries[i].slice(1) : ""}`)];
args.webs.forEach((w, i) => console.log(`  ${names[i + 1]}: ${w}`));
const f = v => (v === undefined || Number.isNaN(v) ? "-" : v.toFixed(1));
const pct = v => `${(100 * v).toFixed(0)} %`;
try {
  for (const [viewName, view] of views) {
    for (const throttle of [1, 4]) {
      const results = names.map(() => []);
      const wall0 = Date.now(), cpu0 = cpu();
      for (let r = 0; r < args.rounds; r++) {
        results[0].push(await measure(browser, `${base}/trivial.html`, view, throttle, false));
        for (let i = 0; i < args.webs.length; i++)
          results[i + 1].push(await measure(browser, `${base}/${i}/index.html?scene=Level1${args.queries[i]}`, view, throttle, true));
      }
      console.log(`\n  ${viewName}, CPU ${throttle === 1 ? "as it is" : "throttled 4x"} (${load()}; ` +
        `the browser's processes used ${(cpu() - cpu0).toFixed(1)} s of CPU in ${((Date.now() - wall0) / 1000).toFixed(0)} s of wall time)`);
      const trivialFirst = median(results[0].map(x => x.first));
      for (let i = 0; i < names.length; i++) {
        const rs = results[i];
        const firstMs = median(rs.map(x => x.first));
        const line = [`    ${names[i].padEnd(22)} first frame ${f(firstMs)} ms` +
          (i ? ` (${(firstMs / trivialFirst).toFixed(1)} x the trivial page; rounds ${rs.map(x => f(x.first)).join(", ")})` : "")];
        for (const w of ["walking", "still"]) {
          const m = k => median(rs.map(x => x[w][k]));
          line.push(`      ${w.padEnd(8)} pace p50 ${f(m("paceP50"))} ms, p95 ${f(m("paceP95"))} ms; main thread ${pct(m("busy"))} busy` +
            (i ? `; the game's frame p50 ${f(m("workP50"))} ms, p95 ${f(m("workP95"))} ms (${rs[0][w].renderer || "?"})` : ""));
        }
        console.log(line.join("\n"));
      }
    }
  }
} finally {
  await browser.close();
  server.close();
}
// The download, gzipped, as the page's build sums it.
for (const web of new Set(args.webs)) {
  const zlib = await import("node:zlib");
  let bytes = 0;
  for (const name of fs.readdirSync(web))
    if (/^(woolly\.(wasm|js|data)|index\.html|page\.js|shell\.js|sw\.js|manifest\.webmanifest|icon-.*\.png)$/.test(name))
      bytes += zlib.gzipSync(fs.readFileSync(path.join(web, name)), { level: 9 }).length;
  console.log(`\n  ${web}: ${(bytes / 1024 / 1024).toFixed(2)} MB to download (gzip)`);
}
