// The web build as a phone player holds it, in headless Chromium: a phone
// (390x844 at device scale 3, touch and mobile) and a tablet (1180x820 at 2).
//  - held upright the phone shows the turn screen over the paused game;
//    turned sideways the game goes on, by touch: consent, menu, New Game,
//    the chest, the key, the letter;
//  - the canvas is backed by CSS size x devicePixelRatio, and the open
//    letter's text has sharp edges against the same page drawn at CSS pixels;
//  - turned mid-game in a room, with the letter open, in the logbook,
//    during a glide, with the settings open and in a mini-game (the mouse's
//    nooks), on both devices: every HUD box (and the dialog's) lies whole on
//    the page and the room fills its view;
//  - the page hidden for 5 s draws nothing and writes the store; shown
//    again it is in the same room with the same bar;
//  - a still room draws no frame in 10 s;
//  - offline after one visit the game starts and Continue brings the room
//    back; a new build served is run whole at the next visit, and a build
//    whose files do not match its worker is never run.
//
//   node tests/web/phone_test.mjs BUILD_WEB_DIR NODE_MODULES_DIR SOURCE_DIR
// Exit status 0 passed, 1 failed, 77 skipped (as the browser test).
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { decodePng } from "./png.mjs";
import { findChromium, freshProfile, frames, launch, loadPuppeteer, pointOf, sceneOf, serve, waitFor, waitForScene }
  from "./page.mjs";

const [buildDir, nodeDir, sourceDir] = process.argv.slice(2);
const skip = (why) => {
  const required = process.env.VOSTREL_WEB_REQUIRED === "1";
  console.log(`${required ? "FAILED" : "SKIPPED"}: ${why}`);
  process.exit(required ? 1 : 77);
};
if (!buildDir || !fs.existsSync(path.join(buildDir, "index.html"))) skip(`no web build at ${buildDir || "(none given)"}`);
const chromium = findChromium();
if (!chromium) skip("no Chromium (apt-get install chromium)");
let puppeteer;
try { puppeteer = loadPuppeteer(nodeDir); } catch { skip(`no puppeteer-core in ${nodeDir}`); }

const phoneUpright = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const phone = { ...phoneUpright, width: 844, height: 390 };
const tablet = { width: 1180, height: 820, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const tabletUpright = { ...tablet, width: 820, height: 1180 };
const budget = 4000000;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const call = (page, name, type, args = []) =>
  page.evaluate((n, t, a) => Module.ccall(n, t, a.map((v) => (typeof v === "number" ? "number" : "string")), a),
                name, type, args);
const boxOf = async (page, objectPath) => {
  const text = await call(page, "vostrel_box_of", "string", [objectPath]);
  if (!text) return null;
  const [x, y, w, h] = text.split(",").map(Number);
  return { x, y, w, h };
};
const place = (page) => call(page, "vostrel_place", "string");
const canvasSize = (page) => page.evaluate(() => {
  const c = Module.canvas, box = c.getBoundingClientRect();
  return { width: c.width, height: c.height, cssWidth: box.width, cssHeight: box.height, ratio: devicePixelRatio };
});
const shot = async (page) => decodePng(Buffer.from(await page.screenshot({ type: "png" })));
const tap = async (page, objectPath) => {
  const at = await pointOf(page, objectPath);
  await page.touchscreen.tap(at.x, at.y);
};
// WebGL drawing calls since the page opened (counted by a script that the
// test puts in before the game's).
const drawCalls = (page) => page.evaluate(() => window.__drawCalls || 0);
async function countDrawCalls(page) {
  await page.evaluateOnNewDocument(() => {
    window.__drawCalls = 0;
    for (const proto of [WebGLRenderingContext.prototype, WebGL2RenderingContext.prototype])
      for (const name of ["drawArrays", "drawElements", "clear"]) {
        const original = proto[name];
        proto[name] = function(...args) { ++window.__drawCalls; return original.apply(this, args); };
      }
  });
}
// The page as a hidden tab sees itself (headless Chromium keeps every tab shown).
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
  document.dispatchEvent(new Event("visibilitychange"));
}, hidden);

async function newPage(browser, viewport) {
  const page = await browser.newPage();
  page.on("pageerror", (e) => errors.push(String(e)));
  await countDrawCalls(page);
  await page.setViewport(viewport);
  return page;
}

// From the consent to the bedroom with its eyes open, by touch.
async function playToBedroom(page, url) {
  await page.goto(url, { waitUntil: "load" });
  await waitForScene(page, "Startup", 60000);
  await waitFor(page, () => Module.ccall("vostrel_point_of", "string", ["string"], ["ConsentDialog/AcceptButton"]),
                "the consent dialog");
  await frames(page, 5);
  await tap(page, "ConsentDialog/AcceptButton");
  await waitForScene(page, "Menu");
  await frames(page, 10);
  await tap(page, "Ui/Buttons/StartBtn");
  await waitForScene(page, "Game");
  await sleep(4500);  // the eyes open before anything can be tapped
}

// The letter's page, as a grey picture in canvas pixels, from a screenshot.
async function letterPicture(page) {
  const box = await boxOf(page, "HUD/LetterOpen/Page");
  if (!box) throw new Error("the letter is not open");
  const png = await shot(page);
  const c = await canvasSize(page);
  const k = png.width / c.width;  // screenshot pixels per canvas pixel
  return { png, x0: Math.ceil(box.x * k), y0: Math.ceil(box.y * k), x1: Math.floor((box.x + box.w) * k),
           y1: Math.floor((box.y + box.h) * k), scale: png.width / c.cssWidth };
}
// How sharp the text's edges are: the mean of the strongest 2% of the
// luminance steps between neighbouring pixels, at the picture's own scale.
function edgeContrast({ png, x0, y0, x1, y1 }) {
  const lum = (x, y) => { const [r, g, b] = png.pixel(x, y); return 0.299 * r + 0.587 * g + 0.114 * b; };
  const steps = [];
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1 - 1; ++x) steps.push(Math.abs(lum(x + 1, y) - lum(x, y)));
  steps.sort((a, b) => b - a);
  const top = steps.slice(0, Math.max(1, Math.floor(steps.length * 0.02)));
  return top.reduce((a, b) => a + b, 0) / top.length;
}

// Every HUD box that shows lies whole on the canvas, and the room fills the
// view: down the canvas's middle the picture is the room's, not black.
// `dialog`: the open dialog's boxes, which must show and lie whole too; its
// shade then lies over the room, so the room is seen through it darker.
async function expectFitted(page, what, { upright = false, dialog = [] } = {}) {
  const c = await canvasSize(page);
  const hud = ["HUD/MenuButton", "HUD/BackButton", "HUD/HotspotsButton", "Follower/HintButton",
               "HUD/InventoryBar/Back/BarBackground"];
  let seen = 0;
  for (const objectPath of [...hud, ...dialog]) {
    const box = await boxOf(page, objectPath);
    if (!box) {
      if (dialog.includes(objectPath)) throw new Error(`${what}: the dialog's ${objectPath} does not show`);
      continue;
    }
    ++seen;
    if (box.x < -0.5 || box.y < -0.5 || box.x + box.w > c.width + 0.5 || box.y + box.h > c.height + 0.5)
      throw new Error(`${what}: ${objectPath} at ${JSON.stringify(box)} is not whole on the ${c.width}x${c.height} canvas`);
  }
  if (seen === 0) throw new Error(`${what}: no HUD box shows`);
  if (upright) return;
  const png = await shot(page);
  let black = 0, samples = 0;
  const dark = dialog.length ? 3 : 24;  // under the shade the room is darker, never black
  for (let y = 0; y < png.height; y += 3, ++samples) {
    const [r, g, b] = png.pixel(Math.floor(png.width / 2), y);
    if (r + g + b < dark) ++black;
  }
  if (black / samples > 0.05) throw new Error(`${what}: ${Math.round((black / samples) * 100)}% of the view's middle is black`);
}

// Turns the page to each shape in turn and checks the fit after each.
// (Mid-glide the view passes between rooms, so only the HUD is checked.)
async function turnAndCheck(page, shapes, what, { gliding = false, dialog = [] } = {}) {
  for (const shape of shapes) {
    await page.setViewport(shape);
    await frames(page, 3);
    const upright = (shape.width < shape.height && shape.width < 600) || gliding;
    await expectFitted(page, `${what} at ${shape.width}x${shape.height}`, { upright, dialog });
  }
}

const errors = [];
let failed = false;
const profiles = [];
const profile = () => { const p = freshProfile(); profiles.push(p); return p; };
const { server, url } = await serve(buildDir);
let browser = await launch(puppeteer, chromium, profile());
try {
  // --- upright, the turn screen; sideways, the game by touch ---------------
  const page = await newPage(browser, phoneUpright);
  await page.goto(url, { waitUntil: "load" });
  await waitForScene(page, "Startup", 60000);
  await waitFor(page, () => !document.getElementById("turn").hidden, "the turn screen");
  const t0 = await call(page, "vostrel_time", "number");
  await sleep(800);
  const t1 = await call(page, "vostrel_time", "number");
  if (t1 !== t0) throw new Error(`held upright the game goes on (${t0} -> ${t1})`);
  const upright = await shot(page);
  const [r, g, b] = upright.pixel(Math.floor(upright.width / 2), Math.floor(upright.height * 0.3));
  if (!(r + g + b > 0)) throw new Error("the turn screen has nothing of the game behind it");
  console.log("upright: the turn screen shows and the game is paused");
  await page.setViewport(phone);
  await waitFor(page, () => document.getElementById("turn").hidden, "the turn screen to go");
  await sleep(300);
  if (!((await call(page, "vostrel_time", "number")) > t1)) throw new Error("turned sideways the game does not go on");
  console.log("sideways: the turn screen goes and the game goes on");

  await waitFor(page, () => Module.ccall("vostrel_point_of", "string", ["string"], ["ConsentDialog/AcceptButton"]),
                "the consent dialog");
  await tap(page, "ConsentDialog/AcceptButton");
  await waitForScene(page, "Menu");
  await frames(page, 10);
  await tap(page, "Ui/Buttons/StartBtn");
  await waitForScene(page, "Game");
  await sleep(4500);  // the eyes open before anything can be tapped
  for (const [shape, name] of [[phone, "phone"], [tablet, "tablet"]]) {
    await page.setViewport(shape);
    await frames(page, 3);
    const c = await canvasSize(page);
    const css = { w: shape.width * shape.deviceScaleFactor, h: shape.height * shape.deviceScaleFactor };
    const whole = css.w * css.h <= budget;
    if (whole ? c.width !== css.w || c.height !== css.h : c.width * c.height > budget)
      throw new Error(`${name}: the canvas is ${c.width}x${c.height} for ${shape.width}x${shape.height} at ${shape.deviceScaleFactor}`);
  }
  await page.setViewport(phone);
  await frames(page, 3);
  console.log("the canvas is backed by the device's pixels on the phone and the tablet");
  await tap(page, "Rooms/Start/Chest");
  await waitFor(page, () => Module.ccall("vostrel_point_of", "string", ["string"], ["Rooms/Start/ChestOpen/Key"]), "the key");
  await tap(page, "Rooms/Start/ChestOpen/Key");
  await waitFor(page, () => Module.ccall("vostrel_place", "string", [], []).includes("KeyItem"), "the key in the bar");
  console.log("by touch: the chest opens and the key goes to the bar");

  // --- the letter, sharp ----------------------------------------------------
  await sleep(1000);
  await tap(page, "Rooms/Start/Letter");
  await sleep(300);
  await waitFor(page, () => Module.ccall("vostrel_box_of", "string", ["string"], ["HUD/LetterOpen/Page"]), "the letter");
  await sleep(600);
  const sharp = edgeContrast(await letterPicture(page));
  // The same letter on a page drawn at its CSS pixels, scaled up by the browser.
  {
    const reference = await newPage(browser, phone);
    await reference.goto(`${url}?pixels=${phone.width * phone.height}`, { waitUntil: "load" });
    await waitForScene(reference, "Menu", 60000);  // the consent is stored already
    await frames(reference, 10);
    await tap(reference, "Ui/Buttons/StartBtn");
    await waitForScene(reference, "Game");
    await sleep(1500);
    // The game continues where the first page left it: the letter may be open already.
    if (!(await boxOf(reference, "HUD/LetterOpen/Page"))) await tap(reference, "Rooms/Start/Letter");
    await waitFor(reference, () => Module.ccall("vostrel_box_of", "string", ["string"], ["HUD/LetterOpen/Page"]), "the letter");
    await sleep(600);
    const blurred = edgeContrast(await letterPicture(reference));
    await reference.close();
    if (!(sharp > 1.5 * blurred))
      throw new Error(`the letter's text is not sharp: edge contrast ${sharp.toFixed(1)} against ${blurred.toFixed(1)} drawn at CSS pixels`);
    console.log(`the letter's text is sharp: edge contrast ${sharp.toFixed(1)} against ${blurred.toFixed(1)} at CSS pixels`);
  }
  await page.bringToFront();

  // --- turned mid-game -------------------------------------------------------
  const phoneTurns = [phoneUpright, phone];
  const tabletTurns = [tablet, tabletUpright, tablet, phone];
  await turnAndCheck(page, [...phoneTurns, ...tabletTurns], "with the letter open");
  await tap(page, "HUD/LetterOpen");
  await waitFor(page, () => !Module.ccall("vostrel_box_of", "string", ["string"], ["HUD/LetterOpen/Page"]), "the letter to close");
  await turnAndCheck(page, [...phoneTurns, ...tabletTurns], "in the bedroom");
  // During a glide: turned while the camera moves.
  for (const [shapes, what] of [[[phoneUpright, phone], "phone"], [[tabletUpright, tablet, phone], "tablet"]]) {
    const room = (await place(page)).startsWith("Kitchen") ? "Rooms/Start" : "Rooms/Kitchen";
    if (!(await call(page, "vostrel_glide_to", "number", [room]))) throw new Error(`no glide to ${room}`);
    await frames(page, 5);
    await turnAndCheck(page, shapes, `during a glide (${what})`, { gliding: true });
    for (const until = Date.now() + 10000; !(await place(page)).startsWith(room.split("/")[1]);) {
      if (Date.now() > until) throw new Error(`the glide to ${room} does not end`);
      await sleep(100);
    }
    await frames(page, 3);
    await expectFitted(page, `after a glide turned on the way (${what})`);
  }
  await call(page, "vostrel_glide_to", "number", ["Rooms/Start"]);
  await waitFor(page, () => Module.ccall("vostrel_place", "string", [], []).startsWith("Start"), "the bedroom");
  // In the logbook.
  await tap(page, "Follower/HintButton");
  await waitFor(page, () => Module.ccall("vostrel_place", "string", [], []).startsWith("Hints"), "the logbook");
  await frames(page, 10);
  await turnAndCheck(page, [...phoneTurns, ...tabletTurns], "in the logbook");
  console.log("turned mid-game (room, letter, glide, logbook; phone and tablet): the HUD is whole and the room fills the view");

  // --- a still room draws nothing --------------------------------------------
  await sleep(3000);
  const stillFrom = await drawCalls(page);
  await sleep(10000);
  const stillDraws = (await drawCalls(page)) - stillFrom;
  if (stillDraws !== 0) throw new Error(`the still logbook drew ${stillDraws} times in 10 s`);
  if (!(await call(page, "vostrel_still", "number"))) throw new Error("the still logbook still asks for animation frames");
  console.log("the still logbook draws nothing in 10 s");
  await tap(page, "HUD/BackButton");
  await waitFor(page, () => Module.ccall("vostrel_place", "string", [], []).startsWith("Start"), "back in the bedroom");

  // --- turned with a dialog open, and in a mini-game -------------------------
  await frames(page, 5);
  await tap(page, "HUD/MenuButton/SettingsButton");
  await waitFor(page, () => Module.ccall("vostrel_box_of", "string", ["string"], ["SettingsPanel/Done"]), "the settings");
  await frames(page, 5);
  await turnAndCheck(page, [...phoneTurns, ...tabletTurns], "with the settings open",
                     { dialog: ["SettingsPanel/Panel", "SettingsPanel/Done"] });
  await tap(page, "SettingsPanel/Done");
  await waitFor(page, () => !Module.ccall("vostrel_box_of", "string", ["string"], ["SettingsPanel/Done"]), "the settings to close");
  // The mouse's nooks, behind the kitchen's mouse hole: the gems' puzzle.
  if (!(await call(page, "vostrel_glide_to", "number", ["Rooms/Kitchen"]))) throw new Error("no glide to the kitchen");
  await waitFor(page, () => Module.ccall("vostrel_place", "string", [], []).startsWith("Kitchen"), "the kitchen", 15000);
  await frames(page, 5);
  await tap(page, "Rooms/Kitchen/MouseHole");
  await waitFor(page, () => Module.ccall("vostrel_place", "string", [], []).startsWith("MouseHouse"), "the mouse's nooks", 15000);
  await frames(page, 10);
  await turnAndCheck(page, [...phoneTurns, ...tabletTurns], "in the mouse's nooks (a mini-game)");
  for (const gem of ["Rooms/MouseHouse/Nooks/Nook0Gem", "Rooms/MouseHouse/MousePerch/Mouse"]) {
    const box = await boxOf(page, gem);
    const c = await canvasSize(page);
    if (!box || box.x < 0 || box.y < 0 || box.x + box.w > c.width || box.y + box.h > c.height)
      throw new Error(`in the mouse's nooks turned: ${gem} at ${JSON.stringify(box)} is not whole on the ${c.width}x${c.height} canvas`);
  }
  console.log("turned with a dialog open and in a mini-game (phone and tablet): the HUD and the dialog are whole and the room fills the view");
  await call(page, "vostrel_glide_to", "number", ["Rooms/Start"]);
  await waitFor(page, () => Module.ccall("vostrel_place", "string", [], []).startsWith("Start"), "back in the bedroom", 20000);
  await frames(page, 5);

  // --- hidden ----------------------------------------------------------------
  await sleep(500);
  const storedAt = () => page.evaluate(() => new Promise((done) => {
    const open = indexedDB.open("/data");
    open.onerror = () => done(0);
    open.onsuccess = () => {
      const all = open.result.transaction("FILE_DATA").objectStore("FILE_DATA").getAll();
      all.onsuccess = () => done(Math.max(0, ...all.result.map((f) => (f.timestamp ? +f.timestamp : 0))));
      all.onerror = () => done(0);
    };
  }));
  // Something for the save to write: the letter opened just before.
  const tappedAt = Date.now();
  await tap(page, "Rooms/Start/Letter");
  await frames(page, 2);
  await setHidden(page, true);
  const hiddenFrom = await drawCalls(page);
  const clock = await call(page, "vostrel_time", "number");
  await sleep(5000);
  const hiddenDraws = (await drawCalls(page)) - hiddenFrom;
  if (hiddenDraws !== 0) throw new Error(`hidden, the page drew ${hiddenDraws} times`);
  if ((await call(page, "vostrel_time", "number")) !== clock) throw new Error("hidden, the game's clock went on");
  const written = await storedAt();
  if (!(written >= tappedAt - 50)) throw new Error(`hidden, the store was not written (last at ${written}, the tap at ${tappedAt})`);
  if (await page.evaluate(() => Module.SDL2.audioContext.state === "running")) throw new Error("hidden, the sound runs on");
  const before = await place(page);
  await setHidden(page, false);
  await frames(page, 5);
  const after = await place(page);
  if (after !== before) throw new Error(`shown again the game is at ${after}, not ${before}`);
  if (!(await boxOf(page, "HUD/LetterOpen/Page"))) throw new Error("shown again the letter is no longer open");
  if (!((await call(page, "vostrel_time", "number")) > clock)) throw new Error("shown again the game does not go on");
  console.log(`hidden for 5 s: nothing drawn, the clock and the sound stopped, the store written; shown again at ${after}`);
  await page.close();
  await browser.close();

  // --- offline, and a new build ---------------------------------------------
  // A copy of the build, served from a folder of its own, so it can change.
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "vostrel-web-"));
  profiles.push(copy);
  const files = ["index.html", "index.js", "index.wasm", "index.data", "manifest.webmanifest", "favicon.ico", "sw.js"];
  const place1 = (dir) => {
    for (const f of files) fs.copyFileSync(path.join(buildDir, f), path.join(dir, f));
    fs.cpSync(path.join(buildDir, "icons"), path.join(dir, "icons"), { recursive: true });
  };
  place1(copy);
  const site = await serve(copy);
  browser = await launch(puppeteer, chromium, profile());
  if (process.env.VOSTREL_DEBUG)
    browser.on("targetcreated", async (t) => {
      if (t.type() !== "service_worker") return;
      const w = await t.worker();
      w.on("console", (m) => console.log("worker:", m.text()));
    });
  try {
    const visit = await newPage(browser, phone);
    await playToBedroom(visit, site.url);
    await tap(visit, "Rooms/Start/Chest");
    await sleep(800);
    const room = await place(visit);
    await visit.evaluate(() => navigator.serviceWorker.ready);
    await waitFor(visit, () => navigator.serviceWorker.controller !== null || caches.keys().then((k) => k.length > 0),
                  "the offline cache");
    await setHidden(visit, true);  // saves
    await sleep(500);
    await visit.setOfflineMode(true);
    await visit.reload({ waitUntil: "load" });
    await waitForScene(visit, "Menu", 60000);
    await frames(visit, 10);
    await tap(visit, "Ui/Buttons/StartBtn");
    await waitForScene(visit, "Game");
    await sleep(1500);
    const back = await place(visit);
    if (back !== room) throw new Error(`offline, Continue brought ${back} back, not ${room}`);
    console.log(`offline after one visit: the game starts and Continue brings ${back} back`);
    await visit.setOfflineMode(false);
    await visit.close();
    // A later visit: a new tab on the game's address.
    const nextVisit = async () => {
      const tab = await newPage(browser, phone);
      await tab.goto(site.url, { waitUntil: "load" });
      return tab;
    };

    // Which build a page runs, once it has settled on one (a page that
    // lets a new build take over loads again): the page's and the code's marks.
    const buildOf = async (p) => {
      for (let i = 0; ; ++i) {
        try {
          await waitForScene(p, "Menu", 60000);
          await sleep(1500);
          return await p.evaluate(() => `${window.vostrelHtmlBuild || "A"}/${window.vostrelCodeBuild || "A"}`);
        } catch (e) {
          if (i >= 3) throw e;
        }
      }
    };
    const mark = (dir, name) => {
      const html = path.join(dir, "index.html");
      fs.writeFileSync(html, fs.readFileSync(html, "utf8").replace("<head>", `<head><script>window.vostrelHtmlBuild="${name}"</script>`));
      fs.appendFileSync(path.join(dir, "index.js"), `\nwindow.vostrelCodeBuild="${name}";\n`);
      execFileSync("node", [path.join(sourceDir, "scripts", "web_package.mjs"), dir, sourceDir],
                   { env: { ...process.env, VOSTREL_WEB_NO_COMPRESS: "1" } });
    };
    // A build whose worker names files the server does not have (its
    // page and code are still the old ones): never installed, never run.
    const broken = fs.mkdtempSync(path.join(os.tmpdir(), "vostrel-web-"));
    profiles.push(broken);
    place1(broken);
    mark(broken, "B");
    fs.copyFileSync(path.join(broken, "sw.js"), path.join(copy, "sw.js"));
    for (let i = 0; i < 2; ++i) {
      const tab = await nextVisit();
      const seen = await buildOf(tab);
      await tab.close();
      if (seen !== "A/A") throw new Error(`with a worker that does not match its files the page runs ${seen}`);
    }
    console.log("a worker whose files do not match is not installed: the page runs the old build whole");
    // The new build whole: the next visit runs it, page and code alike.
    place1(copy);
    mark(copy, "C");
    let seen = "";
    for (let i = 0; i < 4 && seen !== "C/C"; ++i) {
      const tab = await nextVisit();
      seen = await buildOf(tab);
      // A visit of the old build lasts until a new build's worker has fetched
      // it whole and waits (a loaded machine takes a while over 7 MB).
      // (The page asks for the new build as it starts; on a loaded machine the
      // browser may let that ask wait, so the visit asks again.)
      if (seen === "A/A")
        await tab.evaluate(() => navigator.serviceWorker.getRegistration().then(async (r) => {
          const until = Date.now() + 30000;
          while (r && !r.waiting && Date.now() < until) {
            if (!r.installing) await r.update().catch(() => {});
            await new Promise((done) => setTimeout(done, 500));
          }
        }));
      await tab.close();
      if (seen !== "A/A" && seen !== "C/C") throw new Error(`a visit runs half of each build: ${seen}`);
    }
    if (seen !== "C/C") throw new Error(`the new build does not run after four visits (${seen})`);
    console.log("a new build served: a later visit runs it whole, never half of each");
  } finally {
    site.server.close();
  }
  if (errors.length) throw new Error(`errors on the page: ${errors.join("; ")}`);
} catch (e) {
  failed = true;
  console.error(`FAILED: ${e.message}`);
} finally {
  await browser.close().catch(() => {});
  server.close();
  for (const p of profiles) fs.rmSync(p, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
