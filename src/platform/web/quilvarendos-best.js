// The best games on the page: the best of each mode and speed kept in the
// browser's local storage, the autopilot's apart from the player's, each
// with its date, mode, speed (frames a second), kind, score and replay
// (packed as a link's). The list
// is one JSON value under one key, so each write is one setItem, which the
// browser does whole or not at all: a page closed while writing leaves the
// old list. The module proves every entry by playing its replay again when
// the list is read and decides what enters (web_best.h); this script reads
// and writes the storage and shows the list in the panel.
'use strict';

window.createQuilvarendosBest = function (kit) {
    const { M, text, el, withBytes, withText, words, pack, inflate, watch, refuse, showNote, say, onClick, bestList } = kit;
    const W = QV.WORDS;
    const STORE_KEY = 'quilvarendos-best-games';
    const DAMAGED_KEY = 'quilvarendos-best-games-damaged';
    let rows = []; // the best games as shown last
    let stored = []; // the stored entries they were read from
    let listed = 0; // how many times the list was read and shown
    let kept = 0; // how many games were kept
    let pending = 0; // list and keep work not yet done
    let queue = Promise.resolve(); // the module's list is read by one task at a time

    // Lets the page's other work run (a message, not a timer: timers are
    // slowed in background tabs).
    const nextTask = () =>
        new Promise((resolve) => {
            const c = new MessageChannel();
            c.port1.onmessage = resolve;
            c.port2.postMessage(0);
        });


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

    // Plays the proofs waiting a slice a task, so that the game goes on.
    async function prove() {
        while (M()._qv_best_work()) await nextTask();
    }

    // Hands every entry to the module, which proves it.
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
            // Entries kept before they said their speed have none: the module
            // lists them at their replay's.
            const claim = g.fps !== undefined ? [g.date, g.mode, g.kind, g.score, g.fps] : [g.date, g.mode, g.kind, g.score];
            const fields = claim.map(String).join('\n');
            withText(fields, (fp, fn) => withBytes(replay, (rp, rn) => M()._qv_best_add(i, fp, fn, rp, rn)));
        }
        await prove();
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
            const watchButton = el('button', { type: 'button', textContent: words(W.watch) });
            onClick(watchButton, () => watchKept(r.stored));
            list.append(el('li', { className: r.counts ? 'counts' : r.verified ? 'pushed-out' : 'not-verified' }, [el('span', { textContent: r.text }), ' ', watchButton]));
        }
        if (!items.length) items.push(el('p', { className: 'hint', textContent: words(W.noGamesKept) }));
        bestList.replaceChildren(...items);
        listed++;
    }

    function task(work) {
        pending++;
        const run = queue.then(work).catch((e) => say(words(W.bestUnreadable, e.message)));
        queue = run.finally(() => pending--);
        return queue;
    }

    function refresh() {
        if (!M()) return;
        task(async () => {
            const store = readStore();
            if (store.games === null) say(words(W.bestDamaged));
            bestList.replaceChildren(el('p', { className: 'hint', textContent: words(W.checkingGames) }));
            await loadList(store.games || []);
            showList();
        });
    }

    async function watchKept(index) {
        const g = stored[index] || {};
        const source = words(W.sourceKept, g.date);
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

    // One tab at a time reads, decides and writes the stored list (the Web
    // Locks API, which every tab of the page shares): games ending at once in
    // several tabs are all kept. Without the API (a page served over plain
    // http from another host) a tab checks before writing that no other one
    // wrote meanwhile.
    function oneWriter(work) {
        if (navigator.locks && navigator.locks.request) return navigator.locks.request(STORE_KEY, work);
        return work();
    }

    // Writes the new list, setting a damaged one aside first when it fits:
    // a damaged list too large for the space left is dropped rather than
    // blocking every later game. Returns the message to show, or null when
    // the list could not be written.
    function writeList(s, store, games) {
        const value = JSON.stringify({ format: 1, games });
        let dropped = false;
        if (store.games === null) {
            try {
                s.setItem(DAMAGED_KEY, store.raw);
            } catch (e) {
                s.removeItem(STORE_KEY);
                dropped = true;
            }
        }
        try {
            s.setItem(STORE_KEY, value);
        } catch (e) {
            return null;
        }
        // Read back: only a list the storage holds counts as kept.
        if (s.getItem(STORE_KEY) !== value) return null;
        return dropped ? words(W.bestDropped) + ' ' : '';
    }

    // Keeps the game that ended if it is among the best: the whole new list
    // is written with one setItem, which the browser does whole or not at all.
    function keepIfBest(recording) {
        task(async () => {
            const s = storage();
            if (!s) return say(words(W.noStorage));
            await oneWriter(async () => {
                for (let attempt = 0; attempt < 3; attempt++) {
                    const store = readStore();
                    await loadList(store.games || []);
                    withBytes(recording, (p, n) => M()._qv_best_queue(p, n));
                    await prove();
                    const offer = withBytes(recording, (p, n) => JSON.parse(text(M()._qv_best_offer(p, n))));
                    if (!offer.keep) return;
                    const entry = { date: dateNow(), mode: offer.mode, fps: offer.fps, kind: offer.kind, score: offer.score, replay: await pack(recording) };
                    const games = (store.games || []).filter((_, i) => i !== offer.drop);
                    games.push(entry);
                    // Written meanwhile by a tab that does not take the lock: decide again.
                    if (s.getItem(STORE_KEY) !== store.raw) continue;
                    const done = writeList(s, store, games);
                    if (done === null) return say(words(W.storageFull));
                    kept++;
                    await loadList(games);
                    say(done + words(offer.kind === 'autopilot' ? W.keptAutopilot : W.keptYours, offer.score, offer.where));
                    return kit.markFresh();
                }
                say(words(W.keptContended));
            });
            if (kit.shown()) showList();
        });
    }

    return {
        refresh,
        keepIfBest,
        rows: () => rows.slice(),
        stored: () => stored.slice(),
        listed: () => listed,
        kept: () => kept,
        busy: () => pending > 0,
    };
};
