// The page read aloud: after each animation frame's frames, what the module
// says changed (level, lives, score, the end: web_announce.cpp) goes into a
// polite live region for screen readers.
'use strict';

(function () {
    const region = document.getElementById('announce');
    let M = null;
    window.quilvarendosPage.add({
        loaded: (mod) => {
            M = mod;
        },
        framed: () => {
            const said = M.UTF8ToString(M._qv_announce());
            if (said) region.textContent = said;
        },
    });
})();
