#!/usr/bin/python3
"""The web build in a real browser: headless Chromium with a phone-sized touch screen.

Opens the page, waits for its first frame, taps Play by touch, plays level 1 to its stop,
taps the right option's picture, reaches the clear pop-up, takes the reward, reloads and finds
the coins and the level kept; then damages the stored file and finds it moved aside and the
game starting afresh. The same play-through runs headless in the native game with the
touches at the same frames and the same points; the traces must be equal, and the level at its
stop must look the same in both (a few pixels may differ, nothing may move).

Usage: browser_test.py WOOLLY_BINARY WEB_DIR OUT_DIR [--docs DIR]
Exit 0 when it passes, 1 when it fails; prints "skip: ..." and exits 0 without Chromium.
"""

import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

PHONE = {"width": 844, "height": 390, "deviceScaleFactor": 2, "mobile": True,
         "screenOrientation": {"type": "landscapePrimary", "angle": 90}}
DOCS = {"width": 960, "height": 540, "deviceScaleFactor": 1, "mobile": True,
        "screenOrientation": {"type": "landscapePrimary", "angle": 90}}
FIRST_FRAME_MS = 1500
FRAME_MS = 16


class Failure(Exception):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Browser:
    """One headless Chromium and its first tab, driven over the DevTools protocol."""

    def __init__(self, binary, profile):
        import websocket  # python3-websocket

        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile, "--remote-debugging-port=0", "--autoplay-policy=no-user-gesture-required"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        self.process = subprocess.Popen([binary] + flags + ["about:blank"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.time() + 20
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if time.time() > deadline or self.process.poll() is not None:
                raise Failure("chromium did not start")
            time.sleep(0.05)
        port = int(open(port_file).read().split()[0])
        pages = []
        while not pages:
            with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port) as r:
                pages = [t for t in json.load(r) if t.get("type") == "page"]
            if not pages:
                time.sleep(0.05)
        self.socket = websocket.create_connection(pages[0]["webSocketDebuggerUrl"], suppress_origin=True,
                                                  timeout=60)
        self.next_id = 0

    def close(self):
        try:
            self.socket.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()

    def send(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise Failure("%s: %s" % (method, message["error"]))
                return message.get("result", {})

    def eval(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise Failure("in the page: %s: %s" % (expression, result["exceptionDetails"].get("exception", {})
                                                   .get("description", result["exceptionDetails"])))
        return result["result"].get("value")

    def wait_for(self, expression, what, seconds=30):
        deadline = time.time() + seconds
        while time.time() < deadline:
            value = self.eval(expression)
            if value:
                return value
            time.sleep(0.02)
        raise Failure("timed out waiting for " + what)

    def open(self, url, seconds=30):
        """Navigates and waits for the new page's first game frame; its time after navigation
        start in milliseconds."""
        before = self.eval("performance.timeOrigin")
        self.send("Page.navigate", url=url)
        return self.wait_for("performance.timeOrigin !== %r && window.Module && Module.firstFrameAt" % before,
                             "the first frame of " + url, seconds)

    def screen(self, metrics):
        self.send("Emulation.setDeviceMetricsOverride", **metrics)
        self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def screenshot(self, file):
        data = self.send("Page.captureScreenshot", format="png")["data"]
        with open(file, "wb") as f:
            f.write(base64.b64decode(data))


class Game:
    """The game in the page, through its test hooks."""

    def __init__(self, browser):
        self.b = browser
        self.read = 0
        self.lines = []

    def call(self, name, *args):
        types = json.dumps(["string" if isinstance(a, str) else "number" for a in args])
        return self.b.eval("Module.ccall(%s, 'string', %s, %s)" % (json.dumps(name), types, json.dumps(list(args))))

    def trace(self):
        text = self.call("woolly_test_lines", len(self.lines))
        self.lines += [json.loads(line) for line in text.splitlines()]
        return self.lines

    def held(self, what, seconds=60):
        frame = self.b.wait_for("window.Module && Module.calledRun && Module._woolly_test_held()", what, seconds)
        self.trace()
        return frame

    def hold_after(self, text):
        self.b.eval("Module.ccall('woolly_test_hold', null, ['string', 'number'], [%s, 0])" % json.dumps(text))

    def hold_at_frame(self, frame):
        self.b.eval("Module.ccall('woolly_test_hold', null, ['string', 'number'], ['', %d])" % frame)

    def release(self):
        self.b.eval("Module._woolly_test_release()")

    def run_to_line(self, text, what):
        """Lets the game run until a frame writes a trace line containing `text`; that frame."""
        self.hold_after(text)
        self.release()
        return self.held(what)

    def run_to_frame(self, frame, what):
        self.hold_at_frame(frame)
        self.release()
        return self.held(what)

    def find(self, what):
        where = self.call("woolly_test_find", what)
        if not where:
            raise Failure("nothing to touch for " + what)
        x, y = (float(v) for v in where.split())
        return x, y

    def touch(self, point):
        """A finger down and up at a point of the game's canvas (canvas units, origin bottom left)."""
        x, y = point
        px, py = self.b.eval(
            "(() => { const r = Module.canvas.getBoundingClientRect();"
            " return [r.left + %r / 1920 * r.width, r.top + (1 - %r / 1080) * r.height]; })()" % (x, y))
        finger = [{"x": px, "y": py, "radiusX": 4, "radiusY": 4, "force": 1, "id": 1}]
        self.b.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=finger)
        self.b.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        # The page turns the touch into the canvas point it reports; the native run uses that.
        return self.b.eval("Module.woollyLastPointer")

    def prefs(self):
        return json.loads(self.call("woolly_test_prefs"))

    def shot(self, file):
        error = self.call("woolly_test_screenshot", "/tmp/shot.png")
        if error:
            raise Failure("screenshot in the page: " + error)
        data = self.b.eval("btoa(Array.from(Module.FS.readFile('/tmp/shot.png'), c => String.fromCharCode(c)).join(''))")
        with open(file, "wb") as f:
            f.write(base64.b64decode(data))

    def stats(self, clear=False):
        return json.loads(self.call("woolly_test_stats", 1 if clear else 0))


def read_png(file):
    """RGBA rows of a PNG as the game writes it (8-bit RGB or RGBA, not interlaced)."""
    data = open(file, "rb").read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise Failure("%s: unexpected PNG format" % file)
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride if f else 0):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else (b if pb <= pc else c))) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def compare_pictures(web_file, native_file):
    """Share of pixels that differ visibly (more than 24 of 255 in a channel), and the largest
    difference."""
    w1, h1, c1, a = read_png(web_file)
    w2, h2, c2, b = read_png(native_file)
    if (w1, h1) != (w2, h2):
        raise Failure("the pictures differ in size: %dx%d and %dx%d" % (w1, h1, w2, h2))
    differing, largest = 0, 0
    for ra, rb in zip(a, b):
        if ra == rb:
            continue
        for x in range(w1):
            d = max(abs(ra[x * c1 + k] - rb[x * c2 + k]) for k in range(3))
            largest = max(largest, d)
            if d > 24:
                differing += 1
    return differing / float(w1 * h1), largest


NATIVE_SCRIPT = """# The browser test's play-through, with its touches at the same frames and points.
until scene name=_Home within 0
wait 2
touch {play}
until stop phase=1.1 within 20
screenshot {shot}
wait 1.25
touch {right}
until ui name=clear shown=true within 30
wait 0.5
touch {next}
until pref key=Coins value=200 within 5
"""


def run(args, report):
    chromium = find_chromium()
    if not chromium:
        print("skip: no chromium to run the web build in")
        return 0
    os.makedirs(args.out, exist_ok=True)
    server = serve(args.web)
    base = "http://127.0.0.1:%d/index.html" % server.server_address[1]
    profile = tempfile.mkdtemp(prefix="woolly-chromium-")
    browser = Browser(chromium, profile)
    try:
        browser.send("Page.enable")
        browser.send("Runtime.enable")
        browser.screen(PHONE)
        game = Game(browser)
        url = base + "?test&hold=" + urllib.request.quote('"ev":"scene","name":"_Home"')
        first = [browser.open(url)]
        report["firstFrameMs"] = round(first[0], 1)
        report["startMs"] = {k: round(v, 1) for k, v in browser.eval("Module.startTimes").items()}
        home = game.held("the home screen")
        # The home screen's intro takes taps after 1.5 s.
        game.run_to_frame(home + 120, "two seconds of the home screen")
        shoot_docs(browser, os.path.join(args.docs, "web-home.png") if args.docs else None)
        play = game.touch(game.find("button PlayBtn"))
        game.stats(clear=True)
        stop = game.run_to_line('"ev":"stop","phase":"1.1"', "the stop of level 1")
        report["level"] = game.stats()
        game.shot(os.path.join(args.out, "stop-web.png"))
        shoot_docs(browser, os.path.join(args.docs, "web-level1-stop.png") if args.docs else None)
        # The bubble comes up; then the right option's picture.
        game.run_to_frame(stop + 75, "the choice bubble")
        right = game.touch(game.find("option right"))
        cleared = game.run_to_line('"ev":"ui","name":"clear","shown":true', "the clear pop-up")
        shoot_docs(browser, os.path.join(args.docs, "web-level1-clear.png") if args.docs else None)
        game.run_to_frame(cleared + 30, "the clear pop-up's next button")
        nxt = game.touch(game.find("button NextBtn"))
        game.run_to_line('"ev":"pref","key":"Coins","type":"int","value":200', "the reward")
        before = game.prefs()
        web_trace = list(game.lines)
        with open(os.path.join(args.out, "web-trace.jsonl"), "w") as f:
            f.writelines(json.dumps(line) + "\n" for line in web_trace)
        if before.get("Coins") != 200 or before.get("Level") != 2:
            raise Failure("after the clear: coins %s, level %s (200 and 2 expected)"
                          % (before.get("Coins"), before.get("Level")))
        # Every write has reached IndexedDB before the tab is reloaded.
        browser.wait_for("!(Module.woollyStoreSync && (Module.woollyStoreSync.busy || Module.woollyStoreSync.again))",
                         "the progress to be saved", 10)

        first.append(browser.open(url))
        game = Game(browser)
        game.held("the home screen after the reload")
        after = game.prefs()
        for key in ("Coins", "Level"):
            if after.get(key) != before.get(key):
                raise Failure("after the reload %s is %s, was %s" % (key, after.get(key), before.get(key)))
        report["kept"] = {k: after[k] for k in ("Coins", "Level")}

        # A damaged store in the browser: moved aside (kept, not deleted), one warning, and the
        # game starts from its first-run defaults, as on the desktop.
        browser.eval("new Promise(done => { const FS = Module.FS;"
                     " FS.writeFile('/data/prefs.db', 'not a store '.repeat(400));"
                     " if (FS.analyzePath('/data/prefs.db-wal').exists) FS.unlink('/data/prefs.db-wal');"
                     " FS.syncfs(false, done); })")
        first.append(browser.open(url))
        game = Game(browser)
        game.held("the home screen after the store was damaged")
        warns = [line["text"] for line in game.lines if line["ev"] == "warn" and "prefs.db" in line["text"]]
        if len(warns) != 1 or "moved aside to /data/prefs.db.damaged-1" not in warns[0]:
            raise Failure("a damaged store gave these warnings: %s" % warns)
        files = browser.eval("Module.FS.readdir('/data')")
        fresh = game.prefs()
        if "prefs.db.damaged-1" not in files or fresh.get("Coins", 0) != 0 or fresh.get("Level") != 1:
            raise Failure("after a damaged store: files %s, coins %s, level %s" % (files, fresh.get("Coins"),
                                                                              fresh.get("Level")))
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)
        server.shutdown()

    # The same play-through headless in the native game.
    fmt = lambda p: "%s %s" % (repr(float(p[0])), repr(float(p[1])))
    native_shot = os.path.join(args.out, "stop-native.png")
    script = os.path.join(args.out, "playthrough.txt")
    with open(script, "w") as f:
        f.write(NATIVE_SCRIPT.format(play=fmt(play), right=fmt(right), next=fmt(nxt), shot=native_shot))
    native_trace = os.path.join(args.out, "native-trace.jsonl")
    data = tempfile.mkdtemp(prefix="woolly-data-")
    try:
        run_native = subprocess.run([args.woolly, "--script", script, "--trace", native_trace, "--data-dir", data],
                                    capture_output=True, text=True, timeout=300)
    finally:
        shutil.rmtree(data, ignore_errors=True)
    if run_native.returncode != 0:
        raise Failure("the native play-through failed: " + run_native.stderr.strip())
    native = [json.loads(line) for line in open(native_trace)]
    last = web_trace[-1]["f"]
    native = [line for line in native if line["f"] <= last and line["ev"] != "end"]
    for i, (w, n) in enumerate(zip(web_trace, native)):
        if w != n:
            raise Failure("the traces part at line %d:\n  web    %s\n  native %s" % (i + 1, json.dumps(w), json.dumps(n)))
    if len(web_trace) != len(native):
        raise Failure("the traces differ in length: web %d lines, native %d" % (len(web_trace), len(native)))
    report["traceLines"] = len(web_trace)
    report["flagsScenesPopups"] = [
        {k: v for k, v in line.items() if k != "t"} for line in web_trace
        if line["ev"] in ("scene", "stop", "flag") or (line["ev"] == "ui" and line.get("shown"))]

    share, largest = compare_pictures(os.path.join(args.out, "stop-web.png"), native_shot)
    report["stopPicture"] = {"differingShare": share, "largestDifference": largest}
    if share > 0.005:
        raise Failure("the stop looks different in the page: %.3f%% of its pixels differ" % (100 * share))
    # Timings say little on a machine that other work keeps busy: then they are reported, not
    # judged. The first frame is the best of the test's three page loads.
    report["firstFrameBestMs"] = round(min(first), 1)
    load, cores = os.getloadavg()[0], os.cpu_count() or 1
    if load > cores:
        print("figures not judged: the machine is busy (load %.0f on %d cores)" % (load, cores))
    else:
        if report["firstFrameBestMs"] > FIRST_FRAME_MS:
            raise Failure("first frame after %.0f ms (at most %d)" % (report["firstFrameBestMs"], FIRST_FRAME_MS))
        if report["level"]["meanMs"] > FRAME_MS:
            raise Failure("frames in the level take %.1f ms on average (at most %d)"
                          % (report["level"]["meanMs"], FRAME_MS))
    print(json.dumps(report, indent=1))
    return 0


def shoot_docs(browser, file):
    """A 960 x 540 picture of the page for the docs, the game held meanwhile."""
    if not file:
        return
    browser.screen(DOCS)
    browser.eval("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
    browser.screenshot(file)
    browser.screen(PHONE)
    browser.eval("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("woolly")
    parser.add_argument("web")
    parser.add_argument("out")
    parser.add_argument("--docs")
    args = parser.parse_args()
    report = {}
    try:
        return run(args, report)
    except Failure as e:
        print("FAIL: %s" % e)
        print(json.dumps({k: v for k, v in report.items() if k != "flagsScenesPopups"}))
        return 1


if __name__ == "__main__":
    sys.exit(main())
