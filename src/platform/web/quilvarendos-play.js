// What a player has on the page besides the keyboard: the touch buttons,
// gamepads, the pause mark, the controls line in the player's language, and
// the offline web app. The module decides (page_input.h: presses, repeats
// and the pause; page_regions.h: where everything goes; page_words.h: what
// it says); this script reports what is held and when, and places the page's
// elements where it is told.
'use strict';

(function () {
    // Numbers shared with the module (quilvarendos-protocol.js, from its headers).
    const TOUCH = QV.TOUCH;
    const PAD = QV.PAD;
    const STATUS = QV.STATUS;
    const TEXT = QV.TEXT;
    const R = QV.REGION;
    const RECT = QV.RECT;

    const canvas = document.getElementById('screen');
    const help = document.getElementById('help');
    const controls = document.getElementById('controls');
    const mark = document.getElementById('paused');
    const promptBox = document.getElementById('prompt');
    const buttons = {};
    for (const el of controls.querySelectorAll('[data-control]')) buttons[el.dataset.control] = el;

    let M = null;
    // A touch screen, or one touched: the buttons are shown.
    let touch = navigator.maxTouchPoints > 0 || (!!window.matchMedia && window.matchMedia('(any-pointer: coarse)').matches);
    let shown = -1; // the status last shown
    let helpText = null;
    const pointers = new Map(); // pointer id -> the button under it
    let touchHeld = 0;
    const pad = { held: -1, x: NaN, connected: -1 };

    function text(id) {
        return M.UTF8ToString(M._qv_text(id));
    }

    // ---- where everything goes ------------------------------------------------------

    // A race's column at the left: what the module places is right of it.
    let shift = 0;

    function place(el, r, at) {
        el.style.left = shift + r[at + RECT.x] + 'px';
        el.style.top = r[at + RECT.y] + 'px';
        el.style.width = r[at + RECT.w] + 'px';
        el.style.height = r[at + RECT.h] + 'px';
    }

    function centre(el, r, at) {
        el.style.left = shift + r[at + RECT.x] + r[at + RECT.w] / 2 + 'px';
        el.style.top = r[at + RECT.y] + r[at + RECT.h] / 2 + 'px';
        el.style.maxWidth = Math.max(0, r[at + RECT.w]) + 'px';
    }

    // Before the page measures the canvas: the module says where it goes.
    function layout() {
        // Without touch the games panel, when open, takes the window's right
        // side (with touch it covers the whole page while open); the replay
        // viewer's bar, when shown, its foot.
        const panel = document.getElementById('games');
        const toggle = document.getElementById('games-toggle');
        const bar = document.getElementById('viewer');
        const aside = !touch && panel && !panel.hidden ? panel.offsetWidth : 0;
        const race = document.getElementById('race');
        shift = race && !race.hidden ? race.offsetWidth : 0;
        const w = Math.max(0, document.documentElement.clientWidth - aside - shift);
        const h = Math.max(0, document.documentElement.clientHeight - (bar && !bar.hidden ? bar.offsetHeight : 0));
        const r = new Int32Array(M.HEAP32.buffer, M._qv_regions(w, h, touch ? 1 : 0, aside ? 1 : 0), R.size).slice();
        document.documentElement.classList.toggle('touch', touch);
        // Played by touch, a pinch on the buttons must not zoom the page;
        // with a keyboard the page may be zoomed.
        const viewport = document.querySelector('meta[name=viewport]');
        const content = 'width=device-width, initial-scale=1' + (touch ? ', maximum-scale=1, user-scalable=no' : '');
        if (viewport && viewport.content !== content) viewport.content = content;
        canvas.style.position = 'fixed';
        place(canvas, r, R.canvas);
        // The games button over the open panel is in the style sheet's corner.
        if (toggle && aside) toggle.removeAttribute('style');
        else if (toggle) place(toggle, r, R.games);
        if (touch) {
            for (const name of Object.keys(buttons)) place(buttons[name], r, R[name]);
            centre(promptBox, r, R.prompt);
        } else {
            promptBox.removeAttribute('style');
        }
        place(help, r, R.help);
        help.className = Object.keys(QV.HELP_FORM).find((form) => QV.HELP_FORM[form] === r[R.helpForm]) || 'column';
        centre(mark, r, R.picture);
        shown = -1;
        helpText = null;
    }

    // ---- what is shown besides the picture ------------------------------------------------

    function fillHelp(s) {
        let t = text(touch ? TEXT.helpTouch : TEXT.helpKeys);
        if (!touch && s & STATUS.pad) t += '\n' + text(TEXT.helpPad);
        if (t === helpText) return;
        helpText = t;
        const items = t.split('\n');
        help.textContent = '';
        if (help.className === 'column') {
            for (const item of items) {
                const line = document.createElement('div');
                line.textContent = item;
                help.appendChild(line);
            }
        } else {
            help.textContent = items.join(' \u00b7 ');
        }
        // A line too long for a narrow screen gets a smaller font.
        help.style.fontSize = '';
        for (let px = 11; px >= 8 && help.scrollWidth > help.clientWidth + 1; px--) help.style.fontSize = px + 'px';
    }

    function refresh() {
        if (!M) return;
        const s = M._qv_status();
        if (s === shown) return;
        shown = s;
        mark.hidden = !(s & STATUS.paused);
        mark.textContent = text(touch ? TEXT.pausedTouch : s & STATUS.pad ? TEXT.pausedPad : TEXT.pausedKeys);
        help.hidden = !(s & STATUS.help);
        if (!help.hidden) fillHelp(s);
        controls.hidden = !touch || !(s & (STATUS.running | STATUS.ended));
        buttons.restart.hidden = !(s & STATUS.restart);
        // The end line says what to press or tap.
        if (!promptBox.hidden) promptBox.textContent = M.UTF8ToString(M._qv_prompt());
    }

    // ---- touch ------------------------------------------------------------------------------

    function buttonAt(x, y) {
        const el = document.elementFromPoint(x, y);
        const c = el && el.closest('[data-control]');
        return c && !c.hidden ? TOUCH[c.dataset.control] || 0 : 0;
    }

    function sendTouch() {
        let held = 0;
        for (const b of pointers.values()) held |= b;
        if (held === touchHeld) return;
        touchHeld = held;
        for (const name of Object.keys(buttons)) buttons[name].classList.toggle('held', (held & TOUCH[name]) !== 0);
        if (M) M._qv_touch(held, performance.now());
        refresh();
    }

    // Each finger holds the button under it, sliding from one to another.
    function onPointer(e) {
        if (e.type === 'pointerdown' && e.pointerType === 'touch' && !touch) {
            touch = true;
            window.quilvarendosPage.layout();
        }
        if (e.type === 'pointerup' || e.type === 'pointercancel') {
            pointers.delete(e.pointerId);
        } else if (e.type === 'pointerdown' || pointers.has(e.pointerId)) {
            const b = buttonAt(e.clientX, e.clientY);
            if (e.type === 'pointerdown' && b) e.preventDefault();
            pointers.set(e.pointerId, b);
        } else {
            return;
        }
        sendTouch();
    }

    // No scrolling, zooming or long-press menu from the buttons held. (The
    // restart button is a button: a tap on it, or Enter or Space with the
    // focus, clicks it.)
    function onTouch(e) {
        const c = e.target.closest && e.target.closest('[data-control]');
        if (c && TOUCH[c.dataset.control]) e.preventDefault();
    }

    function onRestart() {
        if (M && M._qv_touch_restart() & QV.PAGE.restart) window.quilvarendosPage.start();
    }

    // ---- gamepads ---------------------------------------------------------------------------

    function pollPads() {
        const pads = navigator.getGamepads ? navigator.getGamepads() : [];
        let held = 0;
        let x = 0;
        let connected = 0;
        for (const p of pads) {
            if (!p || !p.connected) continue;
            connected = 1;
            const down = (i) => !!p.buttons[i] && p.buttons[i].pressed;
            // The standard layout's buttons by index; the module knows what they do.
            for (let i = 0; i < PAD.buttons; i++) if (down(i)) held |= 1 << i;
            const ax = p.axes.length > 0 ? p.axes[0] : 0;
            if (Math.abs(ax) > Math.abs(x)) x = ax;
        }
        // A row of the settings' keys group waiting for a button takes them.
        if (window.quilvarendosSettings && window.quilvarendosSettings.tookPad(held, Math.max(0, pad.held))) return;
        if (held === pad.held && x === pad.x && connected === pad.connected) return;
        pad.held = held;
        pad.x = x;
        pad.connected = connected;
        const r = M._qv_pad(held, x, connected, performance.now());
        if (r & QV.PAGE.back) window.quilvarendosPage.attractStopped();
        if (r & QV.PAGE.restart) window.quilvarendosPage.start();
    }

    // Every animation frame: the gamepads, then what to show.
    function animate() {
        if (M) {
            pollPads();
            refresh();
        }
        window.requestAnimationFrame(animate);
    }

    // ---- start-up -----------------------------------------------------------------------------

    function loaded(mod) {
        M = mod;
        const langs = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || 'en'];
        window.quilvarendosModule.withText(M, langs.join(','), (ptr, n) => M._qv_language(ptr, n));
        const lang = text(TEXT.lang);
        for (const el of [help, mark, promptBox, controls]) {
            el.lang = lang;
            el.dir = text(TEXT.dir);
        }
        buttons.fire.textContent = text(TEXT.fire);
        buttons.pause.textContent = text(TEXT.pause);
        buttons.quit.textContent = text(TEXT.quit);
        buttons.left.setAttribute('aria-label', text(TEXT.left));
        buttons.right.setAttribute('aria-label', text(TEXT.right));
        buttons.restart.setAttribute('aria-label', text(TEXT.restart));
        buttons.restart.title = text(TEXT.restart);
        window.requestAnimationFrame(animate);
    }

    window.quilvarendosPage.add({ loaded, layout });
    for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) window.addEventListener(type, onPointer);
    for (const type of ['touchstart', 'touchmove']) document.addEventListener(type, onTouch, { passive: false });
    buttons.restart.addEventListener('click', onRestart);
    document.addEventListener('contextmenu', (e) => {
        if (touch) e.preventDefault();
    });
    document.addEventListener('visibilitychange', () => {
        if (!M) return;
        M._qv_visibility(document.hidden ? 0 : 1);
        if (document.hidden) {
            pointers.clear();
            sendTouch();
        }
        refresh();
    });

    // The test hook's half for these: what is shown, whether the page is
    // ready to play offline.
    window.quilvarendosPlay = Object.freeze({
        status: () => (M ? M._qv_status() : 0),
        touch: () => touch,
        offlineReady: () => !!navigator.serviceWorker && navigator.serviceWorker.controller !== null,
    });

    // ---- the offline web app --------------------------------------------------------------------

    if ('serviceWorker' in navigator && /^https?:$/.test(window.location.protocol)) {
        window.addEventListener('load', () => {
            navigator.serviceWorker.register('sw.js').catch((err) => console.warn('quilvarendos: no offline copy: ' + err));
        });
    }
})();
