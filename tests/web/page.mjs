// Serves a web build on 127.0.0.1 and opens it in headless Chromium (the
// system's browser, driven by puppeteer-core), for the browser test and the
// frame benchmark.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".svg": "image/svg+xml", ".ico": "image/x-icon",
  ".webmanifest": "application/manifest+json",
};

// A static server for `root` on a free port of 127.0.0.1 only. `routes`
// answers further paths: path -> (request, response) => void.
export function serve(root, routes = {}) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    if (routes[url.pathname]) {
      routes[url.pathname](req, res);
      return;
    }
    const file = path.resolve(base, "." + decodeURIComponent(url.pathname === "/" ? "/index.html" : url.pathname));
    if (!file.startsWith(base + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` })));
}

export function findChromium() {
  for (const p of [process.env.CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"])
    if (p && fs.existsSync(p)) return p;
  return null;
}

// puppeteer-core from the folder scripts/build-web.sh installs it into.
export function loadPuppeteer(nodeDir) {
  const require = createRequire(path.join(nodeDir, "package.json"));
  return require("puppeteer-core");
}

// A fresh profile each time; the sandbox is given up only where it cannot
// run, as root.
export async function launch(puppeteer, chromium, profile, extraArgs = []) {
  const args = [
    "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
    // WebGL in software, which a machine without a GPU needs.
    "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
    "--autoplay-policy=user-gesture-required",
  ];
  args.push(...extraArgs);
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: chromium, headless: true, args, ignoreDefaultArgs: ["--headless=new"],
                            protocolTimeout: 60000 });
}

export function freshProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "vostrel-chromium-"));
}

export async function waitFor(page, test, what, timeoutMs = 30000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const value = await page.evaluate(test).catch(() => undefined);
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

export const sceneOf = (page) =>
  page.evaluate(() => (window.Module && Module._vostrel_scene ? Module.UTF8ToString(Module._vostrel_scene()) : ""));

export async function waitForScene(page, name, timeoutMs = 30000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const scene = await sceneOf(page).catch(() => "");
    if (scene === name) return;
    if (Date.now() > until) throw new Error(`timed out waiting for the scene ${name} (now "${scene}")`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The page point (CSS pixels) of an object, by its path in the active scene.
// The game answers in the canvas's own pixels, which a large page scales up.
export async function pointOf(page, objectPath) {
  const answer = await page.evaluate((p) => {
    const c = Module.canvas, box = c.getBoundingClientRect();
    return { text: Module.ccall("vostrel_point_of", "string", ["string"], [p]),
             sx: box.width / c.width, sy: box.height / c.height, left: box.left, top: box.top };
  }, objectPath);
  if (!answer.text) throw new Error(`no object ${objectPath} on screen`);
  const [x, y] = answer.text.split(",").map(Number);
  return { x: answer.left + x * answer.sx, y: answer.top + y * answer.sy };
}

// Frames drawn, waited for by the page's own animation frames.
export const frames = (page, n) =>
  page.evaluate((count) => new Promise((done) => {
    let left = count;
    const next = () => (--left <= 0 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), n);
