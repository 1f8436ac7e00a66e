// The web example host (examples/web) as a host developer runs it: the web build's
// folder packed with `npm pack`, the example installed from the tarball offline, its
// module checked by tsc against the packaged declarations, and the page run in
// headless Chromium under its own content-security-policy.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser, serve, SOURCE_DIR, WEB_DIR } from "./browser.mjs";

const STARTUP = 60000;  // ms: loading, compiling, the camera's glide on software WebGL
const VERSION = readFileSync(join(SOURCE_DIR, "VERSION"), "utf8").split("\n")[0];
const TSC = join(SOURCE_DIR, "web", "node_modules", "typescript", "bin", "tsc");

let dir, tarball, server, browser, page;
const violations = [];
const errors = [];  // what the example's page logged as errors (a built-in avatar not found among them)

before(async () => {
  dir = mkdtempSync(join(tmpdir(), "zephron-example-"));
  const packed = execFileSync("npm", ["pack", "--silent", "--pack-destination", dir], { cwd: WEB_DIR, encoding: "utf8" });
  tarball = join(dir, packed.trim().split("\n").pop());
  const app = join(dir, "app");
  cpSync(join(SOURCE_DIR, "examples", "web"), app, { recursive: true });
  execFileSync("npm", ["install", "--offline", "--no-audit", "--no-fund", "--no-save", "--loglevel=error", tarball],
               { cwd: app, stdio: "pipe" });
  server = await serve(app);
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 400, height: 700 } });
  page.on("console", (m) => {
    if (/Content Security Policy|Refused/.test(m.text())) violations.push(m.text());
    if (m.type() === "error") errors.push(m.text());
  });
  await page.goto(`${server.url}/index.html`);
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

test("the package holds the loader, the .wasm, the declarations and a README at the viewer's version", () => {
  const listed = execFileSync("tar", ["-tzf", tarball], { encoding: "utf8" }).split("\n").filter(Boolean).sort();
  assert.deepEqual(listed, ["package/README.md", "package/package.json", "package/zephron-avatar-female.glb",
                            "package/zephron-avatar-male.glb", "package/zephron.d.ts", "package/zephron.js",
                            "package/zephron.wasm"]);
  assert.match(tarball, new RegExp(`zephron-${VERSION.replace(/\./g, "\\.")}\\.tgz$`));
  assert.deepEqual(readdirSync(join(dir, "app", "node_modules", "zephron")).sort(),
                   ["README.md", "package.json", "zephron-avatar-female.glb", "zephron-avatar-male.glb",
                    "zephron.d.ts", "zephron.js", "zephron.wasm"]);
});

test("tsc checks the example's module against the packaged declarations", () => {
  execFileSync(process.execPath, [TSC, "--noEmit", "-p", join(dir, "app", "tsconfig.json")], { stdio: "pipe" });
});

test("the example colours the heart, flies to it, asks for the selection and steps the walk, under its CSP", async () => {
  await page.waitForFunction(() => document.getElementById("state")?.textContent?.startsWith("done"), null,
                             { timeout: STARTUP });
  const { received, described, version, spoken } = await page.evaluate(() => ({
    ...window.example, spoken: document.querySelector("[role=status]").textContent.trim() }));
  assert.equal(version, VERSION);
  assert.deepEqual(received.map(([id]) => id).filter((id) => [1, 10, 16].includes(id)), [1, 10, 16]);
  // Every description reached the callback; the package's status region spoke the last.
  assert.deepEqual(described, received.filter(([id]) => id === 42).map(([, p]) => p));
  assert.ok(described.some((d) => / 1 of \d+\.$/.test(d)), described.join("\n"));  // the step's
  assert.equal(spoken, described[described.length - 1]);
  assert.deepEqual(violations, []);
  // The package's own avatar files were found beside its loader.
  assert.deepEqual(errors.filter((e) => /avatar/.test(e)), []);
});

// Every member of the API, as the page sees it, is declared in zephron.d.ts: a member
// added to zephron-api.js fails here until the declarations name it.
test("zephron.d.ts declares every member of Zephron and of a viewer", async () => {
  const declared = readFileSync(join(SOURCE_DIR, "web", "zephron.d.ts"), "utf8");
  const { api, viewer } = await page.evaluate(() => ({
    api: Object.keys(window.Zephron),
    viewer: Object.keys(Zephron.createViewer(document.createElement("canvas"), { onLog() {} })),
  }));
  for (const name of [...api, ...viewer])
    assert.match(declared, new RegExp(`^\\s*(readonly |const |function )?${name}\\??[(:<]`, "m"), `${name} is not declared`);
});
