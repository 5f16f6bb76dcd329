// The page's service worker: the whole site is kept in a cache named after
// this build, so the editor starts without the server. A new build is a new
// worker that waits until no tab of the old one is open: an update is taken
// at the next start, never in the middle of a session.
'use strict';

var version = '@QZX_WEB_VERSION@';  // a digest of the site's files, set by the build
var cacheName = 'qzx-' + version;
var site = ['./', 'index.html', 'page.js', 'qzx.js', 'qzx.wasm', 'manifest.webmanifest',
            'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    return cache.addAll(site.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf('qzx-') === 0 && n !== cacheName;
    }).map(function (n) { return caches.delete(n); }));
  }).then(function () {
    // The first worker takes the page that installed it; a later one is
    // active only once the old one's tabs are gone, so it takes no session.
    return self.clients.claim();
  }));
});

// The site's own files from this build's cache (the page for any address of
// the site: a shared link differs only after '#'); anything else from the network.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  var lookup = request.mode === 'navigate' ? caches.match('index.html', { cacheName: cacheName })
                                           : caches.match(request, { cacheName: cacheName, ignoreSearch: true });
  event.respondWith(lookup.then(function (hit) { return hit || fetch(request); }));
});
