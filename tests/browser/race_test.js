#!/usr/bin/env node
// Challenge links on the page, in Chromium and in Firefox: a challenge made
// from a native fixture is played to its end with the sender's game beside
// the player's, both summaries equal to the native runner's (--race), the
// sender's column clear of the player's picture; and the link back, the
// player's game as a challenge, races that game to the native summary of its
// recording.
//
//   node race_test.js --browser chromium|firefox --web DIR --native BINARY --replays DIR
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const h = require('./harness');
const { check, waitFor } = h;

const FRAMES = 430; // the sender's game ends at 400 (Escape): it ends first

function parseArgs(argv) {
    const a = { browser: 'chromium', web: null, native: null, replays: null };
    const names = { '--browser': 'browser', '--web': 'web', '--native': 'native', '--replays': 'replays' };
    for (let i = 0; i < argv.length; i++) {
        if (!names[argv[i]]) throw new Error('unknown argument ' + argv[i]);
        a[names[argv[i]]] = argv[++i];
    }
    if (!a.web || !a.native || !a.replays) throw new Error('usage: race_test.js --browser NAME --web DIR --native BINARY --replays DIR');
    return a;
}

// A challenge link's fragment for a replay's text, as the page makes one
// (zlib's deflate in base64url; the text itself stands for its compact form).
const challenge = (text) => '#race=' + zlib.deflateSync(Buffer.from(text)).toString('base64url');

// Both games played to their ends: the player's summary, the sender's, the
// line beside the sender's picture and the link back.
async function raceToEnd(page) {
    await waitFor(page, () => window.quilvarendos.ended() !== null && window.quilvarendosReplays.raceSummary() !== '' && window.quilvarendosReplays.lastLink() !== null, null, 30000);
    return page.evaluate(() => {
        const box = (id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            return { x: r.x, w: r.width, h: r.height };
        };
        return {
            summary: window.quilvarendosReplays.summary(),
            race: window.quilvarendosReplays.raceSummary(),
            line: window.quilvarendosReplays.raceLine(),
            link: window.quilvarendosReplays.lastLink(),
            recording: window.quilvarendosReplays.replayText(),
            column: box('race'),
            screen: box('screen'),
        };
    });
}

async function main() {
    const a = parseArgs(process.argv.slice(2));
    if (!fs.existsSync(path.join(a.web, 'index.html'))) throw new Error('no page in ' + a.web + ' (make web builds it)');
    const fixture = path.join(a.replays, 'human_640x480.qvr');
    const native = execFileSync(a.native, ['--headless', '--race', fixture, '--frames', String(FRAMES)], { encoding: 'utf8' }).trim().split('\n');
    const server = await h.startServer(a.web);
    let browser = null;
    try {
        browser = await h.launch(a.browser);
        const { context, page } = await h.newPage(browser);
        await page.goto(`${server.url}index.html?frames=${FRAMES}${challenge(fs.readFileSync(fixture, 'utf8'))}`);
        const first = await raceToEnd(page);
        check(first.summary === native[0], `${a.browser}: the player's game ends as the native runner's`, `${first.summary} / ${native[0]}`);
        check('rival: ' + first.race === native[1], `${a.browser}: the sender's game beside it ends as the native runner's`, `${first.race} / ${native[1]}`);
        check(first.line && first.line.startsWith('Race over: you 0, rival 0.'), `${a.browser}: both results beside the sender's picture`, first.line);
        check(first.column.w > 0 && first.column.h > 0 && first.column.x + first.column.w <= first.screen.x, `${a.browser}: the sender's column is left of the player's canvas`, JSON.stringify(first));
        check(first.link && first.link.startsWith(`${server.url}index.html#race=`), `${a.browser}: the link back is a challenge`, first.link);

        // The link back, opened by the sender: the receiver's game beside theirs.
        const recordingPath = path.join(fs.mkdtempSync(path.join(require('os').tmpdir(), 'qv-race-')), 'back.qvr');
        fs.writeFileSync(recordingPath, first.recording);
        const back = execFileSync(a.native, ['--headless', '--replay', recordingPath], { encoding: 'utf8' }).trim();
        fs.rmSync(path.dirname(recordingPath), { recursive: true });
        const other = await h.newPage(browser);
        await other.page.goto(first.link);
        const second = await raceToEnd(other.page);
        check(second.race === back, `${a.browser}: the link back races the receiver's game to its native summary`, `${second.race} / ${back}`);
        await other.context.close();
        await context.close();
    } finally {
        if (browser) await browser.close();
        await server.stop();
    }
    if (h.failed()) {
        console.log(`${h.failed()} check(s) failed`);
        process.exit(1);
    }
}

main().catch((e) => {
    console.error(e && e.stack ? e.stack : String(e));
    process.exit(1);
});
