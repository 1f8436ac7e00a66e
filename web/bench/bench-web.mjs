// Measures the web build in headless Chromium (software WebGL 2, SwiftShader):
//  - milliseconds per frame of the default scene at 1280x720, with and without 4x MSAA,
//    beside three.js drawing as many triangles in as many meshes at the same size, in
//    the same browser and run, and beside the native offscreen figures of bench_render;
//  - the page's start-up: from navigation to ZEPHRON_STARTUP_COMPLETE (a fresh browser
//    context each time, so nothing is cached), median of several;
//  - the size of zephron.wasm, its loader and the built-in avatar beside them, plain, gzip -9 and brotli.
// Usage: node bench/bench-web.mjs [--frames N] [--loads N] [--json FILE]
// (after tools/build-web.sh; tools/deps-web.sh browser npm installs the rest).
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
import { launchBrowser, serve, SOURCE_DIR, WEB_DIR } from "../tests/browser.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const FRAMES = Number(option("--frames", 40));
const LOADS = Number(option("--loads", 5));
const JSON_OUT = option("--json", null);
const WIDTH = 1280, HEIGHT = 720;
const THREE_DIR = join(SOURCE_DIR, "web", "node_modules", "three", "build");

if (!existsSync(join(WEB_DIR, "zephron.wasm"))) {
  console.error(`no web build in ${WEB_DIR} (run tools/build-web.sh)`);
  process.exit(2);
}

// Both pages time frames the same way: `latency` draws a frame and waits for it (a
// one-pixel read), `throughput` draws runs of eight and waits once per run.
const TIMING = `
function readOnePixel(gl) { gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4)); }
function timeFrames(draw, gl, frames) {
  for (let i = 0; i < 10; i++) { draw(); readOnePixel(gl); }  // warm up
  let t = performance.now();
  for (let i = 0; i < frames; i++) { draw(); readOnePixel(gl); }
  const latency = (performance.now() - t) / frames;
  const runs = Math.max(1, Math.round(frames / 8));
  t = performance.now();
  for (let r = 0; r < runs; r++) { for (let i = 0; i < 8; i++) draw(); readOnePixel(gl); }
  const throughput = (performance.now() - t) / (runs * 8);
  return { latency, throughput };
}`;

const VIEWER_PAGE = `<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head>
<body style="margin:0"><canvas id="c" style="width:${WIDTH}px;height:${HEIGHT}px;display:block"></canvas>
<script src="/zephron.js"></script><script>
${TIMING}
window.startup = null;
const msaa = new URLSearchParams(location.search).get("msaa") !== "0";
window.viewer = Zephron.createViewer(document.getElementById("c"), {
  antialias: msaa, frameLoop: false, onLog() {},
  onMessage(id) { if (id === 1 && startup === null) startup = performance.now(); },
});
window.measure = async (frames) => {
  await viewer.ready;
  while (startup === null) viewer.frame(1 / 60);
  for (let i = 0; i < 150; i++) viewer.frame(0.1);  // 15 s of scene time: past the intro
  const gl = document.getElementById("c").getContext("webgl2");
  const times = timeFrames(() => viewer.frame(1 / 60), gl, frames);
  return { ...times, ...viewer.frameStats(), antialias: gl.getContextAttributes().antialias,
           samples: gl.getParameter(gl.SAMPLES) };
};
</script></body></html>`;

const THREE_PAGE = `<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head>
<body style="margin:0"><canvas id="c" style="width:${WIDTH}px;height:${HEIGHT}px;display:block"></canvas>
<script type="module">
import * as THREE from "/three/three.module.js";
${TIMING}
const query = new URLSearchParams(location.search);
const msaa = query.get("msaa") !== "0";
const triangles = Number(query.get("triangles")), meshes = Math.max(1, Number(query.get("meshes")));
const canvas = document.getElementById("c");
const renderer = new THREE.WebGLRenderer({ canvas, antialias: msaa });
renderer.setPixelRatio(1);
renderer.setSize(${WIDTH}, ${HEIGHT}, false);
const scene = new THREE.Scene();
scene.background = new THREE.Color(0x13161c);
const camera = new THREE.PerspectiveCamera(60, ${WIDTH} / ${HEIGHT}, 0.05, 100);
camera.position.set(0, 0, 4);
scene.add(new THREE.AmbientLight(0xffffff, 0.4));
const light = new THREE.DirectionalLight(0xffffff, 1.2);
light.position.set(1, 2, 3);
scene.add(light);
// Spheres in a column as tall as the view, each of about triangles / meshes triangles.
const perMesh = triangles / meshes;
const rings = Math.max(3, Math.round(Math.sqrt(perMesh / 4))), segments = Math.max(3, Math.round(perMesh / (2 * rings)));
const geometry = new THREE.SphereGeometry(0.35, segments, rings);
const material = new THREE.MeshStandardMaterial({ color: 0xc07060, roughness: 0.6 });
let drawn = 0;
for (let i = 0; i < meshes; i++) {
  const mesh = new THREE.Mesh(geometry, material);
  mesh.position.set(((i % 5) - 2) * 0.5, 1.8 - 3.6 * Math.floor(i / 5) / Math.max(1, Math.ceil(meshes / 5) - 1), 0);
  scene.add(mesh);
  drawn += geometry.index.count / 3;
}
window.measure = async (frames) => {
  const gl = renderer.getContext();
  const times = timeFrames(() => renderer.render(scene, camera), gl, frames);
  return { ...times, triangles: renderer.info.render.triangles, drawCalls: renderer.info.render.calls,
           antialias: gl.getContextAttributes().antialias, samples: gl.getParameter(gl.SAMPLES) };
};
window.ready = true;
</script></body></html>`;

const STARTUP_PAGE = `<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head>
<body style="margin:0"><canvas id="c" style="width:${WIDTH}px;height:${HEIGHT}px;display:block"></canvas>
<script>window.marks = { script: performance.now() };</script>
<script src="/zephron.js"></script><script>
marks.loader = performance.now();
window.viewer = Zephron.createViewer(document.getElementById("c"), {
  onLog() {},
  onMessage(id) { if (id === 1 && !marks.startup) marks.startup = performance.now(); },
});
viewer.ready.then(() => { marks.ready = performance.now(); marks.loaded = viewer.timings.loaded; });
</script></body></html>`;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(1)} ms`;

function sizes() {
  const out = {};
  for (const name of ["zephron.wasm", "zephron.js", "zephron-avatar-male.glb", "zephron-avatar-female.glb"]) {
    if (!existsSync(join(WEB_DIR, name))) continue;  // none beside a module that carries its avatar
    const data = readFileSync(join(WEB_DIR, name));
    out[name] = {
      bytes: data.length,
      gzip: gzipSync(data, { level: 9 }).length,
      brotli: brotliCompressSync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length,
    };
  }
  return out;
}

// bench_render of the native build (build/), when it is there: the same frames offscreen on llvmpipe.
function nativeFigures() {
  const exe = join(SOURCE_DIR, "build", "bench_render");
  if (!existsSync(exe)) return null;
  try {
    const text = execFileSync(exe, ["--benchmark_filter=BM_Frame(Latency|Throughput)1280x720", "--benchmark_format=json"],
                              { encoding: "utf8", env: { ...process.env, MESA_SHADER_CACHE_DISABLE: "true" }, stdio: ["ignore", "pipe", "ignore"] });
    const out = {};
    for (const b of JSON.parse(text).benchmarks) out[b.name] = b.real_time;
    return out;
  } catch {
    return null;
  }
}

const server = await serve(WEB_DIR, { "/viewer.html": VIEWER_PAGE, "/three.html": THREE_PAGE, "/startup.html": STARTUP_PAGE,
                             "/three/three.module.js": readFileSync(join(THREE_DIR, "three.module.js")),
                             "/three/three.core.js": existsSync(join(THREE_DIR, "three.core.js"))
                               ? readFileSync(join(THREE_DIR, "three.core.js")) : "" });
const browser = await launchBrowser();
const results = { frames: {}, startup: {}, sizes: sizes() };
try {
  const page = await browser.newPage({ viewport: { width: WIDTH, height: HEIGHT } });
  for (const msaa of [0, 1]) {
    await page.goto(`${server.url}/viewer.html?msaa=${msaa}`);
    const viewer = await page.evaluate((n) => measure(n), FRAMES);
    await page.goto(`${server.url}/three.html?msaa=${msaa}&triangles=${viewer.triangles}&meshes=${viewer.drawCalls}`);
    await page.waitForFunction(() => window.ready === true);
    const three = await page.evaluate((n) => measure(n), FRAMES);
    await page.goto(`${server.url}/three.html?msaa=${msaa}&triangles=80000&meshes=20`);
    await page.waitForFunction(() => window.ready === true);
    const three80k = await page.evaluate((n) => measure(n), FRAMES);
    results.frames[msaa ? "msaa4" : "msaa0"] = { viewer, three, three80k };
  }
  await page.close();

  const loads = [];
  for (let i = 0; i < LOADS; i++) {
    const context = await browser.newContext({ viewport: { width: WIDTH, height: HEIGHT } });
    const p = await context.newPage();
    await p.goto(`${server.url}/startup.html`);
    await p.waitForFunction(() => marks.startup && marks.ready, null, { timeout: 30000 });
    loads.push(await p.evaluate(() => marks));
    await context.close();
  }
  results.startup = {
    loads,
    medianToStartupComplete: median(loads.map((m) => m.startup)),
    medianLoaderEvaluated: median(loads.map((m) => m.loader)),
    medianViewerReady: median(loads.map((m) => m.ready)),
    medianModuleLoaded: median(loads.map((m) => m.loaded)),
  };
  results.native = nativeFigures();
} finally {
  await browser.close();
  await server.close();
}

// ---- Report ----
console.log(`Web build in headless Chromium ${browser.version()} (software WebGL 2), ${WIDTH}x${HEIGHT}, ${FRAMES} frames`);
for (const [key, f] of Object.entries(results.frames)) {
  const label = key === "msaa4" ? "4x MSAA" : "no MSAA";
  console.log(`\n${label} (samples: viewer ${f.viewer.samples}, three.js ${f.three.samples})`);
  console.log(`  viewer     ${f.viewer.triangles} triangles, ${f.viewer.drawCalls} draw calls: latency ${ms(f.viewer.latency)}, throughput ${ms(f.viewer.throughput)} per frame`);
  console.log(`  three.js   ${f.three.triangles} triangles, ${f.three.drawCalls} draw calls: latency ${ms(f.three.latency)}, throughput ${ms(f.three.throughput)} per frame`);
  console.log(`  three.js   ${f.three80k.triangles} triangles, ${f.three80k.drawCalls} draw calls: latency ${ms(f.three80k.latency)}, throughput ${ms(f.three80k.throughput)} per frame`);
}
if (results.native) {
  console.log("\nnative bench_render (offscreen, llvmpipe):");
  for (const [name, t] of Object.entries(results.native)) console.log(`  ${name}: ${ms(t)}`);
} else {
  console.log("\nnative bench_render: not built (build/bench_render)");
}
const s = results.startup;
console.log(`\nstart-up, median of ${LOADS} fresh loads, after navigation: loader evaluated ${ms(s.medianLoaderEvaluated)}, ` +
            `.wasm fetched and compiled ${ms(s.medianModuleLoaded)}, scene loaded ${ms(s.medianViewerReady)}, ` +
            `ZEPHRON_STARTUP_COMPLETE ${ms(s.medianToStartupComplete)}`);
for (const [name, z] of Object.entries(results.sizes))
  console.log(`${name}: ${(z.bytes / 1e6).toFixed(2)} MB, gzip ${(z.gzip / 1e6).toFixed(2)} MB, brotli ${(z.brotli / 1e6).toFixed(2)} MB`);
if (JSON_OUT) writeFileSync(JSON_OUT, JSON.stringify(results, null, 2));
