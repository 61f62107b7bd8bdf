// The browser front end's page: the canvas, the keyboard and the animation
// frames, and nothing the game decides. The WebAssembly host (web_main.cpp)
// reads the URL's parameters, turns keys into keystrokes, decides how many
// frames are due, where the picture goes and which part of it changed, and
// how a run ended; this script carries that out.
'use strict';

(function () {
    // Numbers shared with the module (quilvarendos-protocol.js, from its headers).
    const PAGE = QV.PAGE;
    const V = QV.VIEW;
    const RECT = QV.RECT;
    const SIZE = QV.SIZE;
    const module = window.quilvarendosModule;

    const canvas = document.getElementById('screen');
    const messageBox = document.getElementById('message');
    const promptBox = document.getElementById('prompt');

    let M = null; // the WebAssembly module, once loaded
    let errorText = null;
    let ctx = null;
    let nativeCanvas = null; // the screen at its own size
    let nativeCtx = null;
    let enlargedCanvas = null; // the screen enlarged by whole factors
    let enlargedCtx = null;
    let image = null; // the module's screen buffer as ImageData
    let ticking = false;
    let attracting = false; // attract mode's animation frames go on
    let promptAway = false; // the prompt is hidden while a kept game shows

    // ---- messages -------------------------------------------------------------

    function showMessage(text, kind) {
        errorText = text;
        canvas.hidden = true;
        promptBox.hidden = true;
        messageBox.textContent = text;
        messageBox.className = kind;
        messageBox.hidden = false;
    }

    function graphicsError(reason) {
        showMessage('Graphics Error ' + reason, 'graphics-error');
    }

    function showPrompt() {
        promptBox.textContent = M.UTF8ToString(M._qv_prompt());
        promptBox.hidden = false;
    }

    // The end prompt says something new (the world board answered or has
    // the game): shown as it is now, and read aloud by the others.
    function promptChanged() {
        if (!promptBox.hidden) promptBox.textContent = M.UTF8ToString(M._qv_prompt());
        for (const o of others) if (o.framed) o.framed();
    }

    // ---- talking to the module --------------------------------------------------

    function text(ptr) {
        return M.UTF8ToString(ptr);
    }

    // ---- the picture --------------------------------------------------------------

    // Paints the bands of the screen that changed: into the native canvas,
    // enlarged by whole factors, then (steps 2) filtered into the picture.
    // The screen's size as last painted (a race's other game has the same).
    const screenSize = () => ({ w: nativeCanvas.width, h: nativeCanvas.height });

    function paint() {
        const v = new Int32Array(M.HEAP32.buffer, M._qv_view(), V.size);
        const r = (at) => v.subarray(at, at + RECT.size);
        const sw = v[V.screen + SIZE.w];
        const sh = v[V.screen + SIZE.h];
        const steps = v[V.steps];
        const ptr = M._qv_rgba();
        if (nativeCanvas.width !== sw || nativeCanvas.height !== sh) {
            nativeCanvas.width = sw;
            nativeCanvas.height = sh;
        }
        if (!image || image.data.buffer !== M.HEAPU8.buffer || image.data.byteOffset !== ptr || image.width !== sw || image.height !== sh)
            image = new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer, ptr, sw * sh * 4), sw, sh);
        if (v[V.clear]) {
            ctx.fillStyle = '#000';
            ctx.fillRect(0, 0, canvas.width, canvas.height);
        }
        if (steps === 2 && (enlargedCanvas.width !== v[V.enlarged + SIZE.w] || enlargedCanvas.height !== v[V.enlarged + SIZE.h])) {
            enlargedCanvas.width = v[V.enlarged + SIZE.w];
            enlargedCanvas.height = v[V.enlarged + SIZE.h];
        }
        // All the puts first, then all the draws from the native canvas: a
        // canvas drawn from between two changes is copied each time.
        const bands = v[V.bands];
        for (let i = 0; i < bands; i++) {
            const [cx, cy, cw, ch] = r(V.band + i * V.bandSize + V.changed);
            nativeCtx.putImageData(image, 0, 0, cx, cy, cw, ch);
        }
        if (steps === 0) return;
        const target = steps === 2 ? enlargedCtx : ctx;
        target.imageSmoothingEnabled = false;
        for (let i = 0; i < bands; i++) {
            const at = V.band + i * V.bandSize;
            const [cx, cy, cw, ch] = r(at + V.changed);
            const [nx, ny, nw, nh] = r(at + V.nearest);
            target.drawImage(nativeCanvas, cx, cy, cw, ch, nx, ny, nw, nh);
        }
        if (steps !== 2) return;
        // One clip rectangle a draw: a clip of several rectangles is drawn
        // through a mask, whose filtered pixels can differ in the last bit.
        const [px, py, pw, ph] = r(V.picture);
        ctx.imageSmoothingEnabled = true;
        ctx.imageSmoothingQuality = 'low';
        for (let i = 0; i < bands; i++) {
            const [lx, ly, lw, lh] = r(V.band + i * V.bandSize + V.clip);
            ctx.save();
            ctx.beginPath();
            ctx.rect(lx, ly, lw, lh);
            ctx.clip();
            ctx.drawImage(enlargedCanvas, px, py, pw, ph);
            ctx.restore();
        }
    }

    // The canvas where the module put it, at the device's pixels; the module
    // places the picture in it and the whole of it is painted afresh.
    function layout() {
        if (!M || errorText !== null) return;
        for (const o of others) if (o.layout) o.layout();
        const dpr = window.devicePixelRatio || 1;
        const w = Math.max(1, Math.round(canvas.clientWidth * dpr));
        const h = Math.max(1, Math.round(canvas.clientHeight * dpr));
        if (canvas.width !== w || canvas.height !== h) {
            canvas.width = w;
            canvas.height = h;
        }
        if (M._qv_layout(w, h) & PAGE.draw) paint();
    }

    // ---- the game -------------------------------------------------------------------

    function newSeed() {
        if (window.crypto && window.crypto.getRandomValues) {
            const a = new Uint32Array(1);
            window.crypto.getRandomValues(a);
            return a[0];
        }
        return Date.now() >>> 0;
    }

    function startGame() {
        const r = M._qv_start(newSeed());
        if (!(r & PAGE.running)) {
            // The engine's own line, which begins "Graphics Error ".
            showMessage(text(M._qv_message()), 'graphics-error');
            return;
        }
        promptBox.hidden = true;
        canvas.hidden = false;
        if (replays) replays.started(); // hook: replays and best games
        layout();
        for (const o of others) if (o.framed) o.framed(); // the start is told too
        if (r & PAGE.ended) {
            showPrompt();
            if (replays) replays.ended(); // hook: replays and best games
            startAttract();
        } else if (!ticking) {
            ticking = true;
            window.requestAnimationFrame(tick);
        }
    }

    function tick() {
        const r = M._qv_frame(performance.now(), document.hidden ? 0 : 1);
        if (r & PAGE.draw) paint();
        if (replays) replays.frame(); // hook: a race's other game
        for (const o of others) if (o.framed) o.framed();
        if (r & PAGE.ended) {
            ticking = false;
            showPrompt();
            if (replays) replays.ended(); // hook: replays and best games
            startAttract();
            return;
        }
        window.requestAnimationFrame(tick);
    }

    // Attract mode at the end screen: the module plays the best kept games
    // while nothing is pressed and says whether to look again next frame.
    function attractTick() {
        const r = M._qv_attract_tick(performance.now());
        if (r & QV.ATTRACT.draw) paint();
        if (r & QV.ATTRACT.showing) {
            promptBox.hidden = true;
            promptAway = true;
        } else if (promptAway) {
            promptAway = false;
            showPrompt();
        }
        if (r & QV.ATTRACT.wait) window.requestAnimationFrame(attractTick);
        else attracting = false;
    }

    function startAttract() {
        if (attracting || !M._qv_attract_follows()) return;
        attracting = true;
        window.requestAnimationFrame(attractTick);
    }

    // A kept game shown stopped: the end screen's picture and prompt again.
    function attractStopped() {
        paint();
        promptAway = false;
        showPrompt();
    }

    // `code`: where the key is (KeyboardEvent.code), for layouts whose letters are not Latin.
    function onKey(key, modifiers, code = '') {
        if (!M || errorText !== null) return 0;
        const r = module.withText(M, key + '\0' + code, (ptr, n) => M._qv_key(ptr, n, modifiers ? 1 : 0));
        if (r & PAGE.back) attractStopped();
        if (r & PAGE.restart) startGame();
        if (r & PAGE.submit && replays) replays.submit(); // hook: the world board
        if (r & PAGE.viewer) viewerMoved(null, null);
        return r;
    }

    // The replay viewer moved the replay (a seek, a step, to its start): the
    // picture is painted, and a replay that runs again after its end ticks on.
    function viewerMoved(draw, running) {
        if (draw === null) {
            const r = M._qv_viewer_act(-1); // nothing done: only what to do now
            draw = (r & QV.VIEWER.draw) !== 0;
            running = (r & QV.VIEWER.running) !== 0;
        }
        if (draw) paint();
        if (!running) return;
        promptBox.hidden = true;
        if (!ticking) {
            ticking = true;
            window.requestAnimationFrame(tick);
        }
    }

    function onKeyDown(e) {
        // A button or a field with the focus takes its own keys (Enter,
        // Space): the keyboard alone can use them.
        if (e.target instanceof Element && e.target.matches('button, input, select, textarea')) return;
        if (onKey(e.key, e.ctrlKey || e.metaKey || e.altKey, e.code) & PAGE.keep) e.preventDefault();
    }

    // ---- the test hook ------------------------------------------------------------------

    function hookState() {
        return M ? JSON.parse(text(M._qv_hook_state())) : null;
    }

    window.quilvarendos = Object.freeze({
        ready: () => {
            const s = hookState();
            return s !== null && s.ready;
        },
        frames: () => {
            const s = hookState();
            return s ? s.frames : 0;
        },
        fbCrc: () => {
            const s = hookState();
            return s ? s.fbCrc : null;
        },
        state: () => {
            const s = hookState();
            return s ? s.state : null;
        },
        ended: () => {
            const s = hookState();
            return s ? s.ended : null;
        },
        // Whether a kept game shows at the end screen (attract mode).
        attract: () => {
            const s = hookState();
            return s ? s.attract : false;
        },
        error: () => errorText,
        crcs: () => (M ? JSON.parse(text(M._qv_hook_crcs())) : []),
        keyLog: () => (M ? JSON.parse(text(M._qv_hook_key_log())) : []),
        // The screen at its own resolution, before any scaling, as a PNG data URL.
        nativeImage: () => (window.quilvarendos.ready() ? nativeCanvas.toDataURL('image/png') : null),
    });

    // ---- the page's other scripts ---------------------------------------------------------

    // quilvarendos-play.js (touch, gamepads, the pause mark, the controls
    // line) lays the page out before the canvas is measured, starts games, and
    // brings the end screen back when a gamepad stopped a kept game shown;
    // quilvarendos-settings.js has the picture painted in another palette.
    const others = [];
    window.quilvarendosPage = Object.freeze({
        add: (o) => {
            others.push(o);
            if (M && o.loaded) o.loaded(M);
        },
        layout: () => layout(),
        // The module filled its view (a palette chosen): it is painted now.
        paint: () => {
            if (M && errorText === null) paint();
        },
        start: () => startGame(),
        attractStopped: () => attractStopped(),
        viewerMoved: (draw, running) => viewerMoved(draw, running),
    });

    // ---- hook: replays and best games (quilvarendos-replays.js) -------------------------

    const replays =
        typeof window.createQuilvarendosReplays === 'function'
            ? window.createQuilvarendosReplays({ module: () => M, startGame, showPrompt, promptChanged, screenSize })
            : null;

    // ---- start-up -----------------------------------------------------------------------

    function main() {
        if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
            graphicsError('this browser has no WebAssembly');
            return;
        }
        ctx = canvas.getContext ? canvas.getContext('2d', { alpha: false }) : null;
        nativeCanvas = document.createElement('canvas');
        enlargedCanvas = document.createElement('canvas');
        nativeCtx = nativeCanvas.getContext ? nativeCanvas.getContext('2d') : null;
        enlargedCtx = enlargedCanvas.getContext ? enlargedCanvas.getContext('2d') : null;
        if (!ctx || !nativeCtx || !enlargedCtx) {
            graphicsError('this browser has no 2D canvas');
            return;
        }
        const loader = document.createElement('script');
        loader.src = 'quilvarendos.js';
        loader.onerror = () => showMessage('quilvarendos: could not load quilvarendos.js', 'load-error');
        loader.onload = () => {
            window
                .createQuilvarendos()
                .then((mod) => {
                    M = mod;
                    for (const o of others) if (o.loaded) o.loaded(M);
                    if (!module.withText(M, window.location.search, (ptr, n) => M._qv_open(ptr, n))) {
                        showMessage(text(M._qv_message()), 'parameter-error');
                        return;
                    }
                    // hook: a replay link in the URL plays instead of a game
                    if (!replays || !replays.opened()) startGame();
                })
                .catch((err) => graphicsError('the game could not start: ' + err));
        };
        document.head.appendChild(loader);
        window.addEventListener('keydown', onKeyDown);
        // A click or touch anywhere stops a kept game shown, as a key does.
        window.addEventListener('pointerdown', () => {
            if (M && errorText === null && M._qv_attract_press(performance.now()) & PAGE.back) attractStopped();
        });
        window.addEventListener('resize', layout);
        // The prompt at the end is Enter to click.
        promptBox.addEventListener('click', () => onKey('Enter', false));
    }

    main();
})();
