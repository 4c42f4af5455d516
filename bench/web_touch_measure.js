// The page played by touch on an emulated tablet (device metrics and touch
// through the DevTools protocol), two players both moving (out of their
// bases through the gap, then digging about, turning every 3 s),
// as a mid-range phone runs it: the CPU throttled RATE times
// (Emulation.setCPUThrottlingRate). Prints the CPU of the renderer (and the
// GPU process) from /proc over SECONDS of the match, the page's own ticks in
// that time and the emulated time it let go (none: every tick kept).
// Usage: node bench/web_touch_measure.js URL CHROMIUM SECONDS RATE
'use strict';
const path = require('path');
const { chromium } = require(path.join(__dirname, '../tests/web/node_modules/playwright-core'));
const { processes, cpuTicks, ticksPerSecond } = require('./web_measure.js');

const [url, executablePath, secondsArg, rateArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 60), rate = Number(rateArg || 4);

(async () => {
  const server = await chromium.launchServer({ executablePath, args: ['--no-sandbox'] });
  const browser = await chromium.connect(server.wsEndpoint());
  try {
    const context = await browser.newContext({ viewport: null });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: 1024, height: 768, deviceScaleFactor: 2, mobile: true });
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 10 });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map(([x, y, id]) => ({ x, y, id })) });
    const centre = selector => page.evaluate(s => {
      const r = document.querySelector(s).getBoundingClientRect();
      return [r.x + r.width / 2, r.y + r.height / 2, r.width / 2 * 0.8];
    }, selector);
    await page.goto(url);
    await page.waitForFunction(() => window.dredmole.phase === 'menu', null, { timeout: 60000 });
    await page.waitForTimeout(1500);
    const [fx, fy] = await centre('#touch-keys button[data-code="F1"]');
    await touch('touchStart', [[fx, fy, 9]]);
    await touch('touchEnd', [[fx, fy, 9]]);
    await page.waitForFunction(() => window.dredmole.phase === 'round', null, { timeout: 60000 });
    const pid = server.process().pid, groups = processes(pid), before = {};
    for (const k in groups) before[k] = cpuTicks(groups[k]);
    const from = await page.evaluate(() => [window.dredmole.ticks, window.dredmole.letGoMs, window.dredmole.shown]);
    const start = Date.now();
    const [b, g] = [await centre('.touch-stick.seat-0'), await centre('.touch-stick.seat-1')];
    const at = ([x, y, r], angle) => [x + r * Math.cos(angle * Math.PI / 180), y - r * Math.sin(angle * Math.PI / 180)];
    const wander = [90, 90, 45, 0, 0, 135, 180, 180, 270, 225];
    for (let turn = 0; Date.now() - start < seconds * 1000; ++turn) {
      const angle = wander[turn % wander.length];
      await touch('touchStart', [[...at(b, angle), 1], [...at(g, 180 - angle), 2]]);
      await page.waitForTimeout(3000);
      await touch('touchEnd', []);
    }
    const wall = (Date.now() - start) / 1000;
    const to = await page.evaluate(() => [window.dredmole.ticks, window.dredmole.letGoMs, window.dredmole.shown]);
    const figure = k => groups[k] ? 100 * (cpuTicks(groups[k]) - before[k]) / ticksPerSecond / wall : 0;
    const renderer = figure('renderer'), gpu = figure('gpu-process');
    console.log(`  CPU throttled ${rate}x, ${wall.toFixed(0)} s of a match, both tanks moving by touch:`);
    console.log(`    renderer ${renderer.toFixed(2)} % of a core, GPU process ${gpu.toFixed(2)} %, ` +
                `browser ${figure('browser').toFixed(2)} %`);
    console.log(`    the page's ticks ${to[0] - from[0]} (${((to[0] - from[0]) / 18.2065).toFixed(1)} s of emulated time), ` +
                `time let go ${to[1] - from[1]} ms, ${((to[2] - from[2]) / wall).toFixed(1)} pictures a second`);
    await page.evaluate(() => { window.onbeforeunload = null; });
    // Beside it the throttling's own cost: a blank page, throttled the same, for 10 s.
    await page.goto('about:blank');
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await page.waitForTimeout(1000);
    const blank = processes(pid), idle = {};
    for (const k in blank) idle[k] = cpuTicks(blank[k]);
    const idleStart = Date.now();
    await page.waitForTimeout(10000);
    const idleWall = (Date.now() - idleStart) / 1000;
    const blankRenderer = blank.renderer ? 100 * (cpuTicks(blank.renderer) - idle.renderer) / ticksPerSecond / idleWall : 0;
    console.log(`    a blank page throttled the same: renderer ${blankRenderer.toFixed(2)} % of a core`);
  } finally {
    await browser.close();
    await server.close();
  }
})();
