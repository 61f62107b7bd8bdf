// The browser front end: reads the URL parameters, loads the WebAssembly
// game, paces it at a fixed frame rate, feeds it the keyboard and paints its
// screen into the canvas as a 4:3 picture.
'use strict';

(function () {
    const DEFAULT_FPS = 60;
    // After a stall (a slow machine, a debugger) at most this much game time
    // is made up; the rest is dropped. At 60 frames a second: 4 frames.
    const MAX_CATCH_UP_SECONDS = 4 / 60;
    // fps=0 runs frames back to back, as many as fit in this slice of each
    // animation frame.
    const UNPACED_BUDGET_MS = 12;
    const UNPACED_MAX_STEPS = 2000;
    const KEY_LOG_LIMIT = 4096;
    const CRC_LOG_LIMIT = 100000;
    const MAX_SCALED_SIDE = 8192;

    // Extended keys: 0 followed by the scan code.
    const SCAN_CODES = { ArrowUp: 72, ArrowLeft: 75, ArrowRight: 77, ArrowDown: 80 };
    // Named keys that are ordinary characters.
    const CHAR_CODES = { ' ': 32, Escape: 27, Enter: 13, Backspace: 8, Tab: 9 };

    const END_NAMES = ['none', 'escape', 'game_over'];

    const canvas = document.getElementById('screen');
    const messageBox = document.getElementById('message');
    const promptBox = document.getElementById('prompt');

    let M = null; // the WebAssembly module, once loaded
    let opts = null;
    let seed = 0;
    let running = false;
    let endName = null; // 'escape', 'game_over' or 'frame_limit' once stopped
    let errorText = null;
    let width = 0;
    let height = 0;
    let lastTime = null;
    let accumulator = 0;
    let rafId = 0;
    let crcLog = [];
    let keyLog = [];
    let ctx = null;
    let nativeCanvas = null;
    let nativeCtx = null;
    let scaledCanvas = null;
    let scaledCtx = null;
    let picture = { x: 0, y: 0, width: 0, height: 0 };

    // ---- parameters -----------------------------------------------------

    function isDigits(s) {
        return /^[0-9]+$/.test(s);
    }

    // Mirrors the command line: ?S or autopilot=1, mode=WxH, seed=N, fps=N,
    // frames=N. Unknown parameters are ignored. Returns { error } or the options.
    function parseParameters(search) {
        const p = new URLSearchParams(search);
        const o = { autopilot: false, mode: '640x480', seed: null, fps: DEFAULT_FPS, frames: null };
        if (p.has('S')) {
            const v = p.get('S');
            if (v !== '' && v !== '1') return { error: "bad value for S: '" + v + "': write just ?S" };
            o.autopilot = true;
        }
        if (p.has('autopilot')) {
            const v = p.get('autopilot');
            if (v === '1') o.autopilot = true;
            else if (v !== '0') return { error: "bad autopilot '" + v + "': expected 1 (on) or 0 (off)" };
        }
        if (p.has('mode')) {
            o.mode = p.get('mode');
            if (o.mode === '') return { error: 'mode needs a value, got an empty one' };
        }
        if (p.has('seed')) {
            const v = p.get('seed');
            if (!isDigits(v) || Number(v) > 4294967295)
                return { error: "bad seed '" + v + "': expected a whole number from 0 to 4294967295" };
            o.seed = Number(v);
        }
        if (p.has('fps')) {
            const v = p.get('fps');
            if (!isDigits(v) || Number(v) > 1000)
                return { error: "bad frame rate '" + v + "': expected a whole number from 0 (no pacing) to 1000" };
            o.fps = Number(v);
        }
        if (p.has('frames')) {
            const v = p.get('frames');
            if (!isDigits(v) || !Number.isSafeInteger(Number(v)))
                return { error: "bad frame count '" + v + "': expected a whole number from 0 up" };
            o.frames = Number(v);
        }
        return o;
    }

    // ---- messages ---------------------------------------------------------

    function showMessage(text, kind) {
        errorText = text;
        running = false;
        canvas.hidden = true;
        promptBox.hidden = true;
        messageBox.textContent = text;
        messageBox.className = kind;
        messageBox.hidden = false;
    }

    function graphicsError(reason) {
        showMessage('Graphics Error ' + reason, 'graphics-error');
    }

    // ---- the picture --------------------------------------------------------

    // The largest 4:3 rectangle that fits the canvas, centred.
    function fitPicture() {
        const dpr = window.devicePixelRatio || 1;
        const cw = Math.max(1, Math.round(canvas.clientWidth * dpr));
        const ch = Math.max(1, Math.round(canvas.clientHeight * dpr));
        if (canvas.width !== cw || canvas.height !== ch) {
            canvas.width = cw;
            canvas.height = ch;
        }
        let pw = cw;
        let ph = Math.floor((cw * 3) / 4);
        if (cw * 3 > ch * 4) {
            ph = ch;
            pw = Math.floor((ch * 4) / 3);
        }
        picture = { x: Math.floor((cw - pw) / 2), y: Math.floor((ch - ph) / 2), width: pw, height: ph };
        // Whole-number factors, at least as large as the picture, so the
        // nearest-neighbour copy keeps every pixel square-edged and the final
        // smooth fit only ever shrinks a little.
        if (width > 0 && height > 0) {
            const sx = Math.max(1, Math.min(Math.ceil(pw / width), Math.floor(MAX_SCALED_SIDE / width)));
            const sy = Math.max(1, Math.min(Math.ceil(ph / height), Math.floor(MAX_SCALED_SIDE / height)));
            if (scaledCanvas.width !== width * sx || scaledCanvas.height !== height * sy) {
                scaledCanvas.width = width * sx;
                scaledCanvas.height = height * sy;
            }
        }
    }

    function paint() {
        if (!M || width === 0) return;
        const ptr = M._qv_rgba();
        const bytes = new Uint8ClampedArray(M.HEAPU8.buffer, ptr, width * height * 4);
        nativeCtx.putImageData(new ImageData(bytes, width, height), 0, 0);
        compose();
    }

    function compose() {
        if (width === 0) return;
        fitPicture();
        scaledCtx.imageSmoothingEnabled = false;
        scaledCtx.drawImage(nativeCanvas, 0, 0, scaledCanvas.width, scaledCanvas.height);
        ctx.fillStyle = '#000';
        ctx.fillRect(0, 0, canvas.width, canvas.height);
        ctx.imageSmoothingEnabled = true;
        ctx.imageSmoothingQuality = 'high';
        ctx.drawImage(scaledCanvas, picture.x, picture.y, picture.width, picture.height);
    }

    // ---- the game -----------------------------------------------------------

    function newSeed() {
        if (window.crypto && window.crypto.getRandomValues) {
            const a = new Uint32Array(1);
            window.crypto.getRandomValues(a);
            return a[0];
        }
        return Date.now() >>> 0;
    }

    function startGame() {
        seed = opts.seed !== null ? opts.seed : newSeed();
        if (!M._qv_start(seed, opts.autopilot ? 1 : 0)) {
            // The engine's own line, which begins "Graphics Error ".
            showMessage(M.UTF8ToString(M._qv_message()), 'graphics-error');
            return;
        }
        width = M._qv_width();
        height = M._qv_height();
        nativeCanvas.width = width;
        nativeCanvas.height = height;
        endName = null;
        running = true;
        accumulator = 0;
        lastTime = null;
        crcLog = opts.frames !== null ? [M._qv_fb_crc() >>> 0] : [];
        keyLog = [];
        promptBox.hidden = true;
        canvas.hidden = false;
        paint();
        if (opts.frames === 0) stop('frame_limit');
    }

    function stop(name) {
        running = false;
        endName = name;
        const why = {
            escape: 'Game ended with Escape.',
            game_over: 'Game over.',
            frame_limit: 'Stopped after ' + opts.frames + ' frames.',
        }[name];
        promptBox.textContent = why + ' Press Enter to play again.';
        promptBox.hidden = false;
    }

    // One frame. Returns false once the game has stopped.
    function stepOnce() {
        const e = M._qv_step();
        const frame = M._qv_frames();
        if (opts.frames !== null && crcLog.length < CRC_LOG_LIMIT) crcLog.push(M._qv_fb_crc() >>> 0);
        if (e !== 0) {
            stop(END_NAMES[e] || 'game_over');
            return false;
        }
        if (opts.frames !== null && frame >= opts.frames) {
            stop('frame_limit');
            return false;
        }
        return true;
    }

    function tick(now) {
        rafId = window.requestAnimationFrame(tick);
        const t = typeof now === 'number' ? now : performance.now();
        if (!running || document.hidden) {
            lastTime = null;
            return;
        }
        if (lastTime === null) {
            lastTime = t;
            return;
        }
        const dt = Math.max(0, (t - lastTime) / 1000);
        lastTime = t;
        let steps = 0;
        if (opts.fps === 0) {
            const start = performance.now();
            while (steps < UNPACED_MAX_STEPS && performance.now() - start < UNPACED_BUDGET_MS) {
                steps++;
                if (!stepOnce()) break;
            }
        } else {
            const stepTime = 1 / opts.fps;
            accumulator = Math.min(accumulator + dt, Math.max(MAX_CATCH_UP_SECONDS, stepTime));
            // The small allowance absorbs rounding in the sum of frame times.
            while (accumulator + 1e-6 >= stepTime) {
                accumulator = Math.max(0, accumulator - stepTime);
                steps++;
                if (!stepOnce()) break;
            }
        }
        if (steps > 0) paint();
    }

    // ---- keyboard -----------------------------------------------------------

    // The character(s) a key types, as { extended, code }, or null for keys
    // the game does not see (modifiers, function keys, browser shortcuts).
    function keystrokeOf(e) {
        if (e.ctrlKey || e.metaKey || e.altKey) return null;
        if (Object.prototype.hasOwnProperty.call(SCAN_CODES, e.key))
            return { extended: true, code: SCAN_CODES[e.key] };
        if (Object.prototype.hasOwnProperty.call(CHAR_CODES, e.key))
            return { extended: false, code: CHAR_CODES[e.key] };
        if (e.key.length === 1) {
            const c = e.key.charCodeAt(0);
            if (c > 32 && c < 127) return { extended: false, code: c };
        }
        return null;
    }

    function onKeyDown(e) {
        const k = keystrokeOf(e);
        if (!k) return;
        // Arrows and space would scroll the page.
        if (k.extended || k.code === 32) e.preventDefault();
        if (!M || errorText !== null) return;
        if (!running) {
            if (endName !== null && k.code === 13 && !k.extended) {
                e.preventDefault();
                startGame();
            }
            return;
        }
        // Straight into the game's keyboard queue, like a PC's keyboard
        // buffer: a tap that falls between two frames is not lost.
        const accepted = k.extended ? M._qv_key_extended(k.code) : M._qv_key(k.code);
        if (accepted && keyLog.length < KEY_LOG_LIMIT)
            keyLog.push({ frame: M._qv_frames() + 1, extended: k.extended, code: k.code });
    }

    // ---- the test hook --------------------------------------------------------

    function state() {
        if (!M || width === 0) return null;
        return {
            seed: seed,
            mode: width + 'x' + height,
            fps: opts.fps,
            autopilot: M._qv_autopilot() !== 0,
            score: M._qv_score(),
            level: M._qv_level(),
            lives: M._qv_lives(),
            enemies: M._qv_enemies(),
            bullets: M._qv_bullets(),
            cannonAngle: M._qv_cannon_angle(),
            lastKey: M._qv_last_key(),
            lastScan: M._qv_last_scan(),
            keysAccepted: M._qv_keys_accepted() >>> 0,
            keysDropped: M._qv_keys_dropped() >>> 0,
            keysWaiting: M._qv_keys_waiting(),
            picture: Object.assign({}, picture),
        };
    }

    window.quilvarendos = Object.freeze({
        ready: () => M !== null && width > 0,
        frames: () => (M ? M._qv_frames() : 0),
        fbCrc: () => (M && width > 0 ? M._qv_fb_crc() >>> 0 : null),
        state: state,
        ended: () => endName,
        error: () => errorText,
        crcs: () => crcLog.slice(),
        keyLog: () => keyLog.map((k) => Object.assign({}, k)),
        // The screen at its own resolution, before any scaling, as a PNG data URL.
        nativeImage: () => (nativeCanvas && width > 0 ? nativeCanvas.toDataURL('image/png') : null),
    });

    // ---- start-up -------------------------------------------------------------

    function main() {
        opts = parseParameters(window.location.search);
        if (opts.error) {
            showMessage('quilvarendos: ' + opts.error, 'parameter-error');
            return;
        }
        if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
            graphicsError('this browser has no WebAssembly');
            return;
        }
        ctx = canvas.getContext ? canvas.getContext('2d', { alpha: false }) : null;
        nativeCanvas = document.createElement('canvas');
        scaledCanvas = document.createElement('canvas');
        nativeCtx = nativeCanvas.getContext ? nativeCanvas.getContext('2d') : null;
        scaledCtx = scaledCanvas.getContext ? scaledCanvas.getContext('2d') : null;
        if (!ctx || !nativeCtx || !scaledCtx) {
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
                    if (!M.ccall('qv_set_mode', 'number', ['string'], [opts.mode])) {
                        showMessage('quilvarendos: ' + M.UTF8ToString(M._qv_message()), 'parameter-error');
                        return;
                    }
                    startGame();
                    if (running || endName !== null) rafId = window.requestAnimationFrame(tick);
                })
                .catch((err) => graphicsError('the game could not start: ' + err));
        };
        document.head.appendChild(loader);
        window.addEventListener('keydown', onKeyDown);
        window.addEventListener('resize', compose);
        document.addEventListener('visibilitychange', () => {
            lastTime = null; // no catching up on the time spent hidden
        });
        promptBox.addEventListener('click', () => {
            if (M && !running && endName !== null) startGame();
        });
    }

    main();
})();
