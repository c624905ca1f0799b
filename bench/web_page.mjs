// The page as a phone player meets it, in headless Chromium with software
// WebGL, on a phone held sideways (844x390 at device scale 3, touch):
//  - CPU of the browser (all its processes) over 10 s on the menu and in
//    the bedroom standing still, as a share of one core;
//  - frame time during a glide (the longest frame and the mean), from the
//    page's animation frames;
//  - the bytes a first visit transfers, served compressed by
//    scripts/serve-web.py (the project's serving script), and uncompressed.
//
//   node bench/web_page.mjs [BUILD_WEB_DIR] [NODE_MODULES_DIR]
// VOSTREL_BENCH_SECONDS changes the 10 s, VOSTREL_BENCH_SCALE the device
// scale. Figures move with the machine's load, which it prints.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { findChromium, freshProfile, frames, launch, loadPuppeteer, pointOf, serve, waitFor, waitForScene }
  from "../tests/web/page.mjs";

const here = path.dirname(new URL(import.meta.url).pathname);
const buildDir = path.resolve(process.argv[2] || path.join(here, "..", "build-web"));
const cache = process.env.VOSTREL_WEB_CACHE || path.join(os.homedir(), ".cache", "vostrel-web");
const nodeDir = process.argv[3] || path.join(cache, "node");
const seconds = Number(process.env.VOSTREL_BENCH_SECONDS || 10);
if (!fs.existsSync(path.join(buildDir, "index.html"))) {
  console.error(`no web build at ${buildDir}; scripts/build-web.sh makes one`);
  process.exit(2);
}
const puppeteer = loadPuppeteer(nodeDir);
// VOSTREL_BENCH_SCALE: the phone's device scale (3 unless given).
const phone = { width: 844, height: 390, deviceScaleFactor: Number(process.env.VOSTREL_BENCH_SCALE || 3), hasTouch: true,
                isMobile: true };

// CPU seconds (user + system) of a process and all its descendants.
function cpuSeconds(rootPid) {
  const tick = 100;  // USER_HZ on Linux
  const children = new Map();
  const times = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try { stat = fs.readFileSync(`/proc/${name}/stat`, "utf8"); } catch { continue; }
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    const ppid = Number(fields[1]);
    times.set(Number(name), (Number(fields[11]) + Number(fields[12])) / tick);
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(Number(name));
  }
  let total = 0;
  const stack = [rootPid];
  while (stack.length) {
    const pid = stack.pop();
    total += times.get(pid) || 0;
    stack.push(...(children.get(pid) || []));
  }
  return total;
}

async function cpuShare(browser, ms) {
  const pid = browser.process().pid;
  const before = cpuSeconds(pid), started = Date.now();
  await new Promise((r) => setTimeout(r, ms));
  return (cpuSeconds(pid) - before) / ((Date.now() - started) / 1000);
}

// Serves the build through the project's serving script on a free port.
async function serveCompressed() {
  const script = path.join(here, "..", "scripts", "serve-web.py");
  const child = spawn("python3", [script, "--port", "0", "--directory", buildDir], { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve, reject) => {
    let text = "";
    child.stdout.on("data", (d) => {
      text += d;
      const m = text.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve(m[0]);
    });
    child.on("exit", () => reject(new Error("serve-web.py ended")));
  });
  return { url, stop: () => child.kill() };
}

async function firstVisitBytes(url) {
  const browser = await launch(puppeteer, findChromium(), freshProfile());
  try {
    const page = await browser.newPage();
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    let bytes = 0;
    cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
    await page.setViewport(phone);
    await page.goto(url, { waitUntil: "load" });
    await waitForScene(page, "Startup", 60000);
    await frames(page, 10);
    await new Promise((r) => setTimeout(r, 1000));
    return bytes;
  } finally {
    await browser.close();
  }
}

const figures = [];
const { server, url } = await serve(buildDir);
const browser = await launch(puppeteer, findChromium(), freshProfile());
try {
  const page = await browser.newPage();
  await page.setViewport(phone);
  await page.goto(url, { waitUntil: "load" });
  await waitForScene(page, "Startup", 60000);
  await frames(page, 5);
  const accept = await pointOf(page, "ConsentDialog/AcceptButton");
  await page.touchscreen.tap(accept.x, accept.y);
  await waitForScene(page, "Menu");
  // The menu's fade from black and the page's first two seconds at full
  // rate (a new scene) are over after a few seconds: then only the pulsing
  // button moves.
  await frames(page, 30);
  await new Promise((r) => setTimeout(r, 3000));
  figures.push(["menu, CPU (share of a core)", (await cpuShare(browser, seconds * 1000)).toFixed(3), "<= 0.25"]);
  const start = await pointOf(page, "Ui/Buttons/StartBtn");
  await page.touchscreen.tap(start.x, start.y);
  await waitForScene(page, "Game");
  // The wake-up and the room's lighting are over after a few seconds.
  await new Promise((r) => setTimeout(r, 5000));
  figures.push(["bedroom standing still (its candle flickers), CPU", (await cpuShare(browser, seconds * 1000)).toFixed(3), "<= 0.25"]);
  // Glides to the kitchen and back, frames timed by the page's clock: the
  // first makes the kitchen's pictures, the second finds them made.
  for (const round of ["first", "second"]) {
  await page.evaluate(() => Module._vostrel_frame_ms(1));
  const gaps = [];
  for (const room of ["Rooms/Kitchen", "Rooms/Start"]) {
    const timing = page.evaluate(() => new Promise((done) => {
      const seen = [];
      let last = performance.now();
      const end = last + 2000;
      const tick = (now) => {
        seen.push(now - last);
        last = now;
        if (now < end) requestAnimationFrame(tick);
        else done(seen);
      };
      requestAnimationFrame(tick);
    }));
    const started = await page.evaluate((r) => Module.ccall("vostrel_glide_to", "number", ["string"], [r]), room);
    if (!started) throw new Error(`no glide to ${room}`);
    gaps.push(...(await timing).slice(1));
  }
  const longest = await page.evaluate(() => Module._vostrel_frame_ms(1));
  figures.push([`${round} glide, longest animation-frame gap (ms)`, Math.max(...gaps).toFixed(1), "<= 20"]);
  figures.push([`${round} glide, mean animation-frame gap (ms)`, (gaps.reduce((a, b) => a + b, 0) / gaps.length).toFixed(1), ""]);
  figures.push([`${round} glide, longest game frame (ms)`, longest.toFixed(1), ""]);
  }
  // The logbook: nothing moves there.
  const hint = await pointOf(page, "Follower/HintButton");
  await page.touchscreen.tap(hint.x, hint.y);
  await new Promise((r) => setTimeout(r, 4000));
  figures.push(["logbook (nothing moves), CPU", (await cpuShare(browser, seconds * 1000)).toFixed(3), "<= 0.02"]);
} finally {
  await browser.close();
  server.close();
}

const plain = await serve(buildDir);
figures.push(["first visit, uncompressed (bytes)", String(await firstVisitBytes(plain.url)), ""]);
plain.server.close();
try {
  const compressed = await serveCompressed();
  try {
    figures.push(["first visit, served by serve-web.py (bytes)", String(await firstVisitBytes(compressed.url)), ""]);
  } finally {
    compressed.stop();
  }
} catch (e) {
  figures.push(["first visit, compressed", `not measured (${e.message})`, ""]);
}
console.log(`load average of the machine: ${os.loadavg().map((l) => l.toFixed(1)).join(" ")} on ${os.cpus().length} cores`);
for (const [what, value, goal] of figures) console.log(`${what.padEnd(50)} ${String(value).padStart(12)}  ${goal}`);
