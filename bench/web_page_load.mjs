// Time from opening the page to the main menu on screen, in headless chromium emulating a
// phone (as tests/web/browser_test.mjs does), on a fresh profile each time (no service
// worker cache: a first visit) and again on the same profile (a later visit, started from
// the service worker's cache). Prints the median and the worst of each.
// Usage: node bench/web_page_load.mjs DIST_FOLDER [RUNS]
import {createRequire} from 'node:module';
import {createServer} from 'node:http';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {extname, join, normalize, resolve} from 'node:path';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');
const dist = resolve(process.argv[2] || 'build-web/dist');
const runs = Number(process.argv[3] || 5);
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.png': 'image/png', '.webmanifest': 'application/manifest+json'};
const server = createServer((req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
  const file = join(dist, path === '/' ? 'index.html' : path);
  try {
    const body = readFileSync(file);
    res.writeHead(200, {'Content-Type': types[extname(file)] || 'application/octet-stream'});
    res.end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const url = `http://127.0.0.1:${server.address().port}/index.html`;

async function visit(browser) {
  const page = await browser.newPage();
  await page.emulate({viewport: {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true,
                                 hasTouch: true, isLandscape: true}});
  await page.goto(url);
  await page.waitForFunction(() => missionsPage.startedAt > 0 || missionsPage.failed,
                             {timeout: 60000});
  const ms = await page.evaluate(() => missionsPage.startedAt);
  await page.close();
  return ms;
}

const first = [], later = [];
for (let i = 0; i < runs; ++i) {
  const profile = mkdtempSync(join(tmpdir(), 'missions-load-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader']});
  first.push(await visit(browser));
  // The service worker has the files by now.
  await new Promise((ok) => setTimeout(ok, 500));
  later.push(await visit(browser));
  await browser.close();
  rmSync(profile, {recursive: true, force: true});
}
server.close();
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const line = (name, v) => console.log(`${name}: median ${median(v).toFixed(0)} ms, worst ` +
                                      `${Math.max(...v).toFixed(0)} ms over ${v.length} loads`);
line('page load to the main menu, first visit', first);
line('page load to the main menu, later visit', later);
