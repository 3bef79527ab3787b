// The web build in a real browser: Debian's chromium, headless, WebGL2 on its software
// renderer, emulating a phone held sideways (844x390 CSS pixels at a device pixel ratio of 3,
// touch events), driven over the DevTools protocol with puppeteer-core. The page is opened
// with "?test", so that the test steps the frames (1/60 s each) and reads the screen's state
// (src/web/test_hooks.cpp); everything the game receives is a touch event sent through the
// protocol, as a finger's would be.
//
//   play:    a fresh profile; the terms dialog is tapped away, Play is tapped, and the bot of
//            `missions autoplay` plays level1 to its end through touches alone (its inputs are
//            turned into touches by front::TouchGestures); the page is reloaded and the level
//            record is still there. A screenshot of each step is checked for its screen.
//   storage: values committed frame after frame while the page is reloaded, or its tab
//            closed, at random moments: every value the last finished write held is there
//            after each start, and the store always opens (nothing set aside as damaged).
//   refused: a browser that refuses IndexedDB (as private windows may): the game says so
//            once across the top of the screen and plays on.
//   bad start: a browser without WebGL2 gets a page saying so; a content data file that
//            fails to load gets an error screen whose retry button loads it and starts.
//   offline: after one visit (the page as a player opens it, with its service worker) the
//            game starts again with the network gone.
//
// Usage: node tests/web/browser_test.mjs DIST_FOLDER [SCREENSHOT_FOLDER]
import {createServer} from 'node:http';
import {mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {extname, join, normalize, resolve} from 'node:path';
import {PNG} from 'pngjs';
import puppeteer from 'puppeteer-core';

const dist = resolve(process.argv[2] || 'build-web/dist');
const shots = resolve(process.argv[3] || 'build-web/browser-test');
mkdirSync(shots, {recursive: true});
const kChromium = process.env.CHROMIUM || '/usr/bin/chromium';
const kPhone = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                isLandscape: true};
const kLevelFrames = 60 * 240;  // a generous four minutes of game time for level1

let passed = 0, failed = 0;
function check(ok, what) {
  if (ok) {
    passed++;
  } else {
    failed++;
    console.log(`browser test: FAILED: ${what}`);
  }
  return ok;
}

// ---- a static server for the folder, on a free loopback port ----
const kTypes = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json'};
const server = createServer((req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
  const file = join(dist, path === '/' ? 'index.html' : path);
  if (!file.startsWith(dist)) {
    res.writeHead(403).end();
    return;
  }
  try {
    const body = readFileSync(file);
    res.writeHead(200, {'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
                        'Content-Length': body.length});
    res.end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const origin = `http://127.0.0.1:${server.address().port}`;

const profile = mkdtempSync(join(tmpdir(), 'missions-chromium-'));
const browser = await puppeteer.launch({
  executablePath: kChromium,
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         '--disable-background-timer-throttling', '--disable-renderer-backgrounding'],
});

// ---- the page and its hooks ----
async function openPage(query = '?test', beforeScripts = null) {
  const page = await browser.newPage();
  if (beforeScripts) await page.evaluateOnNewDocument(beforeScripts);
  page.on('pageerror', (e) => console.log(`browser test: page error: ${e.message}`));
  await page.emulate({viewport: kPhone,
                      userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) Mobile Safari/537.36'});
  await page.goto(origin + '/index.html' + query);
  await waitReady(page);
  return page;
}

async function waitReady(page) {
  await page.waitForFunction(() => missionsPage.ready || missionsPage.failed, {timeout: 60000});
  const failedText = await page.evaluate(() => missionsPage.failed);
  if (failedText) throw new Error(`the page did not start: ${failedText}`);
}

const state = (page) =>
  page.evaluate(() => JSON.parse(Module.ccall('missions_test_state', 'string', [], [])));
// n frames, the last one drawn.
const frames = (page, n, drawLast = true) =>
  page.evaluate((n, drawLast) => {
    for (let i = 1; i <= n; ++i) Module._missions_test_frame(i === n && drawLast ? 1 : 0);
  }, n, drawLast);
const pref = (page, key) =>
  page.evaluate((key) => Module.ccall('missions_test_pref', 'number', ['string', 'number'],
                                      [key, -1]), key);

// Fingers on the glass, through the protocol. Chromium takes each event's points as the
// fingers that go down, move or lift; the others stay as they are.
class Fingers {
  constructor(page) {
    this.page = page;
  }
  async send(kind, finger, x, y) {
    if (!this.cdp) this.cdp = await this.page.createCDPSession();
    const type = kind === 'down' ? 'touchStart' : kind === 'move' ? 'touchMove' : 'touchEnd';
    await this.cdp.send('Input.dispatchTouchEvent',
                        {type, touchPoints: [{x, y, id: finger, radiusX: 4, radiusY: 4}]});
  }
  async tap(x, y) {
    await this.send('down', 9, x, y);
    await this.send('up', 9, x, y);
  }
}

const centre = (r) => ({x: r.x + r.width / 2, y: r.y + r.height / 2});

// ---- screenshots: each one saved, decoded and its pixels checked ----
async function screenshot(page, name) {
  const file = join(shots, `${name}.png`);
  const data = await page.screenshot({path: file});
  return PNG.sync.read(Buffer.from(data));
}
// The colour at CSS pixel (x, y) of a screenshot taken at the device pixel ratio.
function colourAt(png, x, y) {
  const px = Math.round(x * kPhone.deviceScaleFactor), py = Math.round(y * kPhone.deviceScaleFactor);
  const i = (png.width * py + px) * 4;
  return {r: png.data[i], g: png.data[i + 1], b: png.data[i + 2]};
}
function distinctColours(png) {
  const seen = new Set();
  for (let i = 0; i < png.data.length; i += 4 * 97)
    seen.add((png.data[i] << 16) | (png.data[i + 1] << 8) | png.data[i + 2]);
  return seen.size;
}
const greenish = (c) => c.g > c.r + 40 && c.g > c.b + 20;
const reddish = (c) => c.r > c.g + 50 && c.r > c.b + 50;
const whitish = (c) => c.r > 230 && c.g > 230 && c.b > 230;

// ---- play: terms, Play, level1 by touch, the record after a reload ----
async function play() {
  const page = await openPage();
  const started = Date.now();
  await frames(page, 30);
  let s = await state(page);
  const first = await screenshot(page, '1-terms');
  check(first.width === kPhone.width * 3 && first.height === kPhone.height * 3,
        `the screenshot is the phone's ${kPhone.width * 3}x${kPhone.height * 3} pixels ` +
        `(found ${first.width}x${first.height})`);
  check(s.scene === 'level0' && s.consent, `a fresh profile opens on the terms dialog (${s.scene})`);
  check(greenish(colourAt(first, centre(s.accept).x, s.accept.y + 4)),
        'the terms screenshot shows the green Accept button');
  check(distinctColours(first) > 20, 'the terms screenshot shows a drawn scene, not a blank canvas');

  const fingers = new Fingers(page);
  await fingers.tap(centre(s.accept).x, centre(s.accept).y);
  await frames(page, 10);
  s = await state(page);
  check(!s.consent, 'a tap on Accept closes the terms dialog');
  check(await pref(page, 'policy') === 1, 'the accepted terms are stored');
  const play = s.controls.find((c) => c.path === '/Canvas/Play');
  const menu = await screenshot(page, '2-main-menu');
  if (!check(play, 'the main menu shows Play')) return page;
  check(!whitish(colourAt(menu, centre(s.accept).x, s.accept.y - 20)),
        'the main menu screenshot has no terms dialog over it');

  await fingers.tap(centre(play.rect).x, centre(play.rect).y);
  await frames(page, 5);
  await page.evaluate(() => Module._missions_test_bot_start());

  // The bot plays on from here, by touch: before each frame its inputs become finger events.
  let level1Seen = false, level1Shot = false, result = null, undone = new Set();
  for (let frame = 0; frame < kLevelFrames && !result; ++frame) {
    const plan = await page.evaluate(() => JSON.parse(Module.ccall('missions_test_bot_plan',
                                                                   'string', [], [])));
    for (const e of plan.events) await fingers.send(e.kind, e.finger, e.x, e.y);
    for (const u of plan.undone) undone.add(u);
    // Every tenth frame drawn, as the screen a player would glance at.
    await frames(page, 1, frame % 10 === 0);
    result = plan.levels.find((l) => l.scene === 'level1') || null;
    // Level1 in play: its interstitial ad has gone.
    if (level1Seen === false && plan.scene === 'level1' && !plan.overlay) level1Seen = frame;
    if (level1Seen !== false && !level1Shot && frame > level1Seen + 60) {
      level1Shot = true;
      await frames(page, 1);
      const shot = await screenshot(page, '3-level1');
      const spot = await state(page);
      check(spot.scene === 'level1', 'the bot reached level1 through the level selection');
      // Fire, bottom right: its red face below the label.
      const scale = Math.min(kPhone.width / 1280, kPhone.height / 720);
      check(reddish(colourAt(shot, kPhone.width - 150 * scale, kPhone.height - 160 * scale + 50 * scale)),
            'the level1 screenshot shows the red Fire button of the touch controls');
    }
    for (const line of plan.said) console.log(`bot: ${line}`);
    if (process.env.MISSIONS_BROWSER_TRACE)
      console.log(`frame ${frame}: ${plan.scene} read ${plan.read} asked ${JSON.stringify(plan.asked)}`);
    if (!plan.playing) break;
  }
  check(level1Seen !== false, 'the bot reached level1');
  check(result && result.result === 'completed',
        `the bot completed level1 by touch (${result ? result.result + ' ' + result.reason : 'no result'})`);
  if (undone.size) console.log(`browser test: inputs with no touch control: ${[...undone].join(', ')}`);
  const record = await pref(page, 'Level');
  check(record >= 2, `completing level1 raised the level record (${record})`);
  await screenshot(page, '4-level1-done');

  // The storage has finished its write; a reload starts from what it kept.
  await page.waitForFunction(() => !JSON.parse(Module.ccall('missions_test_state', 'string', [], []))
                                        .storageBusy, {timeout: 10000});
  await page.reload();
  await waitReady(page);
  await frames(page, 30);
  s = await state(page);
  check(await pref(page, 'Level') === record, `the level record is kept after a reload (${record})`);
  check(s.scene === 'level0' && !s.consent, 'after the reload the main menu opens without the terms');
  const again = await screenshot(page, '5-after-reload');
  check(!whitish(colourAt(again, centre(s.accept).x, s.accept.y - 20)),
        'the screenshot after the reload has no terms dialog');
  console.log(`browser test: level1 played by touch in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  return page;
}

// ---- storage: reloads and closed tabs at random moments ----
async function storage(page) {
  let seed = 31;
  const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  let value = 0, rounds = 0;
  for (let round = 0; round < 12; ++round) {
    // Frames that each commit the next value, and a stop at a random moment among them.
    const count = 5 + Math.floor(random() * 40);
    await page.evaluate((from, count) => {
      for (let v = from + 1; v <= from + count; ++v) {
        Module.ccall('missions_test_set_pref', null, ['string', 'number'], ['test.counter', v]);
        Module.webStorageMark = v;
        Module._missions_test_frame(0);
      }
    }, value, count);
    value += count;
    await new Promise((ok) => setTimeout(ok, Math.floor(random() * 30)));
    const saved = await page.evaluate(() => Module.webStorageSaved || 0);
    const closeTab = round % 3 === 2;
    if (closeTab) {
      await page.close();
      page = await openPage();
    } else {
      await page.reload();
      await waitReady(page);
    }
    const found = await pref(page, 'test.counter');
    const files = await page.evaluate(() => Module.FS.readdir('/persist'));
    check(found >= saved && found <= value,
          `after ${closeTab ? 'closing the tab' : 'a reload'}: the store holds ${found}, at least ` +
          `the ${saved} of the last finished write and at most the ${value} set`);
    check(!files.some((f) => f.includes('.corrupt')),
          `the store opens after every stop (${files.join(' ')})`);
    value = Math.max(found, 0);
    rounds++;
  }
  console.log(`browser test: ${rounds} stops at random moments`);
  return page;
}

// ---- refused: no IndexedDB for this page ----
async function refused() {
  const page = await openPage('?test', () => {
    IDBFactory.prototype.open = function () {
      throw new DOMException('The user denied permission to access the database.', 'SecurityError');
    };
  });
  await frames(page, 30);
  const shot = await screenshot(page, '6-storage-refused');
  const s = await state(page);
  check(reddish(colourAt(shot, kPhone.width / 2, 14)),
        'a refused storage is reported across the top of the screen');
  check(s.consent, 'with the storage refused the game still opens on the terms dialog');
  // Shown once: gone after its ten seconds, and not back.
  await frames(page, 60 * 11);
  const later = await screenshot(page, '7-storage-refused-later');
  check(!reddish(colourAt(later, kPhone.width / 2, 14)), 'the refusal is reported once');
  await page.close();
}

// ---- bad start: no WebGL2; the data file failing once ----
async function badStart() {
  const plain = await browser.newPage();
  await plain.evaluateOnNewDocument(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
    };
  });
  await plain.emulate({viewport: kPhone});
  await plain.goto(origin + '/index.html?test');
  await plain.waitForFunction(() => missionsPage.failed, {timeout: 20000});
  const text = await plain.evaluate(() => document.getElementById('problem').innerText);
  check(/WebGL2/.test(text) && !(await plain.evaluate(() => missionsPage.ready)),
        `a browser without WebGL2 gets a page saying so ("${text.replace(/\s+/g, ' ')}")`);
  await screenshot(plain, '8-no-webgl2');
  await plain.close();

  const page = await browser.newPage();
  await page.setRequestInterception(true);
  let refusals = 1;
  page.on('request', (request) => {
    if (request.url().endsWith('/missions-web.data') && refusals > 0) {
      refusals--;
      request.respond({status: 503, body: 'busy'});
    } else {
      request.continue();
    }
  });
  await page.emulate({viewport: kPhone});
  await page.goto(origin + '/index.html?test');
  await page.waitForFunction(() => missionsPage.failed, {timeout: 20000});
  const retry = await page.$('#retry');
  check(retry && await retry.isVisible(), 'a data file that fails to load shows a retry button');
  await screenshot(page, '9-data-failed');
  await retry.tap();
  await waitReady(page);
  await frames(page, 10);
  check((await state(page)).scene === 'level0', 'the retry loads the data and the game starts');
  await page.close();
}

// ---- offline: the service worker's cache starts the game without a network ----
async function offline() {
  const page = await browser.newPage();
  await page.emulate({viewport: kPhone});
  await page.goto(origin + '/index.html');
  await waitReady(page);
  // The worker has cached every file once it is active and has taken the page over.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 30000});
  await page.setOfflineMode(true);
  await page.reload();
  await waitReady(page);
  check(await page.evaluate(() => missionsPage.ready && !missionsPage.failed),
        'after one visit the game starts with the network gone');
  await screenshot(page, '10-offline');
  await page.setOfflineMode(false);
  await page.close();
}

let page;
try {
  page = await play();
  page = await storage(page);
  await refused();
  await badStart();
  await offline();
} catch (e) {
  check(false, `the test stopped: ${e.stack || e}`);
} finally {
  await browser.close();
  server.close();
  rmSync(profile, {recursive: true, force: true});
}
console.log(`browser test: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
