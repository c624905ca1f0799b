// The game's service worker (scripts/web_package.mjs writes it into the web
// build as sw.js, with the build's name and its files' digests). It keeps
// one build's files in a cache of that build's name, so that the game
// starts offline after one visit, and it never mixes two builds:
//  - installing, it fetches every file of its build past the HTTP cache and
//    checks each against its digest; one that differs (the server already
//    has a newer build, or a file went half-written) fails the install, and
//    the worker that was there goes on serving its own build whole;
//  - a page asks for its code and content by its own build's name
//    (index.js?build=CODE) and gets them from that build's cache, whichever
//    worker answers, so a page that was loading as a new worker took over
//    still runs the build it started with; the page itself comes from the
//    newest build the worker has whole;
//  - a new worker takes over only when a page starting up asks it to (that
//    page then loads again, wholly from the new build); once active, it
//    deletes the caches of builds older than the one before it.
const BUILD = "__BUILD__";
const CODE = "__CODE__";
const FILES = {} /*__FILES__*/;
const CACHE = `vostrel-${CODE}-${BUILD}`;
const scope = new URL(self.registration.scope);

async function hex(buffer) {
  const digest = await crypto.subtle.digest("SHA-256", buffer);
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("");
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      await Promise.all(Object.entries(FILES).map(async ([name, digest]) => {
        const url = new URL(name, scope).href;
        const response = await fetch(url, { cache: "no-store" });
        if (!response.ok) throw new Error(`${name}: ${response.status}`);
        const body = await response.clone().arrayBuffer();
        if ((await hex(body)) !== digest) throw new Error(`${name} is not of build ${BUILD}`);
        await cache.put(url, new Response(body, { headers: response.headers }));
      }));
    } catch (e) {
      console.warn(`build ${BUILD} not installed: ${e.message}`);
      await caches.delete(CACHE);
      throw e;
    }
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    // Caches come back in the order they were made: the one before this
    // build's stays for the pages still running it.
    const ours = (await caches.keys()).filter((name) => name.startsWith("vostrel-"));
    const before = ours.filter((name) => name !== CACHE).pop();
    for (const name of ours) if (name !== CACHE && name !== before) await caches.delete(name);
  })());
});

// A page starting up finds a newer build waiting and asks it to take over.
self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  // The page's own address (with its parameters) is index.html.
  let name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (name === "" || request.mode === "navigate") name = "index.html";
  if (!name || !(name in FILES)) return;
  const wanted = url.searchParams.get("build");
  event.respondWith((async () => {
    let cacheName = CACHE;
    if (wanted && wanted !== CODE)
      cacheName = (await caches.keys()).find((n) => n.startsWith(`vostrel-${wanted}-`));
    const kept = cacheName ? await (await caches.open(cacheName)).match(new URL(name, scope).href) : undefined;
    return kept || fetch(request);
  })());
});
