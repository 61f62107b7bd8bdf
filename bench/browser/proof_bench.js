#!/usr/bin/env node
// Kept games proved by the page, beside the native proofs: the autopilot's
// first 3,600 frames (five minutes at the normal speed) of seeds 1 to 8 at
// 640x480, recorded by the native game and packed as the page keeps them,
// are put in the page's stored list of best games; the games panel is opened
// and the time until the checked list is shown is taken (the page proves its
// kept games a slice a task, on its one thread). Each round loads a fresh
// page in each browser, which first proves eight other games the same way
// (seeds 11 to 18: the browser compiles the module's hot code fully only
// after a while), and runs the native proofs of the same games
// (qv_bench_driver's kept games proved), taking turns; the medians of the
// rounds give games proved per second per core and the page's ratio to the
// native figure. A game the autopilot loses sooner counts its frames: games
// per second are frames proved per second over 3,600. Each slice of proofs
// (one task of the page's thread) is timed too: the median and the longest
// are printed, and the share of the time to the list shown they fill.
//
//   node proof_bench.js --web DIR --native QUILVARENDOS --driver-bench QV_BENCH_DRIVER
//                       [--browsers chromium,firefox] [--rounds N]
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const h = require('../../tests/browser/harness');
const { orPageError } = require('../../tests/browser/common');

const SEEDS = [1, 2, 3, 4, 5, 6, 7, 8];
const WARM_UP_SEEDS = [11, 12, 13, 14, 15, 16, 17, 18];
const PROOF_FRAMES = 3600;
const STORE_KEY = 'quilvarendos-best-games';

function parseArgs(argv) {
    const a = { web: null, native: null, driverBench: null, browsers: ['chromium', 'firefox'], rounds: 5 };
    for (let i = 0; i < argv.length; i++) {
        const k = argv[i];
        if (k === '--web') a.web = argv[++i];
        else if (k === '--native') a.native = argv[++i];
        else if (k === '--driver-bench') a.driverBench = argv[++i];
        else if (k === '--browsers') a.browsers = argv[++i].split(',').filter(Boolean);
        else if (k === '--rounds') a.rounds = Number(argv[++i]);
        else throw new Error('unknown argument ' + k);
    }
    if (!a.web || !a.native || !a.driverBench) throw new Error('usage: proof_bench.js --web DIR --native BINARY --driver-bench BINARY');
    return a;
}

// The seeds' games recorded by the native game: {seed, frames, score, text}.
function recordGames(native, seeds) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qv_proof_bench.'));
    try {
        return seeds.map((seed) => {
            const file = path.join(dir, `seed${seed}.qvr`);
            const args = ['S', '--headless', '--mode', '640x480', '--seed', String(seed), '--frames', String(PROOF_FRAMES), '--speed', 'normal', '--record', file];
            const r = spawnSync(native, args, { encoding: 'utf8' });
            const summary = /frames=(\d+) score=(\d+)/.exec(r.stdout);
            if (r.status !== 0 || !summary) throw new Error(`native run failed (${r.status}): ${native} ${args.join(' ')}\n${r.stderr}`);
            return { seed, frames: Number(summary[1]), score: Number(summary[2]), text: fs.readFileSync(file, 'utf8') };
        });
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

// The page's module once it has loaded, and the games' entries as the page
// stores them: the compact form (qv_pack) deflated, in base64url.
async function packGames(page, games) {
    return page.evaluate(async (list) => {
        const M = await new Promise((resolve) => window.quilvarendosPage.add({ loaded: resolve }));
        const base64url = (bytes) => {
            let s = '';
            for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
        };
        const entries = [];
        for (const g of list) {
            const compact = window.quilvarendosModule.withText(M, g.text, (p, n) => {
                const q = M._qv_pack(p, n);
                return M.HEAPU8.slice(q, q + M._qv_packed_length());
            });
            const stream = new Blob([compact]).stream().pipeThrough(new CompressionStream('deflate'));
            const replay = base64url(new Uint8Array(await new Response(stream).arrayBuffer()));
            entries.push({ date: `seed ${g.seed}`, mode: '640x480', kind: 'autopilot', score: g.score, replay });
        }
        return entries;
    }, games);
}

// Milliseconds from opening the games panel of `page` holding `stored` to
// the checked list shown, and how many of its games were verified.
function openList(page, stored) {
    return page.evaluate(
        (key, games) => {
            const toggle = document.getElementById('games-toggle');
            if (document.body.classList.contains('games-open')) toggle.click(); // closes it
            localStorage.setItem(key, JSON.stringify({ format: 1, games }));
            return new Promise((resolve) => {
                const before = window.quilvarendosReplays.listed();
                let t0 = 0;
                const watcher = new MutationObserver(() => {
                    if (window.quilvarendosReplays.listed() === before) return;
                    const ms = performance.now() - t0;
                    watcher.disconnect();
                    resolve({ ms, verified: window.quilvarendosReplays.bestGames().filter((r) => r.verified).length });
                });
                watcher.observe(document.getElementById('best-list'), { childList: true });
                t0 = performance.now();
                toggle.click();
            });
        },
        STORE_KEY,
        stored,
    );
}

// `wait`, failing on the page's first error or after a minute (a list
// that cannot be read is never shown).
function within(page, wait) {
    let timer;
    const late = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error('the checked list was not shown within a minute')), 60000);
    });
    return Promise.race([orPageError(page, wait), late]).finally(() => clearTimeout(timer));
}

// Times every slice of proofs the page plays (qv_best_work, one task each)
// from now on, in window.qvSliceMs.
function timeSlices(page) {
    return page.evaluate(
        () =>
            new Promise((resolve) =>
                window.quilvarendosPage.add({
                    loaded: (M) => {
                        const work = M.asm.qv_best_work; // the export itself (M's own replaces itself with it)
                        window.qvSliceMs = [];
                        M._qv_best_work = () => {
                            const t0 = performance.now();
                            const more = work();
                            window.qvSliceMs.push(performance.now() - t0);
                            return more;
                        };
                        resolve();
                    },
                }),
            ),
    );
}

// A fresh page proves the warm-up games (so that the browser has compiled
// the module's proving code fully), then the measured ones: {ms, verified,
// slices} (slices: each slice's milliseconds).
async function provePage(browser, server, warmUp, measured) {
    const { context, page } = await h.newPage(browser);
    try {
        await page.goto(server.url + 'index.html');
        await h.waitFor(page, () => window.quilvarendos.ready(), null, 30000);
        await timeSlices(page);
        await within(page, openList(page, warmUp));
        await page.evaluate(() => (window.qvSliceMs = []));
        const r = await within(page, openList(page, measured));
        return { ...r, slices: await page.evaluate(() => window.qvSliceMs) };
    } finally {
        await context.close();
    }
}

// The native proofs of the same games, games per second on one core.
function proveNative(driverBench) {
    const r = spawnSync(driverBench, ['--benchmark_filter=BM_Proved'], { encoding: 'utf8' });
    const m = /proved per second, one core: (\d+)/.exec(r.stdout);
    if (r.status !== 0 || !m) throw new Error(`${driverBench} failed (${r.status}):\n${r.stdout}${r.stderr}`);
    return Number(m[1]);
}

const median = (xs) => {
    const s = xs.slice().sort((x, y) => x - y);
    const m = s.length >> 1;
    return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

async function main() {
    const a = parseArgs(process.argv.slice(2));
    const games = recordGames(a.native, SEEDS);
    const warmUpGames = recordGames(a.native, WARM_UP_SEEDS);
    const fiveMinuteGames = games.reduce((n, g) => n + g.frames, 0) / PROOF_FRAMES;
    const server = await h.startServer(a.web);
    const rates = { native: [] };
    const slices = {}; // every measured slice's milliseconds, by browser
    const busy = {}; // the share of each list's time its slices took, by browser
    const browsers = {};
    try {
        for (const name of a.browsers) {
            browsers[name] = await h.launch(name);
            rates[name] = [];
            slices[name] = [];
            busy[name] = [];
        }
        const { context, page } = await h.newPage(browsers[a.browsers[0]]);
        await page.goto(server.url + 'index.html');
        const entries = await packGames(page, games);
        const warmUp = await packGames(page, warmUpGames);
        await context.close();
        for (let round = 0; round < a.rounds; round++) {
            for (const name of a.browsers) {
                const r = await provePage(browsers[name], server, warmUp, entries);
                if (r.verified !== games.length) throw new Error(`${name}: ${r.verified} of ${games.length} kept games verified`);
                rates[name].push(fiveMinuteGames / (r.ms / 1000));
                slices[name].push(...r.slices);
                busy[name].push(r.slices.reduce((sum, ms) => sum + ms, 0) / r.ms);
            }
            rates.native.push(proveNative(a.driverBench));
        }
    } finally {
        for (const b of Object.values(browsers)) await b.close();
        await server.stop();
    }
    const native = median(rates.native);
    console.log(`${games.length} games of up to ${PROOF_FRAMES} frames, ${a.rounds} rounds; five-minute games proved per second, one core:`);
    console.log(`  natively (qv_bench_driver): ${native.toFixed(0)} (target >= 100)`);
    for (const name of a.browsers) console.log(`  in the page, ${name}: ${median(rates[name]).toFixed(1)} (target >= 100 natively)`);
    for (const name of a.browsers) {
        const ms = slices[name];
        console.log(
            `  a slice of proofs in ${name}: ${median(ms).toFixed(2)} ms median, ${Math.max(...ms).toFixed(2)} ms longest ` +
                `(target <= 8), ${(ms.length / a.rounds).toFixed(0)} slices a list, ` +
                `${(100 * median(busy[name])).toFixed(0)}% of the list's time`,
        );
    }
    for (const name of a.browsers) {
        const page = median(rates[name]);
        console.log(`page in ${name} / native, kept games proved: ${(page / native).toFixed(2)} (medians ${page.toFixed(1)} / ${native.toFixed(0)} games/s)`);
    }
}

main().catch((e) => {
    console.error(e && e.stack ? e.stack : String(e));
    process.exit(1);
});
