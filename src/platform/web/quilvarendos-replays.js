// Keeping and sharing games on the page: the game on screen saved as a .qvr
// file or copied as a link that holds the whole replay in the URL's fragment
// (deflate through CompressionStream, then base64url: the fragment never
// reaches a server), replays opened from a file (the picker, or dropped on
// the page) or a link, and the best games kept in the browser's local
// storage. The module (web_keep.cpp) records every game, checks and plays the
// replays, proves each kept game and says what enters the list; this script
// only moves the bytes and shows the panel beside the canvas.
'use strict';

window.createQuilvarendosReplays = function (host) {
    const STORE_KEY = 'quilvarendos-best-games';
    const DAMAGED_KEY = 'quilvarendos-best-games-damaged';
    const LINK_PREFIX = '#replay=';
    const PACKING = 'deflate'; // zlib's format: its checksum finds a damaged link

    const M = () => host.module();
    const text = (ptr) => M().UTF8ToString(ptr);
    let limits = null;
    let lastLink = null;
    let rows = []; // the best games as shown last
    let stored = []; // the stored entries they were read from
    let listed = 0; // how many times the list was read and shown
    let kept = 0; // how many games were kept
    let pending = 0; // list and keep work not yet done
    let queue = Promise.resolve(); // the module's list is read by one task at a time

    // ---- the panel ----------------------------------------------------------------

    function el(tag, props, children) {
        const e = Object.assign(document.createElement(tag), props || {});
        for (const c of children || []) e.append(c);
        return e;
    }
    const toggle = el('button', { id: 'games-toggle', type: 'button', textContent: 'games', title: 'Replays and best games' });
    const saveButton = el('button', { type: 'button', textContent: 'Save .qvr' });
    const linkButton = el('button', { type: 'button', textContent: 'Copy link' });
    const openButton = el('button', { type: 'button', textContent: 'Open a replay…' });
    const fileInput = el('input', { type: 'file', accept: '.qvr,text/plain', hidden: true });
    const linkText = el('input', { id: 'replay-link-text', type: 'text', readOnly: true, hidden: true, ariaLabel: 'replay link' });
    const status = el('p', { id: 'replay-status', role: 'status' });
    const bestList = el('div', { id: 'best-list' });
    const panel = el('aside', { id: 'games', hidden: true, ariaLabel: 'Replays and best games' }, [
        el('h2', { textContent: 'This game' }),
        el('div', { className: 'row' }, [saveButton, linkButton]),
        linkText,
        el('div', { className: 'row' }, [openButton, fileInput]),
        el('p', { className: 'hint', textContent: 'or drop a .qvr file on the page. Escape stops watching.' }),
        status,
        el('h2', { textContent: 'Best games' }),
        bestList,
    ]);
    const note = el('div', { id: 'replay-note', role: 'alert', hidden: true, title: 'click to close' });
    toggle.setAttribute('aria-controls', 'games');
    toggle.setAttribute('aria-expanded', 'false');
    document.body.append(toggle, panel, note);

    function showNote(message) {
        note.textContent = message;
        note.hidden = false;
    }

    function say(message) {
        status.textContent = message;
    }

    function setOpen(open) {
        panel.hidden = !open;
        document.body.classList.toggle('games-open', open);
        toggle.setAttribute('aria-expanded', String(open));
        toggle.classList.remove('fresh');
        // The canvas is narrower or wider: the picture is laid out again.
        window.dispatchEvent(new Event('resize'));
        if (open) refreshList();
    }

    // A click leaves the focus where the game's keys go, not on the button.
    function onClick(button, action) {
        button.addEventListener('click', () => {
            button.blur();
            if (M()) action();
        });
    }

    // ---- bytes in and out of the module -----------------------------------------------

    function withBytes(bytes, call) {
        const ptr = M()._malloc(bytes.length + 1);
        M().HEAPU8.set(bytes, ptr);
        try {
            return call(ptr, bytes.length);
        } finally {
            M()._free(ptr);
        }
    }
    const encode = (s) => new TextEncoder().encode(s);
    const withText = (s, call) => withBytes(encode(s), call);

    function replayBytes() {
        const ptr = M()._qv_replay_text();
        return M().HEAPU8.slice(ptr, ptr + M()._qv_replay_length());
    }

    function limit(name) {
        if (!limits) limits = JSON.parse(text(M()._qv_replay_limits()));
        return limits[name];
    }

    function refuse(source, reason) {
        withText(source, (sp, sn) => withText(reason, (rp, rn) => M()._qv_refuse_replay(sp, sn, rp, rn)));
        return text(M()._qv_message());
    }

    // ---- packing: deflate, then base64url ------------------------------------------------

    function base64url(bytes) {
        let s = '';
        for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    }

    function unbase64url(s) {
        if (!/^[A-Za-z0-9_-]*$/.test(s) || s.length % 4 === 1) throw new Error('it is not base64url');
        const b = atob(s.replace(/-/g, '+').replace(/_/g, '/'));
        const out = new Uint8Array(b.length);
        for (let i = 0; i < b.length; i++) out[i] = b.charCodeAt(i);
        return out;
    }

    // A replay's text in the compact form the module makes (web_link.h),
    // deflated, in base64url.
    async function pack(bytes) {
        const compact = withBytes(bytes, (p, n) => {
            const q = M()._qv_pack(p, n);
            return M().HEAPU8.slice(q, q + M()._qv_packed_length());
        });
        const stream = new Blob([compact]).stream().pipeThrough(new CompressionStream(PACKING));
        return base64url(new Uint8Array(await new Response(stream).arrayBuffer()));
    }

    // The compact form a packed replay holds, for the module to unpack;
    // throws with the reason it cannot be read.
    async function inflate(packed) {
        if (typeof DecompressionStream !== 'function') throw new Error('this browser cannot unpack replay links');
        const most = limit('maxReplayBytes');
        const reader = new Blob([unbase64url(packed)]).stream().pipeThrough(new DecompressionStream(PACKING)).getReader();
        const parts = [];
        let size = 0;
        try {
            for (;;) {
                const { done, value } = await reader.read();
                if (done) break;
                size += value.length;
                if (size > most) throw new Error('it unpacks to more than ' + (most >> 20) + ' MB');
                parts.push(value);
            }
        } catch (e) {
            reader.cancel().catch(() => {});
            throw e.message && e.message.startsWith('it ') ? e : new Error('it is damaged or cut short (it does not unpack)');
        }
        const out = new Uint8Array(size);
        let at = 0;
        for (const p of parts) {
            out.set(p, at);
            at += p.length;
        }
        return out;
    }

    // ---- watching ---------------------------------------------------------------------

    // Plays `bytes` from `source` ("replay file game.qvr", ...), a replay's
    // text or (`packed`) its compact form, or shows why not.
    function watch(bytes, source, packed) {
        const arm = packed ? M()._qv_watch_packed : M()._qv_watch;
        const ok = withBytes(bytes, (p, n) => withText(source, (sp, sn) => arm(p, n, sp, sn)));
        if (!ok) {
            showNote(text(M()._qv_message()));
            return false;
        }
        host.startGame();
        return true;
    }

    async function watchFile(file) {
        const source = 'replay file ' + file.name;
        if (file.size > limit('maxReplayBytes')) {
            showNote(refuse(source, 'larger than ' + (limit('maxReplayBytes') >> 20) + ' MB'));
            return;
        }
        let bytes;
        try {
            bytes = new Uint8Array(await file.arrayBuffer());
        } catch (e) {
            showNote(refuse(source, 'it cannot be read: ' + e.message));
            return;
        }
        watch(bytes, source);
    }

    // A link's replay: false (with the message shown) when it cannot be played.
    async function watchLink(packed) {
        let bytes;
        try {
            bytes = await inflate(packed);
        } catch (e) {
            showNote(refuse('replay link', e.message));
            return false;
        }
        return watch(bytes, 'replay link', true);
    }

    function linkInUrl() {
        const h = window.location.hash;
        return h.startsWith(LINK_PREFIX) ? h.slice(LINK_PREFIX.length) : null;
    }

    // ---- saving and sharing -----------------------------------------------------------

    function save() {
        const bytes = replayBytes();
        if (!bytes.length) return say('No game to save yet.');
        const a = el('a', { href: URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' })), download: text(M()._qv_replay_name()) });
        document.body.append(a);
        a.click();
        a.remove();
        // The download has its copy by then.
        setTimeout(() => URL.revokeObjectURL(a.href), 60000);
        say('Saved ' + a.download + ' (' + bytes.length + ' bytes).');
    }

    async function copyLink() {
        const bytes = replayBytes();
        if (!bytes.length) return say('No game to share yet.');
        if (typeof CompressionStream !== 'function') return say('This browser cannot make replay links: save the file instead.');
        const link = window.location.href.replace(/[?#].*$/, '') + LINK_PREFIX + (await pack(bytes));
        const problem = text(M()._qv_link_problem(link.length));
        if (problem) {
            linkText.hidden = true;
            return say(problem);
        }
        lastLink = link;
        linkText.value = link;
        linkText.hidden = false;
        try {
            await navigator.clipboard.writeText(link);
            say('Link copied: ' + link.length + ' characters.');
        } catch (e) {
            linkText.select();
            say('Copy the link below: ' + link.length + ' characters.');
        }
    }

    // ---- the best games -----------------------------------------------------------------

    function storage() {
        try {
            return window.localStorage;
        } catch (e) {
            return null;
        }
    }

    // The stored list: {raw, games}; games null when it cannot be read.
    function readStore() {
        const s = storage();
        const raw = s ? s.getItem(STORE_KEY) : null;
        if (raw === null) return { raw, games: [] };
        try {
            const v = JSON.parse(raw);
            if (v && Array.isArray(v.games)) return { raw, games: v.games };
        } catch (e) {
            /* damaged: below */
        }
        return { raw, games: null };
    }

    // Proves every entry (one a task, so the page keeps going) in the module.
    async function loadList(games) {
        M()._qv_best_clear();
        for (let i = 0; i < games.length; i++) {
            const g = games[i] || {};
            let replay = new Uint8Array(0);
            try {
                replay = await inflate(String(g.replay));
            } catch (e) {
                /* shown as damaged */
            }
            await new Promise((r) => setTimeout(r, 0));
            const fields = [g.date, g.mode, g.kind, g.score].map(String).join('\n');
            withText(fields, (fp, fn) => withBytes(replay, (rp, rn) => M()._qv_best_add(i, fp, fn, rp, rn)));
        }
        stored = games;
        rows = JSON.parse(text(M()._qv_best_list()));
    }

    function showList() {
        const items = [];
        let heading = null;
        let list = null;
        for (const r of rows) {
            if (r.heading !== heading) {
                heading = r.heading;
                list = el('ol', { start: r.number });
                items.push(el('h3', { textContent: heading }), list);
            }
            const watchButton = el('button', { type: 'button', textContent: 'watch' });
            onClick(watchButton, () => watchKept(r.stored));
            list.append(el('li', { className: r.counts ? 'counts' : r.verified ? 'pushed-out' : 'not-verified' }, [el('span', { textContent: r.text }), ' ', watchButton]));
        }
        if (!items.length) items.push(el('p', { className: 'hint', textContent: 'No games kept yet.' }));
        bestList.replaceChildren(...items);
        listed++;
    }

    function task(work) {
        pending++;
        const run = queue.then(work).catch((e) => say('The best games could not be read: ' + e.message));
        queue = run.finally(() => pending--);
        return queue;
    }

    function refreshList() {
        if (!M()) return;
        task(async () => {
            const store = readStore();
            if (store.games === null) say('The stored best games are damaged; a new list starts with the next game kept.');
            bestList.replaceChildren(el('p', { className: 'hint', textContent: 'Checking each game…' }));
            await loadList(store.games || []);
            showList();
        });
    }

    async function watchKept(index) {
        const g = stored[index] || {};
        const source = 'kept replay (' + String(g.date) + ')';
        try {
            watch(await inflate(String(g.replay)), source, true);
        } catch (e) {
            showNote(refuse(source, e.message));
        }
    }

    function dateNow() {
        const d = new Date();
        const two = (n) => String(n).padStart(2, '0');
        return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())} ${two(d.getHours())}:${two(d.getMinutes())}`;
    }

    // Keeps the game that ended if it is among the best: the whole new list
    // is written with one setItem, which the browser does whole or not at all.
    function keepIfBest(recording) {
        task(async () => {
            const s = storage();
            if (!s) return say('This browser keeps no games for this page (its storage is off).');
            for (let attempt = 0; attempt < 3; attempt++) {
                const store = readStore();
                await loadList(store.games || []);
                const offer = withBytes(recording, (p, n) => JSON.parse(text(M()._qv_best_offer(p, n))));
                if (!offer.keep) break;
                const entry = { date: dateNow(), mode: offer.mode, kind: offer.kind, score: offer.score, replay: await pack(recording) };
                const games = (store.games || []).filter((_, i) => i !== offer.drop);
                games.push(entry);
                // Another tab wrote meanwhile: read its list and decide again.
                if (s.getItem(STORE_KEY) !== store.raw) continue;
                try {
                    if (store.games === null) s.setItem(DAMAGED_KEY, store.raw);
                    s.setItem(STORE_KEY, JSON.stringify({ format: 1, games }));
                } catch (e) {
                    say('The game could not be kept: the browser\u2019s storage is full or off.');
                    break;
                }
                kept++;
                await loadList(games);
                say(`Kept among the best: ${offer.score} (${offer.mode}, ${offer.kind === 'autopilot' ? "the autopilot's games" : 'your games'}).`);
                toggle.classList.toggle('fresh', panel.hidden);
                break;
            }
            if (!panel.hidden) showList();
        });
    }

    // ---- events --------------------------------------------------------------------------

    toggle.addEventListener('click', () => {
        toggle.blur();
        setOpen(panel.hidden);
    });
    onClick(saveButton, save);
    onClick(linkButton, () => copyLink().catch((e) => say('The link could not be made: ' + e.message)));
    onClick(openButton, () => fileInput.click());
    fileInput.addEventListener('change', () => {
        const f = fileInput.files && fileInput.files[0];
        fileInput.value = '';
        if (f && M()) watchFile(f);
    });
    note.addEventListener('click', () => (note.hidden = true));
    document.addEventListener('dragover', (e) => {
        if (!e.dataTransfer || !Array.from(e.dataTransfer.types || []).includes('Files')) return;
        e.preventDefault();
        e.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', (e) => {
        const f = e.dataTransfer && e.dataTransfer.files && e.dataTransfer.files[0];
        if (!f) return;
        e.preventDefault();
        if (M()) watchFile(f);
    });
    window.addEventListener('hashchange', () => {
        const packed = linkInUrl();
        if (packed !== null && M()) watchLink(packed);
    });

    // The test hook's readings.
    window.quilvarendosReplays = Object.freeze({
        summary: () => (M() ? text(M()._qv_replay_summary()) : ''),
        replayText: () => (M() ? new TextDecoder().decode(replayBytes()) : ''),
        note: () => (note.hidden ? null : note.textContent),
        status: () => status.textContent,
        lastLink: () => lastLink,
        bestGames: () => rows.slice(),
        stored: () => stored.slice(),
        listed: () => listed,
        kept: () => kept,
        busy: () => pending > 0,
    });

    return {
        // The module is ready: plays the link in the URL, if there is one.
        // Returns whether it took over the start.
        opened() {
            const packed = linkInUrl();
            if (packed === null) return false;
            watchLink(packed).then((ok) => ok || host.showPrompt());
            return true;
        },
        // A run has started.
        started() {
            note.hidden = true;
        },
        // The run on screen ended: its out-of-sync line, and the best games.
        ended() {
            const line = text(M()._qv_replay_note());
            if (line) showNote(line);
            toggle.classList.toggle('fresh', panel.hidden);
            // The recording as it is now: Enter may start the next game at once.
            if (M()._qv_best_candidate()) keepIfBest(replayBytes());
        },
    };
};
