// The offline copy of the page: every file of the build is kept when the
// page is first opened, and served from that copy, so the game plays with
// the network gone. build.sh writes the build's version and file list in;
// a new build is a new copy, and the old one goes when the new is in use.
'use strict';

const VERSION = '@VERSION@';
const FILES = [@FILES@];
const CACHE = 'quilvarendos-' + VERSION;

self.addEventListener('install', (event) => {
    event.waitUntil(
        caches
            .open(CACHE)
            .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
            .then(() => self.skipWaiting())
    );
});

self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches
            .keys()
            .then((names) => Promise.all(names.filter((n) => n.startsWith('quilvarendos-') && n !== CACHE).map((n) => caches.delete(n))))
            .then(() => self.clients.claim())
    );
});

// Whether a board serves the page (board.json beside it) is the server's to
// say, never the copy's: asked of the network, and with the network gone,
// no board.
const PROBE = new URL('board.json', self.registration.scope).pathname;
const NO_BOARD = () => new Response('{"board":false}', { headers: { 'Content-Type': 'application/json', 'Cache-Control': 'no-store' } });

// The page's own files from the copy (the query is the game's, not the
// file's); anything else from the network, and the board's answers
// (api/v1/) straight from it, as if there were no copy.
self.addEventListener('fetch', (event) => {
    const request = event.request;
    const url = new URL(request.url);
    if (request.method !== 'GET' || url.origin !== self.location.origin || url.pathname.includes('/api/v1/')) return;
    if (url.pathname === PROBE) {
        event.respondWith(fetch(request).catch(NO_BOARD));
        return;
    }
    event.respondWith(
        caches
            .open(CACHE)
            .then((cache) => cache.match(request, { ignoreSearch: true }))
            .then((hit) => hit || fetch(request))
    );
});
