#!/usr/bin/env node
// What the page adds for comfort and access, in Chromium and in Firefox:
// its sounds (the cues of the frames against the native game's events, and
// where they start, heard through an OfflineAudioContext), the page read
// aloud through its live region, the settings section (the sound and the
// palette, kept for the next visit; keys moved in its keys group), and an
// accessibility audit with axe-core.
//
//   node access_test.js CASE --browser chromium|firefox --web DIR --native BINARY
//
// CASE is one of: sound, audit, read_aloud, settings, keys, keys_gamepad.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const h = require('./harness');
const { decodePng } = require('./png');
const { check, waitFor } = h;

function parseArgs(argv) {
    const a = { case: argv[0], browser: 'chromium', web: null, native: null };
    for (let i = 1; i < argv.length; i++) {
        const k = argv[i];
        if (k === '--browser') a.browser = argv[++i];
        else if (k === '--web') a.web = argv[++i];
        else if (k === '--native') a.native = argv[++i];
        else throw new Error('unknown argument ' + k);
    }
    if (!a.web || !a.native) throw new Error('usage: access_test.js CASE --browser NAME --web DIR --native BINARY');
    return a;
}

// Sound events as web_sound.cpp numbers them.
const FIRE = 0, HIT = 1, TARGET_EXPLOSION = 2, CANNON_EXPLOSION = 3, NEW_LEVEL = 4, GAME_OVER = 5;
const SPACE = 32;

// The frames that sound, read off the native trace: a shot (a space, typed
// or the autopilot's, with room for a bullet), an explosion starting, a new
// level, the end.
function expectedCues(trace) {
    const out = [];
    let waiting = [];
    for (let k = 1; k < trace.length; k++) {
        const prev = trace[k - 1].state, f = trace[k], s = f.state;
        waiting = waiting.concat(f.keys);
        if (prev.FIRE_POINTS_NUMBER === 0) {
            let command = null;
            if (waiting.length) {
                command = waiting.shift();
                if (command === 0) waiting.shift();
            } else if (prev.SELF_GAMING) {
                command = s.KEY1;
            }
            if (command === SPACE && prev.BULLETS_NUMBER < 5) out.push({ event: FIRE, frame: k });
            if (s.FIRE_POINTS_NUMBER !== 0) {
                if (s.EXPLOSION_WIPING) {
                    out.push({ event: HIT, frame: k, award: s.MARK });
                    out.push({ event: TARGET_EXPLOSION, frame: k });
                } else {
                    out.push({ event: CANNON_EXPLOSION, frame: k });
                }
            }
        }
        if (f.end === 'game_over') out.push({ event: GAME_OVER, frame: k });
        else if (s.LEVEL > prev.LEVEL) out.push({ event: NEW_LEVEL, frame: k });
    }
    return out;
}

const cueText = (c) => `${c.frame}:${c.event}${c.event === HIT ? '/' + c.award : ''}`;

// The autopilot's game on the page makes the cues the native game's events
// call for; rendered offline, each sound starts exactly at its frame; the
// audio starts only with the player's first key.
async function caseSound(a, browser, server) {
    const seed = 1, mode = '640x200', frames = 700, fps = 12;
    const trace = h.nativeTrace(a.native, { autopilot: true, seed, mode, frames });
    const want = expectedCues(trace);
    const { context, page, errors } = await h.newPage(browser);
    await page.goto(`${server.url}index.html?S&mode=${mode}&seed=${seed}&frames=${frames}&fps=0`);
    await waitFor(page, () => window.quilvarendos.ended() !== null, null, 60000);
    const cues = await page.evaluate(() => window.quilvarendosSound.heard());
    const kinds = new Set(want.map((c) => c.event));
    check([FIRE, HIT, TARGET_EXPLOSION, NEW_LEVEL].every((e) => kinds.has(e)), `${a.browser}: the native game has shots, hits, explosions and a new level`, [...kinds].join(','));
    const got = cues.map(cueText).join(' '), expected = want.map(cueText).join(' ');
    check(got === expected, `${a.browser}: the page's ${cues.length} cues are the native game's events, at their frames`, `page ${got.slice(0, 300)} / native ${expected.slice(0, 300)}`);
    check(!(await page.evaluate(() => window.quilvarendosSound.started())), `${a.browser}: no audio before the first key`);
    await page.keyboard.press('Shift');
    check(await page.evaluate(() => window.quilvarendosSound.started()), `${a.browser}: the first key starts the audio`);
    const seconds = 30;
    const starts = await page.evaluate((c, f, s) => window.quilvarendosSound.renderOffline(c, f, s), cues, fps, seconds);
    const perFrame = 48000 / fps;
    const first = cues[0].frame;
    const frameSet = new Set(cues.map((c) => c.frame));
    const bad = starts.filter((s) => s % perFrame !== 0 || !frameSet.has(first + s / perFrame));
    const inTime = cues.filter((c) => (c.frame - first) / fps < seconds);
    check(starts.length >= 10 && bad.length === 0, `${a.browser}: rendered offline, ${starts.length} sounds start exactly at frames with cues (${inTime.length} cues in ${seconds} s)`,
        `off: ${bad.slice(0, 5).join(', ')}`);
    // M mutes, and the page keeps it for the next visit; M again brings it back.
    await page.goto(`${server.url}index.html?seed=3&mode=640x200`);
    await waitFor(page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 2);
    check(!(await page.evaluate(() => window.quilvarendosSound.muted())), `${a.browser}: the sound is on by default`);
    await page.keyboard.press('m');
    await waitFor(page, () => window.quilvarendosSound.muted());
    const kept = await page.evaluate(() => window.localStorage.getItem('quilvarendos-settings'));
    check(/muted=1/.test(kept || ''), `${a.browser}: M mutes and local storage keeps it`, kept);
    await page.reload();
    await waitFor(page, () => window.quilvarendos.ready());
    check(await page.evaluate(() => window.quilvarendosSound.muted()), `${a.browser}: the next visit starts muted`);
    await page.keyboard.press('M');
    await waitFor(page, () => !window.quilvarendosSound.muted());
    check(/muted=0/.test((await page.evaluate(() => window.localStorage.getItem('quilvarendos-settings'))) || ''), `${a.browser}: M again brings the sound back, kept`);
    const keys = await page.evaluate(() => window.quilvarendos.keyLog());
    check(keys.length === 0, `${a.browser}: the game never saw M`, JSON.stringify(keys));
    check(errors.length === 0, `${a.browser}: no page errors`, errors.join('; '));
    await context.close();
}

// The page audited with axe-core while a game plays, while it is paused and
// at the end: no findings.
async function caseAudit(a, browser, server) {
    const axe = require.resolve('axe-core/axe.min.js');
    const { context, page, errors } = await h.newPage(browser);
    await page.goto(`${server.url}index.html?seed=3&mode=640x480`);
    await waitFor(page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 2);
    await page.addScriptTag({ path: axe });
    const audit = async (when) => {
        const r = await page.evaluate(async () => {
            const res = await window.axe.run(document, { resultTypes: ['violations'] });
            return res.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
        });
        check(r.length === 0, `${a.browser}: axe finds nothing ${when}`, r.join('; '));
        return r;
    };
    await audit('while the game plays');
    await page.keyboard.press('p');
    await waitFor(page, () => !document.getElementById('paused').hidden);
    await audit('while it is paused');
    await page.keyboard.press('p');
    await page.keyboard.press('Escape');
    await waitFor(page, () => window.quilvarendos.ended() === 'escape');
    await audit('at the end');
    // The keyboard alone reaches the page's buttons, each showing its focus.
    await page.keyboard.press('Tab');
    const focused = await page.evaluate(() => {
        const e = document.activeElement;
        const style = getComputedStyle(e);
        return { tag: e.tagName, name: e.getAttribute('aria-label') || e.textContent, outline: style.outlineStyle, width: style.outlineWidth };
    });
    check(focused.tag !== 'BODY' && focused.outline !== 'none' && focused.width !== '0px', `${a.browser}: Tab reaches a control with a visible focus`, JSON.stringify(focused));
    const first = await page.evaluate(() => document.activeElement.id);
    check(first === 'prompt', `${a.browser}: at the end the first Tab reaches the prompt to play again`, first);
    await page.keyboard.press('Tab');
    const second = await page.evaluate(() => document.activeElement.id);
    check(second === 'games-toggle', `${a.browser}: the next Tab reaches the games button`, second);
    await page.keyboard.press('Enter');
    await waitFor(page, () => !document.getElementById('games').hidden);
    await audit('with the games panel open');
    await page.click('#key-change-0');
    await waitFor(page, () => document.querySelector('#settings-keys .waiting') !== null);
    await audit('while a row of the keys group waits for a key');
    await page.keyboard.press('Escape');
    check(errors.length === 0, `${a.browser}: no page errors`, errors.join('; '));
    await context.close();
}

// The live region reads the level, the lives and the score as they change,
// and the end with the score.
async function caseReadAloud(a, browser, server) {
    const { context, page, errors } = await h.newPage(browser, {
        init: () => {
            window.__said = [];
            document.addEventListener('DOMContentLoaded', () => {
                const region = document.getElementById('announce');
                new MutationObserver(() => window.__said.push(region.textContent)).observe(region, { childList: true, characterData: true, subtree: true });
            });
        },
    });
    await page.goto(`${server.url}index.html?S&mode=640x200&seed=1&fps=0`);
    await waitFor(page, () => window.quilvarendos.ended() !== null, null, 120000);
    await waitFor(page, () => window.__said.some((t) => /Game over/.test(t)));
    const said = await page.evaluate(() => window.__said);
    const end = await page.evaluate(() => window.quilvarendos.state());
    const attrs = await page.evaluate(() => {
        const r = document.getElementById('announce');
        return r.getAttribute('aria-live');
    });
    check(attrs === 'polite', `${a.browser}: the region is a polite live region`, attrs);
    check(said[0] === 'Level 1. Lives: 3. Score: 0.', `${a.browser}: the start is read whole`, said[0]);
    check(said.some((t) => t.startsWith('Level 2.')) && said.some((t) => /^Score: \d+\.$/.test(t)) && said.some((t) => /Lives: \d+\./.test(t)), `${a.browser}: the level, lives and score are read as they change`, said.slice(0, 8).join(' | '));
    check(said[said.length - 1].endsWith(`Game over. Score: ${end.score}. Press Enter to play again.`), `${a.browser}: the end is read with the score`, said[said.length - 1]);
    check(errors.length === 0, `${a.browser}: no page errors`, errors.join('; '));
    await context.close();
}

// The native screenshot of `args` (a headless run) shown in `palette`.
function nativeShot(binary, dir, args, palette) {
    const file = path.join(dir, `shot-${palette}.png`);
    const r = spawnSync(binary, [...args, '--headless', '--screenshot', file, '--palette', palette], { encoding: 'utf8' });
    if (r.status !== 0) throw new Error(`native screenshot failed (${r.status}): ${r.stderr}`);
    return decodePng(fs.readFileSync(file));
}

const pngOf = (dataUrl) => decodePng(Buffer.from(dataUrl.split(',')[1], 'base64'));
const samePixels = (x, y) => x.width === y.width && x.height === y.height && Buffer.compare(Buffer.from(x.rgba), Buffer.from(y.rgba)) === 0;

// The settings section changes the sound and the palette through its
// controls, by keyboard: the volume and the box reach the page's sound, M
// and the box are one switch, a palette chosen mid-game repaints the whole
// picture in its colours while every frame's CRC stays the native game's
// (in the exact palette); a reload finds the controls and the game as
// chosen, and a palette in the URL shows for that visit without being kept.
async function caseSettings(a, browser, server) {
    const seed = 6, mode = '640x480', frames = 240;
    const trace = h.nativeTrace(a.native, { autopilot: true, seed, mode, frames });
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-settings-'));
    const args = ['S', '--seed', String(seed), '--mode', mode, '--frames', String(frames)];
    const shots = { exact: nativeShot(a.native, dir, args, 'exact'), protanopia: nativeShot(a.native, dir, args, 'protanopia'), tritanopia: nativeShot(a.native, dir, args, 'tritanopia') };
    fs.rmSync(dir, { recursive: true, force: true });
    check(!samePixels(shots.exact, shots.protanopia), `${a.browser}: the palettes differ in the native screenshots`);
    // With the panel open the canvas is 640x480: the picture is the screen unscaled.
    const { context, page, errors } = await h.newPage(browser, { viewport: { width: 952, height: 480 } });
    const url = `${server.url}index.html?S&mode=${mode}&seed=${seed}&frames=${frames}`;
    await page.goto(url + '&fps=30');
    await waitFor(page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 2);
    await page.click('#games-toggle');
    await waitFor(page, () => !document.getElementById('games').hidden);
    const controls = () =>
        page.evaluate(() => {
            const p = document.getElementById('settings-palette');
            return {
                muted: document.getElementById('settings-muted').checked,
                volume: Number(document.getElementById('settings-volume').value),
                palette: p.options[p.selectedIndex] ? p.options[p.selectedIndex].textContent : null,
                labels: Array.from(document.querySelectorAll('#settings label')).map((l) => `${l.htmlFor}:${l.textContent}`),
                options: Array.from(p.options).map((o) => o.textContent),
                sound: { muted: window.quilvarendosSound.muted(), volume: window.quilvarendosSound.volume() },
                kept: window.localStorage.getItem('quilvarendos-settings'),
            };
        });
    let c = await controls();
    check(!c.muted && c.volume === 70 && c.palette === 'Exact' && c.options.join(',') === 'Exact,Protanopia,Deuteranopia,Tritanopia,High contrast',
        `${a.browser}: the section starts with the defaults and names the five palettes`, JSON.stringify(c));
    check(c.labels.join(',') === 'settings-muted:Sound off,settings-volume:Volume,settings-palette:Colours', `${a.browser}: each control has its label`, c.labels.join(','));
    // The volume by keyboard: five steps down.
    await page.focus('#settings-volume');
    for (let i = 0; i < 5; i++) await page.keyboard.press('ArrowLeft');
    await waitFor(page, () => window.quilvarendosSound.volume() === 65);
    // The palette mid-game.
    const protanopia = await page.evaluate(() => Array.from(document.getElementById('settings-palette').options).find((o) => o.textContent === 'Protanopia').value);
    await page.select('#settings-palette', protanopia);
    const at = await page.evaluate(() => window.quilvarendos.frames());
    // The sound off by the box, with the keyboard.
    await page.focus('#settings-muted');
    await page.keyboard.press(' ');
    await waitFor(page, () => window.quilvarendosSound.muted());
    c = await controls();
    check(c.muted && c.volume === 65 && c.palette === 'Protanopia', `${a.browser}: the controls show what was chosen`, JSON.stringify(c));
    check(/\nmuted=1\n/.test(c.kept) && /\nvolume=65\n/.test(c.kept) && /\npalette=protanopia\n/.test(c.kept), `${a.browser}: local storage keeps the whole settings text`, c.kept);
    // M and the box are one switch: M turns the sound on, the box follows.
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press('m');
    await waitFor(page, () => !window.quilvarendosSound.muted() && !document.getElementById('settings-muted').checked);
    await page.keyboard.press('m');
    await waitFor(page, () => window.quilvarendosSound.muted() && document.getElementById('settings-muted').checked);
    check(/\nmuted=1\n/.test((await controls()).kept), `${a.browser}: M again mutes, the box checked, kept`);
    await waitFor(page, () => window.quilvarendos.ended() !== null, null, 60000);
    const shown = async () =>
        page.evaluate(() => ({ native: window.quilvarendos.nativeImage(), canvas: document.getElementById('screen').toDataURL('image/png'), crcs: window.quilvarendos.crcs(), ended: window.quilvarendos.ended() }));
    let got = await shown();
    const crcsAsNative = (crcs) => crcs.length === frames + 1 && crcs.every((crc, k) => trace[k] && crc === trace[k].fb);
    check(got.ended === 'frame_limit' && at > 2 && at < frames, `${a.browser}: the palette was chosen mid-game (at frame ${at})`, `${got.ended} at ${at}`);
    check(crcsAsNative(got.crcs), `${a.browser}: every frame's CRC is the native game's in the exact palette`, `${got.crcs.length} CRCs`);
    check(samePixels(pngOf(got.native), shots.protanopia), `${a.browser}: the whole screen is in protanopia's colours: the native screenshot with --palette protanopia`);
    const canvas = pngOf(got.canvas);
    check(samePixels(canvas, shots.protanopia), `${a.browser}: the canvas shows it so`, `${canvas.width}x${canvas.height}`);
    check((await page.evaluate(() => window.quilvarendos.keyLog())).length === 0, `${a.browser}: the game never saw a key of the section's or M`);
    // The next visit: the controls and the game as chosen.
    await page.goto(url + '&fps=0');
    await waitFor(page, () => window.quilvarendos.ended() !== null, null, 60000);
    c = await controls();
    check(c.muted && c.volume === 65 && c.palette === 'Protanopia' && c.sound.muted && c.sound.volume === 65, `${a.browser}: after a reload the controls and the sound are as chosen`, JSON.stringify(c));
    got = await shown();
    check(samePixels(pngOf(got.native), shots.protanopia) && crcsAsNative(got.crcs), `${a.browser}: after a reload the game shows in protanopia, its CRCs the native game's`);
    // A palette in the URL shows for this visit; the kept one stays.
    await page.goto(url + '&fps=0&palette=tritanopia');
    await waitFor(page, () => window.quilvarendos.ended() !== null, null, 60000);
    c = await controls();
    got = await shown();
    check(c.palette === 'Tritanopia' && samePixels(pngOf(got.native), shots.tritanopia), `${a.browser}: ?palette=tritanopia shows for the visit`, c.palette);
    check(/\npalette=protanopia\n/.test(c.kept), `${a.browser}: the kept palette stays protanopia`, c.kept);
    check(errors.length === 0, `${a.browser}: no page errors`, errors.join('; '));
    await context.close();
}

// The keys group: fire moved to F through its controls by keyboard (Ctrl+F
// refused as the browser's, R refused as restart's, Escape leaving it as it
// was without reaching the game), F then fires and Space does not, frame for
// frame the native game with the page's key log; the binding is kept over a
// reload, and Default keys gives Space back; a row waiting as the panel
// closes waits no more.
async function caseKeys(a, browser, server) {
    const seed = 5, mode = '640x480';
    const { context, page, errors } = await h.newPage(browser, {
        viewport: { width: 1100, height: 600 },
        init: () => {
            window.__said = [];
            document.addEventListener('DOMContentLoaded', () => {
                const region = document.getElementById('announce');
                new MutationObserver(() => window.__said.push(region.textContent)).observe(region, { childList: true, characterData: true, subtree: true });
            });
        },
    });
    const url = `${server.url}index.html?seed=${seed}&mode=${mode}`;
    const open = async () => {
        await page.goto(url);
        await waitFor(page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 2);
        await page.click('#games-toggle');
        await waitFor(page, () => !document.getElementById('games').hidden);
    };
    const group = () =>
        page.evaluate(() => {
            const rows = Array.from(document.querySelectorAll('#settings-keys .row')).filter((r) => r.querySelector('.key-name'));
            const fire = rows.findIndex((r) => r.querySelector('.key-name').textContent === 'Fire');
            const names = (ids) => ids.split(' ').map((id) => document.getElementById(id).textContent).join(' ');
            return {
                fire,
                rows: rows.map((r) => `${r.querySelector('.key-name').textContent}=${r.querySelector('.key-shown').textContent}`),
                buttonName: fire >= 0 ? names(rows[fire].querySelector('button').getAttribute('aria-labelledby')) : '',
                message: document.getElementById('keys-message').textContent,
                said: window.__said.slice(),
                help: document.getElementById('help').innerText.replace(/\n/g, ' '),
                kept: window.localStorage.getItem('quilvarendos-settings') || '',
                log: window.quilvarendos.keyLog().length,
                ended: window.quilvarendos.ended(),
            };
        });
    const saidLast = (text) => waitFor(page, (t) => document.getElementById('keys-message').textContent === t && window.__said.includes(t), text);
    await open();
    let g = await group();
    check(g.rows.join(',') === 'Turn left=←,Turn right=→,Fire=Space,Quit=Esc,Play again=Enter,Pause=P, Pause,Restart=R,Mute=M,Send to the board=B',
        `${a.browser}: a row for each control the page honours, its keys as the controls line names them`, g.rows.join(','));
    check(g.buttonName === 'Change Fire Space gamepad A', `${a.browser}: each Change button is labelled with its control and keys`, g.buttonName);
    const change = `#key-change-${g.fire}`;
    // By keyboard: Enter on Change; the live region says what it waits for.
    // Tab from the row above reaches it, showing the focus.
    await page.focus(`#key-change-${g.fire - 1}`);
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await saidLast('Press a key or a gamepad button for Fire. Escape: cancel.');
    const focus = await page.evaluate(() => ({ id: document.activeElement.id, outline: getComputedStyle(document.activeElement).outlineStyle }));
    check(focus.id === change.slice(1) && focus.outline !== 'none', `${a.browser}: Change keeps the focus and shows it`, JSON.stringify(focus));
    await page.keyboard.down('Control');
    await page.keyboard.press('f');
    await page.keyboard.up('Control');
    await saidLast('Keys with Ctrl or Alt belong to the browser: nothing changed.');
    await page.keyboard.press('Enter');
    await saidLast('Press a key or a gamepad button for Fire. Escape: cancel.');
    await page.keyboard.press('r');
    await saidLast('R is already the key for Restart: nothing changed.');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Escape');
    await saidLast('Nothing changed.');
    g = await group();
    check(g.rows[g.fire] === 'Fire=Space' && g.log === 0 && g.ended === null && !/key\./.test(g.kept),
        `${a.browser}: refused and cancelled, nothing changed and the game got none of those keys`, JSON.stringify(g));
    await page.keyboard.press('Enter');
    await page.keyboard.press('f');
    await saidLast('Fire: F.');
    await waitFor(page, () => /F fire/.test(document.getElementById('help').innerText));
    g = await group();
    check(g.rows[g.fire] === 'Fire=F' && /F fire/.test(g.help) && /\nkey\.fire=f\n/.test(g.kept) && g.log === 0,
        `${a.browser}: F bound: the row, the controls line and the kept text show it, the game got no key`, JSON.stringify(g));
    // Played: F fires, Space no longer.
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press('f');
    await waitFor(page, () => window.quilvarendos.state().bullets >= 1);
    await page.keyboard.press(' ');
    await h.animationFrames(page, 10);
    const log = await page.evaluate(() => window.quilvarendos.keyLog());
    check(log.length === 1 && log[0].code === 32 && !log[0].extended, `${a.browser}: F fires and Space does not`, JSON.stringify(log));
    await page.keyboard.press('Escape');
    await waitFor(page, () => window.quilvarendos.ended() === 'escape');
    await h.sameAsNative(a.native, page, seed, mode, `${a.browser}, fire on F`);
    // A reload keeps it; Default keys gives Space back, the rest kept.
    await open();
    g = await group();
    check(g.rows[g.fire] === 'Fire=F' && /F fire/.test(g.help), `${a.browser}: after a reload fire is still F`, JSON.stringify(g));
    await page.focus('#keys-default');
    await page.keyboard.press('Enter');
    await saidLast('The keys and buttons are the defaults again.');
    await waitFor(page, () => /Space fire/.test(document.getElementById('help').innerText));
    g = await group();
    check(g.rows[g.fire] === 'Fire=Space' && /Space fire/.test(g.help) && !/key\./.test(g.kept) && /\nvolume=70\n/.test(g.kept),
        `${a.browser}: Default keys: Space again, shown and kept, the sound's settings kept`, JSON.stringify(g));
    // A row left waiting as the panel closes waits no more: Space fires.
    await page.click(change);
    await page.click('#games-toggle');
    await waitFor(page, () => document.getElementById('games').hidden);
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press(' ');
    await waitFor(page, () => window.quilvarendos.state().bullets >= 1);
    g = await group();
    check(g.rows[g.fire] === 'Fire=Space', `${a.browser}: the panel closed, Space is the game's again`, JSON.stringify(g));
    check(errors.length === 0, `${a.browser}: no page errors`, errors.join('; '));
    await context.close();
}

// The keys group with a gamepad (emulated): while fire's row waits, Start
// (pause's) is refused and does not pause, X binds; X then fires and A does
// not, and Default keys gives A back.
async function caseKeysGamepad(a, browser, server) {
    const { context, page, press } = await h.emulatedPad(browser, { viewport: { width: 1100, height: 600 } });
    await page.goto(`${server.url}index.html?seed=5&mode=640x480`);
    await waitFor(page, () => window.quilvarendos.ready() && window.quilvarendos.frames() > 2 && (window.quilvarendosPlay.status() & 32) !== 0);
    await page.click('#games-toggle');
    await waitFor(page, () => !document.getElementById('games').hidden);
    const fire = await page.evaluate(() => Array.from(document.querySelectorAll('#settings-keys .key-name')).findIndex((n) => n.textContent === 'Fire'));
    const said = (text) => waitFor(page, (t) => document.getElementById('keys-message').textContent === t && document.getElementById('announce').textContent === t, text);
    const row = () => page.evaluate((i) => document.getElementById(`key-pad-${i}`).textContent, fire);
    check((await row()) === 'gamepad A', `${a.browser}: fire's row shows its button`, await row());
    await page.click(`#key-change-${fire}`);
    await said('Press a key or a gamepad button for Fire. Escape: cancel.');
    await press(9); // Start
    await said("The gamepad's Start is already the button for Pause: nothing changed.");
    const paused = await page.evaluate(() => (window.quilvarendosPlay.status() & 4) !== 0);
    check(!paused && (await row()) === 'gamepad A', `${a.browser}: Start refused, the game not paused`);
    await page.click(`#key-change-${fire}`);
    await press(2); // X
    await said('Fire: gamepad X.');
    const kept = await page.evaluate(() => window.localStorage.getItem('quilvarendos-settings'));
    check((await row()) === 'gamepad X' && /\npad\.fire=x\n/.test(kept), `${a.browser}: X bound, shown and kept`, kept);
    await press(0); // A: nothing now
    await press(2);
    await waitFor(page, () => window.quilvarendos.keyLog().length >= 1);
    let log = await page.evaluate(() => window.quilvarendos.keyLog());
    check(log.length === 1 && log[0].code === 32, `${a.browser}: X fires, A does not, and the game got no button while the row waited`, JSON.stringify(log));
    await page.click('#keys-default');
    await said('The keys and buttons are the defaults again.');
    await press(0);
    await waitFor(page, () => window.quilvarendos.keyLog().length >= 2);
    log = await page.evaluate(() => window.quilvarendos.keyLog());
    check(log.length === 2 && log[1].code === 32 && (await row()) === 'gamepad A', `${a.browser}: after Default keys A fires again`, JSON.stringify(log));
    await context.close();
}

async function main() {
    const a = parseArgs(process.argv.slice(2));
    const cases = { sound: caseSound, audit: caseAudit, read_aloud: caseReadAloud, settings: caseSettings, keys: caseKeys, keys_gamepad: caseKeysGamepad };
    const run = h.pickCase(cases, a.case);
    h.needPage(a.web);
    await h.withServedBrowser(a.web, () => h.launch(a.browser), (browser, server) => run(a, browser, server));
}

h.runMain(main);
