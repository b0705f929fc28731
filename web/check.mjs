// The browser build's smoke test: `node web/check.mjs BUILD_FOLDER`. Serves the build on
// 127.0.0.1, opens it twice in headless Chromium (SwiftShader's WebGL 2) with one profile, and
// fails with a message when a check does not hold:
//   1. the page loads and the runner plays a few hundred frames with the bot, printing its
//      summary to the console, with no page error;
//   2. a screenshot of the canvas is not blank (many colours, none covering nearly all);
//   3. a second load in the same profile reads the best score the first one stored.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { serve } from './serve.mjs';

const build = resolve(process.argv[2] || 'build-web');
const require = createRequire(join(build, 'node', 'package.json'));
const { chromium } = require('playwright-core');

const frames = 400;  // also in scripts/web.sh, for the desktop's run
const timeoutMs = 240000;
const failures = [];
const check = (ok, what) => {
  console.log(`web check: ${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
};

const browserPath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
  .toString().trim();
const args = [
  // WebGL 2 in software: ANGLE over SwiftShader (no GPU, no display).
  '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  // A closed network: nothing to fetch or sync.
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-quic', '--autoplay-policy=no-user-gesture-required',
];
const profile = mkdtempSync(join(tmpdir(), 'trunkline-web-'));
const outDir = join(build, 'check');
mkdirSync(outDir, { recursive: true });

// One load of the page with this query; resolves with the summary and the page's messages.
async function load(port, query, shot) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: browserPath, headless: true, args,
    chromiumSandbox: process.getuid() !== 0, viewport: { width: 960, height: 540 },
  });
  const lines = [];
  const errors = [];
  try {
    const page = context.pages()[0] || await context.newPage();
    page.on('console', (m) => lines.push(m.text()));
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('response', (r) => { if (r.status() >= 400) lines.push(`HTTP ${r.status()} ${r.url()}`); });
    const started = Date.now();
    await page.goto(`http://127.0.0.1:${port}/trunkline.html?${query}`);
    await page.waitForFunction(() => window.Module && Module.trunklineExitCode !== undefined &&
                                     !Module.trunklineSyncPending,
                               null, { timeout: timeoutMs, polling: 250 });
    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    const exitCode = await page.evaluate(() => Module.trunklineExitCode);
    let picture = null;
    if (shot) {
      await page.evaluate(() => { document.getElementById('ended').style.display = 'none'; });
      const png = await page.locator('#canvas').screenshot();
      writeFileSync(join(outDir, shot), png);
      picture = await page.evaluate(async (data) => {
        const image = new Image();
        image.src = 'data:image/png;base64,' + data;
        await image.decode();
        const c = document.createElement('canvas');
        c.width = image.width;
        c.height = image.height;
        const g = c.getContext('2d');
        g.drawImage(image, 0, 0);
        const px = g.getImageData(0, 0, c.width, c.height).data;
        const counts = new Map();
        for (let i = 0; i < px.length; i += 4) {
          const key = ((px[i] >> 4) << 8) | ((px[i + 1] >> 4) << 4) | (px[i + 2] >> 4);
          counts.set(key, (counts.get(key) || 0) + 1);
        }
        const most = Math.max(...counts.values());
        return { colours: counts.size, topShare: most / (px.length / 4),
                 width: c.width, height: c.height };
      }, png.toString('base64'));
    }
    const line = lines.find((l) => l.startsWith('{"scene"'));
    let summary = null;
    try { summary = line ? JSON.parse(line) : null; } catch { summary = null; }
    return { summary, lines, errors, exitCode, picture, seconds };
  } finally {
    await context.close();
  }
}

const server = await serve(build);
const port = server.address().port;
try {
  const first = await load(port, `scene=Main&autoplay&summary&headless-style&seed=3&frames=${frames}`,
                           'first.png');
  writeFileSync(join(outDir, 'first.log'), first.lines.join('\n') + '\n');
  console.log(`web check: first load played in ${first.seconds} s: ${JSON.stringify(first.summary)}`);
  check(first.errors.length === 0, `no page errors (${first.errors.join('; ') || 'none'})`);
  check(first.exitCode === 0, `the game ended with code 0 (got ${first.exitCode})`);
  check(first.summary !== null, 'the game printed its summary to the console');
  const s = first.summary || {};
  check(s.frames === frames && s.scene === 'Main',
        `it played ${frames} frames of the runner (frames ${s.frames}, scene ${s.scene})`);
  check(s.prefs === 'file', `the store is a file (prefs "${s.prefs}")`);
  check(s.best > 0 && s.deaths === 0, `the bot scored and lived (best ${s.best}, deaths ${s.deaths})`);
  // The same run on the desktop, headless (scripts/web.sh passes its summary when there is a
  // desktop build): the browser must play the very same game.
  if (process.env.TRUNKLINE_DESKTOP_SUMMARY) {
    const desktop = JSON.parse(process.env.TRUNKLINE_DESKTOP_SUMMARY);
    const differ = Object.keys(desktop).filter((k) => JSON.stringify(desktop[k]) !== JSON.stringify(s[k]));
    check(differ.length === 0, `the run matches the desktop's headless run field for field (${
      differ.map((k) => `${k}: ${JSON.stringify(desktop[k])} there, ${JSON.stringify(s[k])} here`).join(', ') || 'all equal'})`);
  }
  const p = first.picture;
  check(p && p.colours >= 32 && p.topShare < 0.9,
        `the canvas is not blank (${p ? `${p.width}x${p.height}, ${p.colours} colours, ` +
        `the commonest on ${(p.topShare * 100).toFixed(0)}%` : 'no picture'}; ${outDir}/first.png)`);

  const second = await load(port, 'scene=Main&summary&headless-style&frames=30', null);
  writeFileSync(join(outDir, 'second.log'), second.lines.join('\n') + '\n');
  console.log(`web check: second load: ${JSON.stringify(second.summary)}`);
  check(second.errors.length === 0, `no page errors on the second load (${second.errors.join('; ') || 'none'})`);
  const best = second.summary ? second.summary.best : undefined;
  check(best !== undefined && best === s.best && best > 0,
        `the second load sees the stored best score (${best}, stored ${s.best})`);
} catch (e) {
  check(false, `the page ran to its end: ${e.message.split('\n')[0]}`);
} finally {
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
if (failures.length) {
  console.error(`web check: FAILED: ${failures.join('; ')} (page logs in ${outDir})`);
  process.exit(1);
}
console.log('web check: all checks passed');
