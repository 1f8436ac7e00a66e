// Two viewers on one page: one module (one download and compile of zephron.wasm), two
// canvases, each viewer answering its own host.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser, serve, WEB_DIR } from "./browser.mjs";

const STARTUP = 30000;  // ms: loading, compiling and the first frames of two viewers on software WebGL

const TWO_VIEWERS_PAGE = `<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head>
<body style="margin:0;display:flex">
<canvas id="a" style="width:240px;height:320px;display:block"></canvas>
<canvas id="b" style="width:240px;height:320px;display:block"></canvas>
<script src="/zephron.js"></script><script>
window.seen = { a: [], b: [] };
const make = (name) => Zephron.createViewer(document.getElementById(name), {
  onMessage(id, param) { seen[name].push([id, param]); },
  onLog() {},
});
window.viewers = { a: make("a"), b: make("b") };
</script></body></html>`;

let server, browser, page;

before(async () => {
  server = await serve(WEB_DIR, { "/two.html": TWO_VIEWERS_PAGE });
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 500, height: 340 } });
  await page.goto(`${server.url}/two.html`);
  await page.evaluate(() => Promise.all([viewers.a.ready, viewers.b.ready]).then(() => true));
  await page.waitForFunction(() => seen.a.some(([id]) => id === 1) && seen.b.some(([id]) => id === 1), null,
                             { timeout: STARTUP });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test("two viewers share one module instance, fetched and compiled once", async () => {
  const { instances, wasmFetches, count } = await page.evaluate(() => ({
    instances: Zephron.moduleInstances(),
    wasmFetches: performance.getEntriesByType("resource").filter((e) => e.name.endsWith("/zephron.wasm")).length,
    count: Zephron.viewerCount(),
  }));
  assert.equal(instances, 1);
  assert.equal(wasmFetches, 1);
  assert.equal(count, 2);
});

test("each viewer answers its own host only", async () => {
  const before = await page.evaluate(() => ({ a: seen.a.length, b: seen.b.length }));
  await page.evaluate(() => viewers.a.send(117, ""));  // the selected organ: answered with 16
  await page.waitForFunction((n) => seen.a.length > n && seen.a.some(([id]) => id === 16), before.a);
  // One of b's own frames later, b has heard nothing of it.
  const frameOf = (v) => Number(/frame (\d+)/.exec(v.status())[1]);
  const bFrame = await page.evaluate((f) => eval(f)(viewers.b), frameOf.toString());
  await page.waitForFunction((n) => Number(/frame (\d+)/.exec(viewers.b.status())[1]) > n + 2, bFrame);
  const heardB = await page.evaluate((n) => seen.b.slice(n).map(([id]) => id), before.b);
  assert.ok(!heardB.includes(16), `b heard ${heardB}`);
});

test("each viewer is coloured by its own host", async () => {
  // Every organ visible; a skeleton selection and back ends the intro with the organs on
  // show. Then a's heart red, b's green.
  await page.evaluate(() => {
    for (const v of [viewers.a, viewers.b]) {
      v.send(122, "0:1;1:1;2:1;3:1;4:1;5:1;6:1;7:1;8:1;9:1;10:1");
      v.send(111, "1");
      v.send(111, "0");
    }
  });
  // Two and a half seconds of each viewer's own frame time, however slowly the frames come.
  const times = () => page.evaluate(() => [viewers.a, viewers.b].map((v) => Number(/time ([\d.]+) s/.exec(v.status())[1])));
  const [ta, tb] = await times();
  await page.waitForFunction(([a0, b0]) => {
    const t = [viewers.a, viewers.b].map((v) => Number(/time ([\d.]+) s/.exec(v.status())[1]));
    return t[0] >= a0 + 2.5 && t[1] >= b0 + 2.5;
  }, [ta, tb], { timeout: 60000 });
  const { width, aRedderBGreener, aGreenerBRedder } = await page.evaluate(async () => {
    viewers.a.send(115, "2:FF0000");
    viewers.b.send(115, "2:00FF00");
    await Promise.all([viewers.a.capture(), viewers.b.capture()]);  // the frames that deliver them
    const [a, b] = await Promise.all([viewers.a.capture(), viewers.b.capture()]);
    // Both draw the same view but for the heart: where they differ, a is the redder and
    // b the greener; nowhere the other way round.
    let aRedderBGreener = 0, aGreenerBRedder = 0;
    for (let i = 0; i < a.data.length; i += 4) {
      const red = a.data[i] - b.data[i], green = b.data[i + 1] - a.data[i + 1];
      if (red > 25 && green > 25) ++aRedderBGreener;
      if (red < -25 && green < -25) ++aGreenerBRedder;
    }
    return { width: a.width, aRedderBGreener, aGreenerBRedder };
  });
  assert.equal(width, 240);
  assert.ok(aRedderBGreener > 40, `${aRedderBGreener} pixels are redder in a and greener in b`);
  assert.ok(aGreenerBRedder < aRedderBGreener / 10, `${aGreenerBRedder} pixels the other way round`);
});

test("closing one viewer leaves the other running", async () => {
  await page.evaluate(() => viewers.a.destroy());
  const count = await page.evaluate(() => Zephron.viewerCount());
  assert.equal(count, 1);
  const now = await page.evaluate(() => Number(/frame (\d+)/.exec(viewers.b.status())[1]));
  await page.waitForFunction((n) => Number(/frame (\d+)/.exec(viewers.b.status())[1]) > n + 3, now);
  const before = await page.evaluate(() => seen.b.length);
  await page.evaluate(() => viewers.b.send(117, ""));
  await page.waitForFunction((n) => seen.b.length > n, before);
});
