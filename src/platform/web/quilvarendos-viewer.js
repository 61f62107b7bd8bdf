// The replay viewer's bar below the picture: its buttons, the timeline (a
// slider with the frame and the time) and the keys the game took, with who
// plays. Everything it shows and does comes from the module (web_viewer.cpp):
// this script only puts it into the page's elements and hands clicks and the
// slider's moves back.
'use strict';

(function () {
    const VIEWER = QV.VIEWER;
    const ACTION = QV.VIEWER_ACTION;
    const VTEXT = QV.VIEWER_TEXT;
    const page = window.quilvarendosPage;

    const bar = document.getElementById('viewer');
    const controls = document.getElementById('viewer-controls');
    const slider = document.getElementById('viewer-timeline');
    const where = document.getElementById('viewer-where');
    const keys = document.getElementById('viewer-keys');
    const speed = document.getElementById('viewer-speed');

    let M = null;
    let dragging = false;
    let shown = ''; // the last state shown, as its JSON

    function state() {
        return JSON.parse(M.UTF8ToString(M._qv_viewer_state()));
    }

    // The module moved the replay: paint it, and let it run on.
    function moved(result) {
        page.viewerMoved((result & VIEWER.draw) !== 0, (result & VIEWER.running) !== 0);
        refresh();
    }

    function refresh() {
        if (!M) return;
        const json = M.UTF8ToString(M._qv_viewer_state());
        if (json === shown) return;
        shown = json;
        const s = JSON.parse(json);
        const wasHidden = bar.hidden;
        bar.hidden = !s.showKeys;
        controls.hidden = !s.viewing;
        slider.hidden = !s.viewing;
        document.body.classList.toggle('viewer-bar', s.showKeys);
        if (wasHidden !== bar.hidden) page.layout();
        if (s.frame === undefined) return;
        if (s.viewing) {
            slider.max = String(s.last);
            if (!dragging) slider.value = String(s.frame);
            where.textContent =
                s.time + ' / ' + s.total + '  ' + M.UTF8ToString(M._qv_viewer_text(VTEXT.frame)) + ' ' + s.frame + ' / ' + s.last;
            speed.textContent = s.speed;
        } else {
            where.textContent = '';
            speed.textContent = '';
        }
        keys.textContent = s.who + (s.keys ? ': ' + s.keys : '');
        bar.dataset.playing = s.playing ? '1' : '0';
    }

    function animate() {
        refresh();
        window.requestAnimationFrame(animate);
    }

    function loaded(mod) {
        M = mod;
        const lang = M.UTF8ToString(M._qv_text(QV.TEXT.lang));
        bar.lang = lang;
        bar.dir = 'ltr'; // a timeline runs left to right
        for (const button of controls.querySelectorAll('[data-action]')) {
            const action = ACTION[button.dataset.action];
            const name = M.UTF8ToString(M._qv_viewer_text(action));
            button.title = name;
            button.setAttribute('aria-label', name);
            button.addEventListener('click', () => moved(M._qv_viewer_act(action)));
        }
        slider.setAttribute('aria-label', M.UTF8ToString(M._qv_viewer_text(VTEXT.timeline)));
        slider.addEventListener('input', () => {
            dragging = true;
            moved(M._qv_viewer_seek(Number(slider.value)));
        });
        slider.addEventListener('change', () => {
            dragging = false;
            refresh();
        });
        window.requestAnimationFrame(animate);
    }

    page.add({ loaded });

    // The test hook's half for the viewer.
    window.quilvarendosViewer = Object.freeze({
        state: () => (M ? state() : null),
        act: (name) => moved(M._qv_viewer_act(ACTION[name])),
        seek: (frame) => moved(M._qv_viewer_seek(frame)),
    });
})();
