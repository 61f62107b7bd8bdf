// Keeping and sharing games on the page: the game on screen saved as a .qvr
// file or copied as a link that holds the whole replay in the URL's fragment
// (deflate through CompressionStream, then base64url: the fragment never
// reaches a server), replays opened from a file (the picker, or dropped on
// the page) or a link; and the panel beside the canvas where this is done and
// the best games are shown (quilvarendos-best.js). The module (web_keep.cpp)
// records every game, packs, checks and plays the replays and says what is
// wrong with one; this script only moves the bytes and shows the panel.
'use strict';

window.createQuilvarendosReplays = function (host) {
    const LINK_PREFIX = '#replay=';
    const PACKING = 'deflate'; // zlib's format: its checksum finds a damaged link

    const M = () => host.module();
    const text = (ptr) => M().UTF8ToString(ptr);
    let limits = null;
    let lastLink = null;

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
    // The button and the note belong to the game (its main landmark); the
    // panel is a landmark of its own beside it.
    (document.querySelector('main') || document.body).append(toggle, note);
    document.body.append(panel);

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
        if (open) best.refresh();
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

    // ---- the best games (quilvarendos-best.js) ------------------------------------------

    const best = window.createQuilvarendosBest({
        M, text, el, withBytes, withText, pack, inflate, watch, refuse, showNote, say, onClick, bestList,
        shown: () => !panel.hidden,
        markFresh: () => toggle.classList.toggle('fresh', panel.hidden),
    });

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
        bestGames: () => best.rows(),
        stored: () => best.stored(),
        listed: () => best.listed(),
        kept: () => best.kept(),
        busy: () => best.busy(),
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
            if (M()._qv_best_candidate()) best.keepIfBest(replayBytes());
        },
    };
};
