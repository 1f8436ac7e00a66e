// The page for people who use the keyboard alone, a screen reader, or reduced motion: the
// canvas's keys step the view, the status region speaks each description of it, the
// twins of the canvas buttons do what the buttons do, prefers-reduced-motion reaches
// the viewer, and axe-core finds nothing wrong with the page.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { launchBrowser, serve, WEB_DIR } from "./browser.mjs";

const STARTUP = 120000;  // ms: loading, compiling and the first frames on software WebGL
const LIMIT = 60000;     // ms: any other wait
const AXE = createRequire(import.meta.url).resolve("axe-core/axe.min.js");

// A page that embeds the viewer with the accessibility parts as they come.
const EMBED_PAGE = `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Embedded viewer</title>
<link rel="icon" href="data:,"></head><body style="margin:0"><main>
<h1 style="font-size:14px">An embedded viewer</h1>
<canvas id="c" style="width:320px;height:420px;display:block"></canvas>
</main><script src="/zephron.js"></script><script>
window.seen = []; window.logs = []; window.heard = []; window.events = [];
window.viewer = Zephron.createViewer(document.getElementById("c"), {
  onMessage(id, param) { seen.push([id, param]); },
  onLog(level, text) { logs.push([level, text]); },
  onDescription(text) { heard.push(text); },
});
viewer.canvas.addEventListener("zephrondescription", (e) => events.push(e.detail.text));
</script></body></html>`;

// A page that chooses reduced motion itself (off), whatever the system's setting, and
// gives the viewer its own status region and its own place for the twins.
const CHOOSING_PAGE = `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Motion</title>
<link rel="icon" href="data:,"></head><body><canvas id="c" style="width:200px;height:300px"></canvas>
<p id="said"></p><div id="mine"></div>
<script src="/zephron.js"></script><script>
window.lines = [];
window.viewer = Zephron.createViewer("#c", {
  reducedMotion: false, liveRegion: document.getElementById("said"), buttonTwins: document.getElementById("mine"),
  onJournal(e) { lines.push(e.text); }, onLog() {},
});
</script></body></html>`;

let server, browser;

before(async () => {
  server = await serve(WEB_DIR, { "/embed.html": EMBED_PAGE, "/choosing.html": CHOOSING_PAGE });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const journalHas = (page, text, timeout = LIMIT) => page.waitForFunction(
  (t) => [...document.getElementById("journal").children].some((l) => l.textContent.includes(t)), text, { timeout });

// axe-core in the page, every rule but the experimental ones; the violations, one line each.
async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof axe !== "undefined"))) await page.addScriptTag({ path: AXE });
  const violations = await page.evaluate(async () => (await axe.run(document)).violations);
  return violations.map((v) => `${v.id} (${v.impact}): ${v.help}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
}

describe("a keyboard-only session of the page, with reduced motion", () => {
  let context, page;
  before(async () => {
    context = await browser.newContext({ viewport: { width: 1000, height: 640 }, reducedMotion: "reduce" });
    context.setDefaultTimeout(LIMIT);
    page = await context.newPage();
    // Any mouse or touch event on the page fails the session.
    await page.addInitScript(() => {
      window.pointerEvents = [];
      for (const type of ["pointerdown", "mousedown", "touchstart", "click"])
        window.addEventListener(type, (e) => { if (e.detail !== 0 || type !== "click") pointerEvents.push(type); }, true);
    });
    await page.goto(`${server.url}/index.html`);
    await journalHas(page, "<- 1 ZEPHRON_STARTUP_COMPLETE", STARTUP);
  });
  after(() => context.close());

  const spoken = () => page.evaluate(() => viewer.liveRegion.textContent.trim());
  // Presses a key and waits until the status region speaks a text that `expected` matches.
  // (A text spoken again comes back changed by a trailing no-break space.)
  async function hear(key, expected) {
    const before = await page.evaluate(() => viewer.liveRegion.textContent);
    await page.keyboard.press(key);
    await page.waitForFunction(([source, was]) => {
      const now = viewer.liveRegion.textContent;
      return now !== was && new RegExp(source).test(now.trim());
    }, [expected.source, before]);
    return spoken();
  }
  const focused = () => page.evaluate(() => {
    const e = document.activeElement;
    return e.id || e.getAttribute("data-canvas-button") || e.tagName;
  });

  test("prefers-reduced-motion sends reduced motion at the start", async () => {
    await journalHas(page, '-> 142 NATIVE_SET_REDUCED_MOTION "1"');
    assert.equal(await page.evaluate(() => document.getElementById("reduced-motion").checked), true);
  });

  test("selects the heart, switches to the skeleton and back, hearing each description", async () => {
    const heard = [];
    await page.evaluate(() => {
      window.described = [];
      const host = viewer.onMessage;
      viewer.onMessage = (id, param) => { if (id === 42) described.push(param); host(id, param); };
    });
    // Tab from the top of the page reaches the canvas first.
    await page.keyboard.press("Tab");
    assert.equal(await focused(), "viewer");
    // Tab walks the organs until the walk is on the heart.
    let text = "";
    for (let i = 0; i < 20 && !/\bHeart, \d+ of \d+\./.test(text); ++i) {
      text = await hear("Tab", /\d+ of \d+\.$/);
      heard.push(text);
    }
    assert.match(text, /\bHeart, \d+ of \d+\.$/, heard.join("\n"));
    assert.equal(await focused(), "viewer");  // the walk keeps the focus on the canvas
    heard.push(await hear("Enter", /Heart selected\.$/));
    await journalHas(page, '-> 141 NATIVE_STEP_VIEW "select"');
    // Escape deselects (the walk is on the heart still); a second Escape lets Tab leave
    // the canvas, to the canvas buttons' twins.
    heard.push(await hear("Escape", /^Male, organs\. Heart, \d+ of \d+\.$/));
    await page.keyboard.press("Escape");
    await page.keyboard.press("Tab");
    assert.equal(await focused(), "OrganLayerButton");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Tab");
    assert.equal(await focused(), "SkeletonLayerButton");
    heard.push(await hear("Enter", /^Male, skeleton\.$/));
    await page.waitForFunction(() =>
      document.querySelector('[data-canvas-button="SkeletonLayerButton"]').getAttribute("aria-pressed") === "true");
    assert.equal(await page.getAttribute('[data-canvas-button="OrganLayerButton"]', "aria-pressed"), "false");
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.press("Shift+Tab");
    assert.equal(await focused(), "OrganLayerButton");
    heard.push(await hear("Space", /^Male, organs\./));
    await page.waitForFunction(() =>
      document.querySelector('[data-canvas-button="OrganLayerButton"]').getAttribute("aria-pressed") === "true");
    // Each description the viewer sent was spoken, one for each step; no mouse or touch took part.
    assert.deepEqual(await page.evaluate(() => described), heard.map((t) => t.replace(/\u00a0$/, "")));
    assert.equal(await page.evaluate(() => viewer.description()), heard[heard.length - 1].replace(/\u00a0$/, ""));
    assert.deepEqual(await page.evaluate(() => pointerEvents), []);
    // The twins name the canvas buttons; the hidden AR button's twin is hidden too.
    const twins = await page.$$eval("[data-canvas-button]", (all) => all.map((b) => `${b.textContent}${b.hidden ? " (hidden)" : ""}`));
    assert.deepEqual(twins, ["Organs", "Muscles", "Skeleton", "Layers", "AR (hidden)"]);
  });

  test("the keys go as the steps of the view, and Shift+Tab walks back", async () => {
    await page.focus("#viewer");
    for (const [key, action] of [["ArrowLeft", "turn-left"], ["ArrowRight", "turn-right"], ["+", "zoom-in"],
                                 ["-", "zoom-out"], ["Shift+Tab", "previous-structure"]]) {
      await page.keyboard.press(key);
      await journalHas(page, `-> 141 NATIVE_STEP_VIEW "${action}"`);
    }
    assert.equal(await focused(), "viewer");
    // Keys with Control or Alt are the browser's: the Tab after them is the next step sent.
    const steps = () => page.evaluate(() => [...document.getElementById("journal").children]
      .map((l) => l.textContent).filter((t) => t.includes("-> 141 NATIVE_STEP_VIEW")).map((t) => t.replace(/^\[\d+\] /, "")));
    const before = (await steps()).length;
    await page.keyboard.press("Control+ArrowLeft");
    await page.keyboard.press("Alt+Enter");
    await page.keyboard.press("Tab");
    await page.waitForFunction((n) => [...document.getElementById("journal").children]
      .filter((l) => l.textContent.includes("-> 141 NATIVE_STEP_VIEW")).length > n, before);
    assert.deepEqual((await steps()).slice(before), ['-> 141 NATIVE_STEP_VIEW "next-structure"']);
  });

  test("Shift+Tab before the walk's first structure leaves the canvas, as Tab after its last does", async () => {
    await page.focus("#viewer");
    let text = await hear("Tab", / \d+ of \d+\.$/);
    for (let i = 0; i < 40 && !/ 1 of \d+\.$/.test(text); ++i) text = await hear("Shift+Tab", / \d+ of \d+\.$/);
    assert.match(text, / 1 of \d+\.$/);
    assert.equal(await focused(), "viewer");
    await page.keyboard.press("Shift+Tab");
    assert.notEqual(await focused(), "viewer");
    // Back on the canvas, the walk goes on forwards from there, to its last structure;
    // one Tab more goes on to the canvas buttons' twins.
    await page.focus("#viewer");
    text = await hear("Tab", / 2 of \d+\.$/);
    for (let i = 0; i < 40 && !/ (\d+) of \1\.$/.test(text); ++i) text = await hear("Tab", / \d+ of \d+\.$/);
    assert.match(text, / (\d+) of \1\.$/);
    assert.equal(await focused(), "viewer");
    await page.keyboard.press("Tab");
    assert.equal(await focused(), "OrganLayerButton");
  });

  test("a change of the system's setting follows", async () => {
    await page.emulateMedia({ reducedMotion: "no-preference" });
    await journalHas(page, '-> 142 NATIVE_SET_REDUCED_MOTION "0"');
    assert.equal(await page.evaluate(() => document.getElementById("reduced-motion").checked), false);
  });

  test("axe-core finds no violations on the page, with the canvas buttons' twins shown and each command's fields", async () => {
    await page.focus('[data-canvas-button="OrganLayerButton"]');
    assert.deepEqual(await axeViolations(page), []);
    // Every command in the form, each with its own field editors.
    const count = await page.$$eval("#command option", (o) => o.length);
    assert.ok(count >= 33, String(count));
    for (let index = 0; index < count; ++index) {
      await page.selectOption("#command", String(index));
      assert.deepEqual(await axeViolations(page), [], await page.inputValue("#message-id"));
    }
  });
});

describe("the accessibility of the JavaScript API", () => {
  let page;
  before(async () => {
    page = await browser.newPage({ viewport: { width: 400, height: 500 } });
    page.setDefaultTimeout(LIMIT);
    await page.goto(`${server.url}/embed.html`);
    await page.evaluate(() => viewer.ready);
    await page.waitForFunction(() => seen.some(([id]) => id === 1), null, { timeout: STARTUP });
  });
  after(() => page.close());

  test("every description reaches the callback, the canvas's event and the status region", async () => {
    await page.evaluate(() => viewer.stepView("next-structure"));
    await page.waitForFunction(() => heard.length > 0 && / of \d+\.$/.test(heard[heard.length - 1]));
    const result = await page.evaluate(() => ({
      heard, events, last: viewer.description(), region: viewer.liveRegion.textContent,
      role: viewer.liveRegion.getAttribute("role"), live: viewer.liveRegion.getAttribute("aria-live"),
      sent: seen.filter(([id]) => id === 42).map(([, p]) => p),
    }));
    assert.deepEqual(result.heard, result.sent);
    assert.deepEqual(result.events, result.sent);
    assert.equal(result.last, result.sent[result.sent.length - 1]);
    assert.equal(result.region.trim(), result.last);
    assert.deepEqual([result.role, result.live], ["status", "polite"]);
  });

  test("a bad step or reduced-motion value gets the viewer's error line", async () => {
    await page.evaluate(() => { logs.length = 0; viewer.stepView("jump"); viewer.send(142, "2"); });
    await page.waitForFunction(() => logs.some(([, t]) => t.startsWith("Param error: Expected 1 or 0")));
    const errors = await page.evaluate(() => logs.filter(([level]) => level === "error").map(([, t]) => t));
    assert.deepEqual(errors, ["Param error: Unknown view step: jump", "Param error: Expected 1 or 0 for reduced motion, but got: 2"]);
  });

  test("the canvas buttons are listed and pressed by name; a press it cannot make is refused", async () => {
    const result = await page.evaluate(async () => {
      logs.length = 0;
      const listed = viewer.canvasButtons().map((b) => `${b.name}:${b.label}:${b.shown}:${b.enabled}:${b.pressed}`);
      const refused = [viewer.pressCanvasButton("NoSuchButton"), viewer.pressCanvasButton("ARButton")];
      const pressed = viewer.pressCanvasButton("MuscleLayerButton");
      for (let i = 0; i < 200 && !viewer.canvasButtons().find((b) => b.name === "MuscleLayerButton").pressed; ++i)
        await new Promise((ok) => requestAnimationFrame(ok));
      return { listed, refused, pressed, errors: logs.filter(([level]) => level === "error").map(([, t]) => t) };
    });
    assert.deepEqual(result.listed, ["OrganLayerButton:Organs:true:true:true", "MuscleLayerButton:Muscles:true:true:false",
                                     "SkeletonLayerButton:Skeleton:true:true:false", "LayersButton:Layers:true:true:null",
                                     "ARButton:AR:false:false:null"]);
    assert.deepEqual(result.refused, [false, false]);
    assert.equal(result.pressed, true);
    assert.deepEqual(result.errors, ["No canvas button named NoSuchButton", "The canvas button ARButton is not shown"]);
    await page.waitForFunction(() =>
      document.querySelector('[data-canvas-button="MuscleLayerButton"]').getAttribute("aria-pressed") === "true");
  });

  test("a twin hides while its canvas button is covered, handing the focus to the canvas", async () => {
    await page.focus('[data-canvas-button="OrganLayerButton"]');
    await page.evaluate(() => viewer.send(119, ""));  // a reset: the cover hides the buttons a while
    await page.waitForFunction(() => document.querySelector('[data-canvas-button="OrganLayerButton"]').hidden);
    assert.equal(await page.evaluate(() => document.activeElement === viewer.canvas), true);
    await page.waitForFunction(() => !document.querySelector('[data-canvas-button="OrganLayerButton"]').hidden);
  });

  test("axe-core finds no violations on an embedding page", async () => {
    assert.deepEqual(await axeViolations(page), []);
  });

  test("a closed viewer takes its status region, help and twins off the page", async () => {
    const left = await page.evaluate(() => {
      viewer.destroy();
      return document.querySelectorAll("[data-canvas-button], [role=status], #c-keys").length;
    });
    assert.equal(left, 0);
  });
});

test("a page's own choice of reduced motion wins over the system's, until it chooses again", async () => {
  const context = await browser.newContext({ reducedMotion: "reduce" });
  try {
    const page = await context.newPage();
    await page.goto(`${server.url}/choosing.html`);
    await page.evaluate(() => viewer.ready);
    const motion = () => page.evaluate(() => lines.filter((l) => l.includes("-> 142 ")).map((l) => l.replace(/^\[\d+\] /, "")));
    await page.waitForFunction(() => lines.some((l) => l.includes("-> 142 ")), null, { timeout: STARTUP });
    await page.emulateMedia({ reducedMotion: "no-preference" });
    await page.emulateMedia({ reducedMotion: "reduce" });
    await page.evaluate(() => viewer.setReducedMotion(true));
    await page.waitForFunction(() => lines.filter((l) => l.includes("-> 142 ")).length >= 2);
    assert.deepEqual(await motion(), ['-> 142 NATIVE_SET_REDUCED_MOTION "0" (off)', '-> 142 NATIVE_SET_REDUCED_MOTION "1" (on)']);
    // The page's own elements speak and hold the twins.
    await page.evaluate(() => viewer.stepView("next-structure"));
    await page.waitForFunction(() => / of \d+\.$/.test(document.getElementById("said").textContent));
    const own = await page.evaluate(() => ({
      role: document.getElementById("said").getAttribute("role"),
      twins: [...document.querySelectorAll("#mine > button")].map((b) => b.textContent),
      same: viewer.liveRegion === document.getElementById("said") && viewer.buttonTwins === document.getElementById("mine"),
    }));
    assert.deepEqual(own, { role: "status", twins: ["Organs", "Muscles", "Skeleton", "Layers", "AR"], same: true });
  } finally {
    await context.close();
  }
});
