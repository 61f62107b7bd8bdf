// The world board on the page: the game that ended sent to the board with
// the player's name (remembered in local storage), the board of the game's
// mode and speed (all time, or today's challenge), today's challenge played
// (a single-use attempt from the board, its seed, mode and speed, the game
// sent with the attempt's token when it ends), and any entry watched. The
// board is the page's own origin (quilvarendos-board --page serves both).
// When it cannot be reached the game stays in this browser, in a list of
// games waiting to be sent. The board proves every game itself; the module
// (web_board.cpp) says which board a game belongs to and sets up the
// challenge. Names are only ever shown as text.
'use strict';

window.createQuilvarendosBoard = function (kit) {
    const { M, text, el, withText, watch, replayBytes, onClick, panel, startGame, promptChanged } = kit;
    const B = QV.BOARD;
    const module = window.quilvarendosModule;
    const words = (which, ...pieces) => module.boardWords(M(), which, ...pieces);
    const NAME_KEY = 'quilvarendos-board-name';
    const PENDING_KEY = 'quilvarendos-board-waiting';
    const LIMITS = QV.BOARD_LIMITS; // web_board.h

    let lastGame = null; // the recording of the game that ended, if it may be sent
    let attempt = null; // today's challenge while it is played: {token, name}
    let showing = 'all'; // 'all' or 'today'
    let rows = []; // the entries shown last
    let pending = 0; // board work not yet done
    let chosenQuery = ''; // the all-time board to show: "mode=...&speed=..."
    let answered = false; // the board has answered this page, or serves it (else it asks only when told)
    let served = null; // whether a board serves the page (board.json), once known

    // ---- the section ------------------------------------------------------------

    const title = el('h2');
    const nameLabel = el('label', { htmlFor: 'board-name' });
    const nameInput = el('input', { id: 'board-name', type: 'text', maxLength: 40, autocomplete: 'nickname', spellcheck: false });
    const sendButton = el('button', { id: 'board-send', type: 'button', disabled: true });
    const status = el('p', { id: 'board-status', role: 'status' });
    const waitingLine = el('span');
    const sendWaiting = el('button', { id: 'board-send-waiting', type: 'button' });
    const waiting = el('p', { id: 'board-waiting', hidden: true }, [waitingLine, ' ', sendWaiting]);
    const allTime = el('button', { id: 'board-all-time', type: 'button' });
    const today = el('button', { id: 'board-today', type: 'button' });
    const playDaily = el('button', { id: 'board-play-daily', type: 'button' });
    const modeChoice = el('select', { id: 'board-mode' });
    const speedChoice = el('select', { id: 'board-speed' });
    const heading = el('h3', { id: 'board-heading', hidden: true }); // shown with a board
    const list = el('div', { id: 'board-list' });
    panel.append(
        el('section', { id: 'board' }, [
            title,
            el('div', { className: 'row' }, [nameLabel, nameInput]),
            el('div', { className: 'row' }, [sendButton, playDaily]),
            status,
            waiting,
            el('div', { className: 'row' }, [allTime, modeChoice, speedChoice, today]),
            heading,
            list,
        ]),
    );

    function label() {
        title.textContent = words(B.title);
        nameLabel.textContent = words(B.nameLabel);
        sendButton.textContent = words(B.send);
        sendWaiting.textContent = words(B.sendPending);
        allTime.textContent = words(B.allTime);
        today.textContent = words(B.today);
        playDaily.textContent = words(B.playDaily);
        modeChoice.ariaLabel = words(B.modeLabel);
        speedChoice.ariaLabel = words(B.speedLabel);
        // The boards there are, as the module has them (web_board.cpp).
        const choices = JSON.parse(text(M()._qv_board_choices()));
        modeChoice.replaceChildren(...choices.modes.map((m) => el('option', { value: m, textContent: m })));
        speedChoice.replaceChildren(...choices.speeds.map((s) => el('option', { value: s, textContent: s })));
        chooseGamesBoard();
        nameInput.value = (storage() && storage().getItem(NAME_KEY)) || '';
        showWaiting();
    }

    const say = (message) => (status.textContent = message);

    // The board of the game on screen is the one chosen (a speed without a
    // name stays out of the list: its board is still shown).
    function chooseGamesBoard() {
        const q = new URLSearchParams(text(M()._qv_board_query()));
        modeChoice.value = q.get('mode');
        speedChoice.value = q.get('speed');
        chosenQuery = text(M()._qv_board_query());
    }

    // The browser's local storage, or null when it is off.
    const storage = () => {
        try {
            return window.localStorage;
        } catch (e) {
            return null;
        }
    };

    // The name in the field, remembered; '' (with the reason said) when none.
    function chosenName() {
        const name = nameInput.value.trim();
        if (!name) {
            say(words(B.nameNeeded));
            nameInput.focus();
            return '';
        }
        try {
            if (storage()) storage().setItem(NAME_KEY, name);
        } catch (e) {
            /* not remembered: it is still sent */
        }
        return name;
    }

    // ---- talking to the board (quilvarendos-board-api.js) ------------------------------

    // Whether the board answers is the module's to know too: the end prompt
    // names B while it does (web_board.cpp).
    function onAnswer(reached) {
        answered = answered || reached;
        if (M() && M()._qv_board_answered(reached ? 1 : 0)) promptChanged();
    }
    const api = window.createQuilvarendosBoardApi({ words, say, onAnswer });
    const { ask, askBytes, submit } = api;

    // Whether a board serves the page is asked at once, while the module
    // loads, and told once the module is there (opened): a board that
    // serves the page has answered it, as a real answer would (the end
    // prompt names B, the panel shows the board).
    const atLoad = api.probe().then((there) => (served = there));
    function probed() {
        atLoad.then((there) => {
            if (!there) return;
            onAnswer(true);
            if (!panel.hidden) track(showBoard());
        });
    }

    // ---- games waiting to be sent ------------------------------------------------------

    function readWaiting() {
        try {
            const v = JSON.parse((storage() && storage().getItem(PENDING_KEY)) || '[]');
            return Array.isArray(v) ? v.filter((g) => g && typeof g.replay === 'string' && typeof g.name === 'string') : [];
        } catch (e) {
            return [];
        }
    }

    function writeWaiting(games) {
        try {
            if (!storage()) return false;
            if (games.length) storage().setItem(PENDING_KEY, JSON.stringify(games));
            else storage().removeItem(PENDING_KEY);
            return true;
        } catch (e) {
            return false;
        } finally {
            showWaiting();
        }
    }

    function showWaiting() {
        const games = readWaiting();
        waiting.hidden = games.length === 0;
        waitingLine.textContent = words(B.pending, games.length);
    }

    const toBase64 = (bytes) => {
        let s = '';
        for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(s);
    };
    const fromBase64 = (s) => Uint8Array.from(atob(s), (c) => c.charCodeAt(0));

    // A game the board could not take now waits in this browser. A daily
    // attempt's token is not kept: sent later, the game can only be late for
    // today's board, and goes on the board of all time.
    function keepForLater(bytes, name) {
        const games = readWaiting().concat([{ name, replay: toBase64(bytes), date: new Date().toISOString() }]);
        return writeWaiting(games.slice(-LIMITS.mostWaiting));
    }

    async function sendWaitingGames() {
        let games = readWaiting();
        while (games.length) {
            const g = games[0];
            let bytes;
            try {
                bytes = fromBase64(g.replay);
            } catch (e) {
                bytes = null;
            }
            const r = bytes ? await submit(bytes, g.name, null) : { outcome: 'refused', message: words(B.refused, 'base64') };
            say(r.message);
            if (r.outcome === 'later') break;
            // Taken or refused: either way it waits no more. Another tab may
            // have changed the list meanwhile: the game is taken from it by its bytes.
            games = readWaiting().filter((w) => w.replay !== g.replay);
            writeWaiting(games);
        }
        await showBoard();
    }

    // ---- sending the game that ended ------------------------------------------------------

    async function send(bytes, name, token) {
        // The game that ended goes (or waits to go): B is no longer offered for it.
        if (M()._qv_board_sent()) promptChanged();
        say(words(B.sending));
        const r = await submit(bytes, name, token);
        if (r.outcome === 'later' && !keepForLater(bytes, name)) say(words(B.unreachable));
        else say(r.message);
        await showBoard();
    }

    // ---- the boards -------------------------------------------------------------------

    async function showBoard() {
        let query = chosenQuery;
        let head;
        if (showing === 'today') {
            const d = await ask('daily');
            if (!d.reached || d.status !== 200) return boardUnreachable();
            query = 'mode=' + encodeURIComponent(d.body.mode) + '&speed=' + encodeURIComponent(d.body.speed) + '&day=' + encodeURIComponent(d.body.day);
            head = words(B.dailyInfo, d.body.day, d.body.mode, d.body.speed);
        } else {
            const q = new URLSearchParams(query);
            head = words(B.heading, q.get('mode'), q.get('speed'));
        }
        allTime.setAttribute('aria-pressed', String(showing === 'all'));
        today.setAttribute('aria-pressed', String(showing === 'today'));
        const a = await ask('board?' + query + '&limit=10');
        if (!a.reached || a.status !== 200 || !Array.isArray(a.body.entries)) return boardUnreachable();
        heading.textContent = head;
        heading.hidden = false;
        rows = a.body.entries;
        const ol = el('ol');
        for (const e of rows) {
            const watchButton = el('button', { type: 'button', textContent: module.words(M(), QV.WORDS.watch) });
            onClick(watchButton, () => track(watchEntry(e)));
            // The name is the player's own text: a <bdi>, so its direction is its own.
            ol.append(el('li', {}, [el('bdi', { className: 'name', textContent: String(e.name) }), ' ', el('span', { textContent: words(B.entry, e.score, e.level, e.date) }), ' ', watchButton]));
        }
        list.replaceChildren(rows.length ? ol : el('p', { className: 'hint', textContent: words(B.empty) }));
    }

    function boardUnreachable() {
        rows = [];
        heading.textContent = '';
        heading.hidden = true;
        list.replaceChildren(el('p', { className: 'hint', textContent: words(B.unreachable) }));
    }

    async function watchEntry(e) {
        const bytes = await askBytes('games/' + encodeURIComponent(e.id) + '.qvr');
        if (!bytes) return say(words(B.unreachable));
        watch(bytes, words(B.sourceBoard, e.id, e.name));
    }

    // ---- today's challenge ------------------------------------------------------------

    async function playToday() {
        const name = chosenName();
        if (!name) return;
        say(words(B.asking));
        const a = await ask('attempts', { method: 'POST' });
        if (!a.reached || a.status >= 500) return say(words(B.unreachable));
        const c = a.body;
        if (a.status !== 201) return say(words(B.refused, c.error || a.status));
        const ok = withText(String(c.mode), (mp, mn) => withText(String(c.speed), (sp, sn) => M()._qv_challenge(c.seed >>> 0, mp, mn, sp, sn)));
        if (!ok) return say(words(B.refused, c.mode + ' ' + c.speed));
        startGame();
        attempt = { token: String(c.token), name };
        say(words(B.dailyStarted, name));
    }

    // ---- events ------------------------------------------------------------------------

    function track(work) {
        pending++;
        return Promise.resolve(work)
            .catch((e) => say(words(B.refused, e.message)))
            .finally(() => pending--);
    }

    function sendLast() {
        if (!lastGame) return say(words(B.nothingToSend));
        const name = chosenName();
        if (name) track(send(lastGame, name, null));
    }

    onClick(sendButton, sendLast);
    onClick(sendWaiting, () => track(sendWaitingGames()));
    onClick(playDaily, () => track(playToday()));
    onClick(allTime, () => {
        showing = 'all';
        track(showBoard());
    });
    for (const choice of [modeChoice, speedChoice])
        choice.addEventListener('change', () => {
            choice.blur(); // the game's keys go to the game again
            showing = 'all';
            chosenQuery = 'mode=' + encodeURIComponent(modeChoice.value) + '&speed=' + encodeURIComponent(speedChoice.value);
            track(showBoard());
        });
    onClick(today, () => {
        showing = 'today';
        track(showBoard());
    });
    // The keys typed into the name or the lists are not the game's.
    for (const field of [nameInput, modeChoice, speedChoice])
        field.addEventListener('keydown', (e) => {
            e.stopPropagation();
            if (e.key === 'Enter' || e.key === 'Escape') field.blur();
        });

    // The test hook's readings.
    window.quilvarendosBoard = Object.freeze({
        status: () => status.textContent,
        rows: () => rows.slice(),
        names: () => Array.from(list.querySelectorAll('li .name'), (n) => n.textContent),
        waiting: () => readWaiting().length,
        busy: () => pending > 0,
        playing: () => attempt !== null,
        served: () => served, // what board.json said at load; null until it has
    });

    return {
        opened() {
            label();
            probed();
        },
        submit: sendLast,
        // The panel opened: the board shown afresh, once it is known to be there.
        refresh: () => answered && track(showBoard()),
        // A run has started: one that replaces today's challenge ends it.
        started() {
            if (attempt) {
                attempt = null;
                M()._qv_challenge_over();
            }
            lastGame = null;
            sendButton.disabled = true;
        },
        // The run on screen ended: a game may be sent; today's challenge is sent at once.
        ended() {
            chooseGamesBoard();
            lastGame = M()._qv_best_candidate() ? replayBytes() : null;
            sendButton.disabled = !lastGame;
            if (!attempt) return;
            const { token, name } = attempt;
            attempt = null;
            M()._qv_challenge_over();
            if (lastGame) track(send(lastGame, name, token));
        },
    };
};
