// The web page in headless chromium as a player meets it: the time from
// navigation to the first picture on the canvas, and the CPU of the page's
// renderer process (and, beside it, of the GPU and browser processes) in the
// idle menu and during a real match (the computer drives both tanks: digging
// out, travelling the tunnels, firing, the views scrolling), from
// /proc/PID/stat; beside the match, the browser's floor: a minimal page
// (bench/web_floor.html) that puts a picture of the same size on a canvas at
// the rate and with the rows the page showed, in a browser of its own with no
// sound; the ratio counts the renderer and the GPU process together.
// Usage: node bench/web_measure.js URL CHROMIUM [SECONDS]
'use strict';
const path = require('path');
const fs = require('fs');
const { chromium } = require(path.join(__dirname, '../tests/web/node_modules/playwright-core'));

const [url, executablePath, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 10);
const ticksPerSecond = 100;  // USER_HZ on Linux

function parentOf(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
}

// The browser's descendants by their --type= (renderer, gpu-process, utility...).
function processes(browserPid) {
  const found = { browser: [browserPid] };
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const pid = Number(name);
    try {
      let p = pid;
      while (p > 1 && p !== browserPid) p = parentOf(p);
      if (p !== browserPid || pid === browserPid) continue;
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);
      const type = (cmd.find(a => a.startsWith('--type=')) || '--type=other').slice(7);
      (found[type] = found[type] || []).push(pid);
    } catch (e) { /* gone */ }
  }
  return found;
}

function cpuTicks(pids) {
  let total = 0;
  for (const pid of pids) {
    try {
      const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').slice(0).split(') ')[1].split(' ');
      total += Number(f[11]) + Number(f[12]);
    } catch (e) { /* gone */ }
  }
  return total;
}

async function measure(browserPid, what, page) {
  const shownBefore = page ? await page.evaluate(() => window.dredmole.shown) : 0;
  const rowsBefore = page ? await page.evaluate(() => window.dredmole.rows) : 0;
  const groups = processes(browserPid);
  const before = {};
  for (const k in groups) before[k] = cpuTicks(groups[k]);
  const start = Date.now();
  await new Promise(r => setTimeout(r, seconds * 1000));
  const wall = (Date.now() - start) / 1000;
  const figures = {};
  for (const k in groups) figures[k] = (100 * (cpuTicks(groups[k]) - before[k]) / ticksPerSecond / wall);
  const target = 5;
  const renderer = figures.renderer || 0;
  // The page's work on the screen is the renderer's and the GPU process's (the compositor's) together.
  const screen = renderer + (figures['gpu-process'] || 0);
  const shown = page ? (await page.evaluate(() => window.dredmole.shown)) - shownBefore : 0;
  const rows = page ? (await page.evaluate(() => window.dredmole.rows)) - rowsBefore : 0;
  const others = Object.keys(figures).filter(k => k !== 'renderer').map(k => `${k} ${figures[k].toFixed(1)} %`);
  console.log(`  ${what.padEnd(28)} renderer ${renderer.toFixed(2)} % of a core  target <= ${target} %  ` +
              `${renderer <= target ? 'ok' : 'OVER'}   renderer + GPU ${screen.toFixed(2)} %   (${others.join(', ')})`);
  return { renderer, screen, rate: shown / wall, rows: shown ? rows / shown : 0 };
}

// Each in a browser of its own, so that nothing of one (an audio service
// still running) is counted in the other.
async function inBrowser(work) {
  const server = await chromium.launchServer({ executablePath, args: ['--no-sandbox'] });
  const browser = await chromium.connect(server.wsEndpoint());
  try {
    const page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
    return await work(server.process().pid, page);
  } finally {
    await browser.close();
    await server.close();
  }
}

// The process figures are shared with the touch bench (web_touch_measure.js).
module.exports = { processes, cpuTicks, ticksPerSecond };
if (require.main === module) (async () => {
  const match = await inBrowser(async (pid, page) => {
    await page.goto(url);
    await page.waitForFunction(() => window.dredmole.firstPictureMs !== null);
    const first = await page.evaluate(() => window.dredmole.firstPictureMs);
    console.log(`  ${'first picture'.padEnd(28)} ${first.toFixed(0)} ms after navigation  target <= 1000 ms  ` +
                `${first <= 1000 ? 'ok' : 'OVER'}`);
    await page.waitForTimeout(2500);
    await measure(pid, 'idle menu', page);
    await page.keyboard.press('F1');
    await page.waitForFunction(() => window.dredmole.inMatch, null, { timeout: 15000 });
    await page.waitForTimeout(4000);
    const figures = await measure(pid, 'real match (computer drives)', page);
    console.log(`  ${''.padEnd(28)} the page showed ${figures.rate.toFixed(1)} pictures a second, ` +
                `${figures.rows.toFixed(0)} rows each`);
    // Leaving the match: the page would ask first.
    await page.evaluate(() => { window.onbeforeunload = null; });
    return figures;
  });
  // The floor: the same pictures put on the same canvas, without the program, the sound off.
  const size = { width: 720, height: 400 };
  const floor = await inBrowser(async (pid, page) => {
    await page.goto(new URL(`web_floor.html?width=${size.width}&height=${size.height}&rate=${match.rate.toFixed(1)}` +
                            `&rows=${Math.max(1, Math.round(match.rows))}`, url).href);
    await page.waitForTimeout(1500);
    return measure(pid, 'floor page, same pictures');
  });
  const ratio = floor.screen > 0 ? match.screen / floor.screen : 0;
  const rendererRatio = floor.renderer > 0 ? match.renderer / floor.renderer : 0;
  console.log(`  ${'page / floor'.padEnd(28)} ${ratio.toFixed(2)} (renderer + GPU)  target <= 1.3  ` +
              `${ratio <= 1.3 ? 'ok' : 'OVER'}   renderer alone ${rendererRatio.toFixed(2)}`);
  // With sound, beside it (not the floor): the floor's pictures with Web Audio running as the page runs it, silent.
  if (!/[?&]mute=1/.test(url)) {
    const audio = await inBrowser(async (pid, page) => {
      await page.goto(new URL(`web_floor.html?width=${size.width}&height=${size.height}&rate=${match.rate.toFixed(1)}` +
                              `&rows=${Math.max(1, Math.round(match.rows))}&sound=1`, url).href);
      await page.keyboard.press('F1');
      await page.waitForTimeout(1500);
      return measure(pid, 'floor + silent Web Audio');
    });
    console.log(`  ${'page / floor + Web Audio'.padEnd(28)} ${(match.screen / audio.screen).toFixed(2)} (renderer + GPU), ` +
                `for comparison only: Web Audio alone costs ${(audio.screen - floor.screen).toFixed(2)} points`);
  }
})();
