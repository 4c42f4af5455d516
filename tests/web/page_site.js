// What the browser tests share: the page's files served on 127.0.0.1 with
// the headless host's pictures under /ref/, and the canvas compared with one
// of those pictures pixel for pixel.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.png': 'image/png', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' };

// SITE's files, and REFS' under /ref/; under /nowasm/ the page is served
// without its .wasm, as a broken upload would.
function serve(site, refs) {
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const noWasm = name.startsWith('/nowasm/');
    if (noWasm) name = name.slice('/nowasm'.length);
    const file = name.startsWith('/ref/') ? path.join(refs, path.basename(name))
                                          : path.join(site, path.basename(name.endsWith('/') ? 'index.html' : name));
    if (noWasm && file.endsWith('.wasm')) { res.writeHead(404); res.end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Pixels of the canvas that differ from the picture /ref/NAME.png, counted in
// the page: '' when none do.
function canvasDiffers(page, name) {
  return page.evaluate(async ref => {
    const canvas = document.getElementById('screen');
    const bitmap = await createImageBitmap(await (await fetch(ref)).blob(),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    if (bitmap.width !== canvas.width || bitmap.height !== canvas.height)
      return `canvas ${canvas.width} x ${canvas.height}, reference ${bitmap.width} x ${bitmap.height}`;
    const off = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    off.drawImage(bitmap, 0, 0);
    const want = off.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differ = 0;
    for (let i = 0; i < want.length; i += 4)
      if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) differ++;
    return differ === 0 ? '' : `${differ} pixels differ`;
  }, `/ref/${name}.png`);
}

module.exports = { serve, canvasDiffers };
