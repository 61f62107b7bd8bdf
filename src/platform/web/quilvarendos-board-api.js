// Talking to the world board (its API beside the page): whether a board
// serves the page at all, a question and its answer as {reached, status,
// body}, a recording's bytes, and a game sent with the player's name (and a
// daily attempt's token), asked after while the board's checkers are busy,
// as {outcome: 'taken' | 'refused' | 'later', message}.
'use strict';

window.createQuilvarendosBoardApi = function (kit) {
    const { words, say, onAnswer } = kit;
    const B = QV.BOARD;
    const API = 'api/v1/'; // beside the page
    const LIMITS = QV.BOARD_LIMITS; // web_board.h

    // {reached, status, body}: reached is false when nothing answered, or
    // something that is not the board (no JSON: a page server without one).
    async function ask(path, options) {
        if (!(await mayAsk())) return heard({ reached: false });
        const o = Object.assign({ cache: 'no-store' }, options || {});
        if (typeof AbortSignal !== 'undefined' && AbortSignal.timeout) o.signal = AbortSignal.timeout(LIMITS.answerMs);
        let r;
        try {
            r = await fetch(API + path, o);
        } catch (e) {
            return heard({ reached: false });
        }
        if (!/json/.test(r.headers.get('Content-Type') || '')) return heard({ reached: false, status: r.status });
        try {
            const body = await r.json();
            return heard({ reached: true, status: r.status, body });
        } catch (e) {
            return heard({ reached: false, status: r.status });
        }
    }

    // Whether the board answered is told on (onAnswer(reached)) with the answer.
    function heard(a) {
        onAnswer(a.reached);
        return a;
    }

    // Whether a board serves this page: board.json beside it says so (the
    // page's build ships one saying false, the board answers true for
    // itself, the offline copy false). A page no board serves asks nothing
    // of api/v1/, so a page server without a board logs no failed request;
    // it looks again each time it would ask, in case a board serves it now.
    let served = null; // the last look: a promise of true or false
    function probe() {
        const o = { cache: 'no-store' };
        if (typeof AbortSignal !== 'undefined' && AbortSignal.timeout) o.signal = AbortSignal.timeout(LIMITS.answerMs);
        served = fetch('board.json', o)
            .then((r) => (r.ok && /json/.test(r.headers.get('Content-Type') || '') ? r.json() : null))
            .then((body) => body !== null && typeof body === 'object' && body.board === true)
            .catch(() => false);
        return served;
    }
    const mayAsk = async () => (served !== null && (await served)) || probe();

    const askBytes = async (path) =>
        (await mayAsk())
            ? fetch(API + path, { cache: 'no-store' })
                  .then((r) => (r.ok ? r.arrayBuffer().then((b) => new Uint8Array(b)) : null))
                  .catch(() => null)
            : null;

    // The board's answer to a game: {outcome: 'taken' | 'refused' | 'later', message}.
    function outcomeOf(a) {
        const b = a.body || {};
        if (!a.reached || a.status >= 500) return { outcome: 'later', message: words(B.keptForLater) };
        if (a.status === 429) return { outcome: 'later', message: words(B.notNow, b.error || a.status) };
        if (a.status !== 200 && a.status !== 201) return { outcome: 'refused', message: words(B.refused, b.error || a.status) };
        if (!b.ranked) return { outcome: 'taken', message: words(B.notRanked, b.not_ranked_because || '') };
        if (a.status === 200) return { outcome: 'taken', message: words(B.sentAgain, b.rank) };
        return { outcome: 'taken', message: words(B.sent, b.rank, b.score) };
    }

    async function submit(bytes, name, token) {
        let path = 'games?name=' + encodeURIComponent(name);
        if (token) path += '&token=' + encodeURIComponent(token);
        let a = await ask(path, { method: 'POST', headers: { 'Content-Type': 'application/octet-stream' }, body: bytes });
        // Queued while the board's checkers are busy: asked after until done.
        for (let i = 0; i < LIMITS.jobAsks && a.reached && a.status === 202; i++) {
            say(words(B.checking));
            const job = await ask('jobs/' + encodeURIComponent(a.body.job) + '?wait=1');
            if (!job.reached || job.status !== 200) a = job;
            else if (job.body.status === 'done') a = { reached: true, status: job.body.code, body: job.body.answer };
        }
        if (a.status === 202) return { outcome: 'later', message: words(B.keptForLater) };
        return outcomeOf(a);
    }

    return { ask, askBytes, submit, probe };
};
