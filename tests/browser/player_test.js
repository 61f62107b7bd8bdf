#!/usr/bin/env node
// The page as a player meets it, in Chromium and in Firefox: the same
// frames as the native runner, keys, the pause, the controls line in the
// player's language, a gamepad, a phone played by taps in portrait and in
// landscape, and the offline app.
//
//   node player_test.js CASE --browser chromium|firefox --web DIR --native BINARY [--replays DIR] [--artifacts DIR]
//
// CASE is one of: frames, keys, pause, restart, hebrew_layout, help, gamepad,
// touch_portrait, touch_landscape, touch_restart, offline, remap, gamepad_remap.
'use strict';

const fs = require('fs');
const path = require('path');
const { decodePng } = require('./png');
const h = require('./harness');
const { check, waitFor, animationFrames, state, hex } = h;

function parseArgs(argv) {
    const a = { case: argv[0], browser: 'chromium', web: null, native: null, replays: null, artifacts: null };
    for (let i = 1; i < argv.length; i++) {
        const k = argv[i];
        if (k === '--browser') a.browser = argv[++i];
        else if (k === '--web') a.web = argv[++i];
        else if (k === '--native') a.native = argv[++i];
        else if (k === '--replays') a.replays = argv[++i];
        else if (k === '--artifacts') a.artifacts = argv[++i];
        else throw new Error('unknown argument ' + k);
    }
    if (!a.web || !a.native) throw new Error('usage: player_test.js CASE --browser NAME --web DIR --native BINARY');
    return a;
}

const STATUS_PAUSED = 4;
const STATUS_HELP = 8;

// The page's key log replayed by the native runner ends at the same frame
// with the same picture: the page's controls gave the game exact keys.
function sameAsNative(a, page, seed, mode, tag) {
    return h.sameAsNative(a.native, page, seed, mode, tag);
}

async function rectOf(page, selector) {
    return page.evaluate((s) => {
        const r = document.querySelector(s).getBoundingClientRect();
        return { x: r.x, y: r.y, w: r.width, h: r.height };
    }, selector);
}

async function visible(page, selector) {
    return page.evaluate((s) => {
        const el = document.querySelector(s);
        return !!el && !el.hidden && el.getBoundingClientRect().width > 0;
    }, selector);
}

// ---- cases --------------------------------------------------------------------------

// With the autopilot, every frame's framebuffer CRC equals the native trace's.
async function caseFrames(a, browser, server) {
    const runs = [
        { mode: '640x480', seed: 1234, frames: 200 },
        { mode: '640x200', seed: 77, frames: 150 },
    ];
    for (const run of runs) {
        const tag = `${a.browser} ${run.mode} seed ${run.seed}`;
        const trace = h.nativeTrace(a.native, { autopilot: true, seed: run.seed, mode: run.mode, frames: run.frames });
        const { context, page, errors } = await h.newPage(browser);
        await page.goto(`${server.url}index.html?S&mode=${run.mode}&seed=${run.seed}&frames=${run.frames}&fps=0`);
        await waitFor(page, (n) => window.quilvarendos.ended() !== null || window.quilvarendos.frames() > n, run.frames, 60000);
        const got = await page.evaluate(() => ({ ended: window.quilvarendos.ended(), crcs: window.quilvarendos.crcs(), state: window.quilvarendos.state() }));
        let firstBad = -1;
        for (let k = 0; k <= run.frames; k++)
            if (!trace[k] || got.crcs[k] !== trace[k].fb) {
                firstBad = k;
                break;
            }
        check(got.ended === 'frame_limit' && firstBad < 0 && got.crcs.length === run.frames + 1, `${tag}: the page starts and every frame's CRC equals the native trace`,
            firstBad >= 0 ? `first difference at frame ${firstBad}: page ${hex(got.crcs[firstBad])} native ${hex(trace[firstBad] && trace[firstBad].fb)}` : `${got.ended}, ${got.crcs.length} CRCs`);
        check(got.state.mode === run.mode && got.state.picture.width === 800 && got.state.picture.x === 100, `${tag}: the picture is 800x600 in the middle of 1000x600`, JSON.stringify(got.state.picture));
        check(errors.length === 0, `${tag}: no page errors`, errors.join('; '));
        await context.close();
    }
}

// Keys typed reach the game: the cannon turns, a bullet flies, Escape ends.
async function caseKeys(a, browser, server) {
    const seed = 5, mode = '640x480';
    const { context, page } = await h.newPage(browser);
    await page.goto(`${server.url}index.html?seed=${seed}&mode=${mode}`);
    await waitFor(page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 2);
    const s0 = await state(page);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await waitFor(page, (a0) => window.quilvarendos.state().cannonAngle < a0 - 0.1, s0.cannonAngle);
    await page.keyboard.press(' ');
    await waitFor(page, () => window.quilvarendos.state().bullets >= 1);
    const s1 = await state(page);
    check(s1.cannonAngle < s0.cannonAngle && s1.lastScan === 75 && s1.bullets >= 1, `${a.browser}: the arrows turn the cannon and Space fires`, JSON.stringify(s1));
    await page.keyboard.press('Escape');
    await waitFor(page, () => window.quilvarendos.ended() === 'escape');
    const prompt = await page.evaluate(() => document.getElementById('prompt').textContent);
    check(/Game ended with Escape\. Press Enter to play again\./.test(prompt), `${a.browser}: Escape ends the game with the prompt`, prompt);
    await sameAsNative(a, page, seed, mode, a.browser);
    await context.close();
}

// R plays the game again from its start with its seed (here the page's own
// random one, not a new one): with the keys typed after it, frame for frame
// the native run with that seed.
async function caseRestart(a, browser, server) {
    const mode = '640x480';
    const { context, page } = await h.newPage(browser);
    await page.goto(`${server.url}index.html?mode=${mode}`);
    await waitFor(page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 12);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press(' ');
    await waitFor(page, () => window.quilvarendos.state().bullets >= 1);
    const before = await state(page);
    await page.keyboard.press('r');
    await waitFor(page, (f) => window.quilvarendos.frames() < f && window.quilvarendos.ended() === null, before.frames);
    const after = await state(page);
    check(after.seed === before.seed && after.keysAccepted === 0 && after.cannonAngle === 0, `${a.browser}: R starts the game again with its seed`, JSON.stringify({ before, after }));
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press(' ');
    await waitFor(page, () => window.quilvarendos.state().bullets >= 1);
    await page.keyboard.press('Escape');
    await waitFor(page, () => window.quilvarendos.ended() === 'escape');
    await sameAsNative(a, page, before.seed, mode, a.browser + ', restarted');
    await context.close();
}

// On a Hebrew layout the letter keys type Hebrew letters (the key at KeyR
// types 'ר'): R, P and M still restart, pause and mute by where the keys
// are. Typed into the world board's name field, the same letters are the
// name's and not the game's.
async function caseHebrewLayout(a, browser, server) {
    const { context, page } = await h.newPage(browser);
    await page.goto(`${server.url}index.html?mode=640x480`);
    await waitFor(page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 12);
    const press = (key, code, target) =>
        page.evaluate(
            (key, code, target) => (target ? document.querySelector(target) : window).dispatchEvent(new KeyboardEvent('keydown', { key, code, bubbles: true, cancelable: true })),
            key, code, target);
    if (await page.evaluate(() => document.getElementById('games').hidden)) await page.click('#games-toggle');
    await page.type('#board-name', 'רפצ');
    await press('ר', 'KeyR', '#board-name');
    await press('פ', 'KeyP', '#board-name');
    await animationFrames(page, 10);
    const name = await page.evaluate(() => document.getElementById('board-name').value);
    const typing = await state(page);
    check(name === 'רפצ' && !typing.paused && typing.keysAccepted === 0 && typing.frames > 12, `${a.browser}: Hebrew letters typed into the name field are the name's`,
        JSON.stringify({ name, typing }));
    await page.evaluate(() => document.getElementById('board-name').blur());
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press(' ');
    await waitFor(page, () => window.quilvarendos.state().bullets >= 1);
    await press('פ', 'KeyP');
    await waitFor(page, () => window.quilvarendos.state().paused);
    await press('פ', 'KeyP');
    await waitFor(page, () => !window.quilvarendos.state().paused);
    await press('צ', 'KeyM');
    await waitFor(page, () => window.quilvarendosSound.muted());
    await press('צ', 'KeyM');
    await waitFor(page, () => !window.quilvarendosSound.muted());
    const before = await state(page);
    await press('ר', 'KeyR');
    await waitFor(page, (f) => window.quilvarendos.frames() < f && window.quilvarendos.ended() === null, before.frames);
    const after = await state(page);
    check(before.keysAccepted === 2 && after.seed === before.seed && after.keysAccepted === 0 && after.cannonAngle === 0,
        `${a.browser}: on a Hebrew layout P (pe) pauses, M (tsadi) mutes and R (resh) starts the game again`, JSON.stringify({ before, after }));
    await page.evaluate(() => window.localStorage.removeItem('quilvarendos-settings'));
    await context.close();
}

// P and Pause pause and resume with a mark outside the picture; a paused game
// runs no frame, takes no key and loses none; out of sight, the same mark.
async function casePause(a, browser, server) {
    const seed = 5, mode = '640x480';
    const { context, page } = await h.newPage(browser);
    await page.goto(`${server.url}index.html?seed=${seed}&mode=${mode}`);
    await waitFor(page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 2);
    // A left arrow and P in one go, before the next frame reads the arrow.
    await page.evaluate(() => {
        for (const key of ['ArrowLeft', 'p']) window.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
    });
    const paused = { s: await state(page), image: await page.evaluate(() => document.getElementById('screen').toDataURL()) };
    await waitFor(page, () => !document.getElementById('paused').hidden && document.getElementById('paused').getBoundingClientRect().width > 0);
    const markText = await page.evaluate(() => document.getElementById('paused').textContent);
    check(paused.s.paused && paused.s.keysWaiting === 1 && /Paused - P: go on, Esc: quit/.test(markText), `${a.browser}: P pauses with a mark, the arrow typed before still waiting`, JSON.stringify({ ...paused.s, markText }));
    await page.keyboard.press('ArrowRight'); // not for the game while paused
    await page.keyboard.press(' ');
    await animationFrames(page, 40);
    const still = { s: await state(page), image: await page.evaluate(() => document.getElementById('screen').toDataURL()) };
    check(still.s.frames === paused.s.frames && still.s.keysAccepted === paused.s.keysAccepted && still.s.keysWaiting === 1 && still.s.fbCrc === paused.s.fbCrc,
        `${a.browser}: paused, no frame runs and no key is taken`, JSON.stringify({ before: paused.s.frames, after: still.s.frames, accepted: still.s.keysAccepted }));
    check(still.image === paused.image, `${a.browser}: the mark is not in the game's pixels (the canvas is as it was)`);
    await page.screenshot({ path: path.join(a.artifacts, `page-paused-${a.browser}.png`) });
    await page.keyboard.press('Pause');
    await waitFor(page, () => document.getElementById('paused').hidden);
    await waitFor(page, () => window.quilvarendos.state().keysWaiting === 0);
    const log = await page.evaluate(() => window.quilvarendos.keyLog());
    check(log.length === 1 && log[0].code === 75, `${a.browser}: the Pause key resumes and the waiting arrow reaches the game, nothing typed while paused does`,
        JSON.stringify({ pausedAt: paused.s.frames, log }));
    // Out of sight: the same mark, no frames; back, it goes on.
    const setHidden = (hidden) =>
        page.evaluate((on) => {
            Object.defineProperty(document, 'hidden', { configurable: true, get: () => on });
            document.dispatchEvent(new Event('visibilitychange'));
        }, hidden);
    await setHidden(true);
    const hiddenMark = await page.evaluate(() => ({ mark: !document.getElementById('paused').hidden, text: document.getElementById('paused').textContent, frames: window.quilvarendos.frames() }));
    await animationFrames(page, 30);
    const hiddenAfter = await page.evaluate(() => window.quilvarendos.frames());
    check(hiddenMark.mark && hiddenMark.text === markText && hiddenAfter === hiddenMark.frames, `${a.browser}: out of sight the same mark shows and no frame runs`, JSON.stringify(hiddenMark));
    await setHidden(false);
    await waitFor(page, (f0) => document.getElementById('paused').hidden && window.quilvarendos.frames() > f0 + 2, hiddenAfter);
    check(true, `${a.browser}: back in sight the game goes on`);
    await page.keyboard.press('Escape');
    await waitFor(page, () => window.quilvarendos.ended() === 'escape');
    await sameAsNative(a, page, seed, mode, `${a.browser} pause`);
    await context.close();
}

// The controls line beside the picture in the player's language, or over it
// until the first key where there is no room beside it.
async function caseHelp(a, browser, server) {
    const runs = [
        { langs: null, want: /← → turn.*Space fire.*P pause.*M mute.*Esc quit/, dir: 'ltr', panel: /^games This game Save \.qvr/ },
        { langs: ['he-IL', 'he', 'en'], want: /רווח ירי/, dir: 'rtl', panel: /^משחקים המשחק הזה שמירת/ },
        { langs: ['de-DE', 'de'], want: /Leertaste Feuer/, dir: 'ltr', panel: /^Spiele Dieses Spiel Als \.qvr speichern/ },
    ];
    for (const run of runs) {
        const init = run.langs
            ? new Function(`Object.defineProperty(navigator, 'languages', { get: () => ${JSON.stringify(run.langs)} });
                           Object.defineProperty(navigator, 'language', { get: () => ${JSON.stringify(run.langs[0])} });`)
            : undefined;
        const { context, page } = await h.newPage(browser, { init });
        await page.goto(`${server.url}index.html?seed=3`);
        await waitFor(page, () => window.quilvarendos.ready() && !document.getElementById('help').hidden);
        const got = await page.evaluate(() => {
            const el = document.getElementById('help');
            const r = el.getBoundingClientRect();
            return { text: el.innerText.replace(/\n/g, ' '), dir: el.dir, lang: el.lang, right: r.right, width: r.width, fits: el.scrollWidth <= el.clientWidth + 1, picture: window.quilvarendos.state().picture };
        });
        // The panel for replays and best games speaks the same language.
        const panel = await page.evaluate(() => {
            const words = [document.getElementById('games-toggle'), ...document.querySelectorAll('#games h2, #games button')];
            return { text: words.map((e) => e.textContent).join(' '), dir: document.getElementById('games').dir };
        });
        const tag = `${a.browser} ${run.langs ? run.langs[0] : 'default'}`;
        check(run.want.test(got.text) && got.dir === run.dir && got.right <= 100 && got.width > 50 && got.fits && got.picture.x === 100 && got.picture.width === 800,
            `${tag}: the controls line is beside the picture, in the player's language`, JSON.stringify(got));
        check(run.panel.test(panel.text) && panel.dir === run.dir, `${tag}: the replays panel is in the player's language`, JSON.stringify(panel));
        if (!run.langs) await page.screenshot({ path: path.join(a.artifacts, `page-help-${a.browser}.png`) });
        await context.close();
    }
    // Exactly 4:3: over the foot of the picture until the first key.
    const { context, page } = await h.newPage(browser, { viewport: { width: 800, height: 600 } });
    await page.goto(`${server.url}index.html?seed=3`);
    await waitFor(page, () => window.quilvarendos.ready() && !document.getElementById('help').hidden);
    const over = await rectOf(page, '#help');
    await page.keyboard.press('ArrowLeft');
    await waitFor(page, () => document.getElementById('help').hidden);
    check(over.y + over.h <= 600 && over.y > 500, `${a.browser}: in a 4:3 window the line sits over the picture's foot and goes at the first key`, JSON.stringify(over));
    await context.close();
}

// A page with one emulated pad of the standard layout, and its buttons
// pressed by index.
function emulatedPad(browser) {
    return h.emulatedPad(browser);
}

// A gamepad (the Gamepad API's standard layout, emulated): the d-pad and the
// stick turn, held they repeat, A fires, Start pauses, Back quits, and at
// the end Start plays again.
async function caseGamepad(a, browser, server) {
    const seed = 5, mode = '640x480';
    const { context, page, press } = await emulatedPad(browser);
    const stick = (x) => page.evaluate((v) => (window.__pad.axes[0] = v), x);
    await page.goto(`${server.url}index.html?seed=${seed}&mode=${mode}`);
    await waitFor(page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 2 && (window.quilvarendosPlay.status() & 32) !== 0);
    const helpText = await page.evaluate(() => document.getElementById('help').innerText);
    check(/A fire/.test(helpText) && /Start pause/.test(helpText), `${a.browser}: with a gamepad the controls line has its buttons too`, helpText);
    const s0 = await state(page);
    await press(14); // d-pad left
    await waitFor(page, () => window.quilvarendos.state().lastScan === 75);
    await press(0); // A
    await waitFor(page, () => window.quilvarendos.state().bullets >= 1);
    const s1 = await state(page);
    check(s1.cannonAngle < s0.cannonAngle && s1.keysAccepted === 2, `${a.browser}: the d-pad turns the cannon, A fires`, JSON.stringify(s1));
    // The stick held right: the turn repeats, at most a key waiting at a time.
    await page.evaluate(() => {
        window.__mostWaiting = 0;
        const watch = () => {
            window.__mostWaiting = Math.max(window.__mostWaiting, window.quilvarendos.state().keysWaiting);
            window.requestAnimationFrame(watch);
        };
        window.requestAnimationFrame(watch);
    });
    await stick(0.9);
    await waitFor(page, (n) => window.quilvarendos.state().keysAccepted >= n, s1.keysAccepted + 8);
    await stick(0);
    await waitFor(page, () => window.quilvarendos.state().keysWaiting === 0);
    const s2 = await state(page);
    await animationFrames(page, 30);
    const s3 = await state(page);
    const most = await page.evaluate(() => window.__mostWaiting);
    check(s2.cannonAngle > s1.cannonAngle && s3.keysAccepted === s2.keysAccepted && most <= 1, `${a.browser}: the stick held repeats the turn without piling keys up, and stops when let go`,
        JSON.stringify({ angle: s2.cannonAngle, accepted: s2.keysAccepted, later: s3.keysAccepted, most }));
    await press(9); // Start
    await waitFor(page, () => !document.getElementById('paused').hidden);
    const mark = await page.evaluate(() => document.getElementById('paused').textContent);
    const f0 = (await state(page)).frames;
    await animationFrames(page, 30);
    check((await state(page)).frames === f0 && /Start: go on/.test(mark), `${a.browser}: Start pauses, with the mark`, mark);
    await press(9);
    await waitFor(page, () => document.getElementById('paused').hidden);
    await press(8); // Back
    await waitFor(page, () => window.quilvarendos.ended() === 'escape');
    const prompt = await page.evaluate(() => document.getElementById('prompt').textContent);
    check(/Press A or Enter to play again/.test(prompt), `${a.browser}: Back quits; the prompt names A`, prompt);
    await sameAsNative(a, page, seed, mode, `${a.browser} gamepad`);
    await press(9);
    await waitFor(page, () => window.quilvarendos.ended() === null && document.getElementById('prompt').hidden);
    check(true, `${a.browser}: Start at the end plays again`);
    await context.close();
}

// A phone, played by taps: the buttons outside the picture, turning while
// firing, a held button repeating, pause, quit and play again, no scrolling
// or zooming, the picture as large as the screen allows, and the end line
// fitting the screen (320 px too) saying "tap".
async function caseTouch(a, browser, server, orientation) {
    const seed = 5, mode = '640x480';
    const viewport = orientation === 'portrait' ? { width: 390, height: 844 } : { width: 844, height: 390 };
    const tag = `${a.browser} ${orientation} ${viewport.width}x${viewport.height}`;
    const { context, page, errors } = await h.newPage(browser, { viewport, touch: true });
    await page.goto(`${server.url}index.html?seed=${seed}&mode=${mode}`);
    await waitFor(page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 2);
    const centre = async (name) => {
        const r = await rectOf(page, name.startsWith('#') ? name : `#controls [data-control="${name}"]`);
        return { x: r.x + r.w / 2, y: r.y + r.h / 2 };
    };
    const tap = async (name) => {
        const c = await centre(name);
        await page.touchscreen.tap(c.x, c.y);
    };
    const hold = async (name) => {
        const c = await centre(name);
        return page.touchscreen.touchStart(c.x, c.y);
    };

    const layout = await page.evaluate(() => {
        const r = (el) => {
            const b = el.getBoundingClientRect();
            return { x: b.x, y: b.y, w: b.width, h: b.height };
        };
        const buttons = {};
        for (const el of document.querySelectorAll('#controls [data-control]')) if (!el.hidden) buttons[el.dataset.control] = r(el);
        return { shown: !document.getElementById('controls').hidden, canvas: r(document.getElementById('screen')), buttons, picture: window.quilvarendos.state().picture, dpr: window.devicePixelRatio };
    });
    const c = layout.canvas;
    const large = orientation === 'portrait' ? c.w === viewport.width && c.h === Math.floor((viewport.width * 3) / 4) : c.h === viewport.height && c.w === Math.floor((viewport.height * 4) / 3);
    check(layout.shown && large && Math.abs(layout.picture.width - c.w * layout.dpr) <= 2 && Math.abs(layout.picture.height - c.h * layout.dpr) <= 2, `${tag}: the picture is as large as the screen allows`, JSON.stringify({ canvas: c, picture: layout.picture }));
    const outside = Object.entries(layout.buttons).every(([, b]) => b.w >= 44 && b.h >= 44 && (b.x >= c.x + c.w || b.x + b.w <= c.x || b.y >= c.y + c.h || b.y + b.h <= c.y));
    check(outside, `${tag}: the buttons are large and outside the picture`, JSON.stringify(layout.buttons));
    await page.screenshot({ path: path.join(a.artifacts, `phone-${orientation}-${a.browser}.png`) });

    // No scrolling or zooming: a swipe and a pinch on the page move nothing.
    const meta = await page.evaluate(() => document.querySelector('meta[name=viewport]').content);
    const t1 = await page.touchscreen.touchStart(c.x + 50, c.y + 50);
    const t2 = await page.touchscreen.touchStart(c.x + 100, c.y + 100);
    await t1.move(c.x + 10, c.y + 10);
    await t2.move(c.x + 200, c.y + 150);
    await t1.end();
    await t2.end();
    const still = await page.evaluate(() => ({ x: window.scrollX, y: window.scrollY, scale: window.visualViewport ? window.visualViewport.scale : 1, action: getComputedStyle(document.body).touchAction }));
    check(/user-scalable=no/.test(meta) && still.x === 0 && still.y === 0 && still.scale === 1 && still.action === 'none', `${tag}: no scrolling or zooming`, JSON.stringify({ meta, ...still }));

    // Taps turn the cannon.
    const s0 = await state(page);
    for (let i = 0; i < 3; i++) await tap('left');
    await waitFor(page, (n) => window.quilvarendos.state().keysWaiting === 0 && window.quilvarendos.state().keysAccepted >= n, s0.keysAccepted + 3);
    const s1 = await state(page);
    check(s1.cannonAngle < s0.cannonAngle && s1.keysAccepted === s0.keysAccepted + 3 && s1.lastScan === 75, `${tag}: three taps on the left button turn the cannon three steps`, JSON.stringify({ from: s0.cannonAngle, to: s1.cannonAngle, keys: s1.keysAccepted }));

    // One thumb holds right, the other taps fire: turning while firing; the
    // held button repeats with at most one key waiting at a time.
    await page.evaluate(() => {
        window.__mostWaiting = 0;
        const watch = () => {
            window.__mostWaiting = Math.max(window.__mostWaiting, window.quilvarendos.state().keysWaiting);
            window.requestAnimationFrame(watch);
        };
        window.requestAnimationFrame(watch);
    });
    const right = await hold('right');
    await tap('fire');
    await waitFor(page, (n) => window.quilvarendos.state().keysAccepted >= n && window.quilvarendos.state().bullets >= 1, s1.keysAccepted + 10);
    const held = await page.evaluate(() => ({ buttonHeld: document.querySelector('[data-control="right"]').classList.contains('held'), s: window.quilvarendos.state() }));
    await right.end();
    await waitFor(page, () => window.quilvarendos.state().keysWaiting === 0);
    const s2 = await state(page);
    await animationFrames(page, 30);
    const s3 = await state(page);
    const most = await page.evaluate(() => window.__mostWaiting);
    check(held.buttonHeld && s2.cannonAngle > s1.cannonAngle && s2.keysAccepted >= s1.keysAccepted + 10 && most <= 2 && s3.keysAccepted === s2.keysAccepted,
        `${tag}: holding right while tapping fire turns and fires, the held button repeats and stops when let go`,
        JSON.stringify({ angle: [s1.cannonAngle, s2.cannonAngle], keys: [s1.keysAccepted, s2.keysAccepted, s3.keysAccepted], bullets: held.s.bullets, most }));

    // Pause, and the mark tapped goes on.
    await tap('pause');
    await waitFor(page, () => !document.getElementById('paused').hidden);
    const pausedAt = (await state(page)).frames;
    const mark = await page.evaluate(() => document.getElementById('paused').textContent);
    await animationFrames(page, 30);
    check((await state(page)).frames === pausedAt && /tap here to go on/.test(mark), `${tag}: the pause button pauses, with a mark to tap`, mark);
    await tap('#paused');
    await waitFor(page, (f) => document.getElementById('paused').hidden && window.quilvarendos.frames() > f + 1, pausedAt);

    // Quit; the end line says tap and fits the screen.
    await tap('quit');
    await waitFor(page, () => window.quilvarendos.ended() === 'escape' && !document.getElementById('prompt').hidden);
    const fits = async () =>
        page.evaluate(() => {
            const p = document.getElementById('prompt');
            const r = p.getBoundingClientRect();
            return { text: p.textContent, left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: window.innerWidth, height: window.innerHeight };
        });
    const end = await fits();
    check(/^Game ended with Escape\. Tap here to play again\.$/.test(end.text) && end.left >= 0 && end.right <= end.width && end.bottom <= end.height,
        `${tag}: Quit ends the game; the end line says tap and fits`, JSON.stringify(end));
    await page.screenshot({ path: path.join(a.artifacts, `phone-${orientation}-end-${a.browser}.png`) });
    await sameAsNative(a, page, seed, mode, tag);
    if (orientation === 'portrait') {
        // A 320-px phone.
        await page.setViewport({ width: 320, height: 568, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
        await waitFor(page, () => window.innerWidth === 320 && document.getElementById('screen').getBoundingClientRect().width === 320);
        const small = await fits();
        check(small.left >= 0 && small.right <= 320 && small.bottom <= small.height, `${a.browser} 320x568: the end line fits the screen`, JSON.stringify(small));
        const line = await page.evaluate(() => {
            const el = document.getElementById('help');
            return { text: el.textContent, scroll: el.scrollWidth, width: el.clientWidth, font: getComputedStyle(el).fontSize };
        });
        check(line.scroll <= line.width + 1 && line.width > 250, `${a.browser} 320x568: so does the controls line`, JSON.stringify(line));
        await page.screenshot({ path: path.join(a.artifacts, `phone-320-end-${a.browser}.png`) });
    }
    await tap('#prompt');
    await waitFor(page, () => window.quilvarendos.ended() === null && document.getElementById('prompt').hidden && window.quilvarendos.frames() > 2);
    check(errors.length === 0, `${tag}: a tap on the end line plays again, no page errors`, errors.join('; '));
    await context.close();
}

// A phone player restarts by touch: no restart button while playing; Pause,
// and it shows beside it; a tap on it (or Enter with the focus on it) plays
// the game again from its start with its seed, as R does, frame for frame
// the native run. Watching a replay, paused, it is not offered and a click
// on it does nothing: the replay stays where it was and plays on.
async function caseTouchRestart(a, browser, server) {
    const mode = '640x480';
    const viewport = { width: 390, height: 844 };
    const tag = `${a.browser} ${viewport.width}x${viewport.height}`;
    const { context, page, errors } = await h.newPage(browser, { viewport, touch: true });
    await page.goto(`${server.url}index.html?mode=${mode}`);
    await waitFor(page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 12);
    const control = (name) => `#controls [data-control="${name}"]`;
    const restart = control('restart');
    const tap = async (selector) => {
        const r = await rectOf(page, selector);
        await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
    };
    const pauseByTouch = async () => {
        await tap(control('pause'));
        await waitFor(page, (s) => window.quilvarendos.state().paused && !document.querySelector(s).hidden, restart);
    };
    const restarted = async (from, how) => {
        await waitFor(page, ([f, s]) => window.quilvarendos.frames() < f && window.quilvarendos.ended() === null && document.querySelector(s).hidden, [from.frames, restart]);
        const after = await state(page);
        check(after.seed === from.seed && after.frames < from.frames && after.keysAccepted === 0 && after.cannonAngle === 0 && !after.paused,
            `${tag}: ${how} starts the game again from its start with its seed, the button gone`, JSON.stringify({ from, after }));
    };

    await tap(control('left'));
    await tap(control('fire'));
    await waitFor(page, () => window.quilvarendos.state().bullets >= 1);
    check(!(await visible(page, restart)), `${tag}: no restart button while playing`);
    await pauseByTouch();
    const shown = await page.evaluate((s) => {
        const el = document.querySelector(s);
        return { aria: el.getAttribute('aria-label'), title: el.title, lang: document.getElementById('controls').lang };
    }, restart);
    check(shown.aria === 'Restart the game' && shown.title === shown.aria, `${tag}: paused, the restart button shows, named in the player's language`, JSON.stringify(shown));
    await page.screenshot({ path: path.join(a.artifacts, `phone-restart-${a.browser}.png`) });
    await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
    // Played by touch the page is not zoomed on purpose (a pinch on the
    // buttons must not zoom it, the touch cases check it): that rule aside.
    const violations = await page.evaluate(async () => {
        const res = await window.axe.run(document, { resultTypes: ['violations'], rules: { 'meta-viewport': { enabled: false } } });
        return res.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    });
    check(violations.length === 0, `${tag}: axe finds nothing on the paused phone page with its restart button`, violations.join('; '));
    const first = await state(page);
    await tap(restart);
    await restarted(first, 'a tap on it');

    // From the keyboard: the button takes the focus, Enter presses it.
    await tap(control('right'));
    await waitFor(page, () => window.quilvarendos.state().keysAccepted >= 1 && window.quilvarendos.frames() > 12);
    await pauseByTouch();
    const second = await state(page);
    await page.focus(restart);
    const focused = await page.evaluate((s) => document.activeElement === document.querySelector(s), restart);
    check(focused, `${tag}: the restart button takes the keyboard's focus`);
    await page.keyboard.press('Enter');
    await restarted(second, 'Enter on it');
    await tap(control('left'));
    await tap(control('fire'));
    await waitFor(page, () => window.quilvarendos.state().bullets >= 1);
    await tap(control('quit'));
    await waitFor(page, () => window.quilvarendos.ended() === 'escape');
    await sameAsNative(a, page, first.seed, mode, `${tag}, restarted`);

    // Watching a replay: not offered, and refused.
    const file = path.join(a.replays, 'autopilot_640x200.qvr');
    const replaySeed = Number(/\nseed (\d+)\n/.exec(fs.readFileSync(file, 'utf8'))[1]);
    await h.dropFile(page, path.basename(file), fs.readFileSync(file));
    await waitFor(page, () => window.quilvarendosViewer.state() && window.quilvarendosViewer.state().viewing && window.quilvarendos.frames() > 30);
    await tap(control('pause'));
    await waitFor(page, () => window.quilvarendos.state().paused && !document.getElementById('paused').hidden);
    const watched = await state(page);
    const offered = await visible(page, restart);
    await page.evaluate((s) => document.querySelector(s).click(), restart);
    await animationFrames(page, 10);
    const still = await state(page);
    check(!offered && watched.seed === replaySeed && still.seed === replaySeed && still.frames === watched.frames && still.paused,
        `${tag}: watching a replay, paused, there is no restart button and a click on it does nothing`, JSON.stringify({ offered, watched, still }));
    await tap('#paused');
    await waitFor(page, (f) => window.quilvarendos.frames() > f + 2 && window.quilvarendosViewer.state().viewing, watched.frames);
    check(errors.length === 0, `${tag}: the replay plays on, no page errors`, errors.join('; '));
    await context.close();
}

// The offline app: a manifest with the game's icons, a service worker that
// keeps the page, which then plays with the network gone.
async function caseOffline(a, browser, server) {
    const manifest = JSON.parse(fs.readFileSync(path.join(a.web, 'quilvarendos.webmanifest'), 'utf8'));
    const icon = fs.readFileSync(path.join(a.web, 'icons', 'quilvarendos-192.png'));
    const icons = manifest.icons.map((i) => {
        const png = decodePng(fs.readFileSync(path.join(a.web, i.src)));
        return `${png.width}x${png.height}` === i.sizes;
    });
    // The icon is the game's own drawing: the target figure's green on black.
    const img = decodePng(icon);
    let green = 0;
    for (let i = 0; i < img.rgba.length; i += 4) if (img.rgba[i + 1] > 0x80 && img.rgba[i] < 0x60 && img.rgba[i + 2] < 0x60) green++;
    check(manifest.name === 'quilvarendos' && icons.length === 3 && icons.every(Boolean) && green > 100, 'the manifest names the game and its icons, each of its size, drawn by the game', JSON.stringify({ icons, green }));

    const { context, page, errors } = await h.newPage(browser);
    await page.goto(`${server.url}index.html?seed=7`);
    await waitFor(page, () => window.quilvarendos.ready() && window.quilvarendosPlay.offlineReady(), null, 60000);
    const linked = await page.evaluate(() => document.querySelector('link[rel=manifest]').href);
    check(/quilvarendos\.webmanifest$/.test(linked), `${a.browser}: the page links its manifest`, linked);
    // The network gone: the browser offline, and the server stopped too (a
    // service worker's own fetches need not follow the page's emulation).
    await page.setOfflineMode(true);
    await server.stop();
    await page.reload();
    await waitFor(page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 2, null, 60000);
    await page.keyboard.press('ArrowLeft');
    await waitFor(page, () => window.quilvarendos.state().lastScan === 75);
    check(errors.length === 0, `${a.browser}: offline, the page reloads from its copy and plays`, errors.join('; '));
    // Whether a board serves the page is never the copy's to say.
    await waitFor(page, () => window.quilvarendosBoard.served() !== null);
    check((await page.evaluate(() => window.quilvarendosBoard.served())) === false, `${a.browser}: offline, the page knows no board answers`);
    const gone = await page.evaluate(() => fetch('not-kept-' + Date.now() + '.txt').then((r) => 'answered ' + r.status, () => 'failed'));
    check(gone === 'failed', `${a.browser}: offline indeed: a file that is not kept cannot be fetched`, gone);
    await context.close();
}

// Keys moved in the kept settings (local storage, the window's format): the
// controls line and the pause mark name them, they play, the keys they left
// do nothing; the settings written back by M keep them.
async function caseRemap(a, browser, server) {
    const { context, page } = await h.newPage(browser);
    await page.goto(`${server.url}index.html?seed=5`);
    await page.evaluate(() => window.localStorage.setItem('quilvarendos-settings', 'key.left=a\nkey.pause=f5\nkey.mute=n\n'));
    await page.goto(`${server.url}index.html?seed=5`);
    await waitFor(page, () => window.quilvarendos.ready() && !document.getElementById('help').hidden && window.quilvarendos.frames() > 2);
    const help = await page.evaluate(() => document.getElementById('help').innerText.replace(/\n/g, ' '));
    check(/A → turn.*F5 pause.*N mute/.test(help), `${a.browser}: the controls line names the moved keys`, help);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('p');
    await page.keyboard.press('a');
    await waitFor(page, () => window.quilvarendos.keyLog().length >= 1);
    await page.keyboard.press('F5');
    await waitFor(page, () => !document.getElementById('paused').hidden);
    const mark = await page.evaluate(() => document.getElementById('paused').textContent);
    check(/Paused - F5: go on, Esc: quit/.test(mark), `${a.browser}: F5 pauses, the mark names it`, mark);
    await page.keyboard.press('F5');
    await waitFor(page, () => document.getElementById('paused').hidden);
    const log = await page.evaluate(() => window.quilvarendos.keyLog());
    check(log.length === 1 && log[0].code === 75, `${a.browser}: a turns the cannon; Left and P do nothing`, JSON.stringify(log));
    await page.keyboard.press('n');
    await waitFor(page, () => /muted=1/.test(window.localStorage.getItem('quilvarendos-settings') || ''));
    const kept = await page.evaluate(() => window.localStorage.getItem('quilvarendos-settings'));
    check(/key\.left=a/.test(kept) && /key\.pause=f5/.test(kept), `${a.browser}: N mutes and the kept settings keep the keys`, kept);
    await page.evaluate(() => window.localStorage.removeItem('quilvarendos-settings'));
    await context.close();
}

// The pad's buttons follow the kept settings too: fire moved to X.
async function caseGamepadRemap(a, browser, server) {
    const { context, page, press } = await emulatedPad(browser);
    await page.goto(`${server.url}index.html?seed=5`);
    await page.evaluate(() => window.localStorage.setItem('quilvarendos-settings', 'pad.fire=x\n'));
    await page.goto(`${server.url}index.html?seed=5`);
    await waitFor(page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 2 && (window.quilvarendosPlay.status() & 32) !== 0);
    await press(0); // A: nothing now
    await press(2); // X
    await waitFor(page, () => window.quilvarendos.keyLog().length >= 1);
    const log = await page.evaluate(() => window.quilvarendos.keyLog());
    check(log.length === 1 && !log[0].extended && log[0].code === 32, `${a.browser}: X fires and A does not`, JSON.stringify(log));
    await page.evaluate(() => window.localStorage.removeItem('quilvarendos-settings'));
    await context.close();
}

async function main() {
    const a = parseArgs(process.argv.slice(2));
    a.artifacts = a.artifacts || path.join(path.dirname(a.web), 'tests', 'artifacts');
    fs.mkdirSync(a.artifacts, { recursive: true });
    const cases = {
        frames: caseFrames,
        keys: caseKeys,
        pause: casePause,
        restart: caseRestart,
        hebrew_layout: caseHebrewLayout,
        help: caseHelp,
        gamepad: caseGamepad,
        touch_portrait: (a, b, s) => caseTouch(a, b, s, 'portrait'),
        touch_landscape: (a, b, s) => caseTouch(a, b, s, 'landscape'),
        touch_restart: caseTouchRestart,
        offline: caseOffline,
        remap: caseRemap,
        gamepad_remap: caseGamepadRemap,
    };
    const run = h.pickCase(cases, a.case);
    h.needPage(a.web);
    await h.withServedBrowser(a.web, () => h.launch(a.browser, { touch: a.case.startsWith('touch') }), (browser, server) => run(a, browser, server));
}

h.runMain(main);
