// The web build in a real headless Chromium: the page as a host (panel, start-up,
// input) and the JavaScript API as an embedding page uses it.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser, serve, WEB_DIR } from "./browser.mjs";

// Every wait below ends on the viewer's own state or frame time; these limits only stop
// a test that hangs, and are wide enough for a small machine under load.
const STARTUP = 120000;  // ms: loading, compiling and the first frames on software WebGL
const LIMIT = 60000;     // ms: any other wait

// A page that embeds the viewer as a web app would: messages and log lines are kept
// in window.seen and window.logs; it sends two bad messages before the viewer runs.
const EMBED_PAGE = `<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head>
<body style="margin:0"><canvas id="c" style="width:300px;height:400px;display:block"></canvas>
<script src="/zephron.js"></script><script>
window.seen = []; window.logs = []; window.failNext = null;
window.viewer = Zephron.createViewer(document.getElementById("c"), {
  onMessage(id, param) {
    seen.push([id, param]);
    if (failNext === id) { failNext = null; throw new Error("host is away"); }
  },
  onLog(level, text) { logs.push([level, text]); },
});
viewer.send(999, "early");
viewer.send("abc", "");
</script></body></html>`;

// A page that paces the viewer's frames itself (frameLoop: false), so a test sees the
// same moment of the viewer however fast the machine is.
const PACED_PAGE = `<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head>
<body style="margin:0"><canvas id="c" style="width:300px;height:400px;display:block"></canvas>
<script src="/zephron.js"></script><script>
window.logs = [];
window.viewer = Zephron.createViewer(document.getElementById("c"), {
  frameLoop: false,
  onLog(level, text) { logs.push([level, text]); },
});
// Runs frames of \`step\` seconds until \`seconds\` of the viewer's time have passed.
window.run = (seconds, step) => { for (let t = 0; t < seconds - 1e-6; t += step) viewer.frame(step); };
// The pixels of a frame of no length: the picture of the viewer's present moment.
window.still = () => { const p = viewer.capture(); viewer.frame(0); return p; };
</script></body></html>`;

let server, browser;

before(async () => {
  server = await serve(WEB_DIR, { "/embed.html": EMBED_PAGE, "/paced.html": PACED_PAGE });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Lines of the page's journal.
const journal = (page) => page.evaluate(() => [...document.getElementById("journal").children].map((l) => l.textContent));
async function waitForLine(page, text, timeout = LIMIT) {
  await page.waitForFunction(
    (t) => [...document.getElementById("journal").children].some((l) => l.textContent.includes(t)), text, { timeout });
}

// Waits until `seconds` more of the viewer's own frame time have passed, however slowly
// the frames come.
async function waitForViewerTime(page, seconds) {
  const now = () => Number(/time ([\d.]+) s/.exec(viewer.status())[1]);
  const start = await page.evaluate(now);
  await page.waitForFunction((t) => Number(/time ([\d.]+) s/.exec(viewer.status())[1]) >= t, start + seconds,
                             { timeout: LIMIT });
}

describe("the page as a host", () => {
  let context, page;
  before(async () => {
    context = await browser.newContext({ viewport: { width: 900, height: 600 }, deviceScaleFactor: 2, hasTouch: true });
    context.setDefaultTimeout(LIMIT);
    page = await context.newPage();
    await page.goto(`${server.url}/index.html`);
    await waitForLine(page, "<- 1 ZEPHRON_STARTUP_COMPLETE", STARTUP);
  });
  after(() => context.close());

  test("answers the start-up announcement as a typical host: screen band and visibility map", async () => {
    await waitForLine(page, "Set organ visibility message received");
    const lines = await journal(page);
    const at = (t) => lines.findIndex((l) => l.includes(t));
    assert.ok(at("<- 1 ZEPHRON_STARTUP_COMPLETE (no parameters)") >= 0);
    assert.ok(at('-> 113 NATIVE_SET_SCREEN_BOUNDS "0;1"') > at("<- 1 ZEPHRON_STARTUP_COMPLETE"));
    assert.ok(at('-> 122 NATIVE_SET_ORGAN_VISIBILITY "0:1;1:1;2:1;3:1;4:1;5:1;6:1;7:1;8:1;9:1;10:1"') >= 0);
    assert.ok(at("Zephron received call with enum: 113") >= 0);
    assert.equal(lines.filter((l) => l.includes("error:")).length, 0, lines.join("\n"));
  });

  test("the canvas follows the page's size and the device pixel ratio", async () => {
    const size = () => page.evaluate(() => {
      const c = document.getElementById("viewer");
      return [c.width, c.height, c.clientWidth, c.clientHeight];
    });
    let [w, h, cw, ch] = await size();
    assert.deepEqual([w, h], [cw * 2, ch * 2]);
    await page.setViewportSize({ width: 1000, height: 500 });
    await page.waitForFunction(() => document.getElementById("viewer").width === 2 * (1000 - 460));
    [w, h] = await size();
    assert.equal(h, 1000);
    await page.waitForFunction(() => viewer.status().includes("screen 1080x1000"));
  });

  test("the panel lists the commands and its send button delivers one", async () => {
    const options = await page.$$eval("#command option", (o) => o.map((x) => x.textContent));
    assert.equal(options.length, 33);  // the phone's twenty and the thirteen about the view
    assert.equal(options[0], "101 NATIVE_MESSAGE");
    assert.equal(options[19], "125 NATIVE_REQUEST_ZOOM_TUTORIAL");
    await page.selectOption("#command", { label: "123 NATIVE_REQUEST_GET_PERFORMANCE" });
    assert.equal(await page.inputValue("#message-id"), "123");
    await page.click("#send");
    await waitForLine(page, "<- 19 ZEPHRON_GET_PERFORMANCE_RESPONSE");
    // The fields make the parameter string; a malformed message can be sent too.
    await page.selectOption("#command", { label: "110 NATIVE_ZOOM_TO_OBJECT" });
    assert.equal(await page.inputValue("#param"), "2;2;1.5");
    await page.fill("#param", "2;oops");
    await page.click("#send");
    await waitForLine(page, "Param error: Expected three params for zoom to object but got 2. Raw string: 2;oops");
  });

  test("the journal is the window's record: every message, whoever sent it, with its meaning, one line each", async () => {
    const before = (await journal(page)).length;
    await page.evaluate(() => viewer.send(110, "2;0;0"));  // through the API, not the panel
    await waitForLine(page, '<- 10 ZEPHRON_ZOOM_RESPONSE "0" (Success)');
    const lines = (await journal(page)).slice(before);
    assert.ok(lines.some((l) => /^\[\d+\] -> 110 NATIVE_ZOOM_TO_OBJECT "2;0;0" \(heart, Snap, 0 s\)$/.test(l)), lines.join("\n"));
    assert.ok(lines.some((l) => /^\[\d+\] info: Calling native function: 10\\n0$/.test(l)), lines.join("\n"));
    assert.ok(lines.every((l) => /^\[\d+\] /.test(l)), lines.join("\n"));
    // The fields follow an edited parameter string.
    await page.selectOption("#command", { label: "110 NATIVE_ZOOM_TO_OBJECT" });
    await page.fill("#param", "5;1;2.5");
    assert.deepEqual(await page.$$eval("#fields select, #fields input", (e) => e.map((x) => x.value)), ["5", "1", "2.5"]);
    await page.selectOption("#command", { label: "115 NATIVE_SET_ORGAN_COLOURS" });
    await page.fill("#param", "2:FF0000;5:00FF00");
    assert.deepEqual(await page.$$eval("#fields select, #fields input", (e) => e.map((x) => x.value)), ["2:FF0000;5:00FF00"]);
  });

  test("a flood of log lines joins the journal once per animation frame, with one scroll", async () => {
    await page.evaluate(() => {
      // Counts the journal's scrolls and the page's animation frames while the flood arrives.
      const j = document.getElementById("journal");
      const scrollTop = Object.getOwnPropertyDescriptor(Element.prototype, "scrollTop");
      window.flood = { scrolls: 0, frames: 0, counting: true };
      Object.defineProperty(j, "scrollTop", {
        configurable: true,
        get() { return scrollTop.get.call(this); },
        set(v) { ++flood.scrolls; scrollTop.set.call(this, v); },
      });
      const tick = () => { if (flood.counting) { ++flood.frames; requestAnimationFrame(tick); } };
      requestAnimationFrame(tick);
      // Each one its line in the journal and an error line: 4000 lines, within the journal's 5000.
      for (let i = 0; i < 2000; ++i) viewer.send(99, "");
    });
    await page.waitForFunction(() => [...document.getElementById("journal").children]
      .filter((l) => l.textContent.includes("No API implemented for enum99")).length === 2000);
    const { scrolls, frames } = await page.evaluate(() => {
      flood.counting = false;
      delete document.getElementById("journal").scrollTop;
      return flood;
    });
    assert.ok(scrolls <= frames + 1, `${scrolls} scrolls in ${frames} frames`);
    assert.ok(await page.evaluate(() => { const j = document.getElementById("journal"); return j.scrollTop + j.clientHeight >= j.scrollHeight - 2; }));
    assert.ok((await journal(page)).length <= 5000);
  });

  test("a touch tap reaches the gesture recogniser, at the pixel it touched", async () => {
    const before = (await journal(page)).length;
    await page.touchscreen.tap(100, 150);
    await waitForLine(page, "gesture: short-tap");
    const lines = (await journal(page)).slice(before);
    // CSS pixel (100, 150) at a pixel ratio of 2, from the bottom left of a 1000 pixel tall canvas.
    assert.ok(lines.some((l) => l.includes("gesture: tap at (200, 700)")), lines.join("\n"));
  });

  test("several fingers with their own ids become fingers of the viewer", async () => {
    const cdp = await context.newCDPSession(page);
    const points = (dx) => [{ x: 100 + dx, y: 200, id: 7 }, { x: 300 - dx, y: 220, id: 42 }];
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points(0) });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: points(30) });
    await page.waitForFunction(() => /fingers:\s+0 \w+ \(\d+, \d+\)\s+1 \w+/.test(viewer.status()));
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await page.waitForFunction(() => viewer.status().includes("fingers:  none"));
    await cdp.detach();
  });

  test("the mouse stands in for a finger as in the desktop window", async () => {
    await waitForViewerTime(page, 0.6);  // past the double-tap interval of the last tap
    const before = (await journal(page)).length;
    await page.mouse.click(50, 100);
    await waitForLine(page, "gesture: short-tap at (100, 800)");
    assert.ok((await journal(page)).slice(before).some((l) => l.includes("gesture: tap at (100, 800)")));
  });
  test("the wheel pinches and the right button drags two fingers, as in the desktop window", async () => {
    const twoFingers = () => page.waitForFunction(() => /fingers:\s+0 \w+ \([^)]*\)\s+1 \w+/.test(viewer.status()));
    const noFinger = () => page.waitForFunction(() => viewer.status().includes("fingers:  none"));
    await page.mouse.move(150, 200);
    await page.mouse.wheel(0, -100);  // away from the user: the fingers spread
    await twoFingers();
    await noFinger();                 // they lift once the wheel rests
    await page.mouse.down({ button: "right" });
    await page.mouse.move(180, 220, { steps: 3 });
    await twoFingers();
    await page.mouse.up({ button: "right" });
    await noFinger();
  });
});

describe("the JavaScript API of an embedding page", () => {
  let page;
  before(async () => {
    page = await browser.newPage({ viewport: { width: 400, height: 500 } });
    page.setDefaultTimeout(LIMIT);
    await page.goto(`${server.url}/embed.html`);
    await page.evaluate(() => viewer.ready);
    await page.waitForFunction(() => seen.some(([id]) => id === 1), null, { timeout: STARTUP });
  });
  after(() => page.close());

  const logs = () => page.evaluate(() => logs.map(([level, text]) => `${level}: ${text}`));
  const waitForLog = (text) => page.waitForFunction((t) => logs.some(([, x]) => x.includes(t)), text, { timeout: LIMIT });

  test("announces the start-up through the callback, after the calls made before it ran", async () => {
    const seen = await page.evaluate(() => seen);
    assert.deepEqual(seen[0], [1, null]);  // ZEPHRON_STARTUP_COMPLETE, the one-argument form
    const lines = await logs();
    const at = (t) => lines.findIndex((l) => l === t);
    assert.ok(at("error: No API implemented for enum999") >= 0, lines.join("\n"));
    assert.ok(at("error: Invalid enum passed to AR Scanner: abc") > at("error: No API implemented for enum999"));
    assert.ok(at("error: No API implemented for enum0") > at("error: Invalid enum passed to AR Scanner: abc"));
  });

  test("bad input gets the phone's error lines and the viewer keeps running", async () => {
    await page.evaluate(() => {
      viewer.send(2.5, "x");             // no integer: goes as its text
      viewer.send(110, "2;2");            // too few fields
      viewer.send(114, "");               // empty gender
      viewer.send(115, "x".repeat(2_000_000));  // a huge malformed text
      // A character cut between two data calls arrives whole.
      viewer.startReceiveNativeCall("113");
      viewer.receiveNativeCallData("\uD83D");
      viewer.receiveNativeCallData("\uDE00");
      viewer.endReceiveNativeCall();
      viewer.sendHostCall("NoSuchObject", "Whatever", "1");
      viewer.send(101, "y".repeat(17_000_000));  // more than the inbox holds: refused whole
    });
    await waitForLog("for an unknown object: NoSuchObject");
    await waitForLog("The host call inbox is full");
    const lines = await logs();
    for (const expected of [
      "error: Invalid enum passed to AR Scanner: 2.5",
      "error: Param error: Expected three params for zoom to object but got 2. Raw string: 2;2",
      "error: Param error: Set avatar gender command is empty",
      "error: Param error: Expected two params but got 1. Raw string: \u{1F600}",
    ]) assert.ok(lines.includes(expected), `${expected}\n${lines.join("\n").slice(-3000)}`);
    assert.ok(lines.some((l) => l.startsWith("info: Zephron received call with enum: 115")));
    assert.ok(lines.some((l) => l.startsWith("error: The host call inbox is full")), lines.join("\n").slice(-2000));
    assert.ok(!lines.includes("info: Zephron received call with enum: 101"));
    const frames = () => page.evaluate(() => Number(/frame (\d+)/.exec(viewer.status())[1]));
    const now = await frames();
    await page.waitForFunction((n) => Number(/frame (\d+)/.exec(viewer.status())[1]) > n + 5, now);
  });

  test("a free text of eight million characters is drawn frame after frame, as far as it shows", async () => {
    const frame = () => page.evaluate(() => Number(/frame (\d+)/.exec(viewer.status())[1]));
    await page.evaluate(() => { logs.length = 0; viewer.send(101, "lorem ipsum ".repeat(700_000)); });
    await waitForLog("Message from native");
    const now = await frame();
    await page.waitForFunction((n) => Number(/frame (\d+)/.exec(viewer.status())[1]) > n + 10, now, { timeout: 30000 });
    const lines = await logs();
    assert.ok(!lines.some((l) => l.startsWith("exception:") || l.startsWith("error:")), lines.join("\n").slice(-2000));
  });

  test("a failing callback is the phone's host-call failure", async () => {
    await page.evaluate(() => { failNext = 16; viewer.send(117, ""); });
    await waitForLog("Android communication exception: host is away");
    await page.evaluate(() => viewer.send(117, ""));
    await page.waitForFunction(() => seen.filter(([id]) => id === 16).length === 2);
  });

  test("a colour map turns the heart's pixels red in the canvas", async () => {
    // A reset first: the viewer starts afresh, so however long the tests before took in
    // the viewer's time, its idle spin (after 30 s) does not turn the avatar between
    // the pictures.
    const startups = () => page.evaluate(() => seen.filter(([id]) => id === 1).length);
    const before = await startups();
    await page.evaluate(() => viewer.send(119, ""));
    await page.waitForFunction((n) => seen.filter(([id]) => id === 1).length > n, before, { timeout: 60000 });
    // As a phone's host does: every organ visible. A skeleton selection then cuts the
    // intro short with every layer revealed, and the organ selection brings the organs
    // back; the fades of the other layers are over after a second.
    await page.evaluate(() => {
      viewer.send(122, "0:1;1:1;2:1;3:1;4:1;5:1;6:1;7:1;8:1;9:1;10:1");
      viewer.send(111, "1");
      viewer.send(111, "0");
    });
    await waitForViewerTime(page, 2.5);
    const { width, heart, redness, greenRedness } = await page.evaluate(async () => {
      const picture = async (colour) => {
        viewer.send(115, "2:" + colour);
        await viewer.capture();  // the frame that delivers the message
        return viewer.capture();
      };
      const green = await picture("00FF00");
      const red = await picture("FF0000");
      // The heart: the pixels that changed between the two colours; their mean redness
      // is red less the mean of green and blue.
      let heart = 0, redness = 0, greenRedness = 0;
      const g = green.data, r = red.data;
      for (let i = 0; i < r.length; i += 4) {
        if (Math.abs(r[i] - g[i]) + Math.abs(r[i + 1] - g[i + 1]) < 60) continue;
        ++heart;
        redness += r[i] - (r[i + 1] + r[i + 2]) / 2;
        greenRedness += g[i] - (g[i + 1] + g[i + 2]) / 2;
      }
      return { width: red.width, heart, redness: redness / heart, greenRedness: greenRedness / heart };
    });
    assert.equal(width, 300);
    assert.ok(heart > 40, `only ${heart} pixels changed`);
    // The organs let a little of what is behind them through.
    assert.ok(greenRedness < 15, `green heart redness ${greenRedness}`);
    assert.ok(redness > 40 && redness > greenRedness + 50, `red heart redness ${redness}, green ${greenRedness}`);
  });

  test("a closed viewer stops its frames and drops later calls with an error line", async () => {
    const result = await page.evaluate(async () => {
      const outcome = (p) => p.then(() => "resolved", (e) => `rejected: ${e.message}`);
      const waiting = outcome(viewer.capture());  // no frame comes for it
      viewer.destroy();
      const later = outcome(viewer.capture());
      viewer.send(117, "");
      const before = seen.length;
      // Ten of the browser's animation frames, each of which ran a frame of the viewer before.
      for (let i = 0; i < 10; ++i) await new Promise((ok) => requestAnimationFrame(ok));
      const settled = (p) => Promise.race([p, Promise.resolve("pending")]);
      return { status: viewer.status(), grew: seen.length !== before, last: logs[logs.length - 1],
               captures: [await settled(waiting), await settled(later)] };
    });
    const closed = "The viewer has been closed; the call is dropped";
    assert.deepEqual(result, { status: "destroyed", grew: false, last: ["error", closed],
                               captures: [`rejected: ${closed}`, `rejected: ${closed}`] });
  });
});

describe("a page that paces the frames itself", () => {
  let page;
  before(async () => {
    page = await browser.newPage({ viewport: { width: 400, height: 500 } });
    page.setDefaultTimeout(LIMIT);
    await page.goto(`${server.url}/paced.html`);
    await page.evaluate(() => viewer.ready);
  });
  after(() => page.close());

  test("after a lost and restored WebGL context the viewer draws again, quietly", async () => {
    const warnings = [];
    page.on("console", (m) => { if (m.type() === "warning" || m.type() === "error") warnings.push(m.text()); });
    const result = await page.evaluate(async () => {
      const lit = (p) => { let n = 0; for (let i = 0; i < p.data.length; i += 4) if (p.data[i] > 120) ++n; return n; };
      run(14, 0.1);  // past the intro: the organ layer on show
      const before = await still();
      const canvas = viewer.canvas;
      const lose = canvas.getContext("webgl2").getExtension("WEBGL_lose_context");
      const event = (name) => new Promise((ok) => canvas.addEventListener(name, ok, { once: true }));
      const lost = event("webglcontextlost");
      lose.loseContext();
      await lost;
      await new Promise((ok) => setTimeout(ok, 0));  // the loss's handling ends before a restore is allowed
      run(0.5, 0.1);  // frames while the context is lost are skipped
      const restored = event("webglcontextrestored");
      lose.restoreContext();
      await restored;
      const after = await still();
      // The same moment drawn again: the same pixels, but for the frame-rate display at
      // the top, which every frame rewrites.
      let differing = 0;
      for (let i = after.width * 4 * Math.floor(after.height / 4); i < after.data.length; i += 4)
        if (Math.abs(after.data[i] - before.data[i]) + Math.abs(after.data[i + 1] - before.data[i + 1]) > 24) ++differing;
      return { before: lit(before), after: lit(after), differing, status: viewer.status(),
               errors: logs.filter(([level]) => level !== "info").map(([, text]) => text) };
    });
    assert.ok(result.before > 1000, `lit pixels before ${result.before}`);
    assert.ok(result.differing < result.before * 0.01,
              `lit pixels before ${result.before}, after ${result.after}, ${result.differing} differ\n${result.status}`);
    assert.deepEqual(result.errors, []);
    assert.deepEqual(warnings, []);
  });
});
