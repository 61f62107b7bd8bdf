#!/usr/bin/env node
// The browser page's cost beside the floor page's: renderer CPU at 60 frames a
// second in headless Chromium (software drawing, as the browser tests run it),
// 1000x600 viewport. Each round loads both pages in turn (the order swapped
// every round), lets each settle, then reads the processes' CPU time over the
// same interval; the medians of the rounds give the ratio.
//
//   node browser_bench.js --web DIR [--rounds N] [--seconds S] [--game QUERY]
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { execFileSync } = require('child_process');

const here = __dirname;
const chromium = require('./chromium');

function parseArgs(argv) {
    const a = { web: null, rounds: 7, seconds: 4, game: 'S&seed=29&mode=640x480&fps=60' };
    for (let i = 0; i < argv.length; i++) {
        const k = argv[i];
        if (k === '--web') a.web = argv[++i];
        else if (k === '--rounds') a.rounds = Number(argv[++i]);
        else if (k === '--seconds') a.seconds = Number(argv[++i]);
        else if (k === '--game') a.game = argv[++i];
        else throw new Error('unknown argument ' + k);
    }
    if (!a.web) throw new Error('usage: browser_bench.js --web DIR [--rounds N] [--seconds S]');
    return a;
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

// The page's files, and the floor page beside them.
function startServer(webDir) {
    const files = (name) => (name === 'floor.html' ? path.join(here, 'floor.html') : path.join(webDir, name));
    const server = http.createServer((req, res) => {
        const name = path.basename(new URL(req.url, 'http://x').pathname) || 'index.html';
        fs.readFile(files(name), (err, data) => {
            if (err) {
                res.writeHead(404);
                res.end();
                return;
            }
            res.writeHead(200, { 'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream' });
            res.end(data);
        });
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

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

// CPU seconds so far of the renderers and of the GPU process (which, with
// software drawing, composites the page and scales its layers).
async function cpuTimes(cdp) {
    const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
    const t = { renderer: 0, gpu: 0 };
    for (const p of processInfo) {
        if (p.type === 'renderer') t.renderer += p.cpuTime;
        else if (p.type === 'GPU') t.gpu += p.cpuTime;
    }
    return t;
}

const median = (xs) => {
    const s = xs.slice().sort((x, y) => x - y);
    const m = s.length >> 1;
    return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function measure(browser, cdp, url, framesOf, seconds) {
    const context = await browser.newContext({ viewport: { width: 1000, height: 600 } });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(framesOf + ' > 30', null, { timeout: 30000, polling: 50 });
    const f0 = await page.evaluate(framesOf);
    const c0 = await cpuTimes(cdp);
    const t0 = process.hrtime.bigint();
    await sleep(seconds * 1000); // the measuring interval itself
    const c1 = await cpuTimes(cdp);
    const t1 = process.hrtime.bigint();
    const f1 = await page.evaluate(framesOf);
    await context.close();
    const wall = Number(t1 - t0) / 1e9;
    return {
        renderer: (c1.renderer - c0.renderer) / wall,
        gpu: (c1.gpu - c0.gpu) / wall,
        fps: (f1 - f0) / wall,
    };
}

async function main() {
    const a = parseArgs(process.argv.slice(2));
    if (!fs.existsSync(path.join(a.web, 'quilvarendos.wasm'))) throw new Error('no web build in ' + a.web + ' (make web)');
    const server = await startServer(a.web);
    const base = `http://127.0.0.1:${server.address().port}/`;
    const pages = {
        game: { url: base + 'index.html?' + a.game, frames: 'window.quilvarendos.frames()' },
        floor: { url: base + 'floor.html', frames: 'window.floor.frames()' },
    };
    const browser = await chromium.launch({
        executablePath: findChromium(),
        headless: true,
        args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
    });
    const results = { game: [], floor: [] };
    try {
        const cdp = await browser.newBrowserCDPSession();
        for (let r = 0; r < a.rounds; r++) {
            const order = r % 2 ? ['floor', 'game'] : ['game', 'floor'];
            for (const name of order) results[name].push(await measure(browser, cdp, pages[name].url, pages[name].frames, a.seconds));
        }
    } finally {
        await browser.close();
        server.close();
    }
    const pct = (v) => (100 * v).toFixed(1) + '%';
    const sum = {};
    for (const name of ['game', 'floor']) {
        const rs = results[name];
        sum[name] = { renderer: median(rs.map((x) => x.renderer)), gpu: median(rs.map((x) => x.gpu)), fps: median(rs.map((x) => x.fps)) };
        console.log(`${name === 'game' ? 'browser page' : 'floor page  '}: renderer ${pct(sum[name].renderer)} of a core, ` +
            `GPU process ${pct(sum[name].gpu)}, ${sum[name].fps.toFixed(1)} frames/s (medians of ${a.rounds} rounds of ${a.seconds} s)`);
    }
    const ratio = sum.game.renderer / sum.floor.renderer;
    const both = (sum.game.renderer + sum.game.gpu) / (sum.floor.renderer + sum.floor.gpu);
    console.log(`browser page / floor page: ${ratio.toFixed(2)} (target <= 1.2); renderer and GPU process together: ${both.toFixed(2)}`);
}

main().catch((e) => {
    console.error(e && e.stack ? e.stack : String(e));
    process.exit(1);
});
