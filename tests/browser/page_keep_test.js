#!/usr/bin/env node
// The best games kept and the page laid out, in Chromium and in Firefox:
// several windows of the page ending games at once keep every one; a damaged
// stored list is set aside when it fits and dropped with a message when it
// does not, and the next game starts a new list; one game at two speeds is
// kept in two lists; a kept game plays at the end screen (attract mode); on phones and on the desktop no control overlaps
// another or the picture.
//
//   node page_keep_test.js CASE --browser chromium|firefox --web DIR [--artifacts DIR]
//
// CASE is one of: concurrent, storage, speeds, attract, layout_touch, layout_desktop.
'use strict';

const fs = require('fs');
const path = require('path');
const h = require('./harness');
const { check, waitFor } = h;

const STORE_KEY = 'quilvarendos-best-games';
const DAMAGED_KEY = 'quilvarendos-best-games-damaged';

function parseArgs(argv) {
    const a = { case: argv[0], browser: 'chromium', web: null, artifacts: null };
    for (let i = 1; i < argv.length; i++) {
        const k = argv[i];
        if (k === '--browser') a.browser = argv[++i];
        else if (k === '--web') a.web = argv[++i];
        else if (k === '--artifacts') a.artifacts = argv[++i];
        else throw new Error('unknown argument ' + k);
    }
    if (!a.web) throw new Error('usage: page_keep_test.js CASE --browser NAME --web DIR');
    return a;
}

// The autopilot's game at full speed, to game over (about 2,000 frames).
const autopilotGame = (server, seed) => `${server.url}index.html?S&mode=640x200&seed=${seed}&fps=0`;

// Waits until the page has ended its game and done with keeping it (these
// games end by frame 5,000; a game past 20,000 frames will not end).
function settled(page) {
    return waitFor(page, () => (window.quilvarendos.ended() !== null && !window.quilvarendosReplays.busy()) || window.quilvarendos.frames() > 20000, null, 60000);
}

const outcome = (page) =>
    page.evaluate(() => ({
        ended: window.quilvarendos.ended(),
        score: window.quilvarendos.state().score,
        kept: window.quilvarendosReplays.kept(),
        status: window.quilvarendosReplays.status(),
    }));

// The stored list's games; null when it cannot be read.
const storedGames = (page) =>
    page.evaluate((key) => {
        try {
            const v = JSON.parse(localStorage.getItem(key));
            return v ? v.games : [];
        } catch (e) {
            return null;
        }
    }, STORE_KEY);

// ---- cases --------------------------------------------------------------------------

// Four windows of the page in one browser (one storage) end their games at
// once, twice over: all eight are kept, and each window that says so has
// its game in the list.
async function caseConcurrent(a, browser, server) {
    const context = await browser.createBrowserContext();
    const pages = [];
    for (let i = 0; i < 4; i++) {
        // Windows, not tabs: a tab out of sight gets no animation frames.
        const page = await context.newPage({ type: 'window' });
        h.failOnErrors(page);
        pages.push(page);
    }
    const said = [];
    for (const round of [0, 1]) {
        await Promise.all(pages.map((p, i) => p.goto(autopilotGame(server, 10 + 4 * round + i))));
        await Promise.all(pages.map((p) => settled(p)));
        const ends = await Promise.all(pages.map(outcome));
        said.push(...ends);
        const games = await storedGames(pages[0]);
        const scores = games.map((g) => g.score).sort((x, y) => x - y);
        const keptScores = said.filter((e) => /^Kept among the best/.test(e.status)).map((e) => e.score).sort((x, y) => x - y);
        check(ends.every((e) => e.ended === 'game_over' && e.score > 0 && e.kept === 1 && /^Kept among the best/.test(e.status)),
            `${a.browser} round ${round + 1}: four windows ending at once each say their game is kept`, JSON.stringify(ends));
        check(games && games.length === said.length && JSON.stringify(scores) === JSON.stringify(keptScores),
            `${a.browser} round ${round + 1}: the stored list holds every game said to be kept (${games && games.length} of ${said.length})`,
            JSON.stringify({ stored: scores, said: keptScores }));
    }
    await context.close();
}

// A game played on a page whose storage holds `raw` under the list's key
// (null: nothing); `before(page)` may fill the storage first.
async function keepOver(a, browser, server, raw, seed, before) {
    const { context, page } = await h.newPage(browser);
    await page.goto(`${server.url}index.html?seed=1`);
    await waitFor(page, () => window.quilvarendos.ready());
    await page.evaluate(
        ([key, damagedKey, v]) => {
            localStorage.removeItem(damagedKey);
            if (v === null) localStorage.removeItem(key);
            else localStorage.setItem(key, v);
        },
        [STORE_KEY, DAMAGED_KEY, raw],
    );
    const filled = before ? await before(page) : null;
    await page.goto(autopilotGame(server, seed));
    await settled(page);
    return { context, page, filled, end: await outcome(page) };
}

// The speed is part of a kept game: the autopilot's game of one seed played
// unpaced and at 1000 frames a second is kept twice, in two lists, each
// entry stored with its speed; an entry stored before entries said their
// speed is listed at its replay's.
async function caseSpeeds(a, browser, server) {
    const { context, page } = await h.newPage(browser);
    await page.goto(`${server.url}index.html?seed=1`);
    await waitFor(page, () => window.quilvarendos.ready());
    await page.evaluate((key) => localStorage.removeItem(key), STORE_KEY);
    const ends = [];
    for (const fps of [0, 1000]) {
        await page.goto(`${server.url}index.html?S&mode=640x200&seed=31&fps=${fps}`);
        await settled(page);
        ends.push(await outcome(page));
    }
    const score = ends[0].score;
    const lists = ["640x200 unpaced, the autopilot's games", "640x200 at 1000 fps, the autopilot's games"];
    check(ends.every((e) => e.ended === 'game_over' && e.kept === 1 && e.score === score && score > 0) &&
        ends[0].status.endsWith(`Kept among the best: ${score} (640x200 unpaced, the autopilot's games).`) &&
        ends[1].status.endsWith(`Kept among the best: ${score} (640x200 at 1000 fps, the autopilot's games).`),
        `${a.browser}: one game at two speeds is kept twice, each in its speed's list`, JSON.stringify(ends));
    const games = await storedGames(page);
    check(games && games.length === 2 && games.map((g) => g.fps).join() === '0,1000' && games.every((g) => g.score === score),
        `${a.browser}: each entry is stored with its speed`, JSON.stringify(games && games.map((g) => ({ ...g, replay: g.replay.length }))));
    let rows = await page.evaluate(() => window.quilvarendosReplays.bestGames());
    // (Numbered on across the lists, as --scores numbers them.)
    const inLists = (rs) => rs.length === 2 && rs.every((r, i) => r.counts && r.verified && r.number === i + 1) &&
        JSON.stringify(rs.map((r) => r.heading).sort()) === JSON.stringify(lists.slice().sort());
    check(inLists(rows), `${a.browser}: two lists, each headed with its speed`, JSON.stringify(rows));

    // Stored as entries were before they said their speed: listed as before,
    // at the speed their replays say.
    await page.evaluate(([key, v]) => localStorage.setItem(key, JSON.stringify(v)), [STORE_KEY, { format: 1, games: games.map(({ fps, ...g }) => g) }]);
    await page.goto(`${server.url}index.html?seed=5&mode=640x200`);
    await waitFor(page, () => window.quilvarendos.ready());
    const listed = await page.evaluate(() => window.quilvarendosReplays.listed());
    await page.evaluate(() => document.getElementById('games-toggle').click());
    await waitFor(page, (n) => window.quilvarendosReplays.listed() > n && !window.quilvarendosReplays.busy(), listed, 60000);
    rows = await page.evaluate(() => window.quilvarendosReplays.bestGames());
    const shown = await page.evaluate(() => Array.from(document.querySelectorAll('#best-list h3')).map((e) => e.textContent));
    check(inLists(rows) && JSON.stringify(shown.slice().sort()) === JSON.stringify(lists.slice().sort()),
        `${a.browser}: entries without their speed are listed at their replays'`, JSON.stringify({ rows, shown }));
    await context.close();
}

// Attract mode: a kept game of the mode plays at a game's end screen after
// the idle time, in the picture, the prompt hidden; a key brings the end
// screen back exactly (both canvases, the prompt), and a click and a
// gamepad's button stop it too.
async function caseAttract(a, browser, server) {
    // A pad of the standard layout (emulated), plugged in later as window.__pad.
    const init = () => {
        window.__pad = null;
        Object.defineProperty(Navigator.prototype, 'getGamepads', { configurable: true, value: () => [window.__pad, null, null, null] });
    };
    const { context, page } = await h.newPage(browser, { init });
    await page.goto(`${server.url}index.html?seed=1`);
    await waitFor(page, () => window.quilvarendos.ready());
    await page.evaluate((key) => localStorage.removeItem(key), STORE_KEY);
    await page.goto(autopilotGame(server, 31) + '&attract=0');
    await settled(page);
    const kept = await outcome(page);
    check(kept.ended === 'game_over' && kept.kept === 1, `${a.browser}: a game of 640x200 is kept to be shown`, JSON.stringify(kept));
    check(!(await page.evaluate(() => window.quilvarendos.attract())), `${a.browser}: attract=0 shows nothing`);

    // A game of that mode ending at once; its end screen waits a second.
    await page.goto(`${server.url}index.html?mode=640x200&seed=5&frames=0&attract=1`);
    await waitFor(page, () => window.quilvarendos.ended() !== null);
    const look = () =>
        page.evaluate(() => {
            const prompt = document.getElementById('prompt');
            return {
                attract: window.quilvarendos.attract(),
                image: window.quilvarendos.nativeImage(),
                picture: document.getElementById('screen').toDataURL('image/png'),
                prompt: prompt.hidden ? null : prompt.textContent,
            };
        });
    const end = await look();
    check(!end.attract && end.prompt !== null, `${a.browser}: the end screen with its prompt first`, JSON.stringify({ ...end, image: 0, picture: 0 }));
    await waitFor(page, (before) => window.quilvarendos.attract() && document.getElementById('prompt').hidden && window.quilvarendos.nativeImage() !== before, end.image, 30000);
    const shown = await look();
    check(shown.picture !== end.picture, `${a.browser}: the kept game plays in the picture`);

    // A key: the end screen exactly as it was, at once (read in the same task).
    const back = await page.evaluate(() => {
        window.dispatchEvent(new KeyboardEvent('keydown', { key: 'x', bubbles: true, cancelable: true }));
        const prompt = document.getElementById('prompt');
        return {
            attract: window.quilvarendos.attract(),
            image: window.quilvarendos.nativeImage(),
            picture: document.getElementById('screen').toDataURL('image/png'),
            prompt: prompt.hidden ? null : prompt.textContent,
            ended: window.quilvarendos.ended(),
        };
    });
    check(!back.attract && back.image === end.image && back.picture === end.picture && back.prompt === end.prompt && back.ended === 'frame_limit',
        `${a.browser}: a key brings the end screen back exactly`, JSON.stringify({ attract: back.attract, prompt: back.prompt, ended: back.ended, same: [back.image === end.image, back.picture === end.picture] }));

    // It shows again after the idle time; a real click stops it too.
    await waitFor(page, () => window.quilvarendos.attract(), null, 30000);
    const box = await page.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    await page.mouse.click(box.x, box.y);
    await waitFor(page, () => !window.quilvarendos.attract() && !document.getElementById('prompt').hidden);
    check(true, `${a.browser}: a click stops it`);

    // A pad plugged in; once the kept game shows again, its A stops it and
    // does nothing else (at the end screen A asks for another game): no game
    // is started, the end screen is back exactly.
    await page.evaluate(() => {
        const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
        window.__pad = { id: 'emulated pad', index: 0, connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0], buttons };
    });
    await waitFor(page, () => (window.quilvarendosPlay.status() & 32) !== 0);
    await waitFor(page, () => window.quilvarendos.attract() && document.getElementById('prompt').hidden, null, 30000);
    await page.evaluate(
        () =>
            new Promise((resolve) =>
                window.quilvarendosPage.add({
                    loaded: (M) => {
                        const start = M._qv_start;
                        window.__starts = 0;
                        M._qv_start = (seed) => {
                            window.__starts += 1;
                            return start(seed);
                        };
                        window.__pad.buttons[0] = { pressed: true, touched: true, value: 1 };
                        resolve();
                    },
                }),
            ),
    );
    await waitFor(page, () => !window.quilvarendos.attract() && !document.getElementById('prompt').hidden);
    const padBack = await page.evaluate(() => ({
        image: window.quilvarendos.nativeImage(),
        picture: document.getElementById('screen').toDataURL('image/png'),
        ended: window.quilvarendos.ended(),
        starts: window.__starts,
    }));
    check(padBack.image === end.image && padBack.picture === end.picture && padBack.ended === 'frame_limit' && padBack.starts === 0,
        `${a.browser}: a gamepad's A stops it and brings the end screen back exactly`,
        JSON.stringify({ ended: padBack.ended, starts: padBack.starts, same: [padBack.image === end.image, padBack.picture === end.picture] }));
    await context.close();
}

// Storage: a healthy list is not copied aside; a damaged one is, when it
// fits; a damaged one too large to copy is dropped with a message, and the
// next game kept starts a new list.
async function caseStorage(a, browser, server) {
    // A healthy list: the new game joins it, nothing is set aside.
    const first = await keepOver(a, browser, server, null, 21);
    const healthy = await first.page.evaluate(([k]) => localStorage.getItem(k), [STORE_KEY]);
    await first.context.close();
    const second = await keepOver(a, browser, server, healthy, 22);
    const afterHealthy = await second.page.evaluate(([k, d]) => ({ games: JSON.parse(localStorage.getItem(k)).games.length, aside: localStorage.getItem(d) }), [STORE_KEY, DAMAGED_KEY]);
    check(/^Kept among the best/.test(second.end.status) && afterHealthy.games === 2 && afterHealthy.aside === null,
        `${a.browser}: a game joins a healthy list, which is not set aside`, JSON.stringify({ end: second.end, ...afterHealthy, aside: String(afterHealthy.aside).slice(0, 80) }));
    await second.context.close();

    // A small damaged list: set aside as it was, a new list started.
    const damaged = '{"format":1,"games":[{"date":"2026-12-31 23:59"' + ' damaged';
    const small = await keepOver(a, browser, server, damaged, 23);
    const afterSmall = await small.page.evaluate(([k, d]) => ({ games: JSON.parse(localStorage.getItem(k)).games.length, aside: localStorage.getItem(d) }), [STORE_KEY, DAMAGED_KEY]);
    check(/^Kept among the best/.test(small.end.status) && afterSmall.games === 1 && afterSmall.aside === damaged,
        `${a.browser}: a damaged list is set aside as it was and the game starts a new list`, JSON.stringify({ end: small.end, ...afterSmall }));
    await small.context.close();

    // A damaged list as large as the storage takes: no room for a copy.
    const fill = (page) =>
        page.evaluate((key) => {
            localStorage.clear();
            let lo = 0;
            let hi = 1 << 25;
            while (lo < hi) {
                const mid = Math.ceil((lo + hi) / 2);
                try {
                    localStorage.setItem(key, '{' + 'x'.repeat(mid));
                    lo = mid;
                } catch (e) {
                    hi = mid - 1;
                }
            }
            localStorage.setItem(key, '{' + 'x'.repeat(lo));
            return lo + 1;
        }, STORE_KEY);
    const large = await keepOver(a, browser, server, null, 24, fill);
    const afterLarge = await large.page.evaluate(
        ([k, d]) => {
            let games = -1; // damaged still
            try {
                games = JSON.parse(localStorage.getItem(k)).games.length;
            } catch (e) {
                /* left as it was */
            }
            return { games, aside: localStorage.getItem(d) };
        },
        [STORE_KEY, DAMAGED_KEY],
    );
    check(large.filled > 100000 && /^The damaged stored best games did not fit .* dropped\. Kept among the best/.test(large.end.status) && afterLarge.games === 1 && afterLarge.aside === null,
        `${a.browser}: a damaged list of ${large.filled} characters that cannot be set aside is dropped with a message; the game is kept`,
        JSON.stringify({ end: large.end, games: afterLarge.games, aside: String(afterLarge.aside).length }));
    // The next game joins the new list.
    await large.page.goto(autopilotGame(server, 25));
    await settled(large.page);
    const next = await outcome(large.page);
    const games = await storedGames(large.page);
    check(/^Kept among the best/.test(next.status) && games && games.length === 2, `${a.browser}: the next game joins the new list`, JSON.stringify({ next, games: games && games.length }));
    await large.context.close();
}

// Every control's place and the picture's, in CSS pixels, as the page shows them.
const placesShown = (page) =>
    page.evaluate(() => {
        const box = (el) => {
            const b = el.getBoundingClientRect();
            return { x: b.x, y: b.y, w: b.width, h: b.height };
        };
        const shown = (el) => !!el && !el.hidden && getComputedStyle(el).display !== 'none' && el.getBoundingClientRect().width > 0;
        const controls = {};
        if (!document.getElementById('controls').hidden)
            for (const el of document.querySelectorAll('#controls [data-control]')) if (shown(el)) controls[el.dataset.control] = box(el);
        const toggle = document.getElementById('games-toggle');
        if (shown(toggle)) controls.games = box(toggle);
        const help = document.getElementById('help');
        const dpr = window.devicePixelRatio || 1;
        const p = window.quilvarendos.state().picture;
        const c = document.getElementById('screen').getBoundingClientRect();
        return {
            controls,
            help: shown(help) && help.textContent ? { ...box(help), over: help.className === 'over' } : null,
            picture: { x: c.x + p.x / dpr, y: c.y + p.y / dpr, w: p.width / dpr, h: p.height / dpr },
            panel: shown(document.getElementById('games')) ? box(document.getElementById('games')) : null,
            window: { w: document.documentElement.clientWidth, h: document.documentElement.clientHeight },
        };
    });

// Overlap by more than half a pixel (rounding of fractional places).
const overlap = (p, q) => Math.min(p.x + p.w, q.x + q.w) - Math.max(p.x, q.x) > 0.5 && Math.min(p.y + p.h, q.y + q.h) - Math.max(p.y, q.y) > 0.5;
const within = (p, q) => p.x >= q.x - 0.5 && p.y >= q.y - 0.5 && p.x + p.w <= q.x + q.w + 0.5 && p.y + p.h <= q.y + q.h + 0.5;

// What is wrong with a layout: controls overlapping each other, the picture
// or the controls line, touch controls under 44x44, the controls line
// crossing the picture's border, anything outside the window.
function layoutFaults(L, touch) {
    const faults = [];
    const win = { x: 0, y: 0, w: L.window.w, h: L.window.h };
    const names = Object.keys(L.controls);
    for (const [i, n] of names.entries()) {
        const r = L.controls[n];
        if (!within(r, win)) faults.push(`${n} outside the window`);
        if (touch && (r.w < 44 || r.h < 44)) faults.push(`${n} is ${r.w}x${r.h}`);
        if (overlap(r, L.picture) && !(n === 'games' && L.panel)) faults.push(`${n} over the picture`);
        if (L.help && overlap(r, L.help)) faults.push(`${n} over the controls line`);
        for (const m of names.slice(0, i)) if (overlap(r, L.controls[m])) faults.push(`${n} over ${m}`);
    }
    if (L.help && (L.help.over ? !within(L.help, L.picture) : overlap(L.help, L.picture))) faults.push('the controls line crosses the picture\'s border');
    if (L.panel && overlap(L.panel, L.picture)) faults.push('the panel over the picture');
    return faults;
}

// Sets the window's size and waits until the page has laid itself out for it.
async function resize(page, size, touch) {
    await page.setViewport({ width: size.w, height: size.h, deviceScaleFactor: touch ? 2 : 1, isMobile: touch, hasTouch: touch });
    await waitFor(page, ([w, h]) => document.documentElement.clientWidth === w && document.documentElement.clientHeight === h, [size.w, size.h]);
    await h.animationFrames(page, 2);
}

// Phones and tablets held either way, the game paused so that restart
// shows beside pause: every control's box and the picture's, pairwise; and
// the games panel open on a phone.
async function caseLayoutTouch(a, browser, server) {
    const phones = [
        [320, 480], [320, 568], [360, 640], [375, 667], [390, 844], [412, 915], [768, 1024],
        [480, 320], [568, 320], [640, 360], [667, 375], [844, 390], [915, 412], [1024, 768],
    ].map(([w, h]) => ({ w, h }));
    const touchPage = await h.newPage(browser, { viewport: { width: 390, height: 844 }, touch: true });
    await touchPage.page.goto(`${server.url}index.html?seed=5`);
    await waitFor(touchPage.page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 2);
    const playing = await placesShown(touchPage.page);
    check(Object.keys(playing.controls).length === 6 && !playing.controls.restart, `${a.browser} touch 390x844: while playing six controls, no restart`, JSON.stringify(playing.controls));
    const pause = await touchPage.page.evaluate(() => {
        const r = document.querySelector('#controls [data-control="pause"]').getBoundingClientRect();
        return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    await touchPage.page.touchscreen.tap(pause.x, pause.y);
    await waitFor(touchPage.page, () => window.quilvarendos.state().paused);
    for (const size of phones) {
        await resize(touchPage.page, size, true);
        const L = await placesShown(touchPage.page);
        const faults = layoutFaults(L, true);
        check(faults.length === 0 && Object.keys(L.controls).length === 7 && L.controls.restart, `${a.browser} touch ${size.w}x${size.h}: paused, seven controls with restart, none over another or the picture, each at least 44x44`,
            faults.join('; ') + ' ' + JSON.stringify(L));
        if (faults.length) await touchPage.page.screenshot({ path: path.join(a.artifacts, `layout-${a.browser}-touch-${size.w}x${size.h}.png`) });
    }
    // The panel open on a phone covers the page, its button in its corner.
    await resize(touchPage.page, { w: 390, h: 844 }, true);
    await touchPage.page.evaluate(() => document.getElementById('games-toggle').click());
    await waitFor(touchPage.page, () => !document.getElementById('games').hidden);
    const open = await placesShown(touchPage.page);
    const g = open.controls.games;
    check(g && g.w >= 44 && g.h >= 44 && within(g, open.panel) && open.panel.w === 390, `${a.browser} touch 390x844: the open panel covers the page with its button in the corner`, JSON.stringify(open));
    const inPanel = await touchPage.page.evaluate(() =>
        Array.from(document.querySelectorAll('#games button'))
            .filter((b) => !b.hidden && b.getBoundingClientRect().width > 0)
            .map((b) => ({ text: b.textContent, w: b.getBoundingClientRect().width, h: b.getBoundingClientRect().height })),
    );
    check(inPanel.length >= 3 && inPanel.every((b) => b.w >= 44 && b.h >= 44), `${a.browser} touch 390x844: the panel's buttons are at least 44x44 too`, JSON.stringify(inPanel));
    await touchPage.context.close();
}

// Desktop windows with the games panel shut and open.
async function caseLayoutDesktop(a, browser, server) {
    // Exactly 4:3 and just around it the picture would reach the games
    // button's corner.
    const desktops = [
        [1000, 600], [1280, 720], [800, 700], [1920, 1080], [600, 800],
        [1280, 960], [800, 600], [640, 480], [1280, 1000], [1280, 990], [1300, 960], [1400, 960], [777, 555],
    ].map(([w, h]) => ({ w, h }));
    const desk = await h.newPage(browser, { viewport: { width: 1000, height: 600 } });
    await desk.page.goto(`${server.url}index.html?seed=5`);
    await waitFor(desk.page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 2);
    for (const panelOpen of [false, true]) {
        if (panelOpen) {
            await desk.page.evaluate(() => document.getElementById('games-toggle').click());
            await waitFor(desk.page, () => !document.getElementById('games').hidden);
        }
        for (const size of desktops) {
            await resize(desk.page, size, false);
            const L = await placesShown(desk.page);
            const faults = layoutFaults(L, false);
            check(faults.length === 0 && L.controls.games, `${a.browser} desktop ${size.w}x${size.h}, panel ${panelOpen ? 'open' : 'shut'}: the games button, the controls line and the panel clear of the picture`,
                faults.join('; ') + ' ' + JSON.stringify(L));
            if (faults.length) await desk.page.screenshot({ path: path.join(a.artifacts, `layout-${a.browser}-desktop-${size.w}x${size.h}.png`) });
        }
    }
    // Paused without touch: no restart button (R is the key).
    await desk.page.keyboard.press('p');
    await waitFor(desk.page, () => window.quilvarendos.state().paused);
    const paused = await placesShown(desk.page);
    const restart = await desk.page.evaluate(() => document.querySelector('#controls [data-control="restart"]').getBoundingClientRect().width);
    check(restart === 0 && !paused.controls.restart && layoutFaults(paused, false).length === 0, `${a.browser} desktop, paused: no restart button`, JSON.stringify(paused.controls));
    await desk.context.close();
}

async function main() {
    const a = parseArgs(process.argv.slice(2));
    a.artifacts = a.artifacts || path.join(path.dirname(a.web), 'tests', 'artifacts');
    fs.mkdirSync(a.artifacts, { recursive: true });
    const cases = { concurrent: caseConcurrent, storage: caseStorage, speeds: caseSpeeds, attract: caseAttract, layout_touch: caseLayoutTouch, layout_desktop: caseLayoutDesktop };
    const run = h.pickCase(cases, a.case);
    h.needPage(a.web);
    await h.withServedBrowser(a.web, () => h.launch(a.browser, { touch: a.case === 'layout_touch' }), (browser, server) => run(a, browser, server));
}

h.runMain(main);
