// Finishes a web build (run by CMake after each link of the page): the
// installable app's files beside index.html, the service worker that keeps
// this build's files for offline play, and compressed copies of the large
// files for scripts/serve-web.py.
//
//   node scripts/web_package.mjs BUILD_WEB_DIR SOURCE_DIR
//
// Writes, into BUILD_WEB_DIR:
//   manifest.webmanifest, icons/ (from packaging/icons), favicon.ico;
//   sw.js: platform/web/service_worker.js with this build's name (a digest
//     of its files) and each file's SHA-256, so that a worker caches one
//     build whole or not at all;
//   FILE.gz beside each file over 1 KiB (and FILE.br, node has brotli);
// and puts the raw sizes of index.wasm and index.data into index.html for
// its loading screen.
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const [buildDir, sourceDir] = process.argv.slice(2);
if (!buildDir || !sourceDir) {
  console.error("usage: node scripts/web_package.mjs BUILD_WEB_DIR SOURCE_DIR");
  process.exit(2);
}
const out = (name) => path.join(buildDir, name);
const writeIfChanged = (file, bytes) => {
  if (fs.existsSync(file) && Buffer.compare(fs.readFileSync(file), Buffer.from(bytes)) === 0) return;
  fs.writeFileSync(file, bytes);
};

// The icons, the favicon and the manifest.
const iconDir = path.join(sourceDir, "packaging", "icons");
fs.mkdirSync(out("icons"), { recursive: true });
const icons = [];
for (const name of fs.readdirSync(iconDir).sort()) {
  writeIfChanged(out(`icons/${name}`), fs.readFileSync(path.join(iconDir, name)));
  const size = name.match(/-(\d+)\.png$/);
  if (size && Number(size[1]) >= 48) icons.push({ src: `icons/${name}`, sizes: `${size[1]}x${size[1]}`, type: "image/png" });
  if (name.endsWith(".svg")) icons.push({ src: `icons/${name}`, sizes: "any", type: "image/svg+xml" });
}
// A PNG in an .ico file: every browser that asks for /favicon.ico reads it.
writeIfChanged(out("favicon.ico"), fs.readFileSync(path.join(iconDir, "vostrel-32.png")));
const manifest = {
  name: "Vostrel",
  short_name: "Vostrel",
  description: "Light the lamp. Catch the boat.",
  start_url: "./",
  scope: "./",
  display: "fullscreen",
  orientation: "landscape",
  background_color: "#000000",
  theme_color: "#000000",
  icons,
};
writeIfChanged(out("manifest.webmanifest"), JSON.stringify(manifest, null, 1) + "\n");

const digestOf = (name) => crypto.createHash("sha256").update(fs.readFileSync(out(name))).digest("hex");

// The page asks for its code and content by this build's name
// (index.js?build=CODE), so that the offline worker answers a page from the
// build the page itself came from; and its loading screen knows their sizes.
const code = crypto.createHash("sha256")
  .update(["index.js", "index.wasm", "index.data"].map(digestOf).join(" ")).digest("hex").slice(0, 16);
const html = fs.readFileSync(out("index.html"), "utf8");
const sizes = { wasm: fs.statSync(out("index.wasm")).size, data: fs.statSync(out("index.data")).size };
writeIfChanged(out("index.html"), html
  .replace(/\/\*sizes\*\/.*?\/\*end\*\//, `/*sizes*/${JSON.stringify(sizes)}/*end*/`)
  .replace(/\/\*build\*\/.*?\/\*end\*\//, `/*build*/${JSON.stringify(code)}/*end*/`)
  .replace(/src="index\.js(\?build=[0-9a-f]*)?"/, `src="index.js?build=${code}"`));

// The service worker: this build's files with their digests.
const files = ["index.html", "index.js", "index.wasm", "index.data", "manifest.webmanifest", "favicon.ico",
               ...fs.readdirSync(out("icons")).sort().map((n) => `icons/${n}`)];
const digests = {};
const whole = crypto.createHash("sha256");
for (const name of files) {
  const digest = digestOf(name);
  digests[name] = digest;
  whole.update(`${name} ${digest}\n`);
}
const build = whole.digest("hex").slice(0, 16);
const worker = fs.readFileSync(path.join(sourceDir, "platform", "web", "service_worker.js"), "utf8")
  .replace('"__BUILD__"', JSON.stringify(build))
  .replace('"__CODE__"', JSON.stringify(code))
  .replace("{} /*__FILES__*/", JSON.stringify(digests, null, 1));
writeIfChanged(out("sw.js"), worker);

// Compressed copies, kept only while newer than their file
// (VOSTREL_WEB_NO_COMPRESS=1 leaves them out, for the tests' copies).
for (const name of process.env.VOSTREL_WEB_NO_COMPRESS === "1" ? [] : [...files, "sw.js"]) {
  const file = out(name);
  const bytes = fs.readFileSync(file);
  if (bytes.length < 1024 || name.endsWith(".png") || name.endsWith(".ico")) continue;
  const stamp = fs.statSync(file).mtimeMs;
  for (const [ext, pack] of [
    [".gz", () => zlib.gzipSync(bytes, { level: 9 })],
    [".br", () => zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } })],
  ]) {
    const packed = file + ext;
    if (fs.existsSync(packed) && fs.statSync(packed).mtimeMs >= stamp) continue;
    fs.writeFileSync(packed, pack());
  }
}
console.log(`web build ${build}: ${files.length} files, offline worker and compressed copies written`);
