// The web host in Debian's chromium (headless, through playwright-core): the
// page loads cleanly, its canvas matches the headless host's picture of the
// same moment pixel for pixel, real keys and a pad reach the PC and are let go
// (and the page pauses) when it loses focus, replays play and seek, recordings
// replay natively, the picture is a whole multiple, the page starts offline
// and is installable, every problem shows its own words on the page, and a
// page plays a native headless program through a meeting server on 127.0.0.1
// (hosting, joining by code, watching, a desync) with the program's pictures.
// Usage: node web_test.js PATH/TO/dredmole SITE_DIR CHROMIUM
'use strict';
const { chromium } = require('playwright-core');
const pageSite = require('./page_site.js');
const { execFileSync, spawn } = require('child_process');
const dgram = require('dgram');
const net = require('net');
const fs = require('fs');
const os = require('os');
const path = require('path');

// The program, the page's files, chromium, and the program's test build with faults planted.
const [binary, site, executablePath, faultyBinary] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dredmole-web-'));
const CLOCK = '1992-03-14 12:00:00.00';
let failures = 0;

function check(ok, what, detail) {
  console.log(`${ok ? 'ok' : 'FAIL'}: ${what}${ok || !detail ? '' : ` (${detail})`}`);
  if (!ok) failures++;
}

// The page's files and the headless host's pictures under /ref/, on 127.0.0.1 only.
const serve = () => pageSite.serve(site, work);

// The headless host's snapshot at the end of `script`: WORK/NAME.png.
function headlessPicture(name, script, adapter) {
  const file = path.join(work, `${name}.script`);
  fs.writeFileSync(file, `${script}\nsnapshot ${name}\n`);
  execFileSync(binary, ['--headless', '--script', file, '--out', work, '--adapter', adapter, '--clock', CLOCK]);
}

function pageUrl(base, params) { return `${base}/index.html?${new URLSearchParams(params)}`; }

// Opens a page, counting what it says on the console as an error.
async function open(browser, url, errors, viewport = { width: 800, height: 600 }) {
  const page = await browser.newPage({ viewport, acceptDownloads: true });
  page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', e => errors.push(e.message));
  await page.goto(url);
  return page;
}

// Pixels of the canvas that differ from the reference picture, counted in the page.
const compareWithReference = pageSite.canvasDiffers;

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
  await page.waitForFunction(() => window.dredmole.status === 'paused', null, { timeout: 5000 }).catch(() => {});
  check(await page.evaluate(() => window.dredmole.status) === 'paused', 'focus loss pauses the game');
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await page.waitForFunction(() => window.dredmole.status === '', null, { timeout: 5000 }).catch(() => {});
  check(await page.evaluate(() => window.dredmole.status) === '', 'the focus back resumes it');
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

// Which keys the page keeps from the browser: outside a match its own
// shortcuts (F5, F12, Ctrl+R, Ctrl+L, Ctrl+F) are the browser's, while the
// players' (Ctrl+W) stay the game's; in a match every key is the game's;
// once the program has ended every key is the browser's again.
async function browserKeys(browser, base) {
  const kept = async (page, key) => page.evaluate(async key => {
    let prevented = null;
    const look = e => { prevented = e.defaultPrevented; };
    window.addEventListener('keydown', look);
    window.dispatchEvent(new KeyboardEvent('keydown', { code: key.code, key: key.key, ctrlKey: !!key.ctrl,
                                                        bubbles: true, cancelable: true }));
    window.removeEventListener('keydown', look);
    return prevented;
  }, key);
  const keys = [{ code: 'F5', key: 'F5' }, { code: 'F12', key: 'F12' }, { code: 'KeyR', key: 'r', ctrl: 1 },
                { code: 'KeyL', key: 'l', ctrl: 1 }, { code: 'KeyF', key: 'f', ctrl: 1 }];
  const name = k => `${k.ctrl ? 'Ctrl+' : ''}${k.key.toUpperCase()}`;
  const errors = [];
  let page = await open(browser, pageUrl(base, { clock: CLOCK, mute: 1 }), errors);
  await page.waitForFunction(() => window.dredmole.state === 'running' && window.dredmole.firstPictureMs !== null);
  for (const k of keys) check(await kept(page, k) === false, `in the menu ${name(k)} is the browser's`);
  check(await kept(page, { code: 'KeyW', key: 'w', ctrl: 1 }) === true, 'in the menu Ctrl+W stays the game\'s');
  await page.waitForTimeout(1500);
  await page.keyboard.press('F1');
  await page.waitForFunction(() => window.dredmole.inMatch, null, { timeout: 15000 });
  for (const k of keys) check(await kept(page, k) === true, `in a match ${name(k)} is the game's`);
  await page.close();
  page = await open(browser, pageUrl(base, { clock: CLOCK, mute: 1, script: 'wait 300 ms\nquit' }), errors);
  await page.waitForFunction(() => window.dredmole.state === 'ended', null, { timeout: 15000 });
  for (const k of [...keys, { code: 'KeyW', key: 'w', ctrl: 1 }, { code: 'KeyW', key: 'w' }])
    check(await kept(page, k) === false, `once the program has ended ${name(k)} is the browser's`);
  check(errors.length === 0, 'browser keys: no console error', errors.join('; '));
  await page.close();
}

// Where the page cannot keep the keyboard (no Keyboard Lock), it says so
// outside a match and offers BLUE another fire key, which the PC still
// takes as Ctrl (1D, 9D), while Ctrl itself is then no game key.
async function otherFireKey(browser, base) {
  const errors = [];
  const page = await browser.newPage({ viewport: { width: 1024, height: 700 } });
  page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
  await page.addInitScript(() => Object.defineProperty(Navigator.prototype, 'keyboard', { get: () => undefined }));
  await page.goto(pageUrl(base, { clock: CLOCK, mute: 1, keylog: 1 }));
  await page.waitForFunction(() => window.dredmole.state === 'running' && window.dredmole.firstPictureMs !== null);
  const note = await page.evaluate(() => { const n = document.getElementById('keys'); return n.hidden ? '' : n.textContent; });
  check(/Ctrl\+W closes the page/.test(note) && /BLUE fires with/.test(note),
        'without Keyboard Lock the page says Ctrl+W closes it and offers BLUE another fire key', note || 'no note');
  await page.click('#keys button[data-code="ShiftLeft"]');
  await page.waitForTimeout(1500);
  await page.keyboard.press('F1');
  await page.waitForFunction(() => window.dredmole.inMatch, null, { timeout: 15000 });
  check(await page.evaluate(() => document.getElementById('keys').hidden), 'the note goes in a match');
  await page.waitForTimeout(500);
  const from = await page.evaluate(() => window.dredmole.keyBytes.length);
  await page.keyboard.down('ShiftLeft');
  await page.waitForTimeout(100);
  await page.keyboard.up('ShiftLeft');
  await page.keyboard.down('ControlLeft');
  await page.waitForTimeout(100);
  await page.keyboard.up('ControlLeft');
  await page.waitForTimeout(300);
  const bytes = (await page.evaluate(() => window.dredmole.keyBytes.slice())).slice(from);
  check(JSON.stringify(bytes) === JSON.stringify([0x1D, 0x9D]), 'Left Shift reaches the PC as Ctrl, Ctrl not at all',
        bytes.map(b => b.toString(16)).join(' '));
  check(errors.length === 0, 'another fire key: no console error', errors.join('; '));
  await page.close();
}

async function badParameters(browser, base) {
  const cases = [
    [{ adapter: 'tandy' }, "unknown adapter 'tandy'"],
    [{ clock: 'noon' }, 'clock takes "YYYY-MM-DD HH:MM:SS.hh"'],
    [{ volume: '200' }, 'volume takes a percentage from 0 to 100'],
    [{ memory: 'lots' }, 'memory takes a number of bytes'],
    [{ mute: 'yes' }, 'mute takes 1 or 0'],
    [{ audio: 'loud' }, "audio takes worklet or node, not 'loud'"],
    [{ touch: 'yes' }, "touch takes 1 or 0, not 'yes'"],
    [{ bogus: '1' }, "unknown URL parameter 'bogus'"],
    [{ adapter: '--vga' }, "unknown adapter '--vga'"],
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
    check(shown.startsWith(`Bad URL parameter: ${text}`), `?${new URLSearchParams(params)} shows "${text}"`,
          shown || 'no message');
    await page.close();
  }
}


const shownMessage = page => page.evaluate(() => {
  const m = document.getElementById('message');
  return m.hidden ? '' : m.textContent;
});

// The program's own refusal, whole, on the page; the console gets whole lines.
async function refusals(browser, base) {
  const cases = [
    [{ adapter: 'hercules' }, 'Your video card cannot be\nused.', 'status 2'],
    [{ memory: '100000' }, 'Not enough memory.\nDREDMOLE needs about 300K.', 'status 3'],
  ];
  for (const [params, text, status] of cases) {
    const errors = [];
    const page = await open(browser, pageUrl(base, { ...params, clock: CLOCK }), errors);
    await page.waitForFunction(() => window.dredmole.state === 'ended', null, { timeout: 15000 });
    const shown = await shownMessage(page);
    const what = new URLSearchParams(params).toString();
    check(shown.includes(text) && shown.includes(status), `?${what} shows the program's refusal`, shown);
    check(errors.length > 0 && errors.every(line => line.length > 1 && !line.includes('\n')),
          `?${what}: the console gets whole lines`, JSON.stringify(errors));
    await page.close();
  }
}

async function pageProblems(browser, base) {
  let errors = [];
  let page = await open(browser, `${base}/nowasm/index.html`, errors);
  await page.waitForFunction(() => window.dredmole.state === 'error', null, { timeout: 15000 }).catch(() => {});
  let shown = await shownMessage(page);
  check(shown.includes('dredmole.wasm') && shown.includes('404') && !/ASSERTIONS|abort/i.test(shown),
        'a missing .wasm is explained on the page in its words', shown || 'no message');
  await page.close();
  page = await open(browser, `file://${path.resolve(site)}/index.html`, errors = []);
  await page.waitForFunction(() => window.dredmole.state === 'error', null, { timeout: 15000 }).catch(() => {});
  shown = await shownMessage(page);
  check(shown.includes('file://') && shown.includes('tools/web.sh'), 'a page opened from file:// says why it cannot run',
        shown || 'no message');
  await page.close();
  page = await open(browser, pageUrl(base, { replay: 'http://127.0.0.2:9/x.dmr' }), errors = []);
  await page.waitForFunction(() => window.dredmole.state === 'error', null, { timeout: 15000 }).catch(() => {});
  shown = await shownMessage(page);
  check(shown.startsWith("Bad URL parameter: replay takes an address on this page's own site"),
        'a replay from another site is refused', shown || 'no message');
  await page.close();
}

// The picture at a whole multiple of its 4:3 size (720 x 540 on VGA), centred.
// The sound plays once a key is pressed: by default through a
// ScriptProcessorNode, with audio=worklet through the AudioWorklet, which
// plays the program's blocks without Chromium's deprecation warning.
async function sound(browser, base) {
  for (const [params, path] of [[{}, 'node'], [{ audio: 'worklet' }, 'worklet']]) {
    const errors = [], warnings = [];
    const page = await open(browser, pageUrl(base, { clock: CLOCK, ...params }), errors);
    page.on('console', m => { if (m.type() === 'warning') warnings.push(m.text()); });
    await page.waitForFunction(() => window.dredmole.firstPictureMs !== null);
    await page.keyboard.press('F1');
    await page.waitForFunction(() => window.dredmole.audio.blocks >= 10, null, { timeout: 15000 }).catch(() => {});
    const audio = await page.evaluate(() => window.dredmole.audio);
    check(audio.path === path && audio.blocks >= 10, `${params.audio ? '?audio=' + params.audio : 'the page'} plays ` +
          `the program's sound through the ${path}`, JSON.stringify(audio));
    if (path === 'worklet') {
      check(audio.played > 0, 'the worklet plays the blocks it is sent', JSON.stringify(audio));
      check(!warnings.some(w => /ScriptProcessorNode/.test(w)), 'no deprecation warning with the worklet',
            warnings.join('; '));
    }
    check(errors.length === 0, `no console error with the sound through the ${path}`, errors.join('; '));
    await page.close();
  }
}

async function wholeScale(browser, base) {
  const sizes = [[800, 600, 1], [1280, 960, 1], [1500, 1100, 2], [1920, 1080, 2], [2200, 1700, 3]];
  for (const [width, height, want] of sizes) {
    const page = await open(browser, pageUrl(base, { clock: CLOCK, mute: 1 }), [], { width, height });
    await page.waitForFunction(() => window.dredmole.firstPictureMs !== null);
    const box = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { scale: window.dredmole.scale, width: r.width, height: r.height, x: r.x, y: r.y };
    });
    check(box.scale === want && box.width === 720 * want && box.height === 540 * want &&
          box.x === (width - box.width) / 2, `${width} x ${height}: the picture ${want} times 720 x 540, centred`,
          JSON.stringify(box));
    await page.close();
  }
  // Below its own size the picture is scaled smoothly, and the online form still fits, wrapped.
  const small = await open(browser, pageUrl(base, { clock: CLOCK, mute: 1 }), [], { width: 320, height: 240 });
  await small.waitForFunction(() => window.dredmole.firstPictureMs !== null);
  const fit = await small.evaluate(() => {
    const inside = id => {
      const r = document.getElementById(id).getBoundingClientRect();
      return r.width > 0 && r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;
    };
    return { scale: window.dredmole.scale, rendering: getComputedStyle(document.getElementById('screen')).imageRendering,
             fits: ['room-server', 'host', 'room-code', 'join'].filter(inside).length };
  });
  check(fit.scale < 1 && fit.rendering === 'auto', '320 x 240: the picture shrunk smoothly', JSON.stringify(fit));
  check(fit.fits === 4, '320 x 240: the online form\'s fields and buttons are all on the page', JSON.stringify(fit));
  await small.close();
  const page = await open(browser, pageUrl(base, { clock: CLOCK, mute: 1, fit: 'fill' }), [], { width: 1000, height: 900 });
  await page.waitForFunction(() => window.dredmole.firstPictureMs !== null);
  const width = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().width);
  check(width === 1000, 'fit=fill fills the page at 4:3', `width ${width}`);
  await page.close();
}

// The headless host's replay of FILE, snapshot at the end of `script`.
function headlessReplayPicture(name, file, script) {
  const scriptFile = path.join(work, `${name}.script`);
  fs.writeFileSync(scriptFile, `${script}\nsnapshot ${name}\n`);
  execFileSync(binary, ['--headless', '--replay', file, '--script', scriptFile, '--out', work]);
}

// A replay file dropped on the page (a natively recorded one of the corpus)
// reaches the picture the headless host's replay has at the same moment, as
// a session of its own: the page's adapter, clock and computer players
// (which a replay cannot take) are left behind. A file that is no replay is
// refused in the program's words, named as it was dropped.
async function dropOn(page, name, bytes) {
  await page.evaluate(([name, bytes]) => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(bytes)], name));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, [name, bytes]);
  await page.waitForURL(/dropped=/);
}

async function droppedReplay(browser, base) {
  const file = path.join(__dirname, '..', 'replays', 'ega.dmr');
  const script = 'wait 6500 ms';
  headlessReplayPicture('dropped', file, script);
  const errors = [];
  const page = await open(browser, pageUrl(base, { script, mute: 1, adapter: 'vga', clock: CLOCK, computer: 'blue' }),
                          errors);
  await page.waitForFunction(() => window.dredmole.state === 'held', null, { timeout: 30000 });
  await dropOn(page, 'ega.dmr', [...fs.readFileSync(file)]);
  await page.waitForFunction(() => window.dredmole.state === 'held' || window.dredmole.state === 'error', null,
                             { timeout: 30000 });
  const difference = await compareWithReference(page, 'dropped');
  check(difference === '', 'a dropped replay shows the headless replay\'s picture of the same moment, whatever the ' +
        'page was opened with', difference || await shownMessage(page));
  check(errors.length === 0, 'the dropped replay plays with no console error', errors.join('; '));
  await dropOn(page, 'not a replay.dmr', [...Buffer.from('garbage\n')]);
  await page.waitForFunction(() => window.dredmole.state === 'ended', null, { timeout: 30000 }).catch(() => {});
  const shown = await shownMessage(page);
  check(/^not_a_replay\.dmr: not a DREDMOLE replay file/.test(shown), 'a dropped file that is no replay is refused ' +
        'under its own name', shown);
  await page.close();
}

// ?replay=URL on the page's own site, with the window's controls.
async function replayControls(browser, base) {
  fs.copyFileSync(path.join(__dirname, '..', 'replays', 'help_pages.dmr'), path.join(work, 'help_pages.dmr'));
  const errors = [];
  const page = await open(browser, pageUrl(base, { replay: '/ref/help_pages.dmr', mute: 1 }), errors);
  await page.waitForFunction(() => window.dredmole.state === 'running');
  await page.keyboard.press('Equal');
  await page.waitForFunction(() => window.dredmole.status === 'replay 2x', null, { timeout: 5000 }).catch(() => {});
  let status = await page.evaluate(() => window.dredmole.status);
  check(status === 'replay 2x', '+ doubles the replay\'s speed', status);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => window.dredmole.status.startsWith('paused'), null, { timeout: 5000 }).catch(() => {});
  status = await page.evaluate(() => window.dredmole.status);
  check(status === 'paused, replay 2x', 'Space pauses the replay', status);
  await page.keyboard.press('Space');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.dredmole.state === 'ended', null, { timeout: 10000 }).catch(() => {});
  const shown = await shownMessage(page);
  check(shown.includes('The replay has ended'), 'Esc ends the replay', shown);
  check(errors.length === 0, 'the replay from a URL plays with no console error', errors.join('; '));
  await page.close();
}

// Seeking in a replay from the URL, paused so that only the jumps move it:
// each jump changes the picture, and playing on from where the jumps left it
// (a saved state restored, or the start again) reaches the headless replay's
// picture of the moment where the script holds.
async function replaySeeking(browser, base) {
  const file = path.join(__dirname, '..', 'replays', 'full_match.dmr');
  fs.copyFileSync(file, path.join(work, 'full_match.dmr'));
  const cases = [
    { name: 'seek-back', hold: 50000, keys: ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowLeft'],
      what: 'Left after Right goes back through a saved state' },
    { name: 'seek-home', hold: 25000, keys: ['ArrowRight', 'Home'], what: 'Home after Right starts the replay again' },
  ];
  for (const c of cases) {
    const script = `wait ${c.hold} ms`;
    headlessReplayPicture(c.name, file, script);
    const errors = [];
    const page = await open(browser, pageUrl(base, { replay: '/ref/full_match.dmr', script, mute: 1 }), errors);
    await page.waitForFunction(() => window.dredmole.state === 'running');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.dredmole.status === 'paused', null, { timeout: 5000 });
    let moved = 0;
    for (const key of c.keys) {
      await markCanvas(page);
      await page.keyboard.press(key);
      // Paused, the picture changes only when the jump has landed.
      const changed = await page.waitForFunction(() => {
        const cv = document.getElementById('screen');
        const now = cv.getContext('2d').getImageData(0, 0, cv.width, cv.height).data;
        for (let i = 0; i < now.length; i += 4) if (now[i] !== window.mark.data[i]) return true;
        return false;
      }, null, { timeout: 10000 }).then(() => true, () => false);
      if (changed) moved++;
    }
    check(moved === c.keys.length, `${c.what}: each jump moves the paused replay`, `${moved} of ${c.keys.length}`);
    for (let i = 0; i < 4; ++i) await page.keyboard.press('Equal');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.dredmole.state === 'held', null, { timeout: 60000 });
    const difference = await compareWithReference(page, c.name);
    check(difference === '', `${c.what}: playing on reaches the headless replay's picture`, difference);
    check(errors.length === 0, `${c.what}: no console error`, errors.join('; '));
    await page.close();
  }
}

// A session played on the page, saved as a replay file, replays natively.
async function savedRecording(browser, base) {
  const script = 'wait 1500 ms\ntap F1\nwait 3400 ms\npress W\npress Up\nwait 800 ms\ntap LCtrl\nwait 800 ms\n' +
                 'release W\nrelease Up\nwait 200 ms\nquit';
  const errors = [];
  const page = await open(browser, pageUrl(base, { script, clock: CLOCK, mute: 1 }), errors);
  await page.waitForFunction(() => window.dredmole.state === 'ended', null, { timeout: 30000 });
  const [download] = await Promise.all([page.waitForEvent('download'),
                                        page.evaluate(() => document.getElementById('save').click())]);
  const saved = path.join(work, 'saved.dmr');
  await download.saveAs(saved);
  let status = 0, output = '';
  try {
    output = execFileSync(binary, ['--headless', '--replay', saved], { stdio: 'pipe' }).toString();
  } catch (e) {
    status = e.status;
    output = `${e.stdout}${e.stderr}`;
  }
  const info = execFileSync(binary, ['--replay-info', saved]).toString();
  check(status === 0 && /ended with status 0|status 0/.test(info),
        'a session saved from the page replays natively to the same end', `status ${status}: ${output} ${info}`);
  check(errors.length === 0, 'the recorded session has no console error', errors.join('; '));
  await page.close();
}

// A faked Gamepad API: the first pad drives BLUE (Start is F1, the D-pad W A X D).
async function gamepad(browser, base) {
  const errors = [];
  const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
  page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
  await page.addInitScript(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
    window.fakePad = { index: 0, id: 'fake pad', connected: true, mapping: 'standard', axes: [0, 0, 0, 0], buttons };
    navigator.getGamepads = () => [window.fakePad, null, null, null];
    window.press = (i, down) => { buttons[i] = { pressed: down, value: down ? 1 : 0 }; };
  });
  await page.goto(pageUrl(base, { clock: CLOCK, keylog: 1, mute: 1 }));
  await page.waitForFunction(() => window.dredmole.firstPictureMs !== null);
  await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
  await page.waitForTimeout(1500);
  await page.evaluate(() => window.press(9, true));
  await page.waitForFunction(() => window.dredmole.inMatch, null, { timeout: 15000 }).catch(() => {});
  check(await page.evaluate(() => window.dredmole.inMatch), 'the pad\'s Start starts a match');
  await page.evaluate(() => window.press(9, false));
  await page.waitForTimeout(4000);
  await markCanvas(page);
  await page.evaluate(() => window.press(12, true));
  let left = 0;
  for (let i = 0; i < 50 && left === 0; ++i) {
    await page.waitForTimeout(200);
    [left] = await changedHalves(page);
  }
  const bytes = await page.evaluate(() => window.dredmole.keyBytes.slice());
  check(left > 0 && contains(bytes, [0x11]), 'the first pad\'s D-pad up drives BLUE (W)',
        `changed left ${left}; ${bytes.map(b => b.toString(16)).join(' ')}`);
  await page.evaluate(() => window.press(12, false));
  await page.waitForFunction(() => window.dredmole.keyBytes.includes(0x91), null, { timeout: 5000 }).catch(() => {});
  check(await page.evaluate(() => window.dredmole.keyBytes.includes(0x91)), 'letting go of the pad releases W');
  // The stick's directions come from the program, as the window's do: right, then back to the middle.
  await page.evaluate(() => { window.fakePad.axes = [0.9, 0.2, 0, 0]; });
  await page.waitForFunction(() => window.dredmole.keyBytes.includes(0x20), null, { timeout: 5000 }).catch(() => {});
  await page.evaluate(() => { window.fakePad.axes = [0.2, 0.1, 0, 0]; });  // inside the dead zone
  await page.waitForFunction(() => window.dredmole.keyBytes.includes(0xA0), null, { timeout: 5000 }).catch(() => {});
  const stick = await page.evaluate(() => window.dredmole.keyBytes.slice());
  check(contains(stick, [0x20]) && contains(stick, [0xA0]) && !contains(stick, [0x2D]),
        'the first pad\'s stick to the right drives BLUE (D) and lets go in the dead zone',
        stick.map(b => b.toString(16)).join(' '));
  check(errors.length === 0, 'the pad plays with no console error', errors.join('; '));
  await page.goto('about:blank').catch(() => {});
  await page.close();
}

// A listener for pads has the browser look for them all the time, so the page
// has none in a match begun without a pad (nor reads the pads), and listens
// again outside the match.
async function padListening(browser, base) {
  const errors = [];
  const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
  page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
  await page.addInitScript(() => {
    window.padListeners = 0;
    window.padReads = 0;
    const add = window.addEventListener, remove = window.removeEventListener;
    window.addEventListener = function (type, ...rest) {
      if (/^gamepad/.test(type)) window.padListeners++;
      return add.call(this, type, ...rest);
    };
    window.removeEventListener = function (type, ...rest) {
      if (/^gamepad/.test(type)) window.padListeners--;
      return remove.call(this, type, ...rest);
    };
    navigator.getGamepads = () => { window.padReads++; return [null, null, null, null]; };
  });
  await page.goto(pageUrl(base, { clock: CLOCK, mute: 1 }));
  await page.waitForFunction(() => window.dredmole.firstPictureMs !== null);
  check(await page.evaluate(() => window.padListeners) > 0, 'in the menu the page listens for pads');
  await page.waitForTimeout(1500);
  await page.keyboard.press('F1');
  await page.waitForFunction(() => window.dredmole.inMatch, null, { timeout: 15000 });
  const reads = await page.evaluate(() => window.padReads);
  await page.evaluate(() => { window.dispatchEvent(new Event('blur')); window.dispatchEvent(new Event('focus')); });
  await page.waitForTimeout(1000);
  const inMatch = await page.evaluate(() => [window.padListeners, window.padReads]);
  check(inMatch[0] === 0 && inMatch[1] === reads, 'in a match begun without a pad the page neither listens for ' +
        'pads nor reads them', `listeners ${inMatch[0]}, reads ${inMatch[1] - reads}`);
  await page.waitForTimeout(3000);  // the round's introduction, which takes no Esc
  for (const key of ['Escape', 'Space']) {
    if (!await page.evaluate(() => window.dredmole.inMatch)) break;
    await page.keyboard.down(key);
    await page.waitForTimeout(200);
    await page.keyboard.up(key);
    await page.waitForTimeout(1500);
  }
  await page.waitForFunction(() => !window.dredmole.inMatch, null, { timeout: 10000 }).catch(() => {});
  check(await page.evaluate(() => window.padListeners) > 0, 'back in the menu the page listens for pads again',
        JSON.stringify(await page.evaluate(() => [window.dredmole.inMatch, window.padListeners])));
  check(errors.length === 0, 'listening for pads: no console error', errors.join('; '));
  await page.close();
}

// Once loaded, the page starts again with its server gone.
async function offline(browser) {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(pageUrl(base, { clock: CLOCK, mute: 1 }));
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => window.dredmole.firstPictureMs !== null);
  await new Promise(resolve => { server.close(resolve); server.closeAllConnections(); });
  await page.reload();
  await page.waitForFunction(() => window.dredmole.firstPictureMs !== null, null, { timeout: 15000 }).catch(() => {});
  const state = await page.evaluate(() => window.dredmole.state);
  check(state === 'running', 'with its server gone the page starts from its offline copy', state);
  await page.goto(pageUrl(base, { replay: '/ref/never-watched.dmr', mute: 1 }));
  await page.waitForFunction(() => window.dredmole.state === 'error', null, { timeout: 15000 }).catch(() => {});
  const said = await shownMessage(page);
  check(/^The replay \/ref\/never-watched\.dmr could not be loaded: the server does not answer/.test(said),
        'offline, a replay never watched here is said so in the page\'s words', said);
  await context.close();
}

// Chromium deems the page installable as an app: its manifest, icon and
// offline copy pass. Not in an incognito context (the test's others are),
// where nothing installs, so this one has a profile of its own.
async function installable(base) {
  const profile = fs.mkdtempSync(path.join(work, 'profile-'));
  const context = await chromium.launchPersistentContext(profile, { executablePath, args: ['--no-sandbox', '--disable-gpu'] });
  try {
    const page = await context.newPage();
    await page.goto(pageUrl(base, { clock: CLOCK, mute: 1 }));
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await context.newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    check(manifest.url.endsWith('/manifest.webmanifest') && manifest.errors.length === 0,
          'the page\'s app manifest is found and parses cleanly', JSON.stringify(manifest.errors));
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0, 'Chromium deems the page installable',
          installabilityErrors.map(e => e.errorId).join(', '));
  } finally {
    await context.close();
  }
}

// A port free on 127.0.0.1 for both TCP (the pages) and UDP (the programs).
async function freeMeetPort() {
  for (;;) {
    const port = await new Promise(resolve => {
      const s = net.createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
    });
    const udp = dgram.createSocket('udp4');
    const free = await new Promise(resolve => {
      udp.once('error', () => resolve(false));
      udp.bind(port, '127.0.0.1', () => resolve(true));
    });
    udp.close();
    if (free) return port;
  }
}

// A child program whose stderr is kept; `until(text)` resolves once its stderr matches.
function startProgram(args, env = process.env, program = binary) {
  const child = spawn(program, args, { stdio: ['ignore', 'ignore', 'pipe'], env });
  child.errText = '';
  child.stderr.on('data', d => { child.errText += d; });
  child.until = (pattern, ms) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no ${pattern} from ${args[0]}: ${child.errText}`)), ms);
    const look = () => {
      const m = child.errText.match(pattern);
      if (!m) return;
      clearTimeout(timer);
      child.stderr.off('data', look);
      resolve(m);
    };
    child.stderr.on('data', look);
    look();
  });
  return child;
}

// A page joins a native headless program's room on a meeting server (all on
// 127.0.0.1) by its code in the URL: GREEN's keys from the page, BLUE's from
// the program, and the page's picture is the program's at the same moment.
// The room is on server A of a community of two; the page asks B, which sends it on.
async function pageMeetsProgram(browser, base) {
  const port = await freeMeetPort();
  let portB = await freeMeetPort();
  while (portB === port) portB = await freeMeetPort();
  const peers = path.join(work, 'meet-peers');
  fs.writeFileSync(peers, `A 127.0.0.1:${port}\nB 127.0.0.1:${portB}\n`);
  const start = 'wait 2000 ms\n%F1%wait 3400 ms\npress %A\nwait 20 ticks\nrelease %A\npress %B\nwait 60 ticks\n';
  const hostScript = path.join(work, 'meet-host.script');
  fs.writeFileSync(hostScript, start.replace('%F1%', 'tap F1\n').replace(/%A/g, 'D').replace(/%B/g, 'Up') +
                                   'snapshot meet-play\nrelease Up\nwait 600000 ms\n');
  const pageScript = start.replace('%F1%', '').replace(/%A/g, 'Left').replace(/%B/g, 'W');
  const programs = [];
  const errors = [];
  let page = null;
  try {
    const server = startProgram(['--server', String(port), '--name', 'A', '--peers', peers]);
    const other = startProgram(['--server', String(portB), '--name', 'B', '--peers', peers]);
    programs.push(server, other);
    await server.until(/port/, 10000).catch(() => {});
    await other.until(/port/, 10000).catch(() => {});
    const host = startProgram(['--headless', '--host', `@127.0.0.1:${port}`, '--script', hostScript, '--out', work,
                               '--clock', CLOCK]);
    programs.push(host);
    const [, code] = await host.until(/room code ([A-Z0-9]{7})/, 10000);
    page = await open(browser, pageUrl(base, { join: `${code}@127.0.0.1:${portB}`, script: pageScript }), errors);
    await page.waitForFunction(() => window.dredmole.state === 'held' || window.dredmole.state === 'ended', null,
                               { timeout: 60000 });
    const net = await page.evaluate(() => window.dredmole.net || '');
    check(/GREEN/.test(net) && /relayed by the server/.test(net) && /round trip \d+ ms/.test(net),
          'the page says its seat, that the server relays and the round trip', net);
    for (let i = 0; i < 100 && !fs.existsSync(path.join(work, 'meet-play.png')); ++i) await page.waitForTimeout(100);
    const difference = await compareWithReference(page, 'meet-play');
    check(difference === '', 'a page joined by code plays a native program through the server: the same picture',
          difference);
    // For the docs: the page as its player sees it (DREDMOLE_SHOTS names a folder).
    if (process.env.DREDMOLE_SHOTS) await page.screenshot({ path: path.join(process.env.DREDMOLE_SHOTS, 'meet-page.png') });
    // A spectator page follows the room from its start to the same moment.
    const watchErrors = [];
    const watcher = await open(browser, pageUrl(base, { watch: `${code}@127.0.0.1:${port}`, script: pageScript }),
                               watchErrors);
    await watcher.waitForFunction(() => window.dredmole.state === 'held' || window.dredmole.state === 'ended', null,
                                  { timeout: 60000 });
    const watched = await compareWithReference(watcher, 'meet-play');
    check(watched === '', 'a spectator page reaches the same picture', watched);
    check(watchErrors.length === 0, 'spectator: no console error', watchErrors.join('; '));
    await watcher.close();
    check(errors.length === 0, 'meeting: no console error', errors.join('; '));
  } catch (e) {
    check(false, 'a page plays a native program through the server', `${e.message}\n` +
          programs.map(p => p.errText).join('\n---\n'));
  } finally {
    if (page) await page.close();
    for (const p of programs) p.kill('SIGKILL');
  }
}

// Runs `body(run)` with a meeting server on a free loopback port: run.port, run.programs (each
// killed after), run.errors (the page's console) and run.page (closed after); a failure is `what`,
// with the programs' stderr.
async function withMeetServer(what, body) {
  const run = { port: await freeMeetPort(), programs: [], errors: [], page: null };
  try {
    run.programs.push(startProgram(['--server', String(run.port)]));
    await body(run);
  } catch (e) {
    check(false, what, `${e.message}\n` + run.programs.map(p => p.errText).join('\n---\n'));
  } finally {
    if (run.page) await run.page.close();
    for (const p of run.programs) p.kill('SIGKILL');
  }
}

// A page and a native program ask one server for a quick match: they meet,
// each seeing the other's name (the page's title line, the program's stderr).
function pageQuickMatch(browser, base) {
  return withMeetServer('a page quick-matches a native program', async run => {
    const script = path.join(work, 'quick.script');
    fs.writeFileSync(script, 'wait 2000 ms\nwait 600000 ms\n');
    const native = startProgram(['--headless', '--join', `quick@127.0.0.1:${run.port}`, '--name', 'Native',
                                 '--script', script, '--out', work]);
    run.programs.push(native);
    await native.until(/asking 127\.0\.0\.1:\d+ for a quick match/, 10000);
    run.page = await open(browser, pageUrl(base, { join: `quick@127.0.0.1:${run.port}`, name: 'Page' }), run.errors);
    await run.page.waitForFunction(() => /against/.test(window.dredmole.net || ''), null, { timeout: 30000 });
    const net = await run.page.evaluate(() => window.dredmole.net);
    check(/GREEN/.test(net) && /against Native/.test(net), 'a page quick-matched joins the program waiting first', net);
    const [, title] = await native.until(/title: (.*)/, 10000);
    check(/BLUE/.test(title) && /against Page/.test(title), "the program hosts and names the page's player", title);
    check(run.errors.length === 0, 'quick match: no console error', run.errors.join('; '));
  });
}

// A page hosts a room and shows its code with the link that joins it; a
// native program joins by that code, and when the two states differ the page
// stops with the native program's words for it.
function pageHostsProgram(browser, base) {
  return withMeetServer('a page hosts a native program through the server', async run => {
    run.page = await open(browser, pageUrl(base, { host: `@127.0.0.1:${run.port}` }), run.errors);
    const page = run.page;
    await page.waitForFunction(() => window.dredmole.room, null, { timeout: 20000 });
    const { room, roomLink } = await page.evaluate(() => window.dredmole);
    const link = new URL(roomLink);
    check(link.searchParams.get('join') === `${room}@127.0.0.1:${run.port}`, 'the page shows its room and a link to share',
          roomLink);
    const joinScript = path.join(work, 'meet-join.script');
    fs.writeFileSync(joinScript, 'wait 2000 ms\nwait 600000 ms\n');
    // Its screen changed at tick 60, as a fault would.
    run.programs.push(startProgram(['--headless', '--join', link.searchParams.get('join'), '--script', joinScript,
                                    '--out', work], { ...process.env, DREDMOLE_TEST_DESYNC_TICK: '60' }, faultyBinary));
    await page.waitForFunction(() => window.dredmole.state === 'ended', null, { timeout: 60000 });
    const said = await page.evaluate(() => window.dredmole.errors.join('\n'));
    check(/went out of step at tick 64/.test(said), 'a page and a native program detect a desync', said);
  });
}

// A page the meeting server refuses says why in the program's words: here one
// address already holds the server's sixteen connections (a native program and
// fifteen bare WebSockets).
async function meetingRefused(browser, base) {
  const port = await freeMeetPort();
  const programs = [];
  let holder = null, page = null;
  try {
    const server = startProgram(['--server', String(port)]);
    programs.push(server);
    await server.until(/port/, 10000).catch(() => {});
    const hostScript = path.join(work, 'refused-host.script');
    fs.writeFileSync(hostScript, 'wait 600000 ms\n');
    const host = startProgram(['--headless', '--host', `@127.0.0.1:${port}`, '--script', hostScript, '--out', work,
                               '--clock', CLOCK]);
    programs.push(host);
    await host.until(/room code/, 10000);
    holder = await browser.newPage();
    await holder.goto(`${base}/index.html?mute=1`);
    const opened = await holder.evaluate(url => Promise.all(Array.from({ length: 15 }, () => new Promise(resolve => {
      const ws = new WebSocket(url, 'dredmole-meet');
      ws.onopen = () => resolve(true);
      ws.onclose = () => resolve(false);
    }))), `ws://127.0.0.1:${port}/`);
    check(opened.every(Boolean), 'fifteen WebSockets open beside the program', JSON.stringify(opened));
    page = await open(browser, pageUrl(base, { join: `ABC2345@127.0.0.1:${port}` }), []);
    await page.waitForFunction(() => window.dredmole.state === 'ended' || window.dredmole.state === 'error', null,
                               { timeout: 20000 });
    const said = await page.evaluate(() => document.getElementById('message').textContent);
    check(/refused: too many connections from this address/.test(said), 'a refused page says why', said);
  } catch (e) {
    check(false, 'a refused page says why', `${e.message}\n` + programs.map(p => p.errText).join('\n---\n'));
  } finally {
    if (page) await page.close();
    if (holder) await holder.close();
    for (const p of programs) p.kill('SIGKILL');
  }
}

// Join and Quick match on the page's menu start it again with join=, checked
// as the command line checks it; a server that is not there is said so on the page.
async function joinForm(browser, base) {
  const errors = [];
  for (const c of [{ button: '#join', code: 'abc2345', want: 'abc2345@127.0.0.1:1', what: 'the room' },
                   { button: '#quick', code: '', want: 'quick@127.0.0.1:1', what: 'a quick match' }]) {
    const page = await open(browser, pageUrl(base, { clock: CLOCK }), errors);
    await page.mouse.move(100, 100);
    await page.fill('#room-server', '127.0.0.1:1');
    await page.fill('#room-code', c.code);
    await Promise.all([page.waitForNavigation(), page.click(c.button)]);
    const join = new URL(page.url()).searchParams.get('join');
    check(join === c.want, `${c.button} on the menu asks for ${c.what} on the server typed`, join);
    await page.waitForFunction(() => window.dredmole.state === 'ended', null, { timeout: 20000 });
    const said = await page.evaluate(() => document.getElementById('message').textContent);
    check(/no meeting server answers at 127\.0\.0\.1:1/.test(said), `${c.what}: a missing meeting server is said so`, said);
    check(/Check the meeting server/.test(said), `${c.what}: and what to do about it`, said);
    await page.close();
  }
}

// The menu offers the window launcher's entries the page can start, from the
// program's own table: each starts the page again with that entry's options.
async function menuEntries(browser, base) {
  const errors = [];
  const page = await open(browser, pageUrl(base, { clock: CLOCK }), errors);
  await page.waitForFunction(() => window.dredmole.entries && window.dredmole.entries.length > 0, null, { timeout: 20000 });
  const offered = await page.evaluate(() => window.dredmole.entries.join(' '));
  check(offered === 'local computer host join watch quick', 'the menu offers the launcher\'s entries for a page', offered);
  const cases = [
    { button: '#watch', name: 'watch', want: 'abc2345@127.0.0.1:1' },
    { button: '#quick', name: 'join', want: 'quick@127.0.0.1:1' },
    { button: '#computer', name: 'computer', want: 'blue:hard' },
  ];
  for (const c of cases) {
    await page.mouse.move(100, 100);
    await page.fill('#room-server', '127.0.0.1:1');
    await page.fill('#room-code', 'abc2345');
    await page.selectOption('#computer-side', 'blue');
    await page.selectOption('#computer-level', 'hard');
    await Promise.all([page.waitForNavigation(), page.click(c.button)]);
    const got = new URL(page.url()).searchParams.get(c.name);
    check(got === c.want, `${c.button} on the menu starts ${c.name}=${c.want}`, got);
    await page.goto(pageUrl(base, { clock: CLOCK }));
    await page.waitForFunction(() => window.dredmole.entries && window.dredmole.entries.length > 0, null, { timeout: 20000 });
  }
  await page.mouse.move(120, 120);
  await page.selectOption('#computer-level', 'easy');
  await Promise.all([page.waitForNavigation(), page.click('#computer')]);
  await page.waitForFunction(() => window.dredmole.state === 'running', null, { timeout: 20000 });
  const title = await page.title();
  check(/GREEN: computer \(easy\)/.test(title), 'against the computer from the menu plays it', title);
  await page.close();
}

(async () => {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath, args: ['--no-sandbox', '--disable-gpu'] });
  try {
    // WEB_TESTS=name,name... runs only those steps (while working on one).
    const only = process.env.WEB_TESTS ? process.env.WEB_TESTS.split(',') : null;
    const steps = {
      pictures: async () => {
        await samePictureAsHeadless(browser, base, 'title', 'wait 1500 ms', 'vga');
        await samePictureAsHeadless(browser, base, 'title-ega', 'wait 1500 ms', 'ega');
        // BLUE digs up and right, GREEN up and left, each firing once on the way.
        await samePictureAsHeadless(browser, base, 'match',
          'wait 2000 ms\ntap F1\nwait 3400 ms\npress W\npress D\npress Up\npress Left\nwait 30 ticks\n' +
          'tap LCtrl\ntap Enter\nwait 30 ticks', 'vga');
      },
      realKeys: () => realKeys(browser, base),
      browserKeys: () => browserKeys(browser, base),
      otherFireKey: () => otherFireKey(browser, base),
      badParameters: () => badParameters(browser, base),
      refusals: () => refusals(browser, base),
      pageProblems: () => pageProblems(browser, base),
      wholeScale: () => wholeScale(browser, base),
      sound: () => sound(browser, base),
      droppedReplay: () => droppedReplay(browser, base),
      replayControls: () => replayControls(browser, base),
      replaySeeking: () => replaySeeking(browser, base),
      savedRecording: () => savedRecording(browser, base),
      gamepad: () => gamepad(browser, base),
      padListening: () => padListening(browser, base),
      offline: () => offline(browser),
      installable: () => installable(base),
      meeting: () => pageMeetsProgram(browser, base),
      meetingHost: () => pageHostsProgram(browser, base),
      quickMatch: () => pageQuickMatch(browser, base),
      meetingRefused: () => meetingRefused(browser, base),
      joinForm: () => joinForm(browser, base),
      menuEntries: () => menuEntries(browser, base),
    };
    for (const [name, step] of Object.entries(steps)) if (!only || only.includes(name)) await step();
  } catch (e) {
    check(false, 'the browser tests ran to the end', e.stack);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  process.exit(failures === 0 ? 0 : 1);
})();
