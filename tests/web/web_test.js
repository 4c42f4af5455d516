// The web host in Debian's chromium (headless, through playwright-core): the
// page loads cleanly, its canvas matches the headless host's picture of the
// same moment pixel for pixel, real keys reach the PC and are let go when the
// page loses focus, and a bad URL parameter shows its message.
// Usage: node web_test.js PATH/TO/dredmole SITE_DIR CHROMIUM
'use strict';
const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const [binary, site, executablePath] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dredmole-web-'));
const CLOCK = '1992-03-14 12:00:00.00';
let failures = 0;

function check(ok, what, detail) {
  console.log(`${ok ? 'ok' : 'FAIL'}: ${what}${ok || !detail ? '' : ` (${detail})`}`);
  if (!ok) failures++;
}

// The page's files and the headless host's pictures under /ref/, on 127.0.0.1 only.
function serve() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                  '.png': 'image/png' };
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = name.startsWith('/ref/') ? path.join(work, path.basename(name))
                                          : path.join(site, path.basename(name === '/' ? 'index.html' : name));
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The headless host's snapshot at the end of `script`: WORK/NAME.png.
function headlessPicture(name, script, adapter) {
  const file = path.join(work, `${name}.script`);
  fs.writeFileSync(file, `${script}\nsnapshot ${name}\n`);
  execFileSync(binary, ['--headless', '--script', file, '--out', work, '--adapter', adapter, '--clock', CLOCK]);
}

function pageUrl(base, params) { return `${base}/index.html?${new URLSearchParams(params)}`; }

// Opens a page, counting what it says on the console as an error.
async function open(browser, url, errors) {
  const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
  page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', e => errors.push(e.message));
  await page.goto(url);
  return page;
}

// Pixels of the canvas that differ from the reference picture, counted in the page.
function compareWithReference(page, name) {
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

// A script played on the page, held where it ends, against the headless host.
async function samePictureAsHeadless(browser, base, name, script, adapter) {
  headlessPicture(name, script, adapter);
  const errors = [];
  const page = await open(browser, pageUrl(base, { adapter, clock: CLOCK, script }), errors);
  await page.waitForFunction(() => window.dredmole.state === 'held', null, { timeout: 30000 });
  const difference = await compareWithReference(page, name);
  check(difference === '', `${name}: the canvas is the headless picture of the same moment (${adapter})`, difference);
  check(errors.length === 0, `${name}: no console error`, errors.join('; '));
  await page.close();
}

// Changed pixels in the left and right halves of the canvas since `mark` was taken.
const markCanvas = page => page.evaluate(() => {
  const c = document.getElementById('screen');
  window.mark = c.getContext('2d').getImageData(0, 0, c.width, c.height);
});
const changedHalves = page => page.evaluate(() => {
  const c = document.getElementById('screen');
  const now = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const halves = [0, 0];
  for (let i = 0; i < now.length; i += 4)
    if (now[i] !== window.mark.data[i] || now[i + 1] !== window.mark.data[i + 1] || now[i + 2] !== window.mark.data[i + 2])
      halves[(i / 4) % c.width < c.width / 2 ? 0 : 1]++;
  return halves;
});

function contains(bytes, sequence) {
  for (let i = 0; i + sequence.length <= bytes.length; ++i)
    if (sequence.every((b, k) => bytes[i + k] === b)) return true;
  return false;
}

async function realKeys(browser, base) {
  const errors = [];
  const page = await open(browser, pageUrl(base, { clock: CLOCK, keylog: 1 }), errors);
  await page.waitForFunction(() => window.dredmole.state === 'running' && window.dredmole.firstPictureMs !== null);
  check(errors.length === 0, 'the page loads with no console error', errors.join('; '));
  await page.evaluate(() => window.addEventListener('keydown', e => { window.lastPrevented = e.defaultPrevented; }));
  await page.waitForTimeout(1500);
  await page.keyboard.press('F1');
  await page.waitForFunction(() => window.dredmole.inMatch, null, { timeout: 15000 });
  check(true, 'F1 starts a match');
  await page.waitForTimeout(4000);  // most of the round's introduction
  await markCanvas(page);
  await page.keyboard.down('KeyW');
  await page.keyboard.down('ArrowUp');
  await page.keyboard.down('ControlLeft');
  check(await page.evaluate(() => window.lastPrevented), 'a game key (Ctrl) is kept from the browser');
  let [left, right] = [0, 0];
  for (let i = 0; i < 50 && !(left > 0 && right > 0); ++i) {
    await page.waitForTimeout(200);
    [left, right] = await changedHalves(page);
  }
  check(left > 0 && right > 0, 'held W and Up move both tanks', `changed pixels left ${left}, right ${right}`);
  const held = await page.evaluate(() => window.dredmole.keyBytes.slice());
  check(contains(held, [0x11]) && contains(held, [0xE0, 0x48]) && contains(held, [0x1D]),
        'the controller takes W, E0 48 (Up) and Ctrl', held.map(b => b.toString(16)).join(' '));
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await page.waitForFunction(() => window.dredmole.keyBytes.includes(0x91), null, { timeout: 5000 }).catch(() => {});
  const after = (await page.evaluate(() => window.dredmole.keyBytes.slice())).slice(held.length);
  check(contains(after, [0x91]) && contains(after, [0xE0, 0xC8]) && contains(after, [0x9D]),
        'focus loss releases every held key', after.map(b => b.toString(16)).join(' '));
  await page.keyboard.up('KeyW');
  await page.keyboard.up('ArrowUp');
  await page.keyboard.up('ControlLeft');
  let dialog = '';
  page.on('dialog', d => { dialog = d.type(); d.accept(); });
  await page.goto('about:blank');
  check(dialog === 'beforeunload', 'leaving the page during a match asks first', dialog || 'no dialog');
  check(errors.length === 0, 'no console error while playing', errors.join('; '));
  await page.close();
}

async function badParameters(browser, base) {
  const cases = [
    [{ adapter: 'tandy' }, "unknown adapter 'tandy'"],
    [{ clock: 'noon' }, 'clock takes "YYYY-MM-DD HH:MM:SS.hh"'],
    [{ volume: '200' }, 'volume takes a percentage from 0 to 100'],
    [{ mute: 'yes' }, 'mute takes 1 or 0'],
    [{ bogus: '1' }, "unknown URL parameter 'bogus'"],
    [{ computer: 'red' }, 'computer takes blue or green'],
    [{ script: 'wait 10 ms\njump 3' }, "script:2: unknown command 'jump'"],
  ];
  for (const [params, text] of cases) {
    const errors = [];
    const page = await open(browser, pageUrl(base, params), errors);
    await page.waitForFunction(() => window.dredmole.state === 'error', null, { timeout: 10000 }).catch(() => {});
    const shown = await page.evaluate(() => {
      const m = document.getElementById('message');
      return m.hidden ? '' : m.textContent;
    });
    check(shown.includes(text), `?${new URLSearchParams(params)} shows "${text}"`, shown || 'no message');
    await page.close();
  }
}

(async () => {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath, args: ['--no-sandbox', '--disable-gpu'] });
  try {
    await samePictureAsHeadless(browser, base, 'title', 'wait 1500 ms', 'vga');
    await samePictureAsHeadless(browser, base, 'title-ega', 'wait 1500 ms', 'ega');
    // BLUE digs up and right, GREEN up and left, each firing once on the way.
    await samePictureAsHeadless(browser, base, 'match',
      'wait 2000 ms\ntap F1\nwait 3400 ms\npress W\npress D\npress Up\npress Left\nwait 30 ticks\n' +
      'tap LCtrl\ntap Enter\nwait 30 ticks', 'vga');
    await realKeys(browser, base);
    await badParameters(browser, base);
  } catch (e) {
    check(false, 'the browser tests ran to the end', e.stack);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  process.exit(failures === 0 ? 0 : 1);
})();
