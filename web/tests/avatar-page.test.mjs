// The avatar of the web build: the built-in one is fetched beside zephron.wasm (not carried
// inside it), a page may point a viewer at its own glTF file, and a file that cannot be
// fetched or used gives one error line and the built-in avatar.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { launchBrowser, serve, SOURCE_DIR, WEB_DIR } from "./browser.mjs";

const STARTUP = 20000;  // ms
const FIXTURES = join(SOURCE_DIR, "tests", "scenes", "avatar", "fixtures");

// A page with one viewer whose avatar option is the page's query (JSON); it keeps the
// viewer's log lines and messages.
const PAGE = `<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head>
<body style="margin:0"><canvas id="c" style="width:200px;height:300px;display:block"></canvas>
<script src="/zephron.js"></script><script>
window.logs = []; window.seen = [];
const query = new URLSearchParams(location.search).get("avatar");
const options = { answerStartup: false, onLog(level, text) { logs.push([level, text]); }, onMessage(id) { seen.push(id); } };
if (query) options.avatar = JSON.parse(query);
window.viewer = Zephron.createViewer(document.getElementById("c"), options);
</script></body></html>`;

let server, browser;
before(async () => {
  server = await serve([WEB_DIR, FIXTURES], { "/avatar.html": PAGE });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// Opens the page with the avatar option; resolves with the page's log lines and the
// paths it requested, once the viewer has announced its start-up.
async function open(avatar) {
  const context = await browser.newContext({ viewport: { width: 300, height: 400 } });
  const page = await context.newPage();
  const requested = [];
  page.on("request", (r) => requested.push(new URL(r.url()).pathname));
  const query = avatar === undefined ? "" : "?avatar=" + encodeURIComponent(JSON.stringify(avatar));
  await page.goto(`${server.url}/avatar.html${query}`);
  await page.waitForFunction(() => window.seen.includes(1), null, { timeout: STARTUP });
  const logs = await page.evaluate(() => window.logs);
  await context.close();
  return { logs, errors: logs.filter(([level]) => level !== "info").map(([, text]) => text), requested };
}

describe("the web build's avatar", () => {
  test("the built-in avatar is fetched beside the module, once for each avatar", async () => {
    const { errors, requested } = await open();
    assert.deepEqual(errors, []);
    assert.equal(requested.filter((p) => p === "/zephron-avatar-male.glb").length, 1);
    assert.equal(requested.filter((p) => p === "/zephron-avatar-female.glb").length, 1);
  });

  test("a page's own file stands in for both avatars; what it lacks is listed once for each", async () => {
    const { logs, errors, requested } = await open("/naming.gltf");
    const url = `${server.url}/naming.gltf`;
    assert.equal(errors.length, 2, errors.join("\n"));
    assert.match(errors[0], new RegExp(`^The avatar file ${url} lacks \\d+ structures of the male avatar, shown without them: Skin, `));
    assert.match(errors[1], new RegExp(`^The avatar file ${url} lacks \\d+ structures of the female avatar`));
    assert.ok(logs.some(([, t]) => t === `The avatar file ${url} has 1 meshes that name no structure of the male avatar, ignored: Tumour`));
    assert.equal(requested.filter((p) => p === "/naming.gltf").length, 1);
    assert.ok(!requested.some((p) => p.startsWith("/zephron-avatar-")), requested.join(" "));
  });

  test("a file that cannot be fetched or used gives one error line and the built-in avatar", async () => {
    const missing = await open({ male: "/nothing.glb" });
    assert.deepEqual(missing.errors, [
      `The avatar file ${server.url}/nothing.glb could not be fetched (404 Not Found); the built-in male avatar is shown`,
    ]);
    assert.ok(missing.requested.includes("/zephron-avatar-male.glb"));

    const page = await open({ female: "/index.html" });
    assert.deepEqual(page.errors, [
      `The avatar file ${server.url}/index.html cannot be used (it is not a glTF file (neither a GLB nor glTF's JSON)); ` +
        "the built-in female avatar is shown",
    ]);
    assert.ok(page.requested.includes("/zephron-avatar-female.glb"));
  });
});
