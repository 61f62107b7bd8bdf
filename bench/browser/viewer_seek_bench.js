#!/usr/bin/env node
// What a seek costs the page's replay viewer: a five-minute game (3,600
// frames at the normal speed's 12 frames a second, the autopilot playing,
// recorded by the native runner) opened on the page in headless Chromium,
// paused, and sought from frame 0 to its last frame, every check run on the
// way (a seek back plays the replay again from its start, so this is also one
// frame back from the end). Printed as the median of the rounds over one
// frame's time at the normal speed: below 1, the frame sought is shown before
// the next one would be due.
//
//   node viewer_seek_bench.js --web DIR --native BINARY [--rounds N]
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const here = __dirname;
const { dropFile, startServer } = require(path.join(here, '../../tests/browser/common'));
const chromium = require('./chromium');

const FPS = 12;
const FRAMES = 300 * FPS;

function parseArgs(argv) {
    const a = { web: null, native: null, rounds: 7 };
    for (let i = 0; i < argv.length; i++) {
        const k = argv[i];
        if (k === '--web') a.web = argv[++i];
        else if (k === '--native') a.native = argv[++i];
        else if (k === '--rounds') a.rounds = Number(argv[++i]);
        else throw new Error('unknown argument ' + k);
    }
    if (!a.web || !a.native) throw new Error('usage: viewer_seek_bench.js --web DIR --native BINARY [--rounds N]');
    return a;
}

function fiveMinuteReplay(binary) {
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'qv-seek-')), 'five-minutes.qvr');
    const r = spawnSync(binary, ['S', '--headless', '--seed', '1', '--fps', String(FPS), '--frames', String(FRAMES), '--record', file], { encoding: 'utf8' });
    if (r.status !== 0 || !/^end=frame_limit frames=3600 /.test(r.stdout)) throw new Error('the five-minute game did not last: ' + r.stdout + r.stderr);
    return file;
}

async function main() {
    const a = parseArgs(process.argv.slice(2));
    const file = fiveMinuteReplay(a.native);
    const server = await startServer(a.web);
    const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--disable-gpu', '--no-first-run'] });
    try {
        const page = await (await browser.newContext({ viewport: { width: 1000, height: 600 } })).newPage();
        await page.goto(`${server.url}index.html?seed=3`);
        await page.waitForFunction(() => window.quilvarendos.ready());
        const ms = { first: [], back: [], again: [] };
        for (let r = 0; r < a.rounds; r++) {
            // A fresh viewer each round: its first seek to the end runs every frame.
            await dropFile(page, path.basename(file), fs.readFileSync(file));
            await page.waitForFunction(() => {
                const s = window.quilvarendosViewer.state() || {};
                return s.viewing && s.frame < 100;
            });
            const got = await page.evaluate((last) => {
                const v = window.quilvarendosViewer;
                if (v.state().playing) v.act('playPause');
                const t0 = performance.now();
                v.seek(last);
                const t1 = performance.now();
                v.act('frameBack');
                const t2 = performance.now();
                v.seek(0);
                const t3 = performance.now();
                v.seek(last);
                const t4 = performance.now();
                if (v.state().frame !== last) throw new Error('the seek did not land');
                return { first: t1 - t0, back: t2 - t1, again: t4 - t3 };
            }, FRAMES);
            for (const k of Object.keys(ms)) ms[k].push(got[k]);
        }
        const frame = 1000 / FPS;
        const kinds = [
            ['the first seek to the last frame (every frame runs)', ms.first],
            ['one frame back from the last (from a checkpoint)', ms.back],
            ['from frame 0 to the last again (from a checkpoint)', ms.again],
        ];
        for (const [what, list] of kinds) {
            list.sort((x, y) => x - y);
            const median = list[Math.floor(list.length / 2)];
            console.log(`page, five-minute replay (${FRAMES} frames, 640x480): ${what} / one frame at the normal speed: ` +
                `${(median / frame).toFixed(2)} (target < 1; median ${median.toFixed(1)} ms of ${list.length}, a frame ${frame.toFixed(1)} ms)`);
        }
    } finally {
        await browser.close();
        await server.stop();
    }
}

main().catch((e) => {
    console.error(e && e.stack ? e.stack : String(e));
    process.exit(1);
});
