#!/usr/bin/env node
// The replay viewer on the page, in Chromium and in Firefox, against the
// native runner: a seek lands on the picture a straight native playback has
// at that frame, for every fixture; every control (keys, buttons, the
// timeline) moves the replay as it says; the keys shown are the keys the
// game took, beside the picture and never in it; after a seek back the
// sounds keep coming, as a straight playback has them.
//
//   node viewer_test.js CASE --browser chromium|firefox --web DIR --native BINARY --replays DIR
//
// CASE is one of: seek, controls, keys, sound.
'use strict';

const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const h = require('./harness');
const { check, waitFor, hex } = h;

function parseArgs(argv) {
    const a = { case: argv[0], browser: 'chromium', web: null, native: null, replays: null };
    const names = { '--browser': 'browser', '--web': 'web', '--native': 'native', '--replays': 'replays', '--artifacts': 'artifacts' };
    for (let i = 1; i < argv.length; i++) {
        if (!names[argv[i]]) throw new Error('unknown argument ' + argv[i]);
        a[names[argv[i]]] = argv[++i];
    }
    if (!a.web || !a.native || !a.replays) throw new Error('usage: viewer_test.js CASE --browser NAME --web DIR --native BINARY --replays DIR');
    return a;
}

// The native straight playback of a replay file: every frame's trace record.
function nativePlayback(binary, file) {
    const r = spawnSync(binary, ['--headless', '--replay', file, '--trace', '-'], { encoding: 'utf8', maxBuffer: 1 << 30 });
    if (r.status !== 0) throw new Error(`native playback of ${file} failed (${r.status}): ${r.stderr}`);
    const records = [];
    for (const line of r.stdout.split('\n')) {
        if (!line.startsWith('{')) continue;
        const rec = JSON.parse(line);
        if (typeof rec.fb === 'number') records[rec.frame] = rec;
    }
    return records;
}

// Opens `file` on the page as a dropped file and waits until the viewer has it.
async function watch(page, file) {
    await h.dropFile(page, path.basename(file), fs.readFileSync(file));
    await waitFor(page, () => {
        const s = window.quilvarendosViewer.state();
        return s && s.viewing;
    });
}

const viewer = (page) => page.evaluate(() => window.quilvarendosViewer.state());

async function openPage(a, browser, server, query) {
    const opened = await h.newPage(browser);
    await opened.page.goto(`${server.url}index.html${query || '?seed=3'}`);
    await waitFor(opened.page, () => window.quilvarendos.ready());
    return opened;
}

// ---- cases --------------------------------------------------------------------------

// Every fixture, sought to a table of frames in an order that goes forward
// and back: the page's picture is the native playback's at that frame.
async function caseSeek(a, browser, server) {
    const { context, page } = await openPage(a, browser, server);
    for (const name of fs.readdirSync(a.replays).filter((n) => n.endsWith('.qvr')).sort()) {
        const file = path.join(a.replays, name);
        const trace = nativePlayback(a.native, file);
        const last = trace.length - 1;
        const boom = trace.findIndex((r) => r && r.state.FIRE_POINTS_NUMBER > 0 && r.state.EXPLOSION_COUNTER >= 3);
        check(boom > 0, `${name}: the native playback has an explosion to seek into`);
        await watch(page, file);
        await page.evaluate(() => window.quilvarendosViewer.act('playPause'));
        const table = [
            ['the last frame', last],
            ['frame 0', 0],
            ['inside an explosion', boom],
            ['frame 1', 1],
            ['a check frame', 60],
            ['a frame back', 59],
            ['the last frame again', last],
        ];
        const bad = [];
        for (const [what, frame] of table) {
            await page.evaluate((f) => window.quilvarendosViewer.seek(f), frame);
            const s = await viewer(page);
            if (s.frame !== frame || s.crc !== trace[frame].fb || s.outOfSync) bad.push(`${what}: frame ${s.frame} ${hex(s.crc)}, native ${hex(trace[frame].fb)}`);
        }
        check(bad.length === 0, `${name}: ${table.length} seeks land on the native playback's pictures`, bad.join('; '));
    }
    await context.close();
}

// The keys, the buttons and the timeline, each from a known place.
async function caseControls(a, browser, server) {
    const file = path.join(a.replays, 'won_640x480.qvr'); // 3913 frames at 60
    const { context, page } = await openPage(a, browser, server);
    await watch(page, file);
    const trace = nativePlayback(a.native, file);
    const last = trace.length - 1;
    const s0 = await viewer(page);
    check(s0.last === last && s0.speed === '1x', `the viewer has the replay's ${last} frames at 1x`, JSON.stringify(s0));
    const barShown = await page.evaluate(() => {
        const bar = document.getElementById('viewer').getBoundingClientRect();
        const screen = document.getElementById('screen').getBoundingClientRect();
        return !document.getElementById('viewer').hidden && bar.height > 0 && screen.bottom <= bar.top + 0.5;
    });
    check(barShown, 'the bar is shown below the canvas, not over it');
    // It plays by itself at first.
    await waitFor(page, () => window.quilvarendosViewer.state().frame > 30);
    // Paused at `frame` (paused first: a frame may run between two calls).
    const from = async (frame) => {
        if ((await viewer(page)).playing) await page.evaluate(() => window.quilvarendosViewer.act('playPause'));
        await page.evaluate((f) => window.quilvarendosViewer.seek(f), frame);
    };
    const keys = [
        { key: '.', frame: 601, playing: false },
        { key: ',', frame: 599, playing: false },
        { key: '.', frame: 601, playing: false },
        { key: 'ArrowLeft', frame: 300, playing: false },
        { key: 'ArrowRight', frame: 900, playing: false },
        { key: 'Home', frame: 0, playing: false },
        { key: 'End', frame: last, playing: false },
        { key: '-', frame: 600, playing: false, speed: '1/2x' },
        { key: '+', frame: 600, playing: false, speed: '1x' },
    ];
    for (const k of keys) {
        await from(600);
        await page.keyboard.press(k.key);
        const s = await viewer(page);
        check(s.frame === k.frame && s.playing === k.playing && (!k.speed || s.speed === k.speed) && s.crc === trace[k.frame].fb,
            `key ${k.key}: frame ${k.frame}${k.speed ? ' at ' + k.speed : ''}, the native picture`, JSON.stringify(s));
    }
    // Space plays and pauses.
    await from(600);
    await page.keyboard.press(' ');
    await waitFor(page, () => window.quilvarendosViewer.state().frame > 620);
    await page.keyboard.press(' ');
    const paused = await viewer(page);
    await h.animationFrames(page, 10);
    const still = await viewer(page);
    check(!paused.playing && still.frame === paused.frame, 'Space plays, and pauses again', `${paused.frame} then ${still.frame}`);
    // 16x: the frames run sixteen times as fast as at 1x.
    for (let i = 0; i < 6; i++) await page.keyboard.press('+');
    check((await viewer(page)).speed === '16x', 'six steps faster: 16x, and no faster');
    // The buttons.
    const buttons = [
        { action: 'frameBack', frame: 599 },
        { action: 'frameForward', frame: 601 },
        { action: 'jumpBack', frame: 300 },
        { action: 'jumpForward', frame: 900 },
        { action: 'toStart', frame: 0 },
        { action: 'toEnd', frame: last },
    ];
    for (const b of buttons) {
        await from(600);
        await page.click(`#viewer-controls [data-action="${b.action}"]`);
        const s = await viewer(page);
        check(s.frame === b.frame && s.crc === trace[b.frame].fb, `button ${b.action}: frame ${b.frame}`, JSON.stringify(s));
    }
    // The timeline: a click at its middle seeks near the middle frame, and
    // the frame and the time are shown beside it.
    await from(600);
    const box = await page.evaluate(() => {
        const r = document.getElementById('viewer-timeline').getBoundingClientRect();
        return { x: r.x, y: r.y, w: r.width, h: r.height };
    });
    await page.mouse.click(box.x + box.w / 2, box.y + box.h / 2);
    await waitFor(page, () => window.quilvarendosViewer.state().frame !== 600);
    const mid = await viewer(page);
    check(Math.abs(mid.frame - last / 2) < last / 20 && mid.crc === trace[mid.frame].fb, `the timeline's middle: frame ${mid.frame} of ${last}, the native picture`);
    await waitFor(page, (want) => document.getElementById('viewer-where').textContent.includes(want), `frame ${mid.frame} / ${last}`);
    check(true, 'the frame and the time are shown beside the timeline');
    // With the focus on the slider, its own keys move it: End to the last frame.
    await page.focus('#viewer-timeline');
    await page.keyboard.press('End');
    await waitFor(page, (want) => window.quilvarendosViewer.state().frame === want, last);
    check(true, "the focused timeline's End: the last frame");
    // At the end the prompt comes; Home plays it again from the start.
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press('Home');
    await page.keyboard.press('End');
    await waitFor(page, () => !document.getElementById('prompt').hidden);
    await page.keyboard.press('Home');
    await page.keyboard.press(' ');
    await waitFor(page, () => window.quilvarendosViewer.state().frame > 20 && document.getElementById('prompt').hidden);
    check(true, 'after the end, Home and Space play it again');
    await context.close();
}

// The keys shown are the keys the game took and who plays; the game's own
// picture is the native playback's all the while.
async function caseKeys(a, browser, server) {
    const file = path.join(a.replays, 'human_640x480.qvr');
    const trace = nativePlayback(a.native, file);
    const first = trace.findIndex((r) => r && r.keys.length > 0);
    const { context, page } = await openPage(a, browser, server);
    await watch(page, file);
    await page.evaluate(() => window.quilvarendosViewer.act('playPause'));
    await page.evaluate((f) => window.quilvarendosViewer.seek(f), first);
    const s = await viewer(page);
    const shown = await page.evaluate(() => document.getElementById('viewer-keys').textContent);
    check(s.crc === trace[first].fb, `frame ${first}, the first with keys: the native picture with the keys shown`);
    check(/^player: \S/.test(shown), `the keys the game took at frame ${first} are shown: "${shown}"`, JSON.stringify(trace[first].keys));
    await page.evaluate((f) => window.quilvarendosViewer.seek(f), first - 1);
    const before = await page.evaluate(() => document.getElementById('viewer-keys').textContent);
    check(before === 'player', `a frame before: no keys ("${before}")`);
    await context.close();
    // The autopilot's game says so.
    const auto = await openPage(a, browser, server);
    await watch(auto.page, path.join(a.replays, 'won_640x480.qvr'));
    await waitFor(auto.page, () => document.getElementById('viewer-keys').textContent === 'autopilot');
    check(true, 'an autopilot replay shows "autopilot"');
    await auto.context.close();
    // While playing, showkeys=1 shows them too, and the game is the same.
    const live = await openPage(a, browser, server, '?seed=5&showkeys=1&frames=400');
    await live.page.keyboard.press('ArrowLeft');
    await waitFor(live.page, () => document.getElementById('viewer-keys').textContent.startsWith('player: Left'));
    const hidden = await live.page.evaluate(() => document.getElementById('viewer-timeline').hidden && !document.getElementById('viewer').hidden);
    check(hidden, 'while playing with showkeys=1: the keys without the timeline');
    await live.context.close();
}

// Played to a frame, sought back and played on: the cues heard after the
// seek are the ones the first pass had for the same frames, none comes from
// the frames the seek ran through, and the seek cut what was sounding.
async function caseSound(a, browser, server) {
    const file = path.join(a.replays, 'human_720x348.qvr'); // shots from frame 40 on, at 60
    const { context, page } = await openPage(a, browser, server);
    await watch(page, file);
    await page.keyboard.press('Shift'); // the first key starts the page's audio
    const sound = () => page.evaluate(() => ({ heard: window.quilvarendosSound.heard(), cuts: window.quilvarendosSound.cuts(), state: window.quilvarendosViewer.state() }));
    await waitFor(page, () => window.quilvarendosViewer.state().frame >= 300);
    await page.evaluate(() => window.quilvarendosViewer.act('playPause'));
    const before = await sound();
    check(!before.state.playing && (await page.evaluate(() => window.quilvarendosSound.started())), `paused at frame ${before.state.frame}, the audio started`);
    const firstPass = before.heard.filter((c) => c.frame <= before.state.frame);
    check(firstPass.length >= 10, `the first pass sounded (${firstPass.length} cues to frame ${before.state.frame})`);
    await page.evaluate(() => window.quilvarendosViewer.seek(100));
    await page.evaluate(() => window.quilvarendosViewer.act('playPause'));
    await waitFor(page, (at) => window.quilvarendosViewer.state().frame >= at, before.state.frame);
    const after = await sound();
    const again = after.heard.slice(before.heard.length);
    const want = firstPass.filter((c) => c.frame > 100);
    const got = again.filter((c) => c.frame <= before.state.frame);
    const text = (cues) => cues.map((c) => `${c.frame}:${c.event}:${c.award}`).join(' ');
    check(again.length > 0 && again.every((c) => c.frame > 100) && text(got) === text(want),
        `after the seek back to frame 100: the ${want.length} cues of frames 101..${before.state.frame} again, none of the frames sought through`,
        `first pass: ${text(want)}; after the seek: ${text(again)}`);
    check(after.cuts === before.cuts + 1, `the seek cut what was sounding (${after.cuts - before.cuts} cuts)`);
    await context.close();
}

async function main() {
    const a = parseArgs(process.argv.slice(2));
    const cases = { seek: caseSeek, controls: caseControls, keys: caseKeys, sound: caseSound };
    const run = h.pickCase(cases, a.case);
    await h.withServedBrowser(a.web, () => h.launch(a.browser), (browser, server) => run(a, browser, server));
}

h.runMain(main);
