// The page in a headful chromium on Xvfb, with real X key events (xdotool):
// keys sent through the DevTools protocol skip the browser's own shortcuts,
// real ones do not. BLUE's fire and up (Ctrl+W), then GREEN's fire (Enter,
// which would confirm a "Leave site?" question), in a match and in the
// menu: the tab stays, and the PC takes the keys' bytes. The page is read
// through the DevTools protocol with nothing but Runtime.evaluate, so that
// no dialog is answered by the test.
// Usage: node keys_test.js SITE_DIR CHROMIUM
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
// playwright-core's own WebSocket client (the ws package), for the DevTools protocol.
const { ws: WebSocket } = require('playwright-core/lib/utilsBundle');

const [site, chromiumPath] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dredmole-keys-'));
const CLOCK = '1992-03-14 12:00:00.00';
const children = [];
let failures = 0;

function check(ok, what, detail) {
  console.log(`${ok ? 'ok' : 'FAIL'}: ${what}${ok || !detail ? '' : ` (${detail})`}`);
  if (!ok) failures++;
}

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

function serve() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' };
  const server = http.createServer((req, res) => {
    const name = new URL(req.url, 'http://x').pathname;
    const file = path.join(site, path.basename(name.endsWith('/') ? 'index.html' : name));
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Xvfb on a display it picks itself (-displayfd), so that it meets no other.
function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  children.push(xvfb);
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('Xvfb gave no display')), 15000);
    xvfb.stdio[3].on('data', d => {
      text += d;
      if (!text.includes('\n')) return;
      clearTimeout(timer);
      resolve(`:${text.trim()}`);
    });
    xvfb.on('exit', code => reject(new Error(`Xvfb ended with ${code}`)));
  });
}

function startChromium(display, url) {
  const profile = fs.mkdtempSync(path.join(work, 'profile-'));
  const args = [`--user-data-dir=${profile}`, '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--remote-debugging-port=0',
                '--window-size=1024,768', '--window-position=0,0'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const chromium = spawn(chromiumPath, [...args, url], { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, DISPLAY: display } });
  children.push(chromium);
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error(`no DevTools address from chromium: ${text.slice(-2000)}`)), 30000);
    chromium.stderr.on('data', d => {
      text += d;
      const m = text.match(/DevTools listening on ws:\/\/127\.0\.0\.1:(\d+)\//);
      if (!m) return;
      clearTimeout(timer);
      resolve(Number(m[1]));
    });
  });
}

// The pages chromium has open (none once the tab, its last, has closed and taken the browser with it).
async function pages(port) {
  try {
    const list = await new Promise((resolve, reject) => {
      http.get(`http://127.0.0.1:${port}/json/list`, res => {
        let body = '';
        res.on('data', d => { body += d; });
        res.on('end', () => { try { resolve(JSON.parse(body)); } catch (e) { reject(e); } });
      }).on('error', reject);
    });
    return list.filter(t => t.type === 'page');
  } catch (e) {
    return [];
  }
}

// An expression's value in the page; null where the page does not answer (a dialog holds it, or it is gone).
async function evaluate(port, expression) {
  const [target] = await pages(port);
  if (!target) return null;
  const socket = new WebSocket(target.webSocketDebuggerUrl);
  try {
    return await new Promise(resolve => {
      const timer = setTimeout(() => resolve(null), 3000);
      socket.on('error', () => { clearTimeout(timer); resolve(null); });
      socket.on('open', () => socket.send(JSON.stringify({ id: 1, method: 'Runtime.evaluate',
                                                          params: { expression, returnByValue: true } })));
      socket.on('message', data => {
        const answer = JSON.parse(data);
        if (answer.id !== 1) return;
        clearTimeout(timer);
        resolve(answer.result && answer.result.result ? answer.result.result.value : null);
      });
    });
  } finally {
    socket.close();
  }
}

async function waitFor(port, expression, ms) {
  for (let waited = 0; waited < ms; waited += 200) {
    if (await evaluate(port, expression)) return true;
    await sleep(200);
  }
  return false;
}

function xdotool(display, ...args) {
  execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: display } });
}

// Ctrl held, W tapped, Ctrl let go, then Enter: BLUE's fire and up, then GREEN's fire.
async function ctrlWThenEnter(display) {
  xdotool(display, 'keydown', 'ctrl');
  await sleep(100);
  await hold(display, 'w');
  await sleep(100);
  xdotool(display, 'keyup', 'ctrl');
  await sleep(800);
  await hold(display, 'Return');
  await sleep(1500);
}

// A key held for a few of the game's frames, which it reads once a frame.
async function hold(display, key) {
  xdotool(display, 'keydown', key);
  await sleep(200);
  xdotool(display, 'keyup', key);
}

const hex = bytes => (bytes || []).map(b => b.toString(16)).join(' ');
function contains(bytes, sequence) {
  for (let i = 0; bytes && i + sequence.length <= bytes.length; ++i)
    if (sequence.every((b, k) => bytes[i + k] === b)) return true;
  return false;
}

async function survives(port, display, where) {
  const before = (await evaluate(port, 'window.dredmole.keyBytes.length')) || 0;
  await ctrlWThenEnter(display);
  const state = await evaluate(port, 'window.dredmole.state');
  check((await pages(port)).length === 1 && state === 'running', `${where}: the tab survives Ctrl+W and then Enter`,
        `${(await pages(port)).length} pages, state ${state}`);
  const bytes = (await evaluate(port, 'window.dredmole.keyBytes.slice(' + before + ')')) || [];
  check(contains(bytes, [0x1D, 0x11, 0x91, 0x9D]) && contains(bytes, [0x1C, 0x9C]),
        `${where}: the PC takes Ctrl, W, W and Ctrl let go, then Enter`, hex(bytes));
}

(async () => {
  const server = await serve();
  try {
    const display = await startXvfb();
    const url = `http://127.0.0.1:${server.address().port}/index.html?` +
                new URLSearchParams({ clock: CLOCK, keylog: 1, mute: 1 });
    const port = await startChromium(display, url);
    check(await waitFor(port, 'window.dredmole && window.dredmole.firstPictureMs !== null', 30000),
          'the page shows its picture in a headful chromium');
    xdotool(display, 'search', '--sync', '--onlyvisible', '--class', 'chromium', 'windowfocus', '--sync');
    await sleep(1500);  // the menu's world ready
    xdotool(display, 'key', 'F1');
    check(await waitFor(port, 'window.dredmole.inMatch', 15000), 'F1 starts a match');
    const locked = await waitFor(port, 'window.dredmole.locked', 5000);
    check(locked, 'the match goes fullscreen with the keyboard locked',
          JSON.stringify(await evaluate(port, '[!!document.fullscreenElement, window.dredmole.locked]')));
    await sleep(3000);
    await survives(port, display, 'in a match');
    // Esc held for a few frames ends the match; a key leaves its end map for the menu.
    for (const key of ['Escape', 'space']) {
      if (await waitFor(port, '!window.dredmole.inMatch', 3000)) break;
      await hold(display, key);
    }
    check(await waitFor(port, '!window.dredmole.inMatch', 10000), 'Esc ends the match, a key leaves its end map');
    await sleep(1000);
    await survives(port, display, 'in the menu');
  } catch (e) {
    check(false, 'the headful key test ran to the end', e.stack);
  } finally {
    for (const child of children.reverse()) child.kill('SIGTERM');
    server.close();
    await sleep(300);
    fs.rmSync(work, { recursive: true, force: true });
  }
  process.exit(failures === 0 ? 0 : 1);
})();
