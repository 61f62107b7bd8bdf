// What the player tests share: the page served on a free port, Chromium or
// Firefox driven by puppeteer-core (Chromium over the DevTools protocol,
// Firefox ESR over WebDriver BiDi), the native headless runner's trace, and
// the checks' tally.
'use strict';

const http = require('http');
const net = require('net');
const { spawn, spawnSync, execFileSync } = require('child_process');

let puppeteer;
try {
    puppeteer = require('puppeteer-core');
} catch (e) {
    console.error('puppeteer-core is missing: run npm ci in ' + __dirname);
    process.exit(1);
}

const { check, dropFile, failed, startServer, failOnErrors, orPageError, pickCase, needPage, withServedBrowser, runMain } = require('./common');

// ---- the browsers ---------------------------------------------------------------

function onPath(names, fallback) {
    for (const name of names) {
        try {
            const p = execFileSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' }).trim();
            if (p) return p;
        } catch (e) {
            /* not on PATH */
        }
    }
    return fallback;
}

// Firefox has no touch emulation of its own through BiDi: these make it a
// touch screen (navigator.maxTouchPoints, the coarse pointer, touch events).
const FIREFOX_TOUCH_PREFS = {
    'dom.w3c_touch_events.enabled': 1,
    'dom.maxtouchpoints.testing.value': 5,
    'ui.primaryPointerCapabilities': 1,
    'ui.allPointerCapabilities': 1,
};

function launch(name, { touch } = {}) {
    if (name === 'firefox') {
        return puppeteer.launch({
            browser: 'firefox',
            executablePath: onPath(['firefox-esr', 'firefox'], '/usr/bin/firefox-esr'),
            headless: true,
            extraPrefsFirefox: touch ? FIREFOX_TOUCH_PREFS : {},
        });
    }
    if (name !== 'chromium') throw new Error('unknown browser ' + name);
    return puppeteer.launch({
        browser: 'chrome',
        executablePath: onPath(['chromium', 'chromium-browser'], '/usr/bin/chromium'),
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run', '--disable-quic'],
    });
}

// A page in a fresh context: `viewport` with or without touch, `init` run
// before the page's own scripts.
async function newPage(browser, { viewport, touch, init } = {}) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => {
        errors.push(String(e.message || e));
        console.log('page error: ' + (e.message || e));
    });
    page.on('console', (m) => {
        if (m.type() !== 'error') return;
        errors.push(m.text());
        console.log('page console: ' + m.text());
    });
    failOnErrors(page);
    const v = viewport || { width: 1000, height: 600 };
    await page.setViewport({ width: v.width, height: v.height, deviceScaleFactor: touch ? 2 : 1, isMobile: !!touch, hasTouch: !!touch });
    if (init) await page.evaluateOnNewDocument(init);
    return { context, page, errors };
}

// Waits for `fn` to hold on the page, failing at once on a page error.
// Each step's bound is what it needs with room for a loaded machine: a
// step that waits for a few frames needs well under a second.
function waitFor(page, fn, arg, timeout) {
    return orPageError(page, page.waitForFunction(fn, { timeout: timeout || 10000, polling: 'raf' }, arg));
}

// Waits for `n` more animation frames of the page.
async function animationFrames(page, n) {
    await page.evaluate(() => {
        if (window.__rafs !== undefined) return;
        window.__rafs = 0;
        const count = () => {
            window.__rafs++;
            window.requestAnimationFrame(count);
        };
        window.requestAnimationFrame(count);
    });
    const r0 = await page.evaluate(() => window.__rafs);
    await waitFor(page, (want) => window.__rafs >= want, r0 + n);
}

// The game's state with the frame count and the framebuffer's CRC.
function state(page) {
    return page.evaluate(() => Object.assign({ frames: window.quilvarendos.frames(), fbCrc: window.quilvarendos.fbCrc() }, window.quilvarendos.state()));
}

// ---- the native runner ------------------------------------------------------------

// Runs the native headless game and returns its per-frame trace records.
function nativeTrace(binary, { autopilot, seed, mode, frames, keys }) {
    const args = [];
    if (autopilot) args.push('S');
    args.push('--headless', '--seed', String(seed), '--mode', mode, '--trace', '-');
    if (frames !== undefined) args.push('--frames', String(frames));
    if (keys) args.push('--keys', keys);
    const r = spawnSync(binary, args, { encoding: 'utf8', maxBuffer: 1 << 30 });
    if (r.status !== 0) throw new Error(`native run failed (${r.status}): ${binary} ${args.join(' ')}\n${r.stderr}`);
    const records = [];
    for (const line of r.stdout.split('\n')) {
        if (!line.startsWith('{')) continue;
        const rec = JSON.parse(line);
        if (typeof rec.frame === 'number') records[rec.frame] = rec;
    }
    return records;
}

// The page's key log as a native key script.
function keyScript(keys) {
    const names = { 75: 'left', 77: 'right', 72: 'up', 80: 'down' };
    return keys.map((k) => `${k.frame}:${k.extended ? names[k.code] : '#' + k.code}`).join(' ');
}

// A page whose navigator.getGamepads gives one emulated pad of the
// standard layout: press(i) holds its button i for two animation frames.
async function emulatedPad(browser, { viewport } = {}) {
    const init = () => {
        const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
        window.__pad = { id: 'emulated pad', index: 0, connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0], buttons };
        Object.defineProperty(Navigator.prototype, 'getGamepads', { configurable: true, value: () => [window.__pad, null, null, null] });
    };
    const { context, page } = await newPage(browser, { init, viewport });
    const button = (i, down) => page.evaluate((b, d) => {
        window.__pad.buttons[b] = { pressed: d, touched: d, value: d ? 1 : 0 };
    }, i, down);
    const press = async (i) => {
        await button(i, true);
        await animationFrames(page, 2);
        await button(i, false);
        await animationFrames(page, 2);
    };
    return { context, page, press };
}

// The page's run against the native one: with the page's key log as its
// key script, the native game ends at the page's frame with its picture.
async function sameAsNative(binary, page, seed, mode, tag) {
    const end = await page.evaluate(() => ({ frames: window.quilvarendos.frames(), crc: window.quilvarendos.fbCrc(), keys: window.quilvarendos.keyLog() }));
    const script = keyScript(end.keys);
    const trace = nativeTrace(binary, { seed, mode, keys: script });
    const last = trace[trace.length - 1];
    check(last && last.frame === end.frames && last.fb === end.crc, `${tag}: the native run with the page's ${end.keys.length} keys ends at the same frame with the same picture`,
        `page frame ${end.frames} ${hex(end.crc)}, native frame ${last && last.frame} ${hex(last && last.fb)}; keys ${script}`);
}

function hex(n) {
    return n === null || n === undefined ? String(n) : (n >>> 0).toString(16).padStart(8, '0');
}

module.exports = { check, dropFile, failed, startServer, failOnErrors, pickCase, needPage, withServedBrowser, runMain, launch, newPage, waitFor, animationFrames, state, nativeTrace, keyScript, sameAsNative, emulatedPad, hex };
