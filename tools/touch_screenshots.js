// Screenshots of the web page on touch devices, emulated in headless chromium
// through the DevTools protocol, at moments a script holds: a tablet in
// landscape with two players' controls, and a phone upright against the
// computer, into docs/screenshots/.
// Usage (after sh tools/web.sh --build, with the page served): node tools/touch_screenshots.js URL CHROMIUM
'use strict';
const path = require('path');
const { chromium } = require(path.join(__dirname, '../tests/web/node_modules/playwright-core'));

const [base, executablePath] = process.argv.slice(2);
const play = 'wait 2000 ms\ntap F1\nwait 3400 ms\npress D\npress X\npress Left\npress Up\nwait 40 ticks\n' +
             'release X\nrelease Up\npress W\ntap LCtrl\ntap Enter\nwait 12 ticks';
const shots = [
  ['touch-tablet-two-players', { width: 1024, height: 768, deviceScaleFactor: 2, mobile: true }, {}],
  ['touch-phone-against-computer', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true },
   { computer: 'green:easy' }],
];

(async () => {
  const browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
  for (const [name, metrics, more] of shots) {
    const context = await browser.newContext({ viewport: null });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setDeviceMetricsOverride', metrics);
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 10 });
    const params = new URLSearchParams({ clock: '1992-03-14 12:00:00.00', mute: 1, script: play, ...more });
    await page.goto(`${base}/index.html?${params}`);
    await page.waitForFunction(() => window.dredmole.state === 'held', null, { timeout: 30000 });
    const file = path.join(__dirname, '../docs/screenshots', `${name}.png`);
    await page.screenshot({ path: file });
    console.log(file);
    await context.close();
  }
  await browser.close();
})();
