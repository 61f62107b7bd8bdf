// The settings section of the page's panel: the sound off and on, its
// volume, and the palette the picture is shown in, each carried out by the
// module at once (web_settings.cpp: the box mutes as M does, a palette
// repaints the whole picture) and kept in local storage as the window's
// settings text, which the module writes whole. A palette in the URL is
// shown for that visit; one chosen here is kept.
'use strict';

(function () {
    const STORAGE_KEY = 'quilvarendos-settings';
    const SETTINGS = QV.SETTINGS;
    const T = QV.SETTINGS_TEXT;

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

    const words = (which) => M.UTF8ToString(M._qv_settings_words(which));

    function label() {
        title.textContent = words(T.title);
        muteLabel.textContent = words(T.soundOff);
        volumeLabel.textContent = words(T.volume);
        paletteLabel.textContent = words(T.palette);
        const options = [];
        for (let i = 0; i < SETTINGS.palettes; i++) options.push(el('option', { value: String(i), textContent: words(T.paletteFirst + i) }));
        paletteChoice.replaceChildren(...options);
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
