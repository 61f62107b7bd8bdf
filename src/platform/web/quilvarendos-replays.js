// Keeping and sharing games on the page: the game on screen saved as a .qvr
// file or copied as a link that holds the whole replay in the URL's fragment
// (deflated and in base64url by quilvarendos-link.js: the fragment never
// reaches a server), replays opened from a file (the picker, or dropped on
// the page) or a link; and the panel beside the canvas where this is done and
// the best games are shown (quilvarendos-best.js), with the world board
// (quilvarendos-board.js). The module (web_keep.cpp)
// records every game, packs, checks and plays the replays and says what is
// wrong with one; this script only moves the bytes and shows the panel.
'use strict';

window.createQuilvarendosReplays = function (host) {
    const LINK_PREFIX = '#replay=';
    const RACE_PREFIX = '#race='; // a challenge: the sender's game, raced beside the player's

    const M = () => host.module();
    const text = (ptr) => M().UTF8ToString(ptr);
    const module = window.quilvarendosModule;
    const W = QV.WORDS;
    // The panel's words in the player's language (panel_words.h).
    const words = (which, ...pieces) => module.words(M(), which, ...pieces);
    // Why a replay cannot be read, in our words rather than the browser's.
    const ourReason = (message) => Object.assign(new Error(message), { ours: true });
    let limits = null;
    let lastLink = null;

    // ---- the panel ----------------------------------------------------------------

    function el(tag, props, children) {
        const e = Object.assign(document.createElement(tag), props || {});
        for (const c of children || []) e.append(c);
        return e;
    }
    // Words in the player's language once the module is there (label()).
    const toggle = el('button', { id: 'games-toggle', type: 'button' });
    const saveButton = el('button', { type: 'button' });
    const linkButton = el('button', { type: 'button' });
    const challengeButton = el('button', { id: 'challenge', type: 'button' });
    const openButton = el('button', { type: 'button' });
    const fileInput = el('input', { type: 'file', accept: '.qvr,text/plain', hidden: true });
    const linkText = el('input', { id: 'replay-link-text', type: 'text', readOnly: true, hidden: true });
    const status = el('p', { id: 'replay-status', role: 'status' });
    const bestList = el('div', { id: 'best-list' });
    const thisGame = el('h2');
    const dropHint = el('p', { className: 'hint' });
    const bestGames = el('h2');
    const panel = el('aside', { id: 'games', hidden: true }, [
        thisGame,
        el('div', { className: 'row' }, [saveButton, linkButton, challengeButton]),
        linkText,
        el('div', { className: 'row' }, [openButton, fileInput]),
        dropHint,
        status,
        bestGames,
        bestList,
    ]);
    const note = el('div', { id: 'replay-note', role: 'alert', hidden: true });
    toggle.setAttribute('aria-controls', 'games');
    toggle.setAttribute('aria-expanded', 'false');
    // A race: the sender's game beside the player's, and the line under it.
    const raceCanvas = el('canvas', { id: 'race-screen' });
    const raceLine = el('p', { id: 'race-line', role: 'status' });
    const raceBox = el('div', { id: 'race', hidden: true }, [raceCanvas, raceLine]);
    // The button, the note and the race belong to the game (its main
    // landmark); the panel is a landmark of its own beside it.
    (document.querySelector('main') || document.body).append(toggle, note, raceBox);
    document.body.append(panel);

    // The panel's words, in the player's language.
    function label() {
        toggle.textContent = words(W.games);
        toggle.title = words(W.gamesTitle);
        panel.ariaLabel = words(W.gamesTitle);
        saveButton.textContent = words(W.save);
        linkButton.textContent = words(W.copyLink);
        challengeButton.textContent = words(W.challenge);
        openButton.textContent = words(W.openReplay);
        linkText.ariaLabel = words(W.linkLabel);
        thisGame.textContent = words(W.thisGame);
        dropHint.textContent = words(W.dropHint);
        bestGames.textContent = words(W.bestGames);
        note.title = words(W.closeHint);
        for (const e of [toggle, panel, note, raceBox]) {
            e.lang = text(M()._qv_text(QV.TEXT.lang));
            e.dir = text(M()._qv_text(QV.TEXT.dir));
        }
    }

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
        if (open && M()) board.refresh();
    }

    // A click leaves the focus where the game's keys go, not on the button.
    function onClick(button, action) {
        button.addEventListener('click', () => {
            button.blur();
            if (M()) action();
        });
    }

    // ---- bytes in and out of the module -----------------------------------------------

    const withBytes = (bytes, call) => module.withBytes(M(), bytes, call);
    const withText = (s, call) => module.withText(M(), s, call);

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

    // ---- packing (quilvarendos-link.js) ---------------------------------------------------

    const { pack, inflate } = window.createQuilvarendosLink({ M, withBytes, words, limit, ourReason });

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
        const source = words(W.sourceFile, file.name);
        if (file.size > limit('maxReplayBytes')) {
            showNote(refuse(source, words(W.tooLarge, limit('maxReplayMegabytes'))));
            return;
        }
        let bytes;
        try {
            bytes = new Uint8Array(await file.arrayBuffer());
        } catch (e) {
            showNote(refuse(source, words(W.cannotRead, e.message)));
            return;
        }
        watch(bytes, source);
    }

    // A link's replay, or (`race`) a challenge to race: false (with the
    // message shown) when it cannot be played.
    async function watchLink(packed, race) {
        const source = words(race ? W.sourceChallenge : W.sourceLink);
        let bytes;
        try {
            bytes = await inflate(packed);
        } catch (e) {
            showNote(refuse(source, e.message));
            return false;
        }
        if (!race) return watch(bytes, source, true);
        const ok = withBytes(bytes, (p, n) => withText(source, (sp, sn) => M()._qv_race_packed(p, n, sp, sn)));
        if (!ok) {
            showNote(text(M()._qv_message()));
            return false;
        }
        host.startGame();
        return true;
    }

    // The link in the URL: { packed, race }, or null.
    function linkInUrl() {
        const h = window.location.hash;
        for (const [prefix, race] of [[LINK_PREFIX, false], [RACE_PREFIX, true]])
            if (h.startsWith(prefix)) return { packed: h.slice(prefix.length), race };
        return null;
    }

    // ---- racing -------------------------------------------------------------------------

    let racing = false;
    let raceImage = null;

    // Shows or hides the race's column; the canvas beside it is laid out again.
    function showRace(on) {
        if (on === racing) return;
        racing = on;
        raceBox.hidden = !on;
        document.body.classList.toggle('racing', on);
        window.dispatchEvent(new Event('resize'));
    }

    // The sender's picture (the size of the player's screen) and the line.
    function paintRace() {
        const c = host.screenSize();
        if (!c.w || !c.h) return; // nothing painted yet
        if (!raceImage || raceImage.width !== c.w || raceImage.height !== c.h) {
            raceCanvas.width = c.w;
            raceCanvas.height = c.h;
            raceImage = new ImageData(c.w, c.h);
        }
        const n = c.w * c.h * 4;
        const ptr = M()._qv_race_rgba();
        raceImage.data.set(M().HEAPU8.subarray(ptr, ptr + n));
        raceCanvas.getContext('2d').putImageData(raceImage, 0, 0);
        raceLine.textContent = text(M()._qv_race_line());
    }

    // ---- saving and sharing -----------------------------------------------------------

    function save() {
        const bytes = replayBytes();
        if (!bytes.length) return say(words(W.nothingToSave));
        const a = el('a', { href: URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' })), download: text(M()._qv_replay_name()) });
        document.body.append(a);
        a.click();
        a.remove();
        // The download has its copy by then.
        setTimeout(() => URL.revokeObjectURL(a.href), 60000);
        say(words(W.saved, a.download, bytes.length));
    }

    // The game on screen as a link: a replay to watch, or (`prefix` RACE_PREFIX) a challenge.
    async function copyLink(prefix) {
        const bytes = replayBytes();
        if (!bytes.length) return say(words(W.nothingToShare));
        if (typeof CompressionStream !== 'function') return say(words(W.noLinks));
        const link = window.location.href.replace(/[?#].*$/, '') + prefix + (await pack(bytes));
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
            say(words(W.linkCopied, link.length));
        } catch (e) {
            linkText.select();
            say(words(W.copyBelow, link.length));
        }
    }

    // ---- the best games (quilvarendos-best.js) ------------------------------------------

    const best = window.createQuilvarendosBest({
        M, text, el, withBytes, withText, words, pack, inflate, watch, refuse, showNote, say, onClick, bestList,
        shown: () => !panel.hidden,
        markFresh: () => toggle.classList.toggle('fresh', panel.hidden),
    });

    // ---- the world board (quilvarendos-board.js) -------------------------------------------

    const board = window.createQuilvarendosBoard({ M, text, el, withText, watch, replayBytes, onClick, panel, startGame: host.startGame, promptChanged: host.promptChanged });

    // ---- events --------------------------------------------------------------------------

    toggle.addEventListener('click', () => {
        toggle.blur();
        setOpen(panel.hidden);
    });
    onClick(saveButton, save);
    onClick(linkButton, () => copyLink(LINK_PREFIX).catch((e) => say(words(W.linkFailed, e.message))));
    onClick(challengeButton, () => copyLink(RACE_PREFIX).catch((e) => say(words(W.linkFailed, e.message))));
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
        const link = linkInUrl();
        if (link !== null && M()) watchLink(link.packed, link.race);
    });

    // The test hook's readings.
    window.quilvarendosReplays = Object.freeze({
        summary: () => (M() ? text(M()._qv_replay_summary()) : ''),
        raceSummary: () => (M() ? text(M()._qv_race_summary()) : ''),
        raceLine: () => (racing ? raceLine.textContent : null),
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
        // The module is ready and knows the player's language: the panel's
        // words, then the link in the URL, if there is one, plays. Returns
        // whether it took over the start.
        opened() {
            label();
            board.opened();
            const link = linkInUrl();
            if (link === null) return false;
            watchLink(link.packed, link.race).then((ok) => ok || host.showPrompt());
            return true;
        },
        // B at the end of a game: it goes to the world board.
        submit() {
            setOpen(true);
            board.submit();
        },
        // A run has started.
        started() {
            note.hidden = true;
            board.started();
            showRace(M()._qv_racing() !== 0);
        },
        // The frames due have run.
        frame() {
            if (racing) paintRace();
        },
        // The run on screen ended: its out-of-sync line, and the best games.
        ended() {
            const line = text(M()._qv_replay_note());
            if (line) showNote(line);
            if (racing) {
                // Both results, and the player's game as a challenge back.
                paintRace();
                copyLink(RACE_PREFIX)
                    .then(() => lastLink && say(words(W.raceLinkBack)))
                    .catch((e) => say(words(W.linkFailed, e.message)));
            }
            toggle.classList.toggle('fresh', panel.hidden);
            // The recording as it is now: Enter may start the next game at once.
            if (M()._qv_best_candidate()) best.keepIfBest(replayBytes());
            else if (M()._qv_attract_follows()) best.refresh(); // the kept games to show
            board.ended();
        },
    };
};
