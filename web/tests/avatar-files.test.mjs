// The built-in avatar's glTF files checked by independent readers: the Khronos glTF
// Validator reports no error and no warning, and three.js's GLTFLoader reads the same
// structures (node names, triangle counts, bounds) as the viewer's own reader, which the
// build wrote down in avatar-structures.json. The files are the ones the web page fetches
// beside zephron.wasm and `zephron avatar export` writes (the .gltf form too, when the
// native build is there: ./test makes it first).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { gzipSync } from "node:zlib";
import validator from "gltf-validator";
import * as THREE from "three";
import { GLTFLoader } from "three/addons/loaders/GLTFLoader.js";
import { SOURCE_DIR, WEB_DIR } from "./browser.mjs";

const ASSETS = join(WEB_DIR, "..", "assets");
const NATIVE = process.env.ZEPHRON_EXE || join(SOURCE_DIR, "build", "zephron");
const structures = JSON.parse(readFileSync(join(ASSETS, "avatar-structures.json"), "utf8"));
const GENDERS = ["male", "female"];

// The files to check: the page's, and the export's in both forms.
const files = {};
let exportDir = null;
before(() => {
  for (const g of GENDERS) files[`${g}.glb (page)`] = { gender: g, path: join(WEB_DIR, `zephron-avatar-${g}.glb`) };
  if (existsSync(NATIVE)) {
    exportDir = mkdtempSync(join(tmpdir(), "zephron-avatar-"));
    for (const g of GENDERS)
      for (const form of ["glb", "gltf"]) {
        const path = join(exportDir, `${g}.${form}`);
        execFileSync(NATIVE, ["avatar", "export", "--gender", g, "--out", path]);
        files[`${g}.${form} (export)`] = { gender: g, path };
      }
  }
});
after(() => exportDir && rmSync(exportDir, { recursive: true, force: true }));

async function validate(path) {
  return validator.validateBytes(new Uint8Array(readFileSync(path)), {
    uri: path,
    maxIssues: 50,
    externalResourceFunction: (uri) => Promise.resolve(new Uint8Array(readFileSync(join(dirname(path), decodeURIComponent(uri))))),
  });
}

// three's file loader reports progress with the browser's ProgressEvent, which node lacks.
globalThis.ProgressEvent ??= class extends Event {
  constructor(type, init = {}) { super(type); Object.assign(this, init); }
};

function load(path) {
  const bytes = readFileSync(path);
  const data = path.endsWith(".glb") ? bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) : bytes.toString("utf8");
  const loader = new GLTFLoader();
  return new Promise((resolve, reject) => {
    if (path.endsWith(".gltf")) {
      // Its buffer beside it, read from the disc and handed over as a data: URI.
      const doc = JSON.parse(data);
      for (const b of doc.buffers) {
        const bin = readFileSync(join(dirname(path), decodeURIComponent(b.uri)));
        b.uri = "data:application/octet-stream;base64," + bin.toString("base64");
      }
      loader.parse(JSON.stringify(doc), "", resolve, reject);
    } else {
      loader.parse(data, "", resolve, reject);
    }
  });
}

describe("the built-in avatar's glTF files", () => {
  test("the Khronos glTF Validator reports no error and no warning", async () => {
    assert.ok(Object.keys(files).length >= 2);
    for (const [name, { path }] of Object.entries(files)) {
      const report = await validate(path);
      const issues = report.issues.messages.filter((m) => m.severity <= 1).map((m) => `${m.code} ${m.pointer}: ${m.message}`);
      assert.equal(report.issues.numErrors, 0, `${name}: ${issues.join("\n")}`);
      assert.equal(report.issues.numWarnings, 0, `${name}: ${issues.join("\n")}`);
      assert.deepEqual(report.info.extensionsRequired, ["KHR_mesh_quantization"]);
    }
  });

  test("three.js's GLTFLoader reads the viewer's structures: names, triangles and bounds", async () => {
    for (const [name, { gender, path }] of Object.entries(files)) {
      const gltf = await load(path);
      gltf.scene.updateMatrixWorld(true);
      const expected = structures[gender];
      let meshes = 0;
      gltf.scene.traverse((o) => { if (o.isMesh) ++meshes; });
      assert.equal(meshes, expected.filter((s) => s.triangles > 0).length, name);
      for (const s of expected) {
        const node = gltf.scene.getObjectByName(s.name);
        assert.ok(node, `${name}: no node ${s.name}`);
        const mesh = node.isMesh ? node : node.children.find((c) => c.isMesh);
        assert.equal(mesh ? mesh.geometry.index.count / 3 : 0, s.triangles, `${name}: ${s.name}`);
        if (!mesh) continue;
        const box = new THREE.Box3().setFromObject(node, true);
        for (let i = 0; i < 3; ++i) {
          assert.ok(Math.abs(box.min.getComponent(i) - s.min[i]) < 2e-6, `${name}: ${s.name} min ${box.min.toArray()} ${s.min}`);
          assert.ok(Math.abs(box.max.getComponent(i) - s.max[i]) < 2e-6, `${name}: ${s.name} max ${box.max.toArray()} ${s.max}`);
        }
        assert.equal(node.userData.structure, s.name);
      }
    }
  });

  test("each file is under 1 MB gzipped, and the module under 1.2 MB", () => {
    for (const g of GENDERS) {
      const size = gzipSync(readFileSync(join(WEB_DIR, `zephron-avatar-${g}.glb`)), { level: 9 }).length;
      assert.ok(size < 1e6, `zephron-avatar-${g}.glb: ${size} bytes gzipped`);
    }
    const wasm = gzipSync(readFileSync(join(WEB_DIR, "zephron.wasm")), { level: 9 }).length;
    assert.ok(wasm < 1.2e6, `zephron.wasm: ${wasm} bytes gzipped`);
  });
});
