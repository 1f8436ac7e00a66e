// Writes tests/scenes/avatar/fixtures/three-organs.glb with three.js's GLTFExporter, an
// independent writer: a small three.js scene whose meshes are named after a few of the
// avatar's structures (the heart, the liver, both lungs under a group with a transform of
// its own) and one that names none, placed where the built-in avatar has them. Run with
// node from web/ after a native build (it reads build/assets/avatar-structures.json).
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import * as THREE from "three";
import { GLTFExporter } from "three/addons/exporters/GLTFExporter.js";
import { SOURCE_DIR } from "../tests/browser.mjs";

// The exporter reads its Blob back through a FileReader, which node lacks.
globalThis.FileReader ??= class {
  readAsArrayBuffer(blob) {
    blob.arrayBuffer().then((b) => { this.result = b; this.onloadend?.(); });
  }
  readAsDataURL(blob) {
    blob.arrayBuffer().then((b) => {
      this.result = "data:application/octet-stream;base64," + Buffer.from(b).toString("base64");
      this.onloadend?.();
    });
  }
};

const manifest = JSON.parse(readFileSync(join(SOURCE_DIR, "build/assets/avatar-structures.json"), "utf8"));
const where = (name) => manifest.male.find((s) => s.name === name);

// A mesh that fills the structure's box, centred on it (in glTF's axes, as three's).
function organ(name, geometry, parent) {
  const s = where(name);
  const size = s.max.map((v, i) => v - s.min[i]);
  const mesh = new THREE.Mesh(geometry, new THREE.MeshStandardMaterial({ color: 0xcc3333 }));
  mesh.name = name;
  mesh.scale.set(size[0] / 2, size[1] / 2, size[2] / 2);
  const centre = new THREE.Vector3(...s.min.map((v, i) => (v + s.max[i]) / 2));
  mesh.position.copy(parent.worldToLocal(centre));
  parent.add(mesh);
  return mesh;
}

const scene = new THREE.Scene();
scene.name = "three.js organs";
organ("Heart", new THREE.SphereGeometry(1, 24, 16), scene);
organ("Liver", new THREE.BoxGeometry(2, 2, 2), scene);
const chest = new THREE.Group();
chest.name = "Chest";
chest.position.set(0, 0.25, 0.01);
chest.rotation.y = 0;
chest.updateMatrixWorld();
scene.add(chest);
organ("Lung_L", new THREE.SphereGeometry(1, 16, 12), chest);
organ("Lung_R", new THREE.SphereGeometry(1, 16, 12), chest);
const other = new THREE.Mesh(new THREE.TetrahedronGeometry(0.05), new THREE.MeshStandardMaterial());
other.name = "Appendix_Of_Nobody";
scene.add(other);
scene.updateMatrixWorld(true);

const glb = await new GLTFExporter().parseAsync(scene, { binary: true });
const out = join(SOURCE_DIR, "tests/scenes/avatar/fixtures/three-organs.glb");
writeFileSync(out, Buffer.from(glb));
console.log(`wrote ${out} (${glb.byteLength} bytes)`);
