// The view messages in a real headless Chromium: the JavaScript API's promises (the
// view state captured and brought back, the structures, a focus, a picture, the
// camera) and the page's panel editors for them.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser, serve, WEB_DIR } from "./browser.mjs";

const STARTUP = 20000;  // ms: loading, compiling and the first frames on software WebGL

const EMBED_PAGE = `<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head>
<body style="margin:0"><canvas id="c" style="width:240px;height:320px;display:block"></canvas>
<script src="/zephron.js"></script><script>
window.seen = []; window.logs = [];
window.viewer = Zephron.createViewer(document.getElementById("c"), {
  onMessage(id, param) { seen.push([id, param]); },
  onLog(level, text) { logs.push([level, text]); },
});
</script></body></html>`;

let server, browser;

before(async () => {
  server = await serve(WEB_DIR, { "/embed-view.html": EMBED_PAGE });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

describe("the view API of an embedding page", () => {
  let page;
  before(async () => {
    page = await browser.newPage({ viewport: { width: 400, height: 500 }, deviceScaleFactor: 1 });
    await page.goto(`${server.url}/embed-view.html`);
    await page.evaluate(() => viewer.ready);
    // The first frame is drawn after the start-up announcement.
    await page.waitForFunction(() => seen.some(([id]) => id === 41), null, { timeout: STARTUP });
  });
  after(() => page.close());

  test("announces the first frame after the start-up", async () => {
    const ids = await page.evaluate(() => seen.map(([id]) => id));
    assert.ok(ids.indexOf(1) >= 0 && ids.indexOf(41) > ids.indexOf(1), ids.join(","));
  });

  test("lists the structures and focuses one by name", async () => {
    const result = await page.evaluate(async () => {
      const list = await viewer.structures();
      const focused = await viewer.focus("Lung_L", 0, 0);
      return { count: list.length, first: list[0], lung: list.find((s) => s.name === "Lung_L"), focused };
    });
    assert.ok(result.count > 200, String(result.count));
    assert.deepEqual(result.first, { name: "Skin", layer: 5, genders: 2, displayName: "Skin" });
    assert.deepEqual(result.lung, { name: "Lung_L", layer: 0, genders: 2, displayName: "Left Lung" });
    assert.equal(result.focused, "Lung_L");
    const refused = await page.evaluate(() => viewer.focus("Spleen").then(() => "focused", (e) => e.message));
    assert.equal(refused, "The focus on Spleen was refused");
  });

  test("reads and sets the camera, answering once it lands", async () => {
    const pose = await page.evaluate(async () => {
      await viewer.setCamera({ x: 0.1, y: 0.2, z: -2, pitch: 0, yaw: 10, roll: 0, avatarYaw: 30 }, 0.2);
      return viewer.camera();
    });
    assert.equal(pose.x, 0.1);
    assert.equal(pose.y, 0.2);
    assert.equal(pose.z, -2);
    assert.ok(Math.abs(pose.yaw - 10) < 0.01 && Math.abs(pose.avatarYaw - 30) < 0.01, JSON.stringify(pose));
    const refused = await page.evaluate(() => viewer.setCamera([0, 0, -5000, 0, 0, 0, 0], 1).then(() => "moved", (e) => e.message));
    assert.equal(refused, "The camera move: invalid parameters");
  });

  test("a picture is a PNG of the size asked for", async () => {
    const sizes = await page.evaluate(async () => {
      const decode = async (blob) => {
        const image = await createImageBitmap(blob);
        return [blob.type, image.width, image.height];
      };
      return [await decode(await viewer.picture()), await decode(await viewer.picture(60, 80)),
              await viewer.picture(10, 10).then(() => "drawn", (e) => e.message)];
    });
    assert.deepEqual(sizes[0], ["image/png", 240, 320]);
    assert.deepEqual(sizes[1], ["image/png", 60, 80]);
    assert.equal(sizes[2], "No picture could be drawn");
  });

  test("a captured state comes back after a reset, and a spoilt one is refused", async () => {
    const result = await page.evaluate(async () => {
      viewer.send(134, "Heart:00FF00");
      viewer.send(137, "0.5");
      // Two seconds of the viewer's time: the fades come to rest (a restore brings the
      // view back as it stands when they have).
      const time = () => Number(/time ([\d.]+) s/.exec(viewer.status())[1]);
      const t0 = time();
      await new Promise((ok) => { const wait = () => (time() >= t0 + 2 ? ok() : setTimeout(wait, 20)); wait(); });
      const state = await viewer.captureState();
      viewer.send(119, "");
      await new Promise((ok) => { const wait = () => (seen.filter(([id]) => id === 1).length >= 2 ? ok() : setTimeout(wait, 20)); wait(); });
      const restored = await viewer.restoreState(state);
      const again = await viewer.captureState();
      const refused = await viewer.restoreState(state.replace("gender=0", "gender=7")).then(() => "restored", (e) => e.message);
      return { state, again, restored, refused };
    });
    assert.ok(result.state.startsWith("v1;gender=0;"), result.state);
    assert.ok(result.state.includes(";colours=Heart:00FF00;") && result.state.includes(";xray=0.5;"), result.state);
    assert.equal(result.restored, true);
    assert.equal(result.again, result.state);
    assert.equal(result.refused, "The view state was refused");
  });
});

describe("the page's panel", () => {
  let page;
  const lineSeen = (text) => page.waitForFunction(
    (t) => [...document.getElementById("journal").children].some((l) => l.textContent.includes(t)), text, { timeout: 8000 });
  before(async () => {
    page = await browser.newPage({ viewport: { width: 900, height: 700 } });
    await page.goto(`${server.url}/index.html`);
    await page.waitForFunction(() => document.querySelectorAll("#command option").length > 0, null, { timeout: STARTUP });
  });
  after(() => page.close());

  test("lists the view messages with a structure picker by the names the viewer shows", async () => {
    const options = await page.$$eval("#command option", (o) => o.map((x) => x.textContent));
    assert.equal(options.length, 33);
    assert.equal(options[30], "140 NATIVE_REQUEST_PICTURE");
    assert.deepEqual(options.slice(31), ["141 NATIVE_STEP_VIEW", "142 NATIVE_SET_REDUCED_MOTION"]);
    await page.selectOption("#command", { label: "133 NATIVE_FOCUS_STRUCTURE" });
    const picker = await page.$$eval("#field-0 option", (o) => o.map((x) => [x.value, x.textContent]));
    assert.ok(picker.some(([v, t]) => v === "Biceps_Brachii_L" && t === "Left Biceps Brachii (Biceps_Brachii_L)"));
    await page.selectOption("#field-0", "Rib_03_R");
    assert.equal(await page.inputValue("#param"), "Rib_03_R;2;1.5");
    await page.click("#send");
    await lineSeen('<- 33 ZEPHRON_STRUCTURE_SELECTED "Rib_03_R"');
  });

  test("builds structure maps, takes the camera's pose and captures the view", async () => {
    await page.selectOption("#command", { label: "135 NATIVE_SET_STRUCTURE_VISIBILITY" });
    await page.selectOption("#field-0 select", "Liver");
    await page.click("#field-0 button");
    assert.equal(await page.inputValue("#param"), "Skin:0;Liver:0");
    await page.selectOption("#command", { label: "139 NATIVE_SET_CAMERA" });
    await page.click("#field-0 button");
    await page.waitForFunction(() => !document.getElementById("param").value.startsWith("0;0;-3.4;0;0;0;0"));
    const pose = (await page.inputValue("#param")).split(";");
    assert.equal(pose.length, 8);
    await page.selectOption("#command", { label: "131 NATIVE_RESTORE_VIEW_STATE" });
    await page.click("#field-0 button");
    await page.waitForFunction(() => document.getElementById("param").value.startsWith("v1;"));
    await page.click("#send");
    await lineSeen('<- 31 ZEPHRON_VIEW_STATE_RESTORED "0"');
  });

  test("the Picture button saves a PNG of the view", async () => {
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#picture")]);
    assert.equal(download.suggestedFilename(), "zephron-picture.png");
    await page.waitForFunction(() => document.getElementById("picture-note").textContent.startsWith("saved zephron-picture.png"));
  });
});
