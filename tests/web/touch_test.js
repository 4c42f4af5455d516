// The page's touch controls in Debian's chromium with mobile emulation through
// the DevTools protocol (device metrics, touch emulation, touches of many
// fingers in one event): two players' touches at once make the key bytes the
// same keys make on a keyboard, and the picture is the native program's for
// the same play (the page's recording replayed headless); a whole match
// against the computer played by touch on a phone held upright; the browser
// neither scrolls nor zooms under swipes, pinches, double taps and long
// presses; the controls are moved, resized and remembered, and go while a
// keyboard or a pad is in use, and stay inside the safe area; a replay's
// controls are buttons; with the CPU throttled four times a match with both
// tanks moving lets no emulated time go for over 60 s of the page's ticks.
// Usage: node touch_test.js PATH/TO/dredmole SITE_DIR CHROMIUM
'use strict';
const { chromium } = require('playwright-core');
const { serve, canvasDiffers } = require('./page_site.js');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [binary, site, executablePath] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dredmole-touch-'));
const CLOCK = '1992-03-14 12:00:00.00';
const TABLET = { width: 1024, height: 768, deviceScaleFactor: 2, mobile: true };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true };
// 9 mm at a phone's CSS pixel (1/160 inch).
const SMALLEST = 57;
let failures = 0;

function check(ok, what, detail) {
  console.log(`${ok ? 'ok' : 'FAIL'}: ${what}${ok || !detail ? '' : ` (${detail})`}`);
  if (!ok) failures++;
}

const hex = bytes => bytes.map(b => b.toString(16)).join(' ');

function pageUrl(base, params) { return `${base}/index.html?${new URLSearchParams(params)}`; }

// A page as a touch device shows it: its metrics, touch emulation with ten
// fingers, and touches sent as the device sends them. `touch(type, points)`
// takes [x, y, id] points: touchStart and touchMove the fingers down, touchEnd
// the fingers lifted.
async function device(context, metrics, url, errors) {
  const page = await context.newPage();
  // The vibrations the page asks for, kept.
  await page.addInitScript(() => {
    window.vibrations = [];
    navigator.vibrate = pattern => { window.vibrations.push(pattern); return true; };
  });
  page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', e => errors.push(e.message));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', metrics);
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 10 });
  page.cdp = cdp;
  page.touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y, id]) => ({ x, y, id, radiusX: 4, radiusY: 4 })) });
  await page.goto(url);
  return page;
}

// The box of what `selector` finds, in CSS pixels.
const box = (page, selector) => page.evaluate(s => {
  const e = document.querySelector(s);
  if (!e) return null;
  const r = e.getBoundingClientRect();
  return { x: r.x, y: r.y, width: r.width, height: r.height, cx: r.x + r.width / 2, cy: r.y + r.height / 2 };
}, selector);

async function tapKey(page, code) {
  const b = await box(page, `#touch-keys button[data-code="${code}"]`);
  if (!b) throw new Error(`no ${code} button in ${await page.evaluate(() => window.dredmole.phase)}`);
  await page.touch('touchStart', [[b.cx, b.cy, 90]]);
  await page.waitForTimeout(60);
  await page.touch('touchEnd', [[b.cx, b.cy, 90]]);
}

// A finger on a stick, pushed `reach` of its radius towards `angle` (degrees, 0 right, 90 up).
async function stickPoint(page, seat, angle, reach = 0.8) {
  const b = await box(page, `.touch-stick.seat-${seat}`);
  const r = b.width / 2 * reach, a = angle * Math.PI / 180;
  return [b.cx + r * Math.cos(a), b.cy - r * Math.sin(a)];
}

const phase = page => page.evaluate(() => window.dredmole.phase);
const keyBytes = page => page.evaluate(() => window.dredmole.keyBytes.slice());
const waitPhase = (page, name, timeout = 20000) =>
  page.waitForFunction(p => window.dredmole.phase === p, name, { timeout });

// The layout: the controls of the seats held here at the edges named, each at
// least 9 mm, and the picture a whole multiple between them, clear of them.
async function laidOut(page, what, want) {
  const got = await page.evaluate(() => {
    const boxes = {};
    document.querySelectorAll('.touch-control').forEach(e => {
      if (e.hidden) return;
      const r = e.getBoundingClientRect();
      boxes[e.className.replace(/ held/, '')] = { x: r.x, y: r.y, right: r.right, bottom: r.bottom, width: r.width };
    });
    const c = document.getElementById('screen').getBoundingClientRect();
    return { boxes, scale: window.dredmole.scale, seats: window.dredmole.touch.seats, width: innerWidth,
             picture: { x: c.x, y: c.y, right: c.right, bottom: c.bottom } };
  });
  const names = Object.keys(got.boxes);
  check(JSON.stringify(got.seats) === JSON.stringify(want.seats) && names.length === 2 * want.seats.length,
        `${what}: the controls of ${want.seats.length === 2 ? 'both seats' : 'the one seat held here'}`, JSON.stringify(got));
  for (const [name, edge] of Object.entries(want.edges)) {
    const b = got.boxes[name];
    const ok = b && (edge === 'left' ? b.right < got.width / 2 : b.x > got.width / 2);
    check(ok, `${what}: ${name.replace(/touch-control touch-|seat-/g, '')} at the ${edge}`, JSON.stringify(b));
  }
  check(names.every(n => got.boxes[n].width >= SMALLEST), `${what}: every control at least 9 mm`, JSON.stringify(got.boxes));
  const p = got.picture;
  const clear = names.every(n => {
    const b = got.boxes[n];
    return b.right <= p.x || b.x >= p.right || b.bottom <= p.y || b.y >= p.bottom;
  });
  check(Number.isInteger(got.scale) && got.scale >= want.scale && clear,
        `${what}: the picture ${want.scale} times or more, whole, beside the controls`, JSON.stringify(got));
}

// The page's picture against the headless host's replay of the page's own
// recording at the same moment.
async function sameAsNative(page, name, hold) {
  const [download] = await Promise.all([page.waitForEvent('download'),
                                        page.evaluate(() => document.getElementById('save').click())]);
  const saved = path.join(work, `${name}.dmr`);
  await download.saveAs(saved);
  const script = path.join(work, `${name}.script`);
  fs.writeFileSync(script, `${hold}\nsnapshot ${name}\n`);
  try {
    execFileSync(binary, ['--headless', '--replay', saved, '--script', script, '--out', work], { stdio: 'pipe' });
  } catch (e) {
    // A recording taken while the page still runs is cut short there: the headless host says so.
    if (!fs.existsSync(path.join(work, `${name}.png`))) throw e;
  }
  return canvasDiffers(page, name);
}

// Two players on a tablet at once: BLUE up and right and GREEN up and left,
// both firing, four fingers down in one event and lifted in two; against the
// same keys on a keyboard, held and let go in the same order. The touch page
// holds at a checkpoint of its recording (a multiple of 16 ticks), where the
// headless replay of that recording takes its snapshot.
const HOLD = 'wait 320 ticks';
async function twoPlayers(browser, base) {
  const errors = [];
  const context = await browser.newContext({ viewport: null, acceptDownloads: true });
  const page = await device(context, TABLET, pageUrl(base, { clock: CLOCK, keylog: 1, mute: 1, script: HOLD }), errors);
  await waitPhase(page, 'menu');
  await laidOut(page, 'tablet, two players', {
    seats: [0, 1], scale: 2,
    edges: { 'touch-control touch-stick seat-0': 'left', 'touch-control touch-fire seat-0': 'left',
             'touch-control touch-stick seat-1': 'right', 'touch-control touch-fire seat-1': 'right' } });
  const keys = await page.evaluate(() => window.dredmole.touch.keys);
  check(JSON.stringify(keys) === '["F1","F2","F3","F10","Escape"]', 'the menu\'s keys are buttons in the menu',
        JSON.stringify(keys));
  await page.waitForTimeout(1500);
  await tapKey(page, 'F1');
  await waitPhase(page, 'round');
  check(JSON.stringify(await page.evaluate(() => window.dredmole.touch.keys)) === '["Escape"]',
        'in a round only Esc is a button');
  const fire0 = await box(page, '.touch-fire.seat-0'), fire1 = await box(page, '.touch-fire.seat-1');
  const blue = await stickPoint(page, 0, 45), green = await stickPoint(page, 1, 135);
  await page.touch('touchStart', [[...blue, 1], [fire0.cx, fire0.cy, 2], [...green, 3], [fire1.cx, fire1.cy, 4]]);
  await page.waitForTimeout(1200);
  await page.touch('touchEnd', [[...blue, 1], [...green, 3]]);
  await page.waitForTimeout(300);
  await page.touch('touchEnd', [[fire0.cx, fire0.cy, 2], [fire1.cx, fire1.cy, 4]]);
  await page.waitForFunction(() => window.dredmole.state === 'held', null, { timeout: 30000 });
  const touched = await keyBytes(page);
  const difference = await sameAsNative(page, 'touch-two', HOLD);
  check(difference === '', 'two players by touch: the picture is the native replay\'s of the page\'s recording', difference);
  check(errors.length === 0, 'two players by touch: no console error', errors.join('; '));
  await context.close();

  // The same play with keys.
  const keyboard = await browser.newPage({ viewport: { width: 1024, height: 768 } });
  await keyboard.goto(pageUrl(base, { clock: CLOCK, keylog: 1, mute: 1 }));
  await waitPhase(keyboard, 'menu');
  await keyboard.waitForTimeout(1500);
  await keyboard.keyboard.press('F1');
  await waitPhase(keyboard, 'round');
  for (const k of ['KeyW', 'KeyD', 'ControlLeft', 'ArrowUp', 'ArrowLeft', 'Enter']) await keyboard.keyboard.down(k);
  await keyboard.waitForTimeout(1200);
  for (const k of ['KeyW', 'KeyD', 'ArrowUp', 'ArrowLeft']) await keyboard.keyboard.up(k);
  await keyboard.waitForTimeout(300);
  for (const k of ['ControlLeft', 'Enter']) await keyboard.keyboard.up(k);
  await keyboard.waitForTimeout(300);
  const typed = await keyBytes(keyboard);
  await keyboard.close();
  check(hex(touched) === hex(typed) && typed.length === 18,
        'two players\' touches at once make the key bytes of the same keys', `touch ${hex(touched)}; keys ${hex(typed)}`);
}

// A phone held upright against the computer (easy), a whole match by touch:
// Start, BLUE moving and firing, round after round, the match-end map's
// Continue, back to the title with the match's statistics; BLUE's hits vibrate it.
async function matchOnPhone(browser, base) {
  const errors = [];
  const context = await browser.newContext({ viewport: null });
  const page = await device(context, PHONE, pageUrl(base, { computer: 'green:easy', clock: CLOCK, mute: 1 }), errors);
  await waitPhase(page, 'menu');
  await laidOut(page, 'phone upright against the computer', {
    seats: [0], scale: 1,
    edges: { 'touch-control touch-stick seat-0': 'left', 'touch-control touch-fire seat-0': 'right' } });
  const below = await page.evaluate(() => document.querySelector('.touch-stick').getBoundingClientRect().top >=
                                          document.getElementById('screen').getBoundingClientRect().bottom);
  check(below, 'phone upright: the controls under the picture');
  await page.waitForTimeout(1500);
  await tapKey(page, 'F1');
  await waitPhase(page, 'round');
  const fire = await box(page, '.touch-fire.seat-0');
  // Towards GREEN's side and back, firing all the while.
  let rounds = 0, turn = 0, seen = '';
  await page.touch('touchStart', [[fire.cx, fire.cy, 2]]);
  const start = Date.now();
  while (Date.now() - start < 240000) {
    const now = await phase(page);
    if (now === 'match-end map') break;
    if (now !== seen && now === 'round intro') rounds++;
    seen = now;
    const stick = await stickPoint(page, 0, [0, 45, 0, -45, 180][turn++ % 5]);
    await page.touch('touchStart', [[fire.cx, fire.cy, 2], [...stick, 1]]);
    await page.waitForTimeout(700);
    await page.touch('touchEnd', [[...stick, 1]]);
  }
  await page.touch('touchEnd', [[fire.cx, fire.cy, 2]]);
  check(await phase(page) === 'match-end map', 'a whole match against the computer played by touch',
        `${await phase(page)} after ${rounds} more rounds`);
  // Firing all the while, BLUE runs dry or is shot in some round: the phone vibrates as a pad rumbles.
  const vibrations = await page.evaluate(() => window.vibrations);
  check(vibrations.length > 0 && vibrations.every(v => v > 0), 'BLUE\'s hits vibrate the phone', JSON.stringify(vibrations));
  const keys = await page.evaluate(() => window.dredmole.touch.keys);
  check(JSON.stringify(keys) === '["Space"]', 'the match-end map\'s key is a button', JSON.stringify(keys));
  await page.waitForTimeout(500);
  await tapKey(page, 'Space');
  await waitPhase(page, 'statistics').catch(() => {});
  check(await phase(page) === 'statistics', 'its Continue goes back to the title with the match\'s statistics',
        await phase(page));
  check(errors.length === 0, 'a match by touch: no console error', errors.join('; '));
  await context.close();
}

// Swipes (down from the top, as pull-to-refresh; sideways, as back), a
// pinch, double taps and a long press over the picture and the controls:
// the page neither scrolls nor zooms nor selects, nor opens a menu.
async function noBrowserGestures(browser, base) {
  const errors = [];
  const context = await browser.newContext({ viewport: null });
  const page = await device(context, PHONE, pageUrl(base, { clock: CLOCK, mute: 1 }), errors);
  await waitPhase(page, 'menu');
  await page.evaluate(() => {
    window.marker = 1;
    window.menus = 0;
    window.addEventListener('contextmenu', e => { if (!e.defaultPrevented) window.menus++; });
  });
  const picture = await box(page, '#screen'), stick = await box(page, '.touch-stick');
  const drag = async (from, to, id = 1) => {
    for (let i = 0; i <= 10; ++i) {
      const at = [from[0] + (to[0] - from[0]) * i / 10, from[1] + (to[1] - from[1]) * i / 10, id];
      await page.touch(i === 0 ? 'touchStart' : 'touchMove', [at]);
    }
    await page.touch('touchEnd', [[...to, id]]);
  };
  await drag([195, 5], [195, 600]);
  await drag([5, 400], [380, 400]);
  await drag([picture.cx, picture.cy], [picture.cx, picture.y]);
  await drag([stick.cx, stick.cy], [stick.cx, 0]);
  for (let i = 0; i < 2; ++i) {
    await page.touch('touchStart', [[picture.cx, picture.cy, 5]]);
    await page.touch('touchEnd', [[picture.cx, picture.cy, 5]]);
  }
  const pinch = [[picture.cx - 10, picture.cy, 6], [picture.cx + 10, picture.cy, 7]];
  await page.touch('touchStart', pinch);
  for (let i = 1; i <= 10; ++i)
    await page.touch('touchMove', [[picture.cx - 10 - 12 * i, picture.cy, 6], [picture.cx + 10 + 12 * i, picture.cy, 7]]);
  await page.touch('touchEnd', []);
  await page.touch('touchStart', [[picture.cx, picture.cy + 30, 8]]);
  await page.waitForTimeout(1500);
  await page.touch('touchEnd', [[picture.cx, picture.cy + 30, 8]]);
  // The browser's own gestures too, as it makes them from a finger.
  await page.cdp.send('Input.synthesizeScrollGesture', { x: 195, y: 300, yDistance: 500, gestureSourceType: 'touch' });
  await page.cdp.send('Input.synthesizePinchGesture', { x: 195, y: 300, scaleFactor: 2.5, gestureSourceType: 'touch' });
  await page.cdp.send('Input.synthesizeTapGesture', { x: picture.cx, y: picture.cy, tapCount: 2, gestureSourceType: 'touch' });
  await page.waitForTimeout(500);
  const after = await page.evaluate(() => ({
    scroll: [scrollX, scrollY, document.scrollingElement.scrollTop, document.scrollingElement.scrollLeft],
    zoom: visualViewport.scale, offset: [visualViewport.offsetLeft, visualViewport.offsetTop],
    selected: String(getSelection()), menus: window.menus, same: window.marker === 1 }));
  check(after.scroll.every(v => v === 0) && after.offset.every(v => v === 0), 'no scroll under swipes and drags',
        JSON.stringify(after));
  check(after.zoom === 1, 'no zoom under pinches and double taps', JSON.stringify(after));
  check(after.selected === '' && after.menus === 0 && after.same, 'nothing selected, no long-press menu, no reload',
        JSON.stringify(after));
  check(errors.length === 0, 'gestures: no console error', errors.join('; '));
  await context.close();
}

// Arrange: a control dragged and resized by touch stays where it was put,
// at no less than 9 mm, after the page is loaded again; Reset puts it back.
// A key on a keyboard or a pad hides the controls, a touch brings them back.
async function arranged(browser, base) {
  const errors = [];
  const context = await browser.newContext({ viewport: null });
  const url = pageUrl(base, { clock: CLOCK, mute: 1, computer: 'green' });
  const page = await device(context, TABLET, url, errors);
  await waitPhase(page, 'menu');
  const tap = async b => {
    await page.touch('touchStart', [[b.cx, b.cy, 1]]);
    await page.touch('touchEnd', [[b.cx, b.cy, 1]]);
  };
  const before = await box(page, '.touch-fire.seat-0');
  await tap(await box(page, '#touch-arrange button'));
  check(await page.evaluate(() => window.dredmole.touch.arranging), 'Arrange lets the controls be moved');
  await page.touch('touchStart', [[before.cx, before.cy, 2]]);
  await page.touch('touchMove', [[before.cx - 300, before.cy - 200, 2]]);
  await page.touch('touchEnd', [[before.cx - 300, before.cy - 200, 2]]);
  const handle = await box(page, '.touch-fire.seat-0 .touch-resize');
  await page.touch('touchStart', [[handle.cx, handle.cy, 3]]);
  await page.touch('touchMove', [[handle.cx - 200, handle.cy - 200, 3]]);
  await page.touch('touchEnd', [[handle.cx - 200, handle.cy - 200, 3]]);
  await tap(await box(page, '#touch-arrange button'));
  const moved = await box(page, '.touch-fire.seat-0');
  await page.reload();
  await waitPhase(page, 'menu');
  const kept = await box(page, '.touch-fire.seat-0');
  check(Math.abs(moved.cx - (before.cx - 300)) < 2 && Math.abs(moved.cy - (before.cy - 200)) < 2 &&
        moved.width === SMALLEST, 'a control dragged and shrunk by touch goes there, at no less than 9 mm',
        `before ${JSON.stringify(before)}, after ${JSON.stringify(moved)}`);
  check(JSON.stringify(kept) === JSON.stringify(moved), 'and is there again when the page is loaded again',
        `${JSON.stringify(moved)} then ${JSON.stringify(kept)}`);
  await tap(await box(page, '#touch-arrange button'));
  await tap((await page.$$eval('#touch-arrange button', bs => bs.map(b => {
    const r = b.getBoundingClientRect();
    return { cx: r.x + r.width / 2, cy: r.y + r.height / 2 };
  })))[1]);
  await tap(await box(page, '#touch-arrange button'));
  check(JSON.stringify(await box(page, '.touch-fire.seat-0')) === JSON.stringify(before), 'Reset puts it back');
  await page.keyboard.press('KeyQ');
  check(await page.evaluate(() => document.getElementById('touch').hidden), 'a key on a keyboard hides the controls');
  await tap({ cx: 500, cy: 300 });
  check(await page.evaluate(() => !document.getElementById('touch').hidden), 'a touch brings them back');
  await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
  check(await page.evaluate(() => document.getElementById('touch').hidden), 'a pad in use hides them too');
  check(errors.length === 0, 'arranging: no console error', errors.join('; '));
  await context.close();
}

// Who holds the seats decides the sets: GREEN played here against the other
// machine (as the program tells a joining page) is one set, its stick at the
// left and FIRE at the right; nobody here (a spectator) is none.
async function seatHolders(browser, base) {
  const errors = [];
  const context = await browser.newContext({ viewport: null });
  const page = await device(context, TABLET, pageUrl(base, { clock: CLOCK, mute: 1 }), errors);
  await waitPhase(page, 'menu');
  await page.evaluate(() => window.DredmolePage.setPhase('menu', [2, 0]));
  await laidOut(page, 'GREEN here, BLUE the other machine', {
    seats: [1], scale: 2,
    edges: { 'touch-control touch-stick seat-1': 'left', 'touch-control touch-fire seat-1': 'right' } });
  await page.evaluate(() => window.DredmolePage.setPhase('menu', [2, 2]));
  const none = await page.evaluate(() => [window.dredmole.touch.seats.length,
                                          document.querySelectorAll('.touch-control:not([hidden])').length]);
  check(none[0] === 0 && none[1] === 0, 'a spectator has no sticks', JSON.stringify(none));
  check(errors.length === 0, 'seat holders: no console error', errors.join('; '));
  await context.close();
}

// A phone on its side with a notch and rounded corners (safe-area insets):
// every control and button of the page stays inside them.
async function safeArea(browser, base) {
  const errors = [];
  const context = await browser.newContext({ viewport: null });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 844, height: 390, deviceScaleFactor: 3, mobile: true });
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 10 });
  const insets = { top: 20, left: 48, right: 48, bottom: 21 };
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  page.on('pageerror', e => errors.push(e.message));
  await page.goto(pageUrl(base, { clock: CLOCK, mute: 1 }));
  await waitPhase(page, 'menu');
  const outside = await page.evaluate(i => {
    const out = [];
    document.querySelectorAll('.touch-control, #touch button, #controls button').forEach(e => {
      const r = e.getBoundingClientRect();
      if (r.width === 0) return;
      if (r.left < i.left || r.top < i.top || r.right > innerWidth - i.right || r.bottom > innerHeight - i.bottom)
        out.push(`${e.className || e.textContent} ${JSON.stringify(r)}`);
    });
    return out;
  }, insets);
  check(outside.length === 0, 'with safe-area insets the controls and buttons stay inside them', outside.join('; '));
  check(errors.length === 0, 'safe area: no page error', errors.join('; '));
  await context.close();
}

// A replay watched on a tablet: no sticks (nobody plays), its controls as
// buttons: Pause pauses it, Faster doubles its speed.
async function replayByTouch(browser, base) {
  fs.copyFileSync(path.join(__dirname, '..', 'replays', 'ega.dmr'), path.join(work, 'ega.dmr'));
  const errors = [];
  const context = await browser.newContext({ viewport: null });
  const page = await device(context, TABLET, pageUrl(base, { replay: '/ref/ega.dmr', mute: 1 }), errors);
  await page.waitForFunction(() => window.dredmole.touch.shown, null, { timeout: 20000 });
  const shown = await page.evaluate(() => window.dredmole.touch);
  check(shown.seats.length === 0 && shown.keys.includes('replay-1'), 'a replay: no sticks, its controls as buttons',
        JSON.stringify(shown));
  await tapKey(page, 'replay-1');
  await page.waitForFunction(() => window.dredmole.status === 'paused', null, { timeout: 5000 }).catch(() => {});
  await tapKey(page, 'replay-2');
  await page.waitForFunction(() => window.dredmole.status === 'paused, replay 2x', null, { timeout: 5000 })
    .catch(() => {});
  const status = await page.evaluate(() => window.dredmole.status);
  check(status === 'paused, replay 2x', 'Pause and Faster by touch pause the replay and double its speed', status);
  check(errors.length === 0, 'a replay by touch: no console error', errors.join('; '));
  await context.close();
}

// A mid-range phone: the CPU throttled four times, two players by touch both
// moving (out of the base through its gap, then digging about) for over 60 s
// of the page's own ticks (18.2 a second): the page lets no emulated time go.
const WANDER = [90, 90, 45, 0, 0, 135, 180, 180, 270, 225];
async function throttled(browser, base) {
  const errors = [];
  const context = await browser.newContext({ viewport: null });
  const page = await device(context, TABLET, pageUrl(base, { clock: CLOCK, mute: 1 }), errors);
  await page.cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await waitPhase(page, 'menu', 60000);
  await page.waitForTimeout(1500);
  await tapKey(page, 'F1');
  await waitPhase(page, 'round', 60000);
  const from = await page.evaluate(() => [window.dredmole.ticks, window.dredmole.letGoMs, window.dredmole.shown]);
  const ticks = 61 * 18.2;
  for (let turn = 0; ; ++turn) {
    const blue = await stickPoint(page, 0, WANDER[turn % WANDER.length]);
    const green = await stickPoint(page, 1, 180 - WANDER[turn % WANDER.length]);
    await page.touch('touchStart', [[...blue, 1], [...green, 2]]);
    await page.waitForTimeout(3000);
    await page.touch('touchEnd', []);
    if (await page.evaluate(t => window.dredmole.ticks >= t, from[0] + ticks)) break;
  }
  const to = await page.evaluate(() => [window.dredmole.ticks, window.dredmole.letGoMs, window.dredmole.inMatch,
                                         window.dredmole.shown]);
  check(to[1] === from[1] && to[2], 'CPU throttled 4x: a match with both tanks moving keeps every tick over 60 s',
        `ticks ${from[0]} to ${to[0]}, time let go ${from[1]} to ${to[1]} ms, in a match ${to[2]}`);
  // Moving tanks change the picture at nearly every frame (a stuck one would not).
  check(to[3] - from[2] > (to[0] - from[0]) / 2, 'and the tanks moved: the picture changed at most ticks',
        `${to[3] - from[2]} pictures in ${to[0] - from[0]} ticks`);
  check(errors.length === 0, 'throttled: no console error', errors.join('; '));
  await context.close();
}

(async () => {
  const server = await serve(site, work);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath, args: ['--no-sandbox', '--disable-gpu'] });
  try {
    // TOUCH_TESTS=name,name... runs only those steps.
    const only = process.env.TOUCH_TESTS ? process.env.TOUCH_TESTS.split(',') : null;
    const steps = {
      twoPlayers: () => twoPlayers(browser, base),
      noBrowserGestures: () => noBrowserGestures(browser, base),
      arranged: () => arranged(browser, base),
      replayByTouch: () => replayByTouch(browser, base),
      safeArea: () => safeArea(browser, base),
      seatHolders: () => seatHolders(browser, base),
      matchOnPhone: () => matchOnPhone(browser, base),
      throttled: () => throttled(browser, base),
    };
    for (const [name, step] of Object.entries(steps)) if (!only || only.includes(name)) await step();
  } catch (e) {
    check(false, 'the touch tests ran to the end', e.stack);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  process.exit(failures === 0 ? 0 : 1);
})();
