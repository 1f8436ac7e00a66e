// The web build in a real headless Chromium: the page as a host (panel, start-up,
// input) and the JavaScript API as an embedding page uses it.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser, serve, WEB_DIR } from "./browser.mjs";

const STARTUP = 20000;  // ms: loading, compiling and the first frames on software WebGL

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

let server, browser;

before(async () => {
  server = await serve(WEB_DIR, { "/embed.html": EMBED_PAGE });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Lines of the page's journal.
const journal = (page) => page.evaluate(() => [...document.getElementById("journal").children].map((l) => l.textContent));
async function waitForLine(page, text, timeout = 8000) {
  await page.waitForFunction(
    (t) => [...document.getElementById("journal").children].some((l) => l.textContent.includes(t)), text, { timeout });
}

describe("the page as a host", () => {
  let context, page;
  before(async () => {
    context = await browser.newContext({ viewport: { width: 900, height: 600 }, deviceScaleFactor: 2, hasTouch: true });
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
    assert.equal(options.length, 31);  // the phone's twenty and the eleven about the view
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
    await page.waitForTimeout(600);  // past the double-tap interval of the last tap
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
  test("after a lost and restored WebGL context the viewer draws again, quietly", async () => {
    const warnings = [];
    const listen = (m) => { if (m.type() === "warning" || m.type() === "error") warnings.push(m.text()); };
    page.on("console", listen);
    const lit = () => page.evaluate(async () => {
      const p = await viewer.capture();
      let n = 0;
      for (let i = 0; i < p.data.length; i += 4) if (p.data[i] > 120) ++n;
      return n;
    });
    const before = await lit();
    await page.evaluate(async () => {
      const lose = document.getElementById("viewer").getContext("webgl2").getExtension("WEBGL_lose_context");
      lose.loseContext();
      await new Promise((ok) => setTimeout(ok, 100));
      lose.restoreContext();
      await new Promise((ok) => setTimeout(ok, 300));
    });
    const after = await lit();
    page.off("console", listen);
    assert.ok(before > 1000 && Math.abs(after - before) < before * 0.1, `lit pixels before ${before}, after ${after}`);
    assert.deepEqual(warnings, []);
  });
});

describe("the JavaScript API of an embedding page", () => {
  let page;
  before(async () => {
    page = await browser.newPage({ viewport: { width: 400, height: 500 } });
    await page.goto(`${server.url}/embed.html`);
    await page.evaluate(() => viewer.ready);
    await page.waitForFunction(() => seen.some(([id]) => id === 1), null, { timeout: STARTUP });
  });
  after(() => page.close());

  const logs = () => page.evaluate(() => logs.map(([level, text]) => `${level}: ${text}`));
  const waitForLog = (text) => page.waitForFunction((t) => logs.some(([, x]) => x.includes(t)), text, { timeout: 8000 });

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

  test("a failing callback is the phone's host-call failure", async () => {
    await page.evaluate(() => { failNext = 16; viewer.send(117, ""); });
    await waitForLog("Android communication exception: host is away");
    await page.evaluate(() => viewer.send(117, ""));
    await page.waitForFunction(() => seen.filter(([id]) => id === 16).length === 2);
  });

  test("a colour map turns the heart's pixels red in the canvas", async () => {
    // As a phone's host does: every organ visible. A skeleton selection then cuts the
    // intro short with every layer revealed, and the organ selection brings the organs
    // back; the fades of the other layers are over after a second.
    await page.evaluate(() => {
      viewer.send(122, "0:1;1:1;2:1;3:1;4:1;5:1;6:1;7:1;8:1;9:1;10:1");
      viewer.send(111, "1");
      viewer.send(111, "0");
    });
    // Two and a half seconds of the viewer's own frame time, however slowly the frames come.
    const viewerTime = () => Number(/time ([\d.]+) s/.exec(viewer.status())[1]);
    const start = await page.evaluate(viewerTime);
    await page.waitForFunction((t0) => Number(/time ([\d.]+) s/.exec(viewer.status())[1]) >= t0 + 2.5, start,
                               { timeout: 60000 });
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
      viewer.destroy();
      viewer.send(117, "");
      const before = seen.length;
      await new Promise((ok) => setTimeout(ok, 200));
      return { status: viewer.status(), grew: seen.length !== before, last: logs[logs.length - 1] };
    });
    assert.deepEqual(result, { status: "destroyed", grew: false,
                               last: ["error", "The viewer has been closed; the call is dropped"] });
  });
});
