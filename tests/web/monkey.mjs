// A random player for the web page in Chromium: from the home screen and from each of the
// twenty levels in turn, for SECONDS of wall time in all, it taps the buttons shown, touches
// anywhere, picks options at the stops, presses the back key and waits, with real touches on
// the page. Between parts the tab is reloaded, so every part starts from what the store kept.
//
// It fails on an error in the console or on the page, a `warn` line of the game's trace that
// means a game fault, and on a store that is not what the game holds: after each part every
// unit must be kept, the rows in IndexedDB equal to the game's preferences, and the reload
// must give back the same preferences.
//
// Usage: node monkey.mjs WEB_DIR SECONDS [SEED]     exit 0 when the player met no fault
import path from "node:path";
import { Failure, serve, stop, sleep, PuppeteerEngine, Game, READ_DB } from "./browser_test.mjs";

const [web, secondsArg, seedArg] = process.argv.slice(2);
if (!web || !/^\d+$/.test(secondsArg || "")) {
  console.error("usage: node monkey.mjs WEB_DIR SECONDS [SEED]");
  process.exit(2);
}
const seconds = Number(secondsArg);
const seed = Number(seedArg || 1);

// The player's own draws, the same for the same seed.
let state = seed * 7919 + 17;
function random() {
  state = (state + 0x6d2b79f5) | 0;
  let t = Math.imul(state ^ (state >>> 15), 1 | state);
  t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const range = (lo, hi) => lo + Math.floor(random() * (hi - lo));

// Warn lines of the data being built or of the device's store, as the desktop's player takes them.
const benign = text => /no scene named "Level|no scene with build index|preference store|saved progress/.test(text);

// A part: the page opened at `scene`, random actions until `until` (ms since the epoch) or the
// game ends. The number of actions done.
async function part(engine, base, scene, until, faults) {
  const game = new Game(engine);
  await game.open(`${base}?test&seed=${range(1, 1000000)}&scene=${scene}`);
  let actions = 0;
  while (Date.now() < until) {
    if (await engine.eval("document.getElementById('loading').style.display === 'flex'")) break; // the game ended
    const roll = range(0, 100);
    // A choice offered is mostly taken, the right option more often than the wrong one.
    const offered = await game.call("woolly_test_find", "option right");
    if (offered && range(0, 2)) {
      const where = range(0, 3) ? offered : await game.call("woolly_test_find", "option wrong");
      if (where) await game.touch(where.split(" ").map(Number)).catch(() => {});
    } else if (roll < 45) {
      const buttons = (await game.call("woolly_test_buttons")).split("\n").filter(Boolean);
      if (buttons.length) {
        const pick = buttons[range(0, buttons.length)].split(" ");
        await game.touch(pick.slice(-2).map(Number)).catch(() => {});
      }
    } else if (roll < 55) {
      await game.touch([range(0, 1920), range(0, 1080)]).catch(() => {});
    } else if (roll < 58) {
      await engine.page.keyboard.press("Escape");
    } else if (roll < 72) {
      const where = await game.call("woolly_test_find", range(0, 3) ? "option right" : "option wrong");
      if (where) await game.touch(where.split(" ").map(Number)).catch(() => {});
    }
    actions++;
    await sleep(roll >= 85 ? range(500, 3000) : range(30, 300));
  }
  const seen = { stops: 0, clears: 0, fails: 0 };
  for (const line of await game.trace()) {
    if (line.ev === "warn" && !benign(line.text)) faults.push(`${scene}: warn: ${line.text}`);
    if (line.ev === "stop") seen.stops++;
    if (line.ev === "ui" && line.shown === true && line.name === "clear") seen.clears++;
    if (line.ev === "ui" && line.shown === true && line.name === "fail") seen.fails++;
  }
  // Every unit kept, and the rows are what the game holds.
  await engine.eval("Module.woollyStore.idle().then(() => true)");
  const prefs = await game.prefs();
  const rows = (await engine.eval(READ_DB("woolly", "prefs"))) || {};
  const stored = Object.fromEntries(Object.entries(rows).map(([k, v]) => [k, v && v.value]));
  const differ = [...new Set([...Object.keys(prefs), ...Object.keys(stored)])]
    .filter(k => JSON.stringify(prefs[k]) !== JSON.stringify(stored[k]));
  if (differ.length)
    faults.push(`${scene}: the store differs from the game at ${differ.map(k => `${k} (${prefs[k]} / ${stored[k]})`).join(", ")}`);
  return { actions, prefs, seen, frames: (await game.stats()).frames };
}

async function main() {
  const server = await serve(path.resolve(web));
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const engine = new PuppeteerEngine("chromium");
  const faults = [];
  const scenes = ["_Home", ...Array.from({ length: 20 }, (_, i) => `Level${i + 1}`)];
  const started = Date.now();
  let actions = 0, frames = 0;
  try {
    await engine.start();
    // A web address the game opens (the privacy page) comes as a new tab: closed, and the
    // game's tab brought back to the front.
    let opened = 0;
    engine.browser.on("targetcreated", async target => {
      if (target.type() !== "page") return;
      const page = await target.page();
      if (!page || page === engine.page) return;
      opened++;
      await page.close().catch(() => {});
      await engine.page.bringToFront().catch(() => {});
    });
    let kept = null;
    for (let i = 0; i < scenes.length; i++) {
      const until = started + (seconds * 1000 * (i + 1)) / scenes.length;
      const done = await part(engine, base, scenes[i], until, faults);
      kept = done.prefs;
      actions += done.actions;
      frames += done.frames;
      console.log(`${scenes[i]}: ${done.actions} actions, ${done.frames} frames, ${done.seen.stops} stops, ` +
        `${done.seen.clears} clears, ${done.seen.fails} fails; the store: Level ${done.prefs.Level}, Coins ${done.prefs.Coins || 0}`);
    }
    // The last part's store read back by a fresh start.
    const again = new Game(engine);
    await again.open(`${base}?test&hold=${encodeURIComponent('"ev":"scene"')}`);
    await again.held("the start after the last part");
    const read = await again.prefs();
    if (opened) console.log(`${opened} web addresses opened in a new tab, closed`);
    const lost = Object.keys(kept).filter(k => JSON.stringify(kept[k]) !== JSON.stringify(read[k]));
    if (lost.length) faults.push(`the reload lost ${lost.join(", ")}`);
    for (const line of engine.console)
      if (/^(error|pageerror)/.test(line)) faults.push(`console ${line}`);
  } catch (e) {
    faults.push(e instanceof Failure ? e.message : e.stack);
  } finally {
    await engine.close();
    await stop(server);
  }
  console.log(`monkey --web: seed ${seed}, ${scenes.length} parts, ${actions} actions, ${frames} frames in ` +
    `${Math.round((Date.now() - started) / 1000)} s`);
  if (faults.length) {
    for (const f of faults) console.log(`FAIL: ${f}`);
    return 1;
  }
  console.log("monkey --web: no failure");
  return 0;
}

process.exit(await main());
