// The browser build in headless Chromium, driven through the DevTools protocol: the page
// loads and draws, a finger's tap starts the bird game (PLAYING), the bird scores and then
// falls (FAIL), a click on Retry starts a new round, a finger's tap is one flap, the page
// losing focus freezes the world and hidden pauses the game, after a reload the best score is
// still in the browser's storage, and Escape is the back action. Saves screenshots of the game and of the
// home screen.
//
//   node tests/web/browser_test.js [build/web] [output folder]
//
// Serves the build on 127.0.0.1 (a free port) for the length of the test.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '../..');
const buildDir = path.resolve(process.argv[2] || path.join(root, 'build/web'));
const outDir = path.resolve(process.argv[3] || path.join(root, 'build/web-test'));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const kStepTimeout = 60000;
const kBestScoreKey = 'PREF_SOARY_BIRD_HS';  // the bird game's best score
const kRounds = 3;

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

// A static server for the build folder, on this machine only.
function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = path.basename(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = path.join(dir, name);
    fs.readFile(file, (error, body) => {
      if (error) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, {'Content-Type': kTypes[path.extname(name)] || 'application/octet-stream'});
      res.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

async function waitFor(page, what, fn, ...args) {
  try {
    return await page.waitForFunction(fn, {timeout: kStepTimeout, polling: 50}, ...args);
  } catch (e) {
    throw new Error(`timed out waiting for ${what}`);
  }
}

async function dump(page) {
  return page.evaluate(() => Module.dumpState());
}

async function birdGame(page) {
  const state = await dump(page);
  return state.controllers.find((c) => c.type === 'BirdGameController') || null;
}

// Taps on the canvas at [x, y] (fractions of it from its top left corner).
async function tapAt(page, point) {
  const box = await (await page.$('#canvas')).boundingBox();
  await page.mouse.click(box.x + point[0] * box.width, box.y + point[1] * box.height);
}

// A finger's tap on the middle of the canvas.
async function fingerTap(page) {
  const box = await (await page.$('#canvas')).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// Keeps the bird near the next gap's middle with taps on the canvas until it has scored
// TARGET, then stops tapping so that it falls: runs in the page, a look each frame.
function playUntilScored(target) {
  return new Promise((resolve) => {
    const canvas = document.getElementById('canvas');
    let lastTap = 0;
    function tap() {
      const r = canvas.getBoundingClientRect();
      const at = {clientX: r.left + r.width / 2, clientY: r.top + r.height / 2, button: 0,
                  bubbles: true};
      canvas.dispatchEvent(new MouseEvent('mousedown', at));
      canvas.dispatchEvent(new MouseEvent('mouseup', at));
    }
    function look() {
      const state = Module.dumpState();
      const game = state.controllers.find((c) => c.type === 'BirdGameController');
      if (!game || game.gameState !== 'PLAYING') return resolve(game ? game.gameScore : -1);
      if (game.gameScore >= target) return resolve(game.gameScore);
      const bird = game.birdPosition;
      const gates = Module.entityPositions('Gate').filter((g) => g[0] > bird[0] - 0.7);
      gates.sort((a, b) => a[0] - b[0]);
      const aim = gates.length ? gates[0][1] - 0.35 : 0;
      const now = performance.now();
      if (bird[1] < aim && now - lastTap > 180) {
        tap();
        lastTap = now;
      }
      requestAnimationFrame(look);
    }
    look();
  });
}

// Tells the page it lost or got back the focus, or was hidden or shown again.
function pageState(change) {
  if (change === 'blur' || change === 'focus') {
    window.dispatchEvent(new FocusEvent(change));
    return;
  }
  Object.defineProperty(document, 'hidden', {value: change === 'hidden', configurable: true});
  Object.defineProperty(document, 'visibilityState', {value: change, configurable: true});
  document.dispatchEvent(new Event('visibilitychange'));
}

// One round of the bird game: a finger's tap on the tap guide starts it, the in-page player
// plays to a point, the bird falls. Answers the game's state at the loss.
async function playRound(page, outDir) {
  await waitFor(page, 'the tap guide', () => {
    const g = Module.dumpState().controllers.find((c) => c.type === 'BirdGameController');
    return g && g.gameState === 'IDLE' && g.tapGuideShown;
  });
  await fingerTap(page);
  await waitFor(page, 'PLAYING', () => Module.dumpState().controllers.some(
      (c) => c.type === 'BirdGameController' && c.gameState === 'PLAYING'));
  console.log('the tap started the game: PLAYING');
  const scored = await page.evaluate(playUntilScored, 1);
  if (scored >= 1) await page.screenshot({path: path.join(outDir, 'web_bird_game.png')});
  await waitFor(page, 'FAIL', () => Module.dumpState().controllers.some(
      (c) => c.type === 'BirdGameController' && c.gameState === 'FAIL' && c.loseDialogShown));
  const lost = await birdGame(page);
  console.log(`the bird fell: FAIL with score ${lost.gameScore}`);
  return lost;
}

// Clicks Retry on the loss dialog (where the page shows it) and waits for the new round.
async function clickRetry(page) {
  await waitFor(page, 'the Retry button', () => Module.buttonPoint('Retry') !== null);
  await tapAt(page, await page.evaluate(() => Module.buttonPoint('Retry')));
  await waitFor(page, 'the retried round', () => Module.dumpState().controllers.some(
      (c) => c.type === 'BirdGameController' && c.gameState === 'IDLE' && !c.loseDialogShown));
  console.log('Retry clicked: a new round waits for its tap');
}

async function main() {
  for (const f of ['soary.html', 'soary.js', 'soary.wasm', 'soary.data'])
    check(fs.existsSync(path.join(buildDir, f)), `${buildDir}/${f} is missing: build the web preset`);
  fs.mkdirSync(outDir, {recursive: true});
  const server = await serve(buildDir);
  const base = `http://127.0.0.1:${server.address().port}/soary.html`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'soary-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required', '--window-size=540,960'],
  });
  const consoleLines = [];
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 540, height: 960, hasTouch: true});
    page.on('console', (m) => consoleLines.push(`${m.type()}: ${m.text()}`));
    page.on('pageerror', (e) => consoleLines.push(`pageerror: ${e.stack || e.message || e}`));

    // The bird game: first frame, a tap to start, a score, a fall, Retry.
    const started = Date.now();
    await page.goto(`${base}?scene=SoaryBird&seed=7`);
    await waitFor(page, 'the first frame', () => Module.firstFrameMs !== undefined);
    const firstFrameMs = await page.evaluate(() => Module.firstFrameMs);
    console.log(`first frame ${Math.round(firstFrameMs)} ms after navigation` +
                ` (${Date.now() - started} ms from the test's request)`);
    // A round that the in-page player loses before the first point is retried (a slow
    // machine draws few frames a second); a point is what the best score needs.
    let lost = null;
    for (let round = 1; round <= kRounds && !(lost && lost.gameScore >= 1); ++round) {
      if (lost) await clickRetry(page);
      lost = await playRound(page, outDir);
    }
    check(lost.gameScore >= 1, `the bird scored nothing in ${kRounds} rounds`);
    await waitFor(page, 'the preferences in storage', () => Module.prefsStored());
    const best = (await dump(page)).prefs[kBestScoreKey];
    check(best === lost.gameScore, `${kBestScoreKey} is ${best}, expected ${lost.gameScore}`);
    await clickRetry(page);

    // Each finger's tap is one flap: the page does not add a mouse click of its own.
    const flaps = () => page.evaluate(() => Module.events().filter(
        (e) => e.sdk === 'audio' && e.call === 'play' && e.clip === 'flap').length);
    const before = await flaps();
    for (let i = 0; i < 2; ++i) await fingerTap(page);
    await waitFor(page, 'the flaps', (n) => Module.events().filter(
        (e) => e.sdk === 'audio' && e.call === 'play' && e.clip === 'flap').length >= n, before + 2);
    await new Promise((r) => setTimeout(r, 300));
    check(await flaps() === before + 2, `two finger taps flapped ${await flaps() - before} times`);
    console.log('two finger taps, two flaps');

    // As with the desktop window: the page's window losing the focus freezes the world, the
    // page hidden pauses the game; each comes back on its own.
    const rules = [['blur', 'focus', 'focusFrozen'], ['hidden', 'visible', 'appPaused']];
    for (const [away, back, state] of rules) {
      await page.evaluate(pageState, away);
      await waitFor(page, `${state} on ${away}`, (f) => Module[f](), state);
      await page.evaluate(pageState, back);
      await waitFor(page, `no longer ${state} on ${back}`, (f) => !Module[f](), state);
    }
    console.log('the page losing focus froze the world, hidden paused the game; both came back');

    // A reload reads the best score back from the browser's storage.
    await page.reload();
    await waitFor(page, 'the first frame after the reload', () => Module.firstFrameMs !== undefined);
    const prefs = (await dump(page)).prefs;
    check(prefs[kBestScoreKey] === best,
          `after the reload ${kBestScoreKey} is ${prefs[kBestScoreKey]}, expected ${best}`);
    console.log(`after the reload the best score is still stored: ${kBestScoreKey} = ${best}`);

    // Escape is the back action: in a game it hands the back to the host app.
    await page.keyboard.press('Escape');
    await waitFor(page, 'the back to the host', () => Module.events().some(
        (e) => e.sdk === 'host' && e.call === 'onBackClick'));
    console.log('Escape was the back action: host onBackClick');

    // The home screen, opened by its name from the query string.
    await page.goto(`${base}?scene=Home`);
    await waitFor(page, 'the home screen', () => Module.firstFrameMs !== undefined &&
        Module.dumpState().scenes.some((s) => s.name === 'Home' && s.rootShown));
    await new Promise((r) => setTimeout(r, 1500));  // the home screen's entrance settles
    await page.screenshot({path: path.join(outDir, 'web_home_screen.png')});
    // The page's back button is the back action too.
    await page.evaluate(() => history.back());
    await waitFor(page, 'the back to the host from the page\'s back button', () =>
        Module.events().some((e) => e.sdk === 'host' && e.call === 'onBackClick'));
    console.log('the page\'s back button was the back action: host onBackClick');
    const errors = (await dump(page)).logErrors;
    check(errors === 0, `the home screen's run logged ${errors} errors`);
    console.log(`screenshots in ${outDir}`);
    console.log('browser test passed');
  } catch (e) {
    console.error(consoleLines.slice(-40).join('\n'));
    throw e;
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().catch((e) => {
  console.error(`browser test failed: ${e.message}`);
  process.exit(1);
});
