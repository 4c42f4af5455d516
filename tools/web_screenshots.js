// Screenshots of the web page in headless chromium, at moments a script holds:
// the title, a match and the information page, into docs/screenshots/.
// Usage (after sh tools/web.sh --build, with the page served): node tools/web_screenshots.js URL CHROMIUM
'use strict';
const path = require('path');
const { chromium } = require(path.join(__dirname, '../tests/web/node_modules/playwright-core'));

const [base, executablePath] = process.argv.slice(2);
const shots = [
  ['web-title', 'wait 1500 ms'],
  ['web-match', 'wait 2000 ms\ntap F1\nwait 3400 ms\npress D\npress X\npress Left\npress Up\nwait 40 ticks\n' +
                'release X\nrelease Up\npress W\ntap LCtrl\ntap Enter\nwait 12 ticks'],
  ['web-information', 'wait 2000 ms\ntap F3\nwait 1000 ms'],
];

(async () => {
  const browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
  for (const [name, script] of shots) {
    const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
    const params = new URLSearchParams({ clock: '1992-03-14 12:00:00.00', script });
    await page.goto(`${base}/index.html?${params}`);
    await page.waitForFunction(() => window.dredmole.state === 'held', null, { timeout: 30000 });
    const file = path.join(__dirname, '../docs/screenshots', `${name}.png`);
    await page.screenshot({ path: file });
    console.log(file);
    await page.close();
  }
  await browser.close();
})();
