// A session on the page, recorded and replayed headless: the page is driven with real
// touch events, keys, a canvas button's twin and panel sends while it records from its first frame; 'zephron run
// --expect' replays the recording and finds the page's own transcript of messages and
// log lines, frame for frame.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser, serve, SOURCE_DIR, WEB_DIR } from "./browser.mjs";

const STARTUP = 20000;  // ms: loading, compiling and the first frames on software WebGL
const ZEPHRON = process.env.ZEPHRON_COMMAND || join(SOURCE_DIR, "build", "zephron");

let server, browser;

before(async () => {
  server = await serve(WEB_DIR);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test("a recorded page session replays with the page's messages and log lines on the same frames",
     { skip: existsSync(ZEPHRON) ? false : `no zephron command at ${ZEPHRON}` }, async () => {
  const context = await browser.newContext({ viewport: { width: 900, height: 600 }, hasTouch: true });
  const page = await context.newPage();
  await page.goto(`${server.url}/index.html?record=1`);
  await page.waitForFunction(() => window.transcript.some((l) => l.includes("Set organ visibility")), null,
                             { timeout: STARTUP });
  // Real touches: taps and a two-finger drag.
  await page.touchscreen.tap(100, 150);
  await page.touchscreen.tap(200, 300);
  const cdp = await context.newCDPSession(page);
  for (let dx = 0; dx <= 60; dx += 15) {
    const points = [{ x: 100 + dx, y: 200, id: 7 }, { x: 300 - dx, y: 220, id: 42 }];
    await cdp.send("Input.dispatchTouchEvent", { type: dx === 0 ? "touchStart" : "touchMove", touchPoints: points });
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
  // Keys on the canvas (steps of the view) and a press of a canvas button's twin (a tap on it).
  await page.focus("#viewer");
  await page.keyboard.press("Tab");
  await page.keyboard.press("ArrowLeft");
  await page.focus('[data-canvas-button="SkeletonLayerButton"]');
  await page.keyboard.press("Enter");
  await page.waitForFunction(() =>
    document.querySelector('[data-canvas-button="SkeletonLayerButton"]').getAttribute("aria-pressed") === "true");
  // Panel sends, a malformed one among them.
  await page.selectOption("#command", { label: "123 NATIVE_REQUEST_GET_PERFORMANCE" });
  await page.click("#send");
  await page.selectOption("#command", { label: "110 NATIVE_ZOOM_TO_OBJECT" });
  await page.fill("#param", "2;oops");
  await page.click("#send");
  await page.waitForFunction(() => window.transcript.some((l) => l.includes("Expected three params")));
  // A few frames more, then the recording and the transcript up to here.
  const frame = await page.evaluate(() => viewer.frameNumber());
  await page.waitForFunction((f) => viewer.frameNumber() > f + 5, frame);
  const { recording, transcript } = await page.evaluate(() => {
    const recording = viewer.stopRecording();
    return { recording, transcript: window.transcript.join("\n") + "\n" };
  });
  await context.close();

  assert.match(recording, /^# A Zephron session recorded on the web page host/);
  assert.match(recording, /\ntouch down \d+ /);
  assert.match(recording, /141/);                                   // the keys' steps
  assert.match(transcript, /"id":42,"param":"Male, skeleton\."/);  // the twin's tap, described
  const dir = mkdtempSync(join(tmpdir(), "zephron-recording-"));
  try {
    writeFileSync(join(dir, "session.txt"), recording);
    writeFileSync(join(dir, "transcript.json"), transcript);
    let out;
    try {
      out = execFileSync(ZEPHRON, ["run", "--expect", join(dir, "transcript.json"), join(dir, "session.txt")],
                         { encoding: "utf8" });
    } catch (e) {
      assert.fail(`${e.stdout}${e.stderr}`);
    }
    assert.match(out, /The replay matches/);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
