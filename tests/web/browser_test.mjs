// The web build in headless Chromium, in a phone-sized window: the page
// loads, the consent dialog is drawn, a click accepts it, the menu follows
// and the sound runs; the canvas fills the page turned either way; a reload goes
// straight to the menu (the acceptance came back from IndexedDB); a tap on
// the start button opens the rooms, the analytics events are stored, and
// the HTTP client keeps the desktop client's rules.
//
//   node tests/web/browser_test.mjs BUILD_WEB_DIR NODE_MODULES_DIR
// Exit status 0 passed, 1 failed, 77 skipped (no build or no browser; a
// failure where VOSTREL_WEB_REQUIRED=1).
import fs from "node:fs";
import path from "node:path";
import { decodePng } from "./png.mjs";
import { findChromium, freshProfile, frames, launch, loadPuppeteer, pointOf, serve, waitFor, waitForScene }
  from "./page.mjs";

const [buildDir, nodeDir] = process.argv.slice(2);
// Where the web game is required (CI sets VOSTREL_WEB_REQUIRED=1) a missing
// part fails the test instead.
const skip = (why) => {
  const required = process.env.VOSTREL_WEB_REQUIRED === "1";
  console.log(`${required ? "FAILED" : "SKIPPED"}: ${why}`);
  process.exit(required ? 1 : 77);
};
if (!buildDir || !fs.existsSync(path.join(buildDir, "index.html")))
  skip(`no web build at ${buildDir || "(none given)"}; scripts/build-web.sh makes one`);
const chromium = findChromium();
if (!chromium) skip("no Chromium (apt-get install chromium)");
let puppeteer;
try { puppeteer = loadPuppeteer(nodeDir); } catch { skip(`no puppeteer-core in ${nodeDir}; scripts/build-web.sh installs it`); }

// How a picture differs from plain: the share of sampled pixels unlike the
// top-left corner's colour, and how many different colours there are.
function looks(png) {
  const corner = png.pixel(0, 0).join();
  const colours = new Set();
  let unlike = 0, samples = 0;
  for (let y = 0; y < png.height; y += 4)
    for (let x = 0; x < png.width; x += 4) {
      const c = png.pixel(x, y).join();
      colours.add(c);
      if (c !== corner) ++unlike;
      ++samples;
    }
  return { unlike: unlike / samples, colours: colours.size };
}
function differing(a, b) {
  let differ = 0, samples = 0;
  for (let y = 0; y < a.height; y += 4)
    for (let x = 0; x < a.width; x += 4, ++samples) if (a.pixel(x, y).join() !== b.pixel(x, y).join()) ++differ;
  return differ / samples;
}
const shot = async (page) => decodePng(Buffer.from(await page.screenshot({ type: "png" })));

// What the game's HTTP client meets: an answer, a missing page, a redirect
// (not followed, as on the desktop) and an answer over the body limit.
const { server, url } = await serve(buildDir, {
  "/probe/count": (req, res) => res.writeHead(200, { "Content-Type": "text/plain" }).end("17"),
  "/probe/missing": (req, res) => res.writeHead(404).end("no"),
  "/probe/moved": (req, res) => res.writeHead(302, { Location: "/probe/count" }).end(),
  "/probe/big": (req, res) => res.writeHead(200, { "Content-Type": "text/plain" }).end("x".repeat(70000)),
});
const profile = freshProfile();
const browser = await launch(puppeteer, chromium, profile);
const errors = [];
let failed = false;
try {
  const page = await browser.newPage();
  page.on("pageerror", (e) => errors.push(String(e)));
  // A phone held sideways (upright, the page asks to turn it: tests/web/phone_test.mjs).
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  await page.goto(url, { waitUntil: "load" });

  await waitForScene(page, "Startup", 60000);
  await waitFor(page, () => Module.ccall("vostrel_point_of", "string", ["string"], ["ConsentDialog/AcceptButton"]),
                "the consent dialog");
  await frames(page, 10);
  const consent = await shot(page);
  const seen = looks(consent);
  if (!(seen.unlike > 0.05 && seen.colours > 8))
    throw new Error(`the consent dialog is not drawn (${JSON.stringify(seen)})`);
  console.log(`consent dialog drawn: ${(seen.unlike * 100).toFixed(0)}% of the picture, ${seen.colours} colours`);

  // The game's sound has its audio context in the page. (Headless Chromium
  // lets it play before any tap, so the hold until the first tap that
  // browsers put on it is not seen here; after the tap it must run.)
  const audio = await page.evaluate(() => !!(Module.SDL2 && Module.SDL2.audioContext));
  if (!audio) throw new Error("the page has no audio context: the game's sound did not open");

  // The mouse accepts.
  const accept = await pointOf(page, "ConsentDialog/AcceptButton");
  await page.mouse.click(accept.x, accept.y);
  await waitForScene(page, "Menu", 30000);
  await waitFor(page, () => Module.SDL2.audioContext.state === "running", "the sound to start after the tap");
  console.log("the sound runs after the first tap");
  await frames(page, 30);
  const menu = await shot(page);
  const change = differing(consent, menu);
  if (!(looks(menu).colours > 8 && change > 0.05)) throw new Error(`the menu is not drawn (${change} changed)`);
  console.log("accepted with a click; the menu is drawn");

  // The canvas follows the page and is backed by its device pixels (CSS size
  // x devicePixelRatio): turned to landscape, on a desktop-sized page, and on
  // a tablet past the budget of drawn pixels, drawn smaller at the page's shape.
  const budget = 4000000;
  const canvasAfter = async (width, height, scale) => {
    await page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: true, isMobile: true });
    await frames(page, 20);
    return page.evaluate(() => {
      const c = Module.canvas, box = c.getBoundingClientRect();
      return { width: c.width, height: c.height, cssWidth: box.width, cssHeight: box.height };
    });
  };
  for (const [width, height, scale] of [[390, 844, 3], [1280, 720, 1], [1180, 820, 2], [844, 390, 3]]) {
    const c = await canvasAfter(width, height, scale);
    if (c.cssWidth !== width || c.cssHeight !== height)
      throw new Error(`at ${width}x${height} the canvas covers ${c.cssWidth}x${c.cssHeight} of the page`);
    const whole = width * height * scale * scale <= budget;
    if (whole ? c.width !== width * scale || c.height !== height * scale
              : c.width * c.height > budget || c.width * c.height < 0.95 * budget ||
                Math.abs(c.width / c.height - width / height) > 0.01)
      throw new Error(`at ${width}x${height} x${scale} the canvas draws ${c.width}x${c.height}`);
  }
  console.log("the canvas fills the page in both orientations");

  // The store reaches IndexedDB after the flush; then a reload skips the consent.
  await frames(page, 30);
  await page.reload({ waitUntil: "load" });
  await waitFor(page, () => Module._vostrel_scene && Module.UTF8ToString(Module._vostrel_scene()) !== "", "the game");
  await waitForScene(page, "Menu", 30000);
  console.log("after a reload the game goes straight to the menu");

  // A touch starts the game.
  await frames(page, 10);
  const start = await pointOf(page, "Ui/Buttons/StartBtn");
  await page.touchscreen.tap(start.x, start.y);
  await waitForScene(page, "Game", 30000);
  console.log("a tap on the start button opens the rooms");

  // The analytics events reached the page's store too.
  const events = await page.evaluate(() => new Promise((done) => {
    const open = indexedDB.open("vostrel-analytics");
    open.onsuccess = () => {
      const all = open.result.transaction("events").objectStore("events").getAll();
      all.onsuccess = () => done(all.result.map((e) => e.name));
      all.onerror = () => done([]);
    };
    open.onerror = () => done([]);
  }));
  if (!events.includes("Menu:Start")) throw new Error(`no Menu:Start among the stored events (${events.join(", ")})`);
  console.log(`${events.length} analytics events stored in IndexedDB`);
  // The share count's client is the browser's fetch, with the desktop's limits.
  for (const [address, expected] of [
    [`${url}probe/count`, /^ok 200 17$/], [`${url}probe/missing`, /^http 404$/],
    [`${url}probe/moved`, /^failed /], [`${url}probe/big`, /^failed the answer is over 65536 bytes$/],
    ["ftp://127.0.0.1/count", /^failed only http and https/],
  ]) {
    await page.evaluate((a) => Module.ccall("vostrel_http_probe", null, ["string"], [a]), address);
    const result = await waitFor(page, () => Module.ccall("vostrel_http_probe_result", "string", [], []),
                                 `the answer from ${address}`);
    if (!expected.test(result)) throw new Error(`${address}: ${result}`);
  }
  console.log("the HTTP client answers, refuses redirects, and keeps its body limit");
  if (errors.length) throw new Error(`errors on the page: ${errors.join("; ")}`);
} catch (e) {
  failed = true;
  console.error(`FAILED: ${e.message}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
