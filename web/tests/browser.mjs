// Shared by the browser tests and the benchmarks: a static server for the web build's
// folder on the loopback address, and Debian's Chromium started headless with
// software WebGL, driven over the DevTools protocol by playwright-core.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { existsSync } from "node:fs";
import { delimiter, extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const SOURCE_DIR = resolve(fileURLToPath(new URL("../..", import.meta.url)));
// The web build's output (tools/build-web.sh); ZEPHRON_WEB_DIR points elsewhere.
export const WEB_DIR = resolve(process.env.ZEPHRON_WEB_DIR || join(SOURCE_DIR, "build-web", "web"));

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".json": "application/json",
  ".png": "image/png",
};

// Serves files of the folders (the first that has the path wins) and the given
// in-memory pages ({"/bench.html": "<html>..."}) on 127.0.0.1 at a free port.
export async function serve(dirs, pages = {}) {
  const roots = (Array.isArray(dirs) ? dirs : [dirs]).map((d) => resolve(d));
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
    if (pages[path] !== undefined) {
      res.writeHead(200, { "content-type": TYPES[extname(path)] || "text/html; charset=utf-8" });
      res.end(pages[path]);
      return;
    }
    const relative = normalize(path === "/" ? "/index.html" : path).replace(/^([/\\])+/, "");
    for (const root of roots) {
      const file = join(root, relative);
      if (!file.startsWith(root + sep)) break;  // nothing outside the folders
      if (!existsSync(file)) continue;
      try {
        const body = await readFile(file);
        res.writeHead(200, { "content-type": TYPES[extname(file)] || "application/octet-stream" });
        res.end(body);
      } catch {
        res.writeHead(500).end();
      }
      return;
    }
    res.writeHead(404).end();
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}`, close: () => new Promise((ok) => server.close(ok)) };
}

// Chromium on the PATH (or CHROMIUM=/path/to/chromium).
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const file = join(dir, name);
      if (existsSync(file)) return file;
    }
  }
  return null;
}

// Headless Chromium with WebGL 2 on its software renderer (SwiftShader); no
// connections of its own to the outside.
export async function launchBrowser() {
  const executablePath = findChromium();
  if (!executablePath) throw new Error("no chromium on the PATH (tools/deps-web.sh browser installs it)");
  return chromium.launch({
    executablePath,
    headless: true,
    args: [
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      "--ignore-gpu-blocklist",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-quic",
      "--no-first-run",
    ],
  });
}
