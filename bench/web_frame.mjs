// The web frame's time in headless Chromium (software WebGL): the game
// scene after the consent and the menu, every frame drawn, sampled for a
// few seconds at a phone's and at the reference screen's size.
//
//   node bench/web_frame.mjs [BUILD_WEB_DIR] [NODE_MODULES_DIR]
// "frame" is the time inside the game's frame (input, step, draw, present);
// "interval" the time between the page's animation frames.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { findChromium, freshProfile, frames, launch, loadPuppeteer, pointOf, serve, waitForScene }
  from "../tests/web/page.mjs";

const here = path.dirname(new URL(import.meta.url).pathname);
const buildDir = process.argv[2] || path.join(here, "..", "build-web");
const cache = process.env.VOSTREL_WEB_CACHE || path.join(os.homedir(), ".cache", "vostrel-web");
const nodeDir = process.argv[3] || path.join(cache, "node");
const seconds = Number(process.env.VOSTREL_BENCH_SECONDS || 5);
if (!fs.existsSync(path.join(buildDir, "index.html"))) {
  console.error(`no web build at ${buildDir}; scripts/build-web.sh makes one`);
  process.exit(2);
}
const puppeteer = loadPuppeteer(nodeDir);
const { server, url } = await serve(buildDir);

for (const [width, height] of (process.env.VOSTREL_BENCH_SIZES || "390x844,1280x720").split(",").map((s) => s.split("x").map(Number))) {
  const profile = freshProfile();
  // Frames as fast as the browser can make them, so the interval is the
  // frame's whole cost rather than the display's refresh.
  const browser = await launch(puppeteer, findChromium(), profile, ["--disable-gpu-vsync", "--disable-frame-rate-limit"]);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width, height });
    // VOSTREL_BENCH_PIXELS: the page's pixel budget ("0": its full size).
    const pixels = process.env.VOSTREL_BENCH_PIXELS;
    await page.goto(pixels === undefined ? url : `${url}?pixels=${pixels}`, { waitUntil: "load" });
    await waitForScene(page, "Startup", 60000);
    await frames(page, 5);
    const accept = await pointOf(page, "ConsentDialog/AcceptButton");
    await page.mouse.click(accept.x, accept.y);
    await waitForScene(page, "Menu");
    await frames(page, 10);
    const start = await pointOf(page, "Ui/Buttons/StartBtn");
    await page.mouse.click(start.x, start.y);
    await waitForScene(page, "Game");
    // Each frame drawn, though the room stands still (idle frames would
    // otherwise draw nothing and time nothing but the step).
    await page.evaluate(() => Module._vostrel_draw_every_frame(1));
    await frames(page, 60);
    await page.evaluate(() => Module._vostrel_frame_ms(0));
    // First the page's own pace, then each frame timed with its drawing.
    const result = await page.evaluate((ms) => new Promise((done) => {
      const intervals = [];
      let last = performance.now();
      const end = last + ms;
      const tick = (now) => {
        intervals.push(now - last);
        last = now;
        if (now < end) requestAnimationFrame(tick);
        else {
          const longest = Module._vostrel_frame_ms(1);
          done({ intervals, longest });
        }
      };
      requestAnimationFrame(tick);
      Module.vostrelSampleStart = performance.now();
    }), seconds * 1000);
    await page.evaluate(() => Module._vostrel_frame_ms(0));
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const cpu = await page.evaluate(() => Module._vostrel_frame_ms(0));
    await page.evaluate(() => { Module._vostrel_time_drawing(1); Module._vostrel_frame_ms(0); });
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const mean = await page.evaluate(() => Module._vostrel_frame_ms(0));
    const iv = result.intervals.slice(1).sort((a, b) => a - b);
    const avg = iv.reduce((a, b) => a + b, 0) / iv.length;
    const median = iv[Math.floor(iv.length / 2)];
    const drawn = await page.evaluate(() => `${Module.canvas.width}x${Module.canvas.height}`);
    console.log(`${width}x${height} (drawn at ${drawn}): frame with its drawing ${mean.toFixed(2)} ms mean; ` +
                `without ${cpu.toFixed(2)} ms mean, ${result.longest.toFixed(2)} ms longest; ` +
                `interval ${avg.toFixed(2)} ms mean, ${median.toFixed(2)} ms median, ` +
                `${iv[Math.floor(iv.length * 0.95)].toFixed(2)} ms 95th ` +
                `percentile (${iv.length} frames)`);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}
server.close();
