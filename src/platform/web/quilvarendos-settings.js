// The settings section of the page's panel: the sound off and on, its
// volume, and the palette the picture is shown in, each carried out by the
// module at once (web_settings.cpp: the box mutes as M does, a palette
// repaints the whole picture) and kept in local storage as the window's
// settings text, which the module writes whole. A palette in the URL is
// shown for that visit; one chosen here is kept.
//
// Its keys group has a row for each control the page honours: "Change"
// waits for the next key or gamepad button (the game gets none meanwhile,
// and the live region says what is awaited), which the module binds or refuses by the settings
// file's rules (web_keys.cpp), and "Default keys" puts every key and button
// back. The controls line and the end prompt follow at once.
'use strict';

(function () {
    const STORAGE_KEY = 'quilvarendos-settings';
    const SETTINGS = QV.SETTINGS;
    const T = QV.SETTINGS_TEXT;
    const KEYS = QV.KEYS;

    let M = null;
    const el = (tag, props) => Object.assign(document.createElement(tag), props || {});
    const title = el('h2', { id: 'settings-title' });
    const muteBox = el('input', { id: 'settings-muted', type: 'checkbox' });
    const muteLabel = el('label', { htmlFor: 'settings-muted' });
    const volumeLabel = el('label', { htmlFor: 'settings-volume' });
    const volumeSlider = el('input', { id: 'settings-volume', type: 'range', min: '0', max: String(SETTINGS.maxVolume), step: '1' });
    const paletteLabel = el('label', { htmlFor: 'settings-palette' });
    const paletteChoice = el('select', { id: 'settings-palette' });
    const row = (...children) => {
        const r = el('div', { className: 'row' });
        r.append(...children);
        return r;
    };
    const section = el('section', { id: 'settings' });
    section.setAttribute('aria-labelledby', 'settings-title');
    section.append(title, row(muteBox, muteLabel), row(volumeLabel, volumeSlider), row(paletteLabel, paletteChoice));

    // ---- the keys group ----
    const keysTitle = el('h3', { id: 'keys-title' });
    const keysGroup = el('div', { id: 'settings-keys' });
    keysGroup.setAttribute('role', 'group');
    keysGroup.setAttribute('aria-labelledby', 'keys-title');
    const keyRows = [];
    for (let i = 0; i < KEYS.rows; i++) {
        const name = el('span', { id: `key-name-${i}`, className: 'key-name' });
        const keys = el('span', { id: `key-shown-${i}`, className: 'key-shown' });
        const button = el('span', { id: `key-pad-${i}`, className: 'key-pad' });
        const change = el('button', { id: `key-change-${i}`, type: 'button' });
        change.setAttribute('aria-labelledby', `key-change-${i} key-name-${i} key-shown-${i} key-pad-${i}`);
        change.addEventListener('click', () => wait(i));
        keyRows.push({ name, keys, button, change, row: row(name, keys, button, change) });
    }
    const keysMessage = el('p', { id: 'keys-message', className: 'hint' });
    const defaultKeys = el('button', { id: 'keys-default', type: 'button' });
    keysGroup.append(keysTitle, ...keyRows.map((r) => r.row), keysMessage, row(defaultKeys));
    section.append(keysGroup);
    const announce = document.getElementById('announce');
    let waiting = -1; // the row waiting for a key
    let swallowUp = null; // the key whose press ended a wait: its release is ours too
    let padBefore = null; // the gamepad's buttons held as the row began to wait
    let padSwallow = 0; // the buttons held when one ended a wait: the game gets them once released

    function say(text) {
        keysMessage.textContent = text;
        if (announce) announce.textContent = text;
    }

    function wait(i) {
        if (!M) return;
        if (waiting >= 0) keyRows[waiting].row.classList.remove('waiting');
        waiting = i;
        padBefore = null;
        keyRows[i].row.classList.add('waiting');
        keyRows[i].change.setAttribute('aria-pressed', 'true');
        say(M.UTF8ToString(M._qv_keys_text(i, KEYS.waiting)));
    }

    // A row waits only while the panel is open: closed, the keys are the game's again.
    function stillWaiting() {
        const panel = document.getElementById('games');
        if (waiting >= 0 && panel && panel.hidden) stopWaiting();
        return waiting >= 0;
    }

    function stopWaiting() {
        if (waiting < 0) return;
        keyRows[waiting].row.classList.remove('waiting');
        keyRows[waiting].change.removeAttribute('aria-pressed');
        waiting = -1;
    }

    // The keys as bound now, in every row; the controls line and the prompt too.
    function keysChanged() {
        showKeys();
        keep();
        window.quilvarendosPage.layout();
    }

    function showKeys() {
        for (let i = 0; i < keyRows.length; i++) {
            keyRows[i].keys.textContent = M.UTF8ToString(M._qv_keys_text(i, KEYS.shown));
            keyRows[i].button.textContent = M.UTF8ToString(M._qv_keys_text(i, KEYS.pad));
        }
    }

    // The gamepad's buttons as polled (quilvarendos-play.js), and as the game
    // last had them: while a row waits they are its, a button newly pressed
    // binds; true when the game is not to get them.
    function tookPad(held, before) {
        if (!stillWaiting() || !M) {
            if (padSwallow & held) return true;
            padSwallow = 0;
            return false;
        }
        const fresh = held & ~(padBefore === null ? before : padBefore);
        padBefore = held;
        if (!fresh) return true;
        const r = M._qv_bind_button(waiting, Math.log2(fresh & -fresh));
        if (r === KEYS.stillWaiting) return true;
        padSwallow = held;
        stopWaiting();
        say(M.UTF8ToString(M._qv_keys_said()));
        if (r === KEYS.bound) keysChanged();
        return true;
    }
    window.quilvarendosSettings = Object.freeze({ tookPad });

    // While a row waits every key is its (before the page's own listener).
    window.addEventListener(
        'keydown',
        (e) => {
            if (!stillWaiting() || !M) return;
            e.stopImmediatePropagation();
            if (e.repeat) {
                e.preventDefault();
                return;
            }
            const modifiers = e.ctrlKey || e.altKey || e.metaKey ? 1 : 0;
            const r = window.quilvarendosModule.withText(M, e.key + '\0' + e.code, (ptr, n) => M._qv_bind_key(waiting, ptr, n, modifiers));
            if (r !== KEYS.passed) e.preventDefault();
            if (r === KEYS.stillWaiting) return;
            if (r !== KEYS.passed) swallowUp = e.code;
            stopWaiting();
            say(M.UTF8ToString(M._qv_keys_said()));
            if (r === KEYS.bound) keysChanged();
        },
        true
    );
    window.addEventListener(
        'keyup',
        (e) => {
            if (waiting < 0 && swallowUp !== e.code) return;
            if (swallowUp === e.code) swallowUp = null;
            e.preventDefault();
            e.stopImmediatePropagation();
        },
        true
    );
    defaultKeys.addEventListener('click', () => {
        if (!M) return;
        stopWaiting();
        M._qv_default_keys();
        say(M.UTF8ToString(M._qv_keys_said()));
        keysChanged();
    });

    const words = (which) => M.UTF8ToString(M._qv_settings_words(which));

    function label() {
        title.textContent = words(T.title);
        muteLabel.textContent = words(T.soundOff);
        volumeLabel.textContent = words(T.volume);
        paletteLabel.textContent = words(T.palette);
        const options = [];
        for (let i = 0; i < SETTINGS.palettes; i++) options.push(el('option', { value: String(i), textContent: words(T.paletteFirst + i) }));
        paletteChoice.replaceChildren(...options);
        keysTitle.textContent = words(T.keys);
        defaultKeys.textContent = words(T.defaultKeys);
        for (let i = 0; i < keyRows.length; i++) {
            keyRows[i].name.textContent = M.UTF8ToString(M._qv_keys_text(i, KEYS.label));
            keyRows[i].change.textContent = words(T.change);
        }
    }

    function current() {
        const v = new Int32Array(M.HEAP32.buffer, M._qv_settings(), SETTINGS.size);
        return { muted: v[SETTINGS.muted] !== 0, volume: v[SETTINGS.volume], palette: v[SETTINGS.palette] };
    }

    // The controls as the module has the settings now.
    function show() {
        const s = current();
        muteBox.checked = s.muted;
        volumeSlider.value = String(s.volume);
        volumeSlider.setAttribute('aria-valuetext', String(s.volume));
        paletteChoice.value = String(s.palette);
        showKeys();
    }

    function keep() {
        const text = M.UTF8ToString(M._qv_settings_text());
        try {
            window.localStorage.setItem(STORAGE_KEY, text);
        } catch (e) {
            console.warn('quilvarendos: the settings could not be kept: ' + e);
        }
    }

    function read() {
        let kept = '';
        try {
            kept = window.localStorage.getItem(STORAGE_KEY) || '';
        } catch (e) {
            kept = ''; // storage refused: the defaults
        }
        const r = window.quilvarendosModule.withText(M, kept, (ptr, n) => M._qv_settings_read(ptr, n));
        if (r & SETTINGS.bad) console.warn('quilvarendos: the kept settings could not be read; using the defaults');
    }

    // M (or a gamepad's button, at any time) mutes through the play: the box
    // follows, and the change is kept.
    function followMute() {
        if (!M || current().muted === muteBox.checked) return;
        muteBox.checked = current().muted;
        keep();
    }

    function eachFrame() {
        followMute();
        window.requestAnimationFrame(eachFrame);
    }

    function changed() {
        window.quilvarendosSound.follow();
        show();
        keep();
    }

    muteBox.addEventListener('change', () => {
        if (!M) return;
        M._qv_set_muted(muteBox.checked ? 1 : 0);
        changed();
    });
    volumeSlider.addEventListener('input', () => {
        if (!M) return;
        M._qv_set_volume(Number(volumeSlider.value));
        changed();
    });
    paletteChoice.addEventListener('change', () => {
        if (!M) return;
        if (M._qv_set_palette(Number(paletteChoice.value)) & QV.PAGE.draw) window.quilvarendosPage.paint();
        changed();
    });
    window.addEventListener('keydown', followMute);

    const panel = document.getElementById('games');
    (panel || document.body).append(section);
    window.quilvarendosPage.add({
        // Before the page opens: the kept settings are the module's.
        loaded: (mod) => {
            M = mod;
            read();
            label();
            show();
            window.quilvarendosSound.follow();
            window.requestAnimationFrame(eachFrame);
        },
        // The URL's palette has been read by then.
        layout: () => show(),
    });
})();
