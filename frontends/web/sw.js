// The page's offline copy: every file of the page is fetched from the server
// when it can be (so a new build shows at once) and kept; without a network
// the kept copy serves, so the page starts offline after its first load.
'use strict';
var CACHE = 'dredmole-page';
var FILES = ['./', 'index.html', 'page.js', 'page.css', 'touch.js', 'touch.css', 'sound_worklet.js', 'dredmole.js',
             'dredmole.wasm', 'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (e) { e.waitUntil(self.clients.claim()); });

self.addEventListener('fetch', function (e) {
  var request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  e.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(CACHE).then(function (cache) { return cache.put(request, copy); });
    }
    return response;
  }).catch(function () {
    return caches.match(request, { ignoreSearch: true }).then(function (kept) { return kept || Response.error(); });
  }));
});
