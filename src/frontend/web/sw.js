// The page's service worker: the whole site is kept in a cache named after
// this build, so the editor starts without the server. A new build is a new
// worker that waits until no tab of the old one is open: an update is taken
// at the next start, never in the middle of a session.
'use strict';

var version = '@QZX_WEB_VERSION@';  // a digest of the site's files, set by the build
var digests = @QZX_WEB_DIGESTS@;     // each file's SHA-256, set by the build
var cacheName = 'qzx-' + version;
var site = ['index.html', 'page.js', 'qzx.js', 'qzx.wasm', 'manifest.webmanifest',
            'icon-192.png', 'icon-512.png'];

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) {
    return (b < 16 ? '0' : '') + b.toString(16);
  }).join('');
}

// A file of this build. The page registers the worker once it runs, so the
// browser's HTTP cache holds what it has just loaded: that copy is taken
// when its digest is this build's (a first visit downloads the site once),
// else the server's.
function fetchChecked(url, file) {
  function get(mode) {
    return fetch(new Request(url, { cache: mode })).then(function (response) {
      if (!response.ok) throw new Error(url + ': status ' + response.status);
      return response.clone().arrayBuffer().then(function (body) {
        return crypto.subtle.digest('SHA-256', body);
      }).then(function (digest) { return hex(digest) === digests[file] ? response : null; });
    });
  }
  return get('force-cache').then(function (response) {
    return response || get('reload').then(function (fresh) {
      if (!fresh) throw new Error(url + ' on the server is not of this build');
      return fresh;
    });
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    return Promise.all(site.map(function (file) {
      // The page comes from the address the browser opened ('./' as a rule),
      // kept under both names.
      var url = file === 'index.html' ? './' : file;
      return fetchChecked(url, file).then(function (response) {
        if (file !== 'index.html') return cache.put(file, response);
        return Promise.all([cache.put('./', response.clone()), cache.put('index.html', response)]);
      });
    }));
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
