#!/usr/bin/env node
// Drives the web build in headless Chromium and checks it against the native
// headless runner: same engine, so the same pixels frame by frame.
//
//   node browser_test.js CASE --web DIR --native BINARY [--artifacts DIR]
//
// CASE is one of: autopilot, game_over, keys, parameters, pacing, drawing.
'use strict';

const fs = require('fs');
const http = require('http');
const net = require('net');
const path = require('path');
const { spawn, spawnSync, execFileSync } = require('child_process');
const { check, failOnErrors, orPageError, pickCase, needPage, withServedBrowser, runMain } = require('./common');
const { decodePng } = require('./png');

let chromium;
try {
    ({ chromium } = require('playwright-core'));
} catch (e) {
    console.error('playwright-core is missing: run npm ci in ' + __dirname);
    process.exit(1);
}

// ---- arguments --------------------------------------------------------------

function parseArgs(argv) {
    const a = { case: argv[0], web: null, native: null, artifacts: null };
    for (let i = 1; i < argv.length; i++) {
        const k = argv[i];
        if (k === '--web') a.web = argv[++i];
        else if (k === '--native') a.native = argv[++i];
        else if (k === '--artifacts') a.artifacts = argv[++i];
        else throw new Error('unknown argument ' + k);
    }
    if (!a.web || !a.native) throw new Error('usage: browser_test.js CASE --web DIR --native BINARY');
    return a;
}

// ---- checks -----------------------------------------------------------------


// ---- the page server ----------------------------------------------------------


function httpGet(url) {
    return new Promise((resolve) => {
        const req = http.get(url, (res) => {
            res.resume();
            resolve(res.statusCode);
        });
        req.on('error', () => resolve(0));
        req.setTimeout(2000, () => {
            req.destroy();
            resolve(0);
        });
    });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));


// ---- the browser ----------------------------------------------------------------

function findChromium() {
    for (const name of ['chromium', 'chromium-browser']) {
        try {
            const p = execFileSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' }).trim();
            if (p) return p;
        } catch (e) {
            /* not on PATH */
        }
    }
    return '/usr/bin/chromium';
}

function launchBrowser() {
    return chromium.launch({
        executablePath: findChromium(),
        headless: true,
        args: [
            '--disable-gpu',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
            '--no-first-run',
            '--disable-quic',
        ],
    });
}

async function newPage(browser, viewport, initScript) {
    const context = await browser.newContext({ viewport: viewport || { width: 1000, height: 600 } });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => {
        errors.push(e.message);
        console.log('page error: ' + e.message);
    });
    page.on('console', (m) => {
        if (m.type() !== 'error') return;
        errors.push(m.text());
        console.log('page console: ' + m.text());
    });
    failOnErrors(page);
    if (initScript) await page.addInitScript(initScript);
    return { context, page, errors };
}

// ---- the native runner ------------------------------------------------------------

// Runs the native headless game and returns its per-frame trace records.
function nativeTrace(binary, { autopilot, seed, mode, frames, keys, screenshot }) {
    const args = [];
    if (autopilot) args.push('S');
    args.push('--headless', '--seed', String(seed), '--mode', mode, '--trace', '-');
    if (frames !== undefined) args.push('--frames', String(frames));
    if (keys) args.push('--keys', keys);
    if (screenshot) args.push('--screenshot', screenshot);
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

function hex(n) {
    return n === null || n === undefined ? String(n) : (n >>> 0).toString(16).padStart(8, '0');
}

// Waits for `fn` to hold on the page, failing at once on a page error.
function waitFor(page, fn, arg, timeout) {
    return orPageError(page, page.waitForFunction(fn, arg, { timeout: timeout || 10000, polling: 20 }));
}

// Where the non-black pixels of an image lie.
function litBox(img) {
    let x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    for (let y = 0; y < img.height; y++)
        for (let x = 0; x < img.width; x++) {
            const o = (y * img.width + x) * 4;
            if (img.rgba[o] > 24 || img.rgba[o + 1] > 24 || img.rgba[o + 2] > 24) {
                if (x < x0) x0 = x;
                if (x > x1) x1 = x;
                if (y < y0) y0 = y;
                if (y > y1) y1 = y;
            }
        }
    return { x0, y0, x1, y1 };
}

// ---- cases ---------------------------------------------------------------------------

// With the autopilot the game needs no input, so the page and the native run
// must agree on every frame's framebuffer; the canvas must show those pixels in
// the palette's colours; and the picture must be a centred 4:3 rectangle.
async function caseAutopilot(a, browser, server) {
    const runs = [
        { mode: '640x480', seed: 1234, frames: 300, fps: 0, query: 'S' },
        { mode: '640x200', seed: 77, frames: 150, fps: 60, query: 'autopilot=1' },
        { mode: '1024x768', seed: 4242, frames: 120, fps: 0, query: 'S' },
        { mode: '640x350', seed: 31, frames: 120, fps: 0, query: 'S' },
        { mode: '720x348', seed: 8, frames: 120, fps: 0, query: 'autopilot=1' },
        { mode: '800x600', seed: 600, frames: 120, fps: 0, query: 'S' },
    ];
    for (const run of runs) {
        const tag = `${run.mode} seed ${run.seed}`;
        const shotNative = path.join(a.artifacts, `native-${run.mode}.png`);
        const trace = nativeTrace(a.native, { autopilot: true, seed: run.seed, mode: run.mode, frames: run.frames, screenshot: shotNative });
        const { context, page } = await newPage(browser, { width: 1000, height: 600 });
        await page.goto(`${server.url}index.html?${run.query}&mode=${run.mode}&seed=${run.seed}&frames=${run.frames}&fps=${run.fps}`);
        // The end, or the frame past the limit where it should have been.
        await waitFor(page, (n) => window.quilvarendos.ended() !== null || window.quilvarendos.frames() > n, run.frames, 60000);
        const got = await page.evaluate(() => ({
            ended: window.quilvarendos.ended(),
            frames: window.quilvarendos.frames(),
            crc: window.quilvarendos.fbCrc(),
            crcs: window.quilvarendos.crcs(),
            state: window.quilvarendos.state(),
            image: window.quilvarendos.nativeImage(),
            prompt: document.getElementById('prompt').hidden ? null : document.getElementById('prompt').textContent,
        }));
        const last = trace[trace.length - 1];
        check(got.ended === 'frame_limit' && got.frames === run.frames, `${tag}: page stops after frames=${run.frames}`, `${got.ended} at ${got.frames}`);
        check(last && last.frame === run.frames && got.crc === last.fb, `${tag}: fbCrc after ${run.frames} frames equals the native fb`, `page ${hex(got.crc)} native ${hex(last && last.fb)}`);
        let firstBad = -1;
        for (let k = 0; k <= run.frames; k++) {
            if (!trace[k] || got.crcs[k] !== trace[k].fb) {
                firstBad = k;
                break;
            }
        }
        check(firstBad < 0 && got.crcs.length === run.frames + 1, `${tag}: every frame's CRC equals the native trace`,
            firstBad >= 0 ? `first difference at frame ${firstBad}: page ${hex(got.crcs[firstBad])} native ${hex(trace[firstBad] && trace[firstBad].fb)}` : `${got.crcs.length} CRCs`);
        check(got.state.autopilot === true && got.state.mode === run.mode && got.state.score === last.state.SCORE && got.state.level === last.state.LEVEL,
            `${tag}: state() agrees with the native run`, JSON.stringify(got.state));
        check(got.prompt !== null && /Enter/.test(got.prompt), `${tag}: the stopped page offers to play again`, got.prompt);

        // The canvas's own pixels, before scaling, against the native screenshot.
        const want = decodePng(fs.readFileSync(shotNative));
        const have = decodePng(Buffer.from(got.image.split(',')[1], 'base64'));
        let diff = -1;
        if (want.width === have.width && want.height === have.height) {
            for (let i = 0; i < want.rgba.length; i++)
                if (want.rgba[i] !== have.rgba[i]) {
                    diff = i >> 2;
                    break;
                }
        }
        check(want.width === have.width && want.height === have.height && diff < 0, `${tag}: native-size canvas equals the native screenshot pixel for pixel`,
            `${have.width}x${have.height} vs ${want.width}x${want.height}, first difference at pixel ${diff}`);

        // The picture in the window: 4:3, centred, black bars at the sides.
        const shotPath = path.join(a.artifacts, run.mode === '640x200' ? 'browser-canvas.png' : `browser-canvas-${run.mode}.png`);
        // The canvas as drawn, and the whole page as seen (with the prompt).
        const canvasUrl = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
        fs.writeFileSync(shotPath, Buffer.from(canvasUrl.split(',')[1], 'base64'));
        await page.screenshot({ path: shotPath.replace('browser-canvas', 'browser-page') });
        const shot = decodePng(fs.readFileSync(shotPath));
        const box = litBox(shot);
        // 1000x600 window: the picture is 800x600 at x = 100; the game's white
        // border runs round the screen's very edge.
        const near = (v, w) => Math.abs(v - w) <= 2;
        check(shot.width === 1000 && shot.height === 600 && near(box.x0, 100) && near(box.x1, 899) && near(box.y0, 0) && near(box.y1, 599),
            `${tag}: the picture is a centred 4:3 rectangle with black bars`, JSON.stringify(box));
        // Crisp: where the picture is a whole multiple of the screen (in a
        // 1280x1000 window, 1280x960 below the games button's strip), it is
        // the screen's pixels blown up, not blurred.
        if (run.mode === '640x480') {
            await page.setViewportSize({ width: 1280, height: 1000 });
            await waitFor(page, () => document.getElementById('screen').width === 1280);
            const url = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
            const big = decodePng(Buffer.from(url.split(',')[1], 'base64'));
            let bad = -1;
            for (let y = 0; y < big.height && bad < 0; y++)
                for (let x = 0; x < big.width; x++) {
                    const o = (y * big.width + x) * 4;
                    const n = ((y >> 1) * want.width + (x >> 1)) * 4;
                    if (big.rgba[o] !== want.rgba[n] || big.rgba[o + 1] !== want.rgba[n + 1] || big.rgba[o + 2] !== want.rgba[n + 2]) {
                        bad = o >> 2;
                        break;
                    }
                }
            check(big.width === 1280 && big.height === 960 && bad < 0, `${tag}: at exactly twice the size every screen pixel is a sharp 2x2 block`,
                `${big.width}x${big.height}, first blurred pixel ${bad < 0 ? '-' : `(${bad % big.width}, ${Math.floor(bad / big.width)})`}`);
        }
        await context.close();
    }
}

// A whole game with the autopilot, to its game over: the page ends on the
// same frame with the same picture, which stays up with the prompt.
async function caseGameOver(a, browser, server) {
    const seed = 2, mode = '640x200';
    const trace = nativeTrace(a.native, { autopilot: true, seed, mode });
    const last = trace[trace.length - 1];
    const { context, page } = await newPage(browser);
    await page.goto(`${server.url}index.html?S&mode=${mode}&seed=${seed}&fps=0`);
    // The end, or the frame past the native game's last.
    await waitFor(page, (n) => window.quilvarendos.ended() !== null || window.quilvarendos.frames() > n, last.frame, 120000);
    const got = await page.evaluate(() => ({
        ended: window.quilvarendos.ended(),
        frames: window.quilvarendos.frames(),
        crc: window.quilvarendos.fbCrc(),
        state: window.quilvarendos.state(),
        prompt: document.getElementById('prompt').hidden ? null : document.getElementById('prompt').textContent,
        canvasShown: !document.getElementById('screen').hidden,
    }));
    check(got.ended === 'game_over' && got.frames === last.frame && got.crc === last.fb,
        `seed ${seed} ${mode}: the game ends in game over at the native run's frame with its picture`,
        `page ${got.ended} at ${got.frames} ${hex(got.crc)}, native frame ${last.frame} ${hex(last.fb)}`);
    check(got.state.score === last.state.SCORE && got.state.lives === last.state.LIVES_REST,
        `seed ${seed} ${mode}: final score and lives agree`, JSON.stringify(got.state));
    check(got.canvasShown && got.prompt !== null && /Game over.*Enter/.test(got.prompt), 'the final screen stays with "Game over" and the Enter prompt', got.prompt);
    await context.close();
}

// Keys typed into the page reach the game: the cannon turns, a bullet flies,
// Escape ends the game, and the same keys at the same frames give the native
// run the same final picture. Enter then starts a new game.
async function caseKeys(a, browser, server) {
    const seed = 5, mode = '640x480';
    const { context, page } = await newPage(browser);
    await page.goto(`${server.url}index.html?seed=${seed}&mode=${mode}`);
    await waitFor(page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 5);
    // Runs after the page's own handler: sees whether it stopped scrolling.
    await page.evaluate(() => {
        window.__prevented = {};
        window.addEventListener('keydown', (e) => (window.__prevented[e.key] = e.defaultPrevented));
    });
    const s0 = await page.evaluate(() => window.quilvarendos.state());
    check(s0.autopilot === false && s0.bullets === 0, 'the game starts without the autopilot', JSON.stringify(s0));

    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    // The turn, or the frames by which it would have come (a key waits at most a frame).
    const past = (n) => page.evaluate((k) => window.quilvarendos.frames() + k, n);
    let until = await past(12);
    await waitFor(page, ([a0, f]) => window.quilvarendos.state().cannonAngle < a0 - 0.1 || window.quilvarendos.frames() > f, [s0.cannonAngle, until]);
    const s1 = await page.evaluate(() => window.quilvarendos.state());
    check(s1.cannonAngle < s0.cannonAngle && s1.lastKey === 0 && s1.lastScan === 75, 'ArrowLeft reaches the game as 0, 75 and turns the cannon left',
        `angle ${s0.cannonAngle} -> ${s1.cannonAngle}, key ${s1.lastKey}/${s1.lastScan}`);

    await page.keyboard.press('Space');
    until = await past(12);
    await waitFor(page, (f) => window.quilvarendos.state().lastKey === 32 || window.quilvarendos.frames() > f, until);
    const s2 = await page.evaluate(() => window.quilvarendos.state());
    check(s2.lastKey === 32 && s2.bullets >= 1, 'Space reaches the game as 32 and fires', JSON.stringify({ lastKey: s2.lastKey, bullets: s2.bullets }));

    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Escape');
    until = await past(12);
    await waitFor(page, (f) => window.quilvarendos.ended() !== null || window.quilvarendos.frames() > f, until);
    const end = await page.evaluate(() => ({
        ended: window.quilvarendos.ended(),
        frames: window.quilvarendos.frames(),
        crc: window.quilvarendos.fbCrc(),
        keys: window.quilvarendos.keyLog(),
        state: window.quilvarendos.state(),
        prevented: window.__prevented,
        prompt: document.getElementById('prompt').hidden ? null : document.getElementById('prompt').textContent,
        canvasShown: !document.getElementById('screen').hidden,
    }));
    check(end.ended === 'escape', 'Escape reaches the game and ends it', end.ended);
    check(end.prompt !== null && /Enter/.test(end.prompt) && end.canvasShown, 'the final screen stays with a prompt to play again', end.prompt);
    check(end.prevented.ArrowLeft === true && end.prevented[' '] === true && end.prevented.ArrowRight === true,
        'the page does not scroll on arrows and space', JSON.stringify(end.prevented));
    check(end.keys.length === 5 && end.state.keysAccepted === 5, 'every tap went into the key queue', JSON.stringify(end.keys));

    // The native run with the same keys queued before the same frames.
    const names = { 75: 'left', 77: 'right', 72: 'up', 80: 'down' };
    const script = end.keys.map((k) => `${k.frame}:${k.extended ? names[k.code] : '#' + k.code}`).join(' ');
    const trace = nativeTrace(a.native, { autopilot: false, seed, mode, keys: script });
    const last = trace[trace.length - 1];
    check(last && last.frame === end.frames && last.fb === end.crc, `the native run with keys "${script}" ends at the same frame with the same picture`,
        `page frame ${end.frames} ${hex(end.crc)}, native frame ${last && last.frame} ${hex(last && last.fb)}`);

    await page.keyboard.press('Enter');
    await waitFor(page, () => window.quilvarendos.ended() === null || !document.getElementById('message').hidden);
    const again = await page.evaluate(() => ({
        ended: window.quilvarendos.ended(),
        state: window.quilvarendos.state(),
        prompt: document.getElementById('prompt').hidden,
    }));
    check(again.ended === null && again.prompt && again.state.keysAccepted === 0 && again.state.lives === 3,
        'Enter starts a new game', JSON.stringify(again));
    await context.close();
}

// Bad URL parameters and missing browser features show a message, not a game.
async function caseParameters(a, browser, server) {
    const cases = [
        { query: 'mode=123x45', text: /unsupported mode 123x45/ },
        { query: 'mode=wide', text: /bad mode 'wide'/ },
        { query: 'S&mode=640x200&seed=-3', text: /bad seed '-3'/ },
        { query: 'seed=4294967296', text: /bad seed/ },
        { query: 'fps=1001', text: /bad frame rate '1001'/ },
        { query: 'autopilot=yes', text: /bad autopilot 'yes'/ },
        { query: 'frames=ten', text: /bad frame count 'ten'/ },
        { query: 'seed=1', init: () => { delete window.WebAssembly; }, text: /^Graphics Error .*WebAssembly/ },
        { query: 'seed=1', init: () => { HTMLCanvasElement.prototype.getContext = () => null; }, text: /^Graphics Error .*canvas/ },
        // A NUL inside a value is part of it, not its end.
        { query: 'mode=640x200%00junk', text: /^quilvarendos: bad mode '640x200\?junk': expected WIDTHxHEIGHT, one of / },
        // Far more than the WebAssembly stack holds: still only a bad value,
        // quoted by its start. (Served through the browser's own routing: the
        // test server refuses request lines this long.)
        { query: 'S&mode=' + '6'.repeat(1300000), name: 'a mode of 1,300,000 characters', route: true,
            text: /^quilvarendos: bad mode '6{61}\.\.\.': expected WIDTHxHEIGHT, one of [0-9x, ]+$/ },
        { query: 'mode=' + '640x480'.repeat(270000), name: 'a mode of 1,890,000 characters', route: true, text: /^quilvarendos: bad mode '(640x480){8}640x4\.\.\.'/ },
        // A repeated parameter: every one is checked, whichever comes first.
        { query: 'seed=1&seed=x', text: /^quilvarendos: bad seed 'x'/ },
        { query: 'seed=x&seed=1', text: /^quilvarendos: bad seed 'x'/ },
        { query: 'mode=640x200&S&mode=640x20', text: /unsupported mode 640x20:/ },
    ];
    for (const c of cases) {
        const { context, page, errors } = await newPage(browser, null, c.init);
        const name = c.name || `?${c.query}${c.init ? ' (feature removed)' : ''}`;
        if (c.route) {
            const file = path.join(a.web, 'index.html');
            await page.route((url) => url.pathname.endsWith('/index.html'), (route) => route.fulfill({ path: file }));
        }
        await page.goto(`${server.url}index.html?${c.query}`);
        // The message, or a game started instead (then it cannot come).
        const shown = await waitFor(page, () => !document.getElementById('message').hidden || window.quilvarendos.ready()).then(
            () => page.evaluate(() => !document.getElementById('message').hidden),
            () => false,
        );
        const r = await page.evaluate(() => ({
            text: document.getElementById('message').textContent,
            canvasHidden: document.getElementById('screen').hidden,
            frames: window.quilvarendos.frames(),
            ready: window.quilvarendos.ready(),
            error: window.quilvarendos.error(),
        }));
        check(shown && c.text.test(r.text) && r.canvasHidden && r.frames === 0 && !r.ready && r.error === r.text && errors.length === 0,
            `${name} shows "${r.text.slice(0, 120)}"`, JSON.stringify({ ...r, text: r.text.slice(0, 200), error: (r.error || '').slice(0, 200), errors }));
        await context.close();
    }
    // Good values are taken; of a repeated one, the last.
    const good = [
        { query: 'S&mode=640x350&seed=4294967295&fps=1000', want: { mode: '640x350', seed: 4294967295, fps: 1000, autopilot: true } },
        { query: 'seed=1&mode=640x200&fps=30&seed=2&mode=800x600&fps=12&S', want: { mode: '800x600', seed: 2, fps: 12, autopilot: true } },
        { query: 'autopilot=1&seed=7&autopilot=0', want: { mode: '640x480', seed: 7, fps: 12, autopilot: false } },
        { query: 'speed=fast&seed=7', want: { mode: '640x480', seed: 7, fps: 20, autopilot: false } },
    ];
    for (const g of good) {
        const { context, page } = await newPage(browser);
        await page.goto(`${server.url}index.html?${g.query}`);
        await waitFor(page, () => window.quilvarendos.ready() || !document.getElementById('message').hidden);
        const s = await page.evaluate(() => window.quilvarendos.state());
        const ok = s && Object.keys(g.want).every((k) => s[k] === g.want[k]);
        check(ok, `?${g.query}: the parameters are taken`, JSON.stringify(s));
        await context.close();
    }
}

// Pacing under a fake clock (no wall-clock time involved): the asked frame
// rate whatever the animation frame rate (above it too), a bounded catch-up
// after a stall, nothing while the tab is hidden; with fps=0 the same number
// of frames every animation frame.
async function casePacing(a, browser, server) {
    const frames = (page) => page.evaluate(() => window.quilvarendos.frames());
    for (const fps of [60, 25, 1000]) {
        const { context, page } = await newPage(browser);
        // Time stands still except when the test moves it.
        await page.clock.install({ time: 1000000 });
        await page.clock.pauseAt(1001000);
        // (A player who does nothing loses at frame 1193: at 1000 frames a
        // second the autopilot plays on.)
        await page.goto(`${server.url}index.html?${fps > 60 ? 'S&seed=29' : 'seed=9'}&fps=${fps}`);
        await waitFor(page, () => window.quilvarendos.ready());
        await page.clock.runFor(100);
        let f0 = await frames(page);
        await page.clock.runFor(2000);
        let f1 = await frames(page);
        check(Math.abs(f1 - f0 - 2 * fps) <= 1, `fps=${fps}: 2 s of animation frames run ${2 * fps} game frames`, f1 - f0);

        if (fps === 60) {
            // A stall: time jumps 5 s with no animation frame in between.
            await page.clock.fastForward(5000);
            await page.clock.runFor(17);
            const f2 = await frames(page);
            check(f2 - f1 >= 1 && f2 - f1 <= 5, 'after a 5 s stall only a few frames are caught up', f2 - f1);

            await page.evaluate(() => {
                Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
                document.dispatchEvent(new Event('visibilitychange'));
            });
            await page.clock.runFor(1000);
            const f3 = await frames(page);
            check(f3 === f2, 'no frames while the tab is hidden', f3 - f2);
            await page.evaluate(() => {
                Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
                document.dispatchEvent(new Event('visibilitychange'));
            });
            await page.clock.runFor(1000);
            const f4 = await frames(page);
            // The first animation frame back only restarts the clock, and on a
            // busy machine one more may pass before the page has seen the
            // change: a frame or three fewer, but never a burst.
            check(f4 - f3 >= 55 && f4 - f3 <= 61, 'back in view: 60 frames a second again, no burst', f4 - f3);
        }
        await context.close();
    }

    const { context, page } = await newPage(browser);
    await page.clock.install({ time: 1000000 });
    await page.clock.pauseAt(1001000);
    await page.goto(`${server.url}index.html?S&seed=29&fps=0`);
    await waitFor(page, () => window.quilvarendos.ready());
    await page.clock.runFor(100);
    const runs = [];
    for (let i = 0; i < 3; i++) {
        const f0 = await frames(page);
        await page.clock.runFor(i === 1 ? 480 : 160); // 10 or 30 animation frames
        runs.push((await frames(page)) - f0);
    }
    check(runs[0] > 10 && runs[1] === 3 * runs[0] && runs[2] === runs[0], 'fps=0: every animation frame runs the same number of frames, several', JSON.stringify(runs));
    await context.close();
}

// The page paints only what changed: the changed rectangle of each frame,
// nothing while the picture stands still, never a 'high' quality fit, and
// the picture so painted piece by piece equals one painted whole.
async function caseDrawing(a, browser, server) {
    const instrument = () => {
        const log = (window.__draws = { frames: 0, puts: 0, putArea: 0, draws: 0, high: 0, rafs: 0 });
        const proto = CanvasRenderingContext2D.prototype;
        const put = proto.putImageData;
        proto.putImageData = function (img, dx, dy, x, y, w, h) {
            log.puts++;
            log.putArea += arguments.length >= 7 ? w * h : img.width * img.height;
            return put.apply(this, arguments);
        };
        const draw = proto.drawImage;
        proto.drawImage = function () {
            log.draws++;
            if (this.imageSmoothingEnabled && this.imageSmoothingQuality === 'high') log.high++;
            return draw.apply(this, arguments);
        };
        const raf = window.requestAnimationFrame.bind(window);
        (function count() {
            raf(() => {
                log.rafs++;
                count();
            });
        })();
    };
    const runs = [
        { mode: '640x480', viewport: { width: 1000, height: 600 } }, // 2x, then 1280x960 -> 800x600
        { mode: '640x200', viewport: { width: 1000, height: 600 } }, // 2x3, then 1280x600 -> 800x600
        { mode: '1024x768', viewport: { width: 1000, height: 600 } }, // 1x, then 1024x768 -> 800x600
        { mode: '640x480', viewport: { width: 1280, height: 1000 } }, // 2x straight into the picture (below the games button)
        { mode: '720x348', viewport: { width: 777, height: 555 } }, // odd sizes
    ];
    const frames = 240;
    for (const run of runs) {
        const tag = `${run.mode} in ${run.viewport.width}x${run.viewport.height}`;
        const { context, page } = await newPage(browser, run.viewport, instrument);
        await page.clock.install({ time: 1000000 });
        await page.clock.pauseAt(1001000);
        await page.goto(`${server.url}index.html?S&seed=29&mode=${run.mode}&fps=60&frames=${frames}`);
        await waitFor(page, () => window.quilvarendos.ready());
        await page.clock.runFor(5000);
        await waitFor(page, () => window.quilvarendos.ended() !== null);
        const [w, h] = run.mode.split('x').map(Number);
        const played = await page.evaluate(() => Object.assign({}, window.__draws));
        check(played.puts <= 8 * (frames + 1) && played.putArea < 0.25 * frames * w * h && played.high === 0,
            `${tag}: each frame puts only its changed bands, and no 'high' quality fit`,
            `${played.puts} puts, ${(played.putArea / (w * h)).toFixed(1)} screens in ${frames} frames, ${played.high} high`);

        await page.clock.runFor(1000);
        await waitFor(page, (r0) => window.__draws.rafs > r0 + 30, played.rafs);
        const still = await page.evaluate(() => Object.assign({}, window.__draws));
        check(still.puts === played.puts && still.draws === played.draws, `${tag}: nothing is painted while the picture stands still`,
            `${still.puts - played.puts} puts, ${still.draws - played.draws} draws in ${still.rafs - played.rafs} animation frames`);

        const canvasPixels = async () => decodePng(Buffer.from((await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'))).split(',')[1], 'base64'));
        const pieces = await canvasPixels();
        await page.evaluate(() => window.dispatchEvent(new Event('resize')));
        await waitFor(page, (d0) => window.__draws.draws > d0, still.draws);
        const whole = await canvasPixels();
        let diff = -1;
        for (let i = 0; i < whole.rgba.length && diff < 0; i++) if (whole.rgba[i] !== pieces.rgba[i]) diff = i >> 2;
        const lit = litBox(whole);
        check(pieces.width === whole.width && diff < 0 && lit.x1 > lit.x0, `${tag}: the picture painted piece by piece equals the picture painted whole`,
            diff < 0 ? JSON.stringify(lit) : `first difference at (${diff % whole.width}, ${Math.floor(diff / whole.width)})`);
        await context.close();
    }
}

async function main() {
    const a = parseArgs(process.argv.slice(2));
    a.artifacts = a.artifacts || path.join(path.dirname(a.web), 'tests', 'artifacts');
    fs.mkdirSync(a.artifacts, { recursive: true });
    const cases = { autopilot: caseAutopilot, game_over: caseGameOver, keys: caseKeys, parameters: caseParameters, pacing: casePacing, drawing: caseDrawing };
    const run = pickCase(cases, a.case);
    needPage(a.web);
    await withServedBrowser(a.web, launchBrowser, (browser, server) => run(a, browser, server));
}

runMain(main);
