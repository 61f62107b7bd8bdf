#!/usr/bin/env node
// Replays and best games on the page, in headless Chromium, against the
// native headless runner: a game recorded on the page plays replay=ok
// natively and on the page, every native fixture plays in sync on the page,
// a replay link round-trips, damaged links and files give the bad-replay
// message, and a tampered best game is shown as not verified.
//
//   node replay_browser_test.js CASE --web DIR --native BINARY --replays DIR [--artifacts DIR]
//
// CASE is one of: record, fixtures, link, damaged, best.
'use strict';

const fs = require('fs');
const net = require('net');
const path = require('path');
const http = require('http');
const { spawn, spawnSync, execFileSync } = require('child_process');
const { check, dropFile, failOnErrors, orPageError, pickCase, withServedBrowser, runMain } = require('./common');

let chromium;
try {
    ({ chromium } = require('playwright-core'));
} catch (e) {
    console.error('playwright-core is missing: run npm ci in ' + __dirname);
    process.exit(1);
}

// ---- the harness ----------------------------------------------------------------

function parseArgs(argv) {
    const a = { case: argv[0], web: null, native: null, replays: null, artifacts: null };
    const names = { '--web': 'web', '--native': 'native', '--replays': 'replays', '--artifacts': 'artifacts' };
    for (let i = 1; i < argv.length; i++) {
        if (!names[argv[i]]) throw new Error('unknown argument ' + argv[i]);
        a[names[argv[i]]] = argv[++i];
    }
    if (!a.web || !a.native || !a.replays) throw new Error('usage: replay_browser_test.js CASE --web DIR --native BINARY --replays DIR');
    return a;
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

async function newPage(browser, errors) {
    const context = await browser.newContext({ viewport: { width: 1000, height: 600 }, acceptDownloads: true });
    const page = await context.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
    failOnErrors(page);
    return { context, page };
}

// Waits for `fn` to hold on the page, failing at once on a page error.
const waitFor = (page, fn, arg, timeout) => orPageError(page, page.waitForFunction(fn, arg, { timeout: timeout || 15000, polling: 20 }));

function native(binary, args) {
    const r = spawnSync(binary, args, { encoding: 'utf8', maxBuffer: 1 << 28 });
    return { status: r.status, stdout: r.stdout.trim(), stderr: r.stderr.trim() };
}

// ---- on the page -------------------------------------------------------------------

const panelOpen = async (page) => {
    if (await page.evaluate(() => document.getElementById('games').hidden)) await page.click('#games-toggle');
};

const hook = (page) =>
    page.evaluate(() => ({
        ended: window.quilvarendos.ended(),
        frames: window.quilvarendos.frames(),
        fbCrc: window.quilvarendos.fbCrc(),
        state: window.quilvarendos.state(),
        summary: window.quilvarendosReplays.summary(),
        note: window.quilvarendosReplays.note(),
        prompt: document.getElementById('prompt').hidden ? null : document.getElementById('prompt').textContent,
    }));

// Plays a watched replay to its end under the page's fake clock (installed
// before the page loaded): the animation frames run as fast as they can.
async function playToEnd(page) {
    for (let i = 0; i < 200 && (await page.evaluate(() => window.quilvarendos.ended() === null)); i++) await page.clock.runFor(5000);
    return hook(page);
}

async function fakeClockPage(browser, errors, url) {
    const p = await newPage(browser, errors);
    await p.page.clock.install({ time: 1000000 });
    await p.page.clock.pauseAt(1001000);
    await p.page.goto(url);
    await waitFor(p.page, () => window.quilvarendos.ready());
    return p;
}

// The native summary of a replay file, which the page's must equal.
function nativeSummary(a, file) {
    const r = native(a.native, ['--headless', '--replay', file]);
    return r.status === 0 ? r.stdout : `exit ${r.status}: ${r.stderr}`;
}

// ---- cases --------------------------------------------------------------------------

// A game played on the page is saved as a file (the download), which plays
// replay=ok natively and then on the page, opened with the picker and dropped.
async function caseRecord(a, browser, server) {
    const errors = [];
    const { context, page } = await newPage(browser, errors);
    await page.goto(`${server.url}index.html?seed=5&mode=640x480&fps=60`);
    await waitFor(page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 5);
    for (const k of ['ArrowLeft', 'ArrowLeft', 'Space', 'ArrowRight', 'Space']) {
        await page.keyboard.press(k);
        const f = await page.evaluate(() => window.quilvarendos.frames());
        await waitFor(page, (f0) => window.quilvarendos.frames() > f0 + 3, f);
    }
    // Long enough to be stopped while it is watched.
    await waitFor(page, () => window.quilvarendos.frames() > 150);
    await page.keyboard.press('Escape');
    await waitFor(page, () => window.quilvarendos.ended() !== null);
    const played = await hook(page);
    check(played.ended === 'escape' && /^end=escape frames=\d+ .*seed=5$/.test(played.summary), 'a game is played on the page to Escape', played.summary);

    await panelOpen(page);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('text=Save .qvr')]);
    const file = path.join(a.artifacts, 'page-recorded.qvr');
    await download.saveAs(file);
    check(download.suggestedFilename() === 'quilvarendos-640x480-seed-5.qvr', 'the download is named after the game', download.suggestedFilename());
    const want = played.summary + ' replay=ok';
    const nat = nativeSummary(a, file);
    check(nat === want, 'the saved file plays replay=ok natively with the same summary', `native "${nat}", page "${played.summary}"`);
    const text = fs.readFileSync(file, 'utf8');
    check(/^quilvarendos-replay 2\ngame .*\nmode 640x480\nseed 5\nautopilot 0\nfps 60\n(key \d+ [0-9 ]+\n)+/.test(text) && /\nend \d+ .* escape\n$/.test(text),
        'the file is in the native replay format, keys and end line', text.slice(0, 200));

    // Opened with the picker: plays at its recorded pace, in sync to its end.
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('text=Open a replay…')]);
    await chooser.setFiles(file);
    await waitFor(page, () => / replay=/.test(window.quilvarendosReplays.summary()));
    const watched = await hook(page);
    check(watched.summary === want && watched.fbCrc === played.fbCrc && /Replay played to its end in sync/.test(watched.prompt),
        'opened with the picker it plays in sync to its end, with the same last picture', JSON.stringify(watched));

    // Dropped on the page, under a fake clock: the recorded pace, and Escape stops watching.
    const slow = await fakeClockPage(browser, errors, `${server.url}index.html?seed=1`);
    await dropFile(slow.page, 'page-recorded.qvr', text);
    await waitFor(slow.page, () => window.quilvarendos.state().seed === 5);
    const f0 = await slow.page.evaluate(() => window.quilvarendos.frames());
    await slow.page.clock.runFor(1000);
    const f1 = await slow.page.evaluate(() => window.quilvarendos.frames());
    check(Math.abs(f1 - f0 - 60) <= 1 && (await slow.page.evaluate(() => window.quilvarendos.state().fps)) === 60,
        'dropped on the page it plays at its recorded 60 frames a second', f1 - f0);
    await slow.page.keyboard.press('ArrowLeft'); // ignored while watching
    await slow.page.keyboard.press('Escape');
    await slow.page.clock.runFor(100);
    await waitFor(slow.page, () => window.quilvarendos.ended() !== null);
    const stopped = await hook(slow.page);
    check(stopped.ended === 'escape' && / replay=partial$/.test(stopped.summary) && /^Replay stopped\. Press Enter to play\.$/.test(stopped.prompt) && stopped.state.keysAccepted === 0,
        'Escape stops watching; other keys do nothing', JSON.stringify(stopped));
    await slow.page.keyboard.press('Enter');
    await slow.page.clock.runFor(100);
    const again = await hook(slow.page);
    check(again.ended === null && again.state.seed === 1 && again.state.lives === 3, 'Enter then plays a new game of the page', JSON.stringify(again.state));
    check(errors.length === 0, 'no page errors', errors.join('; '));
    await slow.context.close();
    await context.close();
}

// Every native fixture plays in sync on the page with the native summary.
async function caseFixtures(a, browser, server) {
    const errors = [];
    const { context, page } = await fakeClockPage(browser, errors, `${server.url}index.html?seed=3`);
    for (const name of fs.readdirSync(a.replays).filter((n) => n.endsWith('.qvr')).sort()) {
        const file = path.join(a.replays, name);
        await dropFile(page, name, fs.readFileSync(file, 'utf8'));
        await page.clock.runFor(20);
        const got = await playToEnd(page);
        const want = nativeSummary(a, file);
        check(got.summary === want && got.note === null && /replay=ok/.test(want), `${name} plays on the page: ${want}`, `page "${got.summary}" note ${got.note}`);
    }
    check(errors.length === 0, 'no page errors', errors.join('; '));
    await context.close();
}

const pack = (page, text) =>
    page.evaluate(async (t) => {
        const s = new Blob([t]).stream().pipeThrough(new CompressionStream('deflate'));
        const b = new Uint8Array(await new Response(s).arrayBuffer());
        return btoa(String.fromCharCode(...b)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    }, text);

// A replay link made on one page plays on another copy; links are measured,
// and a game too long for a link is refused with the advice to save the file.
async function caseLink(a, browser, server) {
    const errors = [];
    const { context, page } = await fakeClockPage(browser, errors, `${server.url}index.html?seed=3`);
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url.replace(/\/$/, '') });
    await panelOpen(page);
    const sizes = [];
    for (const name of fs.readdirSync(a.replays).filter((n) => n.endsWith('.qvr')).sort()) {
        const file = path.join(a.replays, name);
        const text = fs.readFileSync(file, 'utf8');
        await dropFile(page, name, text);
        await waitFor(page, (seed) => window.quilvarendos.state().seed === seed, Number(/\nseed (\d+)\n/.exec(text)[1]));
        const before = await page.evaluate(() => window.quilvarendosReplays.lastLink());
        await page.click('text=Copy link');
        await waitFor(page, (l) => window.quilvarendosReplays.lastLink() !== l, before);
        const link = await page.evaluate(() => window.quilvarendosReplays.lastLink());
        const clip = await page.evaluate(() => navigator.clipboard.readText());
        const frames = Number(/\nend (\d+) /.exec(text)[1]);
        sizes.push(`${name}: ${frames} frames, ${text.length} bytes, #replay= ${link.length - link.indexOf('#')} characters`);
        if (name !== 'won_640x480.qvr') continue;
        check(clip === link && link.startsWith(server.url + 'index.html#replay=') && /^[A-Za-z0-9_-]+$/.test(link.split('#replay=')[1]),
            'Copy link puts the page\'s address and #replay=base64url on the clipboard', link.slice(0, 120));
        // Another copy of the page, as a player who follows the link.
        const other = await fakeClockPage(browser, errors, link.replace('index.html', ''));
        const got = await playToEnd(other.page);
        const want = nativeSummary(a, file);
        check(got.summary === want, 'the link plays on another copy of the page in sync: ' + want, got.summary);
        await other.context.close();
    }
    console.log('link sizes:\n  ' + sizes.join('\n  '));

    // A long game (a replay of 150,000 frames with a key in each; made up,
    // so it goes out of sync at once, but it is the game on screen).
    let long = 'quilvarendos-replay 2\ngame 1.0.0\nmode 640x480\nseed 1\nautopilot 0\nfps 60\n';
    let x = 12345;
    for (let f = 1; f <= 150000; f++) {
        x = (x * 1103515245 + 12345) >>> 0;
        long += `key ${f} ${1 + (x >>> 24) % 255}\n`;
        const hex = () => ((x = (x * 1103515245 + 12345) >>> 0), x.toString(16).padStart(8, '0'));
        if (f % 60 === 0 && f < 150000) long += `check ${f} ${hex()} 0 1 3 ${hex()}\n`;
    }
    long += `end 150000 ${'0'.repeat(8)} 0 1 3 ${'0'.repeat(8)} escape\n`;
    await dropFile(page, 'long.qvr', long);
    await waitFor(page, () => window.quilvarendos.state().seed === 1);
    await playToEnd(page);
    await page.click('text=Copy link');
    await waitFor(page, () => /link would be/.test(window.quilvarendosReplays.status()));
    const refused = await page.evaluate(() => ({ status: window.quilvarendosReplays.status(), shown: !document.getElementById('replay-link-text').hidden }));
    check(/^This game's link would be \d+ KB, more than the 64 KB a link may hold: save it as a file instead\.$/.test(refused.status) && !refused.shown,
        `a game too long for a link is refused: "${refused.status}"`, JSON.stringify(refused));
    check(errors.length === 0, 'no page errors', errors.join('; '));
    await context.close();
}

// Damaged links and files: the bad-replay message, the page still whole.
async function caseDamaged(a, browser, server) {
    const errors = [];
    const good = fs.readFileSync(path.join(a.replays, 'human_640x480.qvr'), 'utf8');
    const probe = await fakeClockPage(browser, errors, `${server.url}index.html?seed=3`);
    const packed = await pack(probe.page, good);
    const badText = await pack(probe.page, good.replace('\nseed 5\n', '\nseed five\n'));
    await probe.context.close();
    const links = [
        { what: 'a link cut short', hash: packed.slice(0, packed.length - 9), text: /^quilvarendos: bad replay link: it is damaged or cut short \(it does not unpack\)$/ },
        { what: 'a link with a character changed', hash: packed.slice(0, 20) + (packed[20] === 'A' ? 'B' : 'A') + packed.slice(21), text: /^quilvarendos: bad replay link: it is damaged or cut short/ },
        { what: 'a link that is not base64url', hash: packed.slice(0, 30) + '%%' + packed.slice(30), text: /^quilvarendos: bad replay link: it is not base64url$/ },
        { what: 'a link to text that is not a replay', hash: badText, text: /^quilvarendos: bad replay link: line 4: / },
    ];
    for (const l of links) {
        const { context, page } = await newPage(browser, errors);
        await page.goto(`${server.url}#replay=${l.hash}`);
        await waitFor(page, () => window.quilvarendosReplays && window.quilvarendosReplays.note() !== null);
        const got = await hook(page);
        check(l.text.test(got.note) && got.prompt === 'Press Enter to play.' && !(await page.evaluate(() => window.quilvarendos.ready())),
            `${l.what}: "${got.note}"`, JSON.stringify(got));
        await page.keyboard.press('Enter');
        await waitFor(page, () => window.quilvarendos.ready());
        const after = await hook(page);
        check(after.note === null && after.ended === null && after.state.autopilot === false, `${l.what}: Enter then plays a game`, JSON.stringify(after));
        await context.close();
    }

    // Files: the same message as the native game's for the same file.
    const dir = path.join(a.artifacts, 'damaged');
    fs.mkdirSync(dir, { recursive: true });
    const lines = good.split('\n');
    const checkAt = lines.findIndex((l) => l.startsWith('check 120 '));
    const files = [
        { name: 'cut-header.qvr', text: lines.slice(0, 3).join('\n') + '\nseed' },
        { name: 'crlf.qvr', text: good.replace(/\n/g, '\r\n') },
        { name: 'keys-out-of-order.qvr', text: good.replace('key 11 0 75\n', 'key 9 0 75\n') },
        { name: 'not-a-replay.qvr', text: '\x89PNG\r\n' },
        { name: 'out-of-sync.qvr', text: lines.map((l, i) => (i === checkAt ? l.replace(/ (\d+) (\d+) (\d+) ([0-9a-f]{8})$/, ' 999 $2 $3 $4') : l)).join('\n') },
    ];
    const { context, page } = await fakeClockPage(browser, errors, `${server.url}index.html?seed=3`);
    for (const f of files) {
        const file = path.join(dir, f.name);
        fs.writeFileSync(file, f.text, 'binary');
        const n = native(a.native, ['--headless', '--replay', file]);
        const want = n.stderr.replace(file, f.name);
        await dropFile(page, f.name, Buffer.from(f.text, 'binary'));
        if (f.name === 'out-of-sync.qvr') await playToEnd(page);
        await waitFor(page, () => window.quilvarendosReplays.note() !== null);
        const got = await hook(page);
        check(got.note === want && (n.status === 2 || n.status === 3), `${f.name}: the page says what the native game says: "${want}"`, `page "${got.note}", native ${n.status}`);
        await page.click('#replay-note');
    }
    check(errors.length === 0, 'no page errors', errors.join('; '));
    await context.close();
}

// The best games: a game played is kept and proved; an edited entry is shown
// as not verified and does not count; a kept game plays from the list.
async function caseBest(a, browser, server) {
    const errors = [];
    const { context, page } = await newPage(browser, errors);
    const list = () => page.evaluate(() => window.quilvarendosReplays.bestGames());
    // The autopilot's game to game over is kept when it ends; a game of the
    // player's that scored nothing is not. The player's game that counts is
    // a fixture's (814 points), stored as the page stores a game.
    await page.goto(`${server.url}index.html?S&mode=640x200&seed=2&fps=0`);
    // The end and what became of the game (kept or not: checked below).
    await waitFor(page, () => window.quilvarendos.ended() !== null && !window.quilvarendosReplays.busy(), null, 120000);
    const autopilot = await hook(page);
    check(await page.evaluate(() => window.quilvarendosReplays.kept() === 1), "the autopilot's game is kept", JSON.stringify(autopilot));
    // A game of the player's that scored nothing is not kept.
    await page.goto(`${server.url}index.html?seed=5&mode=640x200&fps=60`);
    await waitFor(page, () => window.quilvarendos.frames() > 5);
    await page.keyboard.press('Escape');
    await waitFor(page, () => window.quilvarendos.ended() !== null && !window.quilvarendosReplays.busy());
    check(await page.evaluate(() => window.quilvarendosReplays.kept() === 0), 'a game that scored nothing is not kept');
    const playerReplay = fs.readFileSync(path.join(a.replays, 'human_720x348.qvr'), 'utf8');
    const first = await page.evaluate(() => JSON.parse(localStorage.getItem('quilvarendos-best-games')));
    first.games.push({ date: '2026-12-24 10:00', mode: '720x348', kind: 'player', score: 814, replay: await pack(page, playerReplay) });
    await page.evaluate((v) => localStorage.setItem('quilvarendos-best-games', JSON.stringify(v)), first);
    // From here on a page whose game does not end by itself.
    await page.goto(`${server.url}index.html?seed=5&mode=640x200&fps=60`);
    await waitFor(page, () => window.quilvarendos.ready());
    await panelOpen(page);
    await waitFor(page, () => window.quilvarendosReplays.listed() > 0 && !window.quilvarendosReplays.busy());
    let rows = await list();
    check(rows.length === 2 && rows[0].heading === "640x200 unpaced, the autopilot's games" && rows[1].heading === '720x348 at 60 fps, your games' &&
        rows.every((r) => r.counts && r.verified) && rows[0].text.startsWith(`${autopilot.state.score}  level ${autopilot.state.level}  `),
        'both games are listed by mode and speed, verified, the autopilot\'s apart', JSON.stringify(rows));
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('quilvarendos-best-games')));
    check(stored.format === 1 && stored.games.length === 2 && stored.games.find((g) => g.kind === 'autopilot').fps === 0 && stored.games.every((g) => /^\d{4}-\d\d-\d\d \d\d:\d\d$/.test(g.date) && /^(640x200|720x348)$/.test(g.mode) && /^[A-Za-z0-9_-]+$/.test(g.replay)),
        'local storage holds each with its date, mode, kind, score and replay, the page\'s with its speed', JSON.stringify(stored).slice(0, 300));

    // Edited entries: a score raised, and a key added to a replay.
    const edited = JSON.parse(JSON.stringify(stored));
    const own = edited.games.find((g) => g.kind === 'player');
    const bot = edited.games.find((g) => g.kind === 'autopilot');
    bot.score += 100;
    // (A replay's own text is read as well as the compact form the page writes.)
    own.replay = await pack(page, playerReplay.replace('\nfps 60\n', '\nfps 60\nkey 2 32\n'));
    await page.evaluate((v) => localStorage.setItem('quilvarendos-best-games', JSON.stringify(v)), edited);
    await page.reload();
    await waitFor(page, () => window.quilvarendos.ready());
    await panelOpen(page);
    await waitFor(page, () => window.quilvarendosReplays.listed() > 0 && !window.quilvarendosReplays.busy());
    rows = await list();
    const shown = await page.evaluate(() => Array.from(document.querySelectorAll('#best-list li.not-verified')).map((li) => li.textContent));
    check(rows.length === 2 && rows.every((r) => !r.counts && !r.verified && r.heading === 'not counted') &&
        rows.some((r) => / 640x200 unpaced autopilot \d+: not verified: the entry says 640x200 0 fps autopilot \d+, its replay 640x200 0 fps autopilot \d+$/.test(r.text)) &&
        rows.some((r) => /: not verified: replay out of sync at frame \d+: /.test(r.text)) && shown.length === 2,
        'each edited entry is shown as not verified and not counted', JSON.stringify(rows));

    // Back as it was: watching a kept game from the list.
    await page.evaluate((v) => localStorage.setItem('quilvarendos-best-games', JSON.stringify(v)), stored);
    await page.reload();
    await waitFor(page, () => window.quilvarendos.ready());
    await panelOpen(page);
    await waitFor(page, () => window.quilvarendosReplays.listed() > 0 && !window.quilvarendosReplays.busy());
    await page.locator('#best-list button', { hasText: 'watch' }).first().click();
    await waitFor(page, () => / replay=/.test(window.quilvarendosReplays.summary()));
    const watched = await hook(page);
    check(/^end=game_over .* seed=2 replay=ok$/.test(watched.summary), 'a kept game plays from the list, in sync', watched.summary);
    const after = await page.evaluate(() => ({ busy: window.quilvarendosReplays.busy(), games: JSON.parse(localStorage.getItem('quilvarendos-best-games')).games.length }));
    check(!after.busy && after.games === 2, 'a game watched is not kept again', JSON.stringify(after));
    check(errors.length === 0, 'no page errors', errors.join('; '));
    await context.close();
}

async function main() {
    const a = parseArgs(process.argv.slice(2));
    a.artifacts = a.artifacts || path.join(path.dirname(a.web), 'tests', 'artifacts');
    fs.mkdirSync(a.artifacts, { recursive: true });
    const cases = { record: caseRecord, fixtures: caseFixtures, link: caseLink, damaged: caseDamaged, best: caseBest };
    const run = pickCase(cases, a.case);
    const launch = () => chromium.launch({ executablePath: findChromium(), headless: true, args: ['--disable-gpu', '--no-first-run', '--disable-background-networking'] });
    await withServedBrowser(a.web, launch, (browser, server) => run(a, browser, server));
}

runMain(main);
