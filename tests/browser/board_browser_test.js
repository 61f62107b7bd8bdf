#!/usr/bin/env node
// The world board on the page, in Chromium and in Firefox, against the real
// board server (quilvarendos-board, SQLite in a temporary folder, serving the
// page itself on 127.0.0.1): a game played on the page is sent with the
// player's name, listed (the name as text), watched from the board in sync
// with the native runner; today's challenge is played and lands on today's
// board; and with the board gone the game waits in the browser, the page
// plays on, and the game is sent once the board is back. The end prompt
// names B (send to the board) while the board answers, and no more once the
// game is sent or the board is gone.
//
//   node board_browser_test.js CASE --browser chromium|firefox --web DIR --native BINARY --board BINARY --replays DIR
//
// CASE is one of: submit, daily, unreachable, prompt, prompt_late, served, static.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn, spawnSync } = require('child_process');
const h = require('./harness');
const { check } = h;

// What a browser says when the board is not there: expected in these
// tests, so not counted as a page's error.
const NETWORK = /Failed to load resource|NetworkError|ERR_CONNECTION|ERR_FAILED/i;
const unexpected = new WeakMap();

// The page's first error that is not the board being away.
function failOnUnexpected(page) {
    const failure = new Promise((_, reject) => {
        page.on('pageerror', (e) => reject(new Error('page error: ' + String((e && e.message) || e))));
        page.on('console', (m) => m.type() === 'error' && !NETWORK.test(m.text()) && reject(new Error('page console error: ' + m.text())));
    });
    failure.catch(() => {}); // read by the waits
    unexpected.set(page, failure);
}

// Waits for `fn` to hold on the page, failing at once on an unexpected error.
function waitFor(page, fn, arg, timeout) {
    const wait = page.waitForFunction(fn, { timeout: timeout || 15000, polling: 'raf' }, arg);
    wait.catch(() => {});
    return Promise.race([wait, unexpected.get(page)]);
}

function parseArgs(argv) {
    const a = { case: argv[0], browser: 'chromium', web: null, native: null, board: null, replays: null };
    const names = { '--browser': 'browser', '--web': 'web', '--native': 'native', '--board': 'board', '--replays': 'replays' };
    for (let i = 1; i < argv.length; i++) {
        if (!names[argv[i]]) throw new Error('unknown argument ' + argv[i]);
        a[names[argv[i]]] = argv[++i];
    }
    if (!a.web || !a.native || !a.board || !a.replays) throw new Error('usage: board_browser_test.js CASE --browser NAME --web DIR --native BINARY --board BINARY --replays DIR');
    return a;
}

// ---- the board server --------------------------------------------------------------

// quilvarendos-board on `port` (0: any free one) with its SQLite in `data`,
// serving the page; resolves once it says where it listens.
function startBoard(a, data, port) {
    const proc = spawn(a.board, ['--data', data, '--listen', `127.0.0.1:${port}`, '--page', a.web, '--rate-limit', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    let exited = false;
    proc.once('exit', () => (exited = true));
    return new Promise((resolve, reject) => {
        let out = '';
        proc.once('exit', (code) => reject(new Error(`quilvarendos-board exited (${code}) before it listened: ${out}`)));
        proc.stdout.on('data', (chunk) => {
            out += chunk;
            const m = /listening on (http:\/\/127\.0\.0\.1:(\d+))/.exec(out);
            if (!m) return;
            const stop = () =>
                new Promise((done) => {
                    if (exited) return done();
                    proc.once('exit', () => done());
                    proc.kill('SIGTERM');
                });
            resolve({ url: m[1] + '/', port: Number(m[2]), stop });
        });
    });
}

async function boardEntries(board, query) {
    const r = await fetch(`${board.url}api/v1/board?${query}`);
    return (await r.json()).entries;
}

// ---- on the page -------------------------------------------------------------------

const NAME = '<i>Zoë</i> & co'; // shown as text, never as markup

async function openPage(browser, url, init) {
    const p = await h.newPage(browser, { init });
    failOnUnexpected(p.page);
    await p.page.goto(url);
    await waitFor(p.page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 5);
    return p;
}

// A few keys, then Escape once the game is past `frames`.
async function playBriefly(page, frames) {
    for (const k of ['ArrowLeft', ' ', 'ArrowRight', ' ']) {
        const f = await page.evaluate(() => window.quilvarendos.frames());
        await page.keyboard.press(k);
        await waitFor(page, (f0) => window.quilvarendos.frames() > f0 + 2, f);
    }
    await waitFor(page, (n) => window.quilvarendos.frames() > n, frames);
    await page.keyboard.press('Escape');
    await waitFor(page, () => window.quilvarendos.ended() !== null);
}

async function openPanel(page) {
    if (await page.evaluate(() => document.getElementById('games').hidden)) await page.click('#games-toggle');
}

async function typeName(page, name) {
    await page.click('#board-name', { clickCount: 3 });
    await page.keyboard.press('Backspace');
    await page.type('#board-name', name);
}

// The board section's status once its work is done and it says `pattern`.
async function boardSays(page, pattern) {
    try {
        await waitFor(page, (p) => !window.quilvarendosBoard.busy() && new RegExp(p).test(window.quilvarendosBoard.status()), pattern.source);
    } catch (e) {
        if (/^page (console )?error/.test(e.message)) throw e;
        /* else what it says is checked */
    }
    return page.evaluate(() => window.quilvarendosBoard.status());
}

// No markup from a name anywhere in the section, and the name as it was typed.
async function namesAreText(page, tag) {
    const seen = await page.evaluate(() => ({ names: window.quilvarendosBoard.names(), markup: document.querySelectorAll('#board i').length }));
    check(seen.names.includes(NAME) && seen.markup === 0, `${tag}: the name is listed as the text typed, no markup from it`, JSON.stringify(seen));
}

const pageErrors = (errors) => errors.filter((e) => !NETWORK.test(e));

// ---- cases --------------------------------------------------------------------------

// A game played on the page is sent, listed, and watched from the board in
// sync, with the summary the native runner prints for the board's bytes.
async function caseSubmit(a, browser, board) {
    const { context, page, errors } = await openPage(browser, `${board.url}index.html?seed=5&mode=640x480&speed=fast`);
    await playBriefly(page, 60);
    await openPanel(page);
    await typeName(page, NAME);
    await page.click('#board-send');
    const said = await boardSays(page, /rank 1 /);
    check(/^On the board: rank 1 with \d+ points\.$/.test(said), 'the game is sent: rank 1', said);
    const entries = await boardEntries(board, 'mode=640x480&speed=fast');
    check(entries.length === 1 && entries[0].name === NAME, 'the board has the one game with the name as typed', JSON.stringify(entries));
    await waitFor(page, () => window.quilvarendosBoard.rows().length === 1 && !window.quilvarendosBoard.busy());
    await namesAreText(page, 'submit');
    // Another mode's board has none of it; back on the game's, it is there.
    const chosen = await page.evaluate(() => [document.getElementById('board-mode').value, document.getElementById('board-speed').value].join(' '));
    check(chosen === '640x480 fast', "the game's board is the one chosen", chosen);
    await page.select('#board-mode', '800x600');
    await waitFor(page, () => !window.quilvarendosBoard.busy() && /800x600/.test(document.getElementById('board-heading').textContent));
    const other = await page.evaluate(() => ({ rows: window.quilvarendosBoard.rows().length, list: document.getElementById('board-list').textContent }));
    check(other.rows === 0 && other.list === 'No games on this board yet.', "another mode's board is empty", JSON.stringify(other));
    await page.select('#board-mode', '640x480');
    await waitFor(page, () => !window.quilvarendosBoard.busy() && window.quilvarendosBoard.rows().length === 1);
    // Sent again, with B this time: the same entry.
    await page.keyboard.press('b');
    const again = await boardSays(page, /Already/);
    check(again === 'Already on the board: rank 1.', 'the same game sent again (B) is the same entry', again);
    check((await boardEntries(board, 'mode=640x480&speed=fast')).length === 1, 'still one entry');
    // The name is remembered for the next visit.
    const remembered = await page.evaluate(() => window.localStorage.getItem('quilvarendos-board-name'));
    check(remembered === NAME, 'the name is remembered', remembered);

    // Watched from the board.
    const bytes = Buffer.from(await (await fetch(`${board.url}api/v1/games/${entries[0].id}.qvr`)).arrayBuffer());
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-board-page-'));
    const file = path.join(dir, 'entry.qvr');
    fs.writeFileSync(file, bytes);
    const nativeRun = spawnSync(a.native, ['--headless', '--replay', file], { encoding: 'utf8' });
    fs.rmSync(dir, { recursive: true, force: true });
    await page.click('#board-list li button');
    // Until the watched run has ended (the game before has no replay= in its summary).
    await waitFor(page, () => window.quilvarendosReplays.note() !== null || / replay=/.test(window.quilvarendosReplays.summary()), undefined, 60000);
    const watched = await page.evaluate(() => ({ summary: window.quilvarendosReplays.summary(), note: window.quilvarendosReplays.note() }));
    check(nativeRun.status === 0 && watched.summary === nativeRun.stdout.trim() && watched.note === null, "the board's entry plays on the page in sync, as the native runner plays it",
        `page ${JSON.stringify(watched)}, native (${nativeRun.status}) ${nativeRun.stdout.trim()} ${nativeRun.stderr}`);
    check(pageErrors(errors).length === 0, 'no page errors', pageErrors(errors).join('; '));
    await context.close();
}

// Today's challenge: an attempt from the board, the game played with its
// seed, mode and speed, sent with its token when it ends, on today's board.
async function caseDaily(a, browser, board) {
    const daily = await (await fetch(`${board.url}api/v1/daily`)).json();
    const { context, page, errors } = await openPage(browser, `${board.url}index.html?seed=5&mode=640x200&speed=fast`, listen);
    await openPanel(page);
    // No name yet: the challenge asks for one first.
    await page.click('#board-play-daily');
    const first = await page.evaluate(() => window.quilvarendosBoard.status());
    check(first === 'Choose a name for the board first.' && !(await page.evaluate(() => window.quilvarendosBoard.playing())), 'no challenge without a name', first);
    await typeName(page, NAME);
    await page.click('#board-play-daily');
    await waitFor(page, () => window.quilvarendosBoard.playing() && window.quilvarendos.frames() < 20);
    await playBriefly(page, 30);
    const said = await boardSays(page, /rank 1 /);
    check(/^On the board: rank 1 with \d+ points\.$/.test(said), "today's game is sent when it ends: rank 1", said);
    const shown = await promptShown(page);
    check(shown === ESCAPED && (await timesSaid(page, SEND)) === 0, "today's game goes by itself: its end names no B", shown);
    const todays = await boardEntries(board, `mode=${daily.mode}&speed=${daily.speed}&day=${daily.day}`);
    check(todays.length === 1 && todays[0].name === NAME, "it is on today's board", JSON.stringify(todays));
    const replay = await (await fetch(`${board.url}api/v1/games/${todays.length ? todays[0].id : 0}.qvr`)).text();
    check(replay.includes(`${daily.seed}`) && replay.includes(daily.mode), "its replay is today's seed and mode", replay.split('\n').slice(0, 3).join(' | '));
    await page.click('#board-today');
    await waitFor(page, () => !window.quilvarendosBoard.busy() && window.quilvarendosBoard.rows().length === 1);
    const head = await page.evaluate(() => document.getElementById('board-heading').textContent);
    check(head === `Today (${daily.day}): ${daily.mode}, ${daily.speed} speed.`, "today's board is shown with the challenge's day, mode and speed", head);
    await namesAreText(page, 'daily');
    // The next game is the page's own again.
    await page.keyboard.press('Enter');
    await waitFor(page, () => window.quilvarendos.ended() === null && window.quilvarendos.frames() > 3);
    const next = await page.evaluate(() => window.quilvarendosReplays.replayText().split('\n').slice(0, 4).join('\n'));
    check(/640x200/.test(next) && !next.includes(` ${daily.seed}`), "after the challenge the page's own mode and seed play again", next);
    check(pageErrors(errors).length === 0, 'no page errors', pageErrors(errors).join('; '));
    await context.close();
}

// The board goes away: sending says so once, the game waits in the
// browser, the page plays on; the board comes back and the game is sent.
async function caseUnreachable(a, browser, board, data) {
    const { context, page, errors } = await openPage(browser, `${board.url}index.html?seed=9&mode=640x480&speed=fast`);
    await board.stop();
    await playBriefly(page, 40);
    await openPanel(page);
    await typeName(page, NAME);
    await page.click('#board-send');
    const said = await boardSays(page, /reached/);
    check(said === 'The board cannot be reached: the game is kept in this browser; send it later from here.', 'one clear message when the board cannot be reached', said);
    const waiting = await page.evaluate(() => ({ n: window.quilvarendosBoard.waiting(), shown: !document.getElementById('board-waiting').hidden, line: document.getElementById('board-waiting').textContent }));
    check(waiting.n === 1 && waiting.shown, 'the game waits in the browser, and the page offers to send it', JSON.stringify(waiting));
    const list = await page.evaluate(() => document.getElementById('board-list').textContent);
    check(list === 'The board cannot be reached.', 'the board list says the board cannot be reached', list);
    // The page plays on.
    await page.keyboard.press('Enter');
    await waitFor(page, () => window.quilvarendos.ended() === null && window.quilvarendos.frames() > 10);
    check(true, 'a new game plays with the board gone');
    // The board is back, on the same address with the same database.
    const back = await startBoard(a, data, board.port);
    try {
        await page.click('#board-send-waiting');
        const sent = await boardSays(page, /rank 1 /);
        check(/^On the board: rank 1 with \d+ points\.$/.test(sent), 'the waiting game is sent once the board is back', sent);
        const left = await page.evaluate(() => ({ n: window.quilvarendosBoard.waiting(), shown: !document.getElementById('board-waiting').hidden }));
        check(left.n === 0 && !left.shown, 'nothing waits any more', JSON.stringify(left));
        const entries = await boardEntries(back, 'mode=640x480&speed=fast');
        check(entries.length === 1 && entries[0].name === NAME, 'the board has it', JSON.stringify(entries));
        check(pageErrors(errors).length === 0, 'no page errors', pageErrors(errors).join('; '));
    } finally {
        await context.close();
        await back.stop();
    }
}

// What the end prompt adds while the board answers, and the prompt without it.
const SEND = 'B: send to the board.';
const ESCAPED = 'Game ended with Escape. Press Enter to play again.';

// Before the page's scripts: what the live region says, each time, in window.__said.
function listen() {
    window.__said = [];
    document.addEventListener('DOMContentLoaded', () => {
        const region = document.getElementById('announce');
        new MutationObserver(() => window.__said.push(region.textContent)).observe(region, { childList: true, characterData: true, subtree: true });
    });
}

// The end prompt as shown, or null while it is not.
const promptShown = (page) =>
    page.evaluate(() => {
        const p = document.getElementById('prompt');
        return p.hidden ? null : p.textContent;
    });

// Waits until the prompt shows `want`; returns what it shows.
async function promptSays(page, want) {
    try {
        await waitFor(page, (w) => !document.getElementById('prompt').hidden && document.getElementById('prompt').textContent === w, want);
    } catch (e) {
        if (/^page (console )?error/.test(e.message)) throw e;
        /* else what it shows is checked */
    }
    return promptShown(page);
}

const timesSaid = (page, text) => page.evaluate((t) => window.__said.filter((s) => s.includes(t)).length, text);

// The keys go to the game again, not to the button last clicked.
const letGo = (page) => page.evaluate(() => document.activeElement && document.activeElement.blur());

// The board has answered before the game ends: the end prompt and the live
// region name B; B sends the game, and the prompt offers it no more.
async function casePrompt(a, browser, board) {
    const { context, page, errors } = await openPage(browser, `${board.url}index.html?seed=7&mode=640x480&speed=fast`, listen);
    await openPanel(page);
    await typeName(page, NAME);
    await page.click('#board-all-time');
    await waitFor(page, () => !window.quilvarendosBoard.busy() && !document.getElementById('board-heading').hidden);
    await letGo(page);
    await playBriefly(page, 40);
    const shown = await promptSays(page, `${ESCAPED} ${SEND}`);
    check(shown === `${ESCAPED} ${SEND}`, 'the end prompt names B while the board answers', shown);
    await waitFor(page, (s) => window.__said.some((t) => t.endsWith(s)), `${ESCAPED} ${SEND}`);
    check((await timesSaid(page, SEND)) === 1, 'the live region reads the end with B, once');
    await page.keyboard.press('b');
    const said = await boardSays(page, /rank 1 /);
    check(/^On the board: rank 1 with \d+ points\.$/.test(said), 'B sends the game: rank 1', said);
    const entries = await boardEntries(board, 'mode=640x480&speed=fast');
    check(entries.length === 1 && entries[0].name === NAME, 'the board has the game', JSON.stringify(entries));
    const after = await promptSays(page, ESCAPED);
    check(after === ESCAPED, 'the game sent, the prompt offers B no more', after);
    check((await timesSaid(page, SEND)) === 1, 'nor does the live region');
    check(pageErrors(errors).length === 0, 'no page errors', pageErrors(errors).join('; '));
    await context.close();
}

// Before the page's scripts: the page's look at load (board.json) finds no
// board, as when it loads from its offline copy or while the board is
// down; the looks after reach the board.
function noBoardAtLoad() {
    const fetch = window.fetch;
    let first = true;
    window.fetch = function (what, options) {
        if (first && String(what) === 'board.json') {
            first = false;
            return Promise.resolve(new Response('{"board":false}', { headers: { 'Content-Type': 'application/json' } }));
        }
        return fetch.call(this, what, options);
    };
}

// The board answers only after the game ended (none was found at load):
// the prompt gains B and the live region says it once; with the board gone
// the prompt names no B, and the next game's end names none either.
async function casePromptLate(a, browser, board) {
    const { context, page, errors } = await openPage(browser, `${board.url}index.html?seed=7&mode=640x480&speed=fast`, `(${listen})(); (${noBoardAtLoad})();`);
    await waitFor(page, () => window.quilvarendosBoard.served() === false);
    await playBriefly(page, 30);
    const before = await promptSays(page, ESCAPED);
    check(before === ESCAPED, 'no board has answered yet: the prompt names no B', before);
    await openPanel(page);
    await page.click('#board-all-time');
    const shown = await promptSays(page, `${ESCAPED} ${SEND}`);
    check(shown === `${ESCAPED} ${SEND}`, 'the board answered after the end: the prompt names B', shown);
    await waitFor(page, (s) => window.__said[window.__said.length - 1] === s, SEND);
    check(true, 'the live region says B alone');
    await page.click('#board-today');
    await waitFor(page, () => !window.quilvarendosBoard.busy() && /^Today/.test(document.getElementById('board-heading').textContent));
    check((await timesSaid(page, SEND)) === 1, 'the board answering again is not read again');
    // The board goes away.
    await board.stop();
    await page.click('#board-all-time');
    await waitFor(page, () => !window.quilvarendosBoard.busy() && document.getElementById('board-list').textContent === 'The board cannot be reached.');
    const gone = await promptSays(page, ESCAPED);
    check(gone === ESCAPED, 'with no board answering the prompt names no B', gone);
    await letGo(page);
    await page.keyboard.press('Enter');
    await waitFor(page, () => window.quilvarendos.ended() === null && window.quilvarendos.frames() > 5);
    await playBriefly(page, 30);
    const next = await promptSays(page, ESCAPED);
    check(next === ESCAPED, "without a board the next game's prompt names no B", next);
    check((await timesSaid(page, SEND)) === 1, 'nor does the live region');
    check(pageErrors(errors).length === 0, 'no page errors', pageErrors(errors).join('; '));
    await context.close();
}

// The page the board serves knows it from the start: with no board button
// pressed, the game's end prompt (and the live region) names B, and the
// games panel, opened, shows the board's list of the game's mode and speed.
async function caseServed(a, browser, board) {
    const fixture = fs.readFileSync(path.join(a.replays, 'human_720x348.qvr'));
    const posted = await fetch(`${board.url}api/v1/games?name=${encodeURIComponent(NAME)}`, { method: 'POST', headers: { 'Content-Type': 'application/octet-stream' }, body: fixture });
    const answer = await posted.json();
    check(posted.status === 201 && answer.ranked, 'a fixture is on the board', JSON.stringify(answer));
    const { context, page, errors } = await openPage(browser, `${board.url}index.html?seed=7&mode=720x348&fps=60`, listen);
    await waitFor(page, () => window.quilvarendosBoard.served() !== null);
    check((await page.evaluate(() => window.quilvarendosBoard.served())) === true, 'the page knows at load that the board serves it');
    await playBriefly(page, 40);
    const shown = await promptSays(page, `${ESCAPED} ${SEND}`);
    check(shown === `${ESCAPED} ${SEND}`, 'with no board button pressed, the end prompt names B', shown);
    await waitFor(page, (s) => window.__said.some((t) => t.endsWith(s)), `${ESCAPED} ${SEND}`);
    check((await timesSaid(page, SEND)) === 1, 'the live region reads the end with B, once');
    await openPanel(page);
    try {
        await waitFor(page, () => !window.quilvarendosBoard.busy() && window.quilvarendosBoard.rows().length === 1);
    } catch (e) {
        if (/^page (console )?error/.test(e.message)) throw e;
        /* else what it shows is checked */
    }
    const shownBoard = await page.evaluate(() => ({ head: document.getElementById('board-heading').textContent, list: document.getElementById('board-list').textContent, rows: window.quilvarendosBoard.rows().length }));
    check(shownBoard.rows === 1 && /^720x348, 60 /.test(shownBoard.head), "the panel, opened, shows the board of the game's mode and speed", JSON.stringify(shownBoard));
    await namesAreText(page, 'served');
    check(pageErrors(errors).length === 0, 'no page errors', pageErrors(errors).join('; '));
    await context.close();
}

// The page on a plain page server (python3 -m http.server, as make serve):
// its board.json says no board, and nothing at all asks the board's API,
// neither at load, nor at the end of a game, nor when the panel opens, nor
// when the player asks for the board: the board cannot be reached, the game
// waits in the browser, and the browser logs no error.
async function caseStatic(a, browser) {
    const server = await h.startServer(a.web);
    try {
        const { context, page, errors } = await h.newPage(browser);
        failOnUnexpected(page);
        const asked = [];
        page.on('request', (r) => asked.push(new URL(r.url()).pathname));
        await page.goto(`${server.url}index.html?seed=7&mode=640x480&speed=fast`);
        await h.waitFor(page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 5 && window.quilvarendosBoard.served() !== null);
        check((await page.evaluate(() => window.quilvarendosBoard.served())) === false, 'the page knows at load that no board serves it');
        await playBriefly(page, 30);
        const shown = await promptSays(page, ESCAPED);
        check(shown === ESCAPED, 'the end prompt names no B', shown);
        await openPanel(page);
        await typeName(page, NAME);
        await page.click('#board-all-time');
        await h.waitFor(page, () => !window.quilvarendosBoard.busy() && document.getElementById('board-list').textContent === 'The board cannot be reached.');
        await page.click('#board-send');
        const said = await boardSays(page, /reached/);
        check(said === 'The board cannot be reached: the game is kept in this browser; send it later from here.' && (await page.evaluate(() => window.quilvarendosBoard.waiting())) === 1,
            'sending says the board cannot be reached, and the game waits', said);
        await page.click('#board-play-daily');
        await boardSays(page, /^The board cannot be reached\.$/);
        check(!(await page.evaluate(() => window.quilvarendosBoard.playing())), "no board, no challenge");
        const api = asked.filter((p) => p.includes('/api/v1/'));
        check(api.length === 0, 'no request of api/v1/', api.join(' '));
        check(asked.filter((p) => p === '/board.json').length >= 2, 'board.json is looked at, at load and again when asked', asked.filter((p) => /board/.test(p)).join(' '));
        check(errors.length === 0, 'no console errors at all', errors.join('; '));
        await context.close();
    } finally {
        await server.stop();
    }
}

async function main() {
    const a = parseArgs(process.argv.slice(2));
    const cases = { submit: caseSubmit, daily: caseDaily, unreachable: caseUnreachable, prompt: casePrompt, prompt_late: casePromptLate, served: caseServed, static: caseStatic };
    const run = h.pickCase(cases, a.case);
    h.needPage(a.web);
    const data = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-board-data-'));
    const board = await startBoard(a, data, 0);
    let browser = null;
    try {
        browser = await h.launch(a.browser);
        await run(a, browser, board, data);
    } finally {
        if (browser) await browser.close();
        await board.stop();
        fs.rmSync(data, { recursive: true, force: true });
    }
}

h.runMain(main);
